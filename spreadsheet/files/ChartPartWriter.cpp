// Writing chart parts. The elements follow the order the DrawingML chart schema prescribes; programs
// that validate it (the well-known spreadsheet does) refuse a part whose elements are out of order.
#include "spreadsheet/files/ChartPartWriter.h"

#include "core/CellValue.h"
#include "core/ChartValuesReader.h"
#include "spreadsheet/files/XmlText.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace vello::files {

namespace {

constexpr double kEmuPerPoint = 12700;
constexpr const char* kXAxisId = "500000001";
constexpr const char* kYAxisId = "500000002";

std::string escaped(std::string_view text) {
    std::string out;
    appendEscaped(out, text);
    return out;
}

std::string hexColor(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFFu);
    return text;
}

std::string number(double v) { return shortestNumberText(v); }

std::string richText(const std::string& text, int size, bool bold, bool vertical) {
    const std::string run = std::string("<a:rPr lang=\"en-US\" sz=\"") + std::to_string(size) + "\" b=\"" +
                            (bold ? "1" : "0") + "\"/>";
    return std::string("<c:tx><c:rich><a:bodyPr") + (vertical ? " rot=\"-5400000\" vert=\"horz\"" : "") +
           "/><a:lstStyle/><a:p><a:pPr><a:defRPr sz=\"" + std::to_string(size) + "\" b=\"" + (bold ? "1" : "0") +
           "\"/></a:pPr><a:r>" + run + "<a:t>" + escaped(text) + "</a:t></a:r></a:p></c:rich></c:tx>";
}

std::string title(const std::string& text, int size, bool bold, bool vertical) {
    return "<c:title>" + richText(text, size, bold, vertical) + "<c:overlay val=\"0\"/></c:title>";
}

// A number reference with its cache.
std::string numberData(const std::string& reference, const Workbook& book) {
    const std::vector<std::optional<double>> points = readChartValues(book, reference);
    std::string cache = "<c:formatCode>General</c:formatCode><c:ptCount val=\"" + std::to_string(points.size()) + "\"/>";
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i] && std::isfinite(*points[i]))
            cache += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>" + number(*points[i]) + "</c:v></c:pt>";
    return "<c:numRef><c:f>" + escaped(reference) + "</c:f><c:numCache>" + cache + "</c:numCache></c:numRef>";
}

// Category labels of a line chart: the cells' texts.
std::string labelData(const std::string& reference, const Workbook& book) {
    const std::vector<std::string> labels = readChartLabels(book, reference);
    std::string xml = "<c:strRef><c:f>" + escaped(reference) + "</c:f><c:strCache><c:ptCount val=\"" +
                      std::to_string(labels.size()) + "\"/>";
    for (std::size_t i = 0; i < labels.size(); ++i)
        xml += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>" + escaped(labels[i]) + "</c:v></c:pt>";
    return xml + "</c:strCache></c:strRef>";
}

std::string solidFill(std::uint32_t rgb, int alphaPercent = 100) {
    std::string xml = "<a:solidFill><a:srgbClr val=\"" + hexColor(rgb) + "\"";
    if (alphaPercent < 100) return xml + "><a:alpha val=\"" + std::to_string(alphaPercent * 1000) + "\"/></a:srgbClr></a:solidFill>";
    return xml + "/></a:solidFill>";
}

std::string lineLook(const ChartSeries& series, std::size_t index) {
    const std::string color = solidFill(seriesColor(series, index));
    std::string xml = "<c:spPr><a:ln w=\"19050\" cap=\"rnd\">";
    if (series.showLine)
        xml += color + (series.dash == LineDash::Dash ? "<a:prstDash val=\"dash\"/>" : "") + "<a:round/>";
    else
        xml += "<a:noFill/>";
    xml += "</a:ln></c:spPr>";
    if (series.showMarkers)
        xml += "<c:marker><c:symbol val=\"circle\"/><c:size val=\"5\"/><c:spPr>" + color + "<a:ln w=\"9525\">" + color +
               "</a:ln></c:spPr></c:marker>";
    else
        xml += "<c:marker><c:symbol val=\"none\"/></c:marker>";
    return xml;
}

// Columns are solid; areas half transparent, so that one drawn over another still shows it.
std::string fillLook(const ChartSeries& series, std::size_t index, bool area) {
    const std::uint32_t rgb = seriesColor(series, index);
    return "<c:spPr>" + solidFill(rgb, area ? 50 : 100) + "<a:ln w=\"9525\">" + solidFill(rgb) + "</a:ln></c:spPr>";
}

std::string errorBars(const ChartErrorBars& bars, bool scatter, const Workbook& book) {
    const char* type = !bars.plus.empty() && !bars.minus.empty() ? "both" : bars.plus.empty() ? "minus" : "plus";
    std::string xml = "<c:errBars>";
    if (scatter) xml += "<c:errDir val=\"y\"/>";
    xml += std::string("<c:errBarType val=\"") + type + "\"/><c:errValType val=\"cust\"/><c:noEndCap val=\"0\"/>";
    if (!bars.plus.empty()) xml += "<c:plus>" + numberData(bars.plus, book) + "</c:plus>";
    if (!bars.minus.empty()) xml += "<c:minus>" + numberData(bars.minus, book) + "</c:minus>";
    return xml + "<c:spPr><a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"404040\"/></a:solidFill></a:ln></c:spPr></c:errBars>";
}

std::string numberFormat(const ChartAxis& axis) {
    return "<c:numFmt formatCode=\"" + escaped(axis.numberFormat.empty() ? "General" : axis.numberFormat) +
           "\" sourceLinked=\"0\"/>";
}

std::string scaling(const ChartAxis& axis) {
    std::string xml = "<c:scaling><c:orientation val=\"minMax\"/>";
    if (axis.maximum) xml += "<c:max val=\"" + number(*axis.maximum) + "\"/>";
    if (axis.minimum) xml += "<c:min val=\"" + number(*axis.minimum) + "\"/>";
    return xml + "</c:scaling>";
}

struct AxisIds {
    const char* category; // the x axis of the pair
    const char* value;
};
constexpr AxisIds kPrimary{kXAxisId, kYAxisId};
constexpr AxisIds kSecondary{"500000003", "500000004"};

// The parts every axis shares, from its id to its tick labels.
std::string axisHead(const ChartAxis& axis, const char* id, const char* position, bool vertical, bool deleted = false) {
    std::string xml = std::string("<c:axId val=\"") + id + "\"/>" + scaling(axis) + "<c:delete val=\"" +
                      (deleted ? "1" : "0") + "\"/><c:axPos val=\"" + position + "\"/>";
    if (axis.gridlines && !deleted)
        xml += "<c:majorGridlines><c:spPr><a:ln w=\"6350\"><a:solidFill><a:srgbClr val=\"D9D9D9\"/>"
               "</a:solidFill></a:ln></c:spPr></c:majorGridlines>";
    if (!axis.title.empty() && !deleted) xml += title(axis.title, 1000, true, vertical);
    return xml + numberFormat(axis) + "<c:majorTickMark val=\"out\"/><c:minorTickMark val=\"none\"/>"
                                      "<c:tickLblPos val=\"nextTo\"/>";
}

std::string valueAxis(const ChartAxis& axis, const char* id, const char* crossing, const char* position,
                      bool vertical, const char* crossBetween, const char* crosses = "autoZero", bool deleted = false) {
    std::string xml = "<c:valAx>" + axisHead(axis, id, position, vertical, deleted) + "<c:crossAx val=\"" + crossing +
                      "\"/><c:crosses val=\"" + crosses + "\"/><c:crossBetween val=\"" + crossBetween + "\"/>";
    if (axis.majorUnit) xml += "<c:majorUnit val=\"" + number(*axis.majorUnit) + "\"/>";
    return xml + "</c:valAx>";
}

std::string categoryAxis(const ChartAxis& axis, AxisIds ids, const char* position, bool deleted) {
    return "<c:catAx>" + axisHead(axis, ids.category, position, false, deleted) + "<c:crossAx val=\"" + ids.value +
           "\"/><c:crosses val=\"autoZero\"/><c:auto val=\"1\"/><c:lblAlgn val=\"ctr\"/><c:lblOffset val=\"100\"/>"
           "<c:noMultiLvlLbl val=\"0\"/></c:catAx>";
}

// One series' element inside its chart group; `index` is its place in the chart, which gives its
// palette colour and its idx and order.
std::string seriesXml(const Chart& chart, std::size_t index, const Workbook& book) {
    const ChartSeries& s = chart.series[index];
    const ChartType kind = seriesKind(chart, s);
    const bool scatter = kind == ChartType::Scatter;
    std::string xml = "<c:ser><c:idx val=\"" + std::to_string(index) + "\"/><c:order val=\"" + std::to_string(index) + "\"/>";
    if (!s.name.empty()) xml += "<c:tx><c:v>" + escaped(s.name) + "</c:v></c:tx>";
    const bool filled = kind == ChartType::Column || kind == ChartType::Bar || kind == ChartType::Area;
    xml += filled ? fillLook(s, index, kind == ChartType::Area) : lineLook(s, index);
    if (kind == ChartType::Column || kind == ChartType::Bar) xml += "<c:invertIfNegative val=\"0\"/>";
    if (s.errorBars) xml += errorBars(*s.errorBars, scatter, book);
    const bool hasX = !s.x.empty();
    if (scatter) {
        if (hasX) xml += "<c:xVal>" + numberData(s.x, book) + "</c:xVal>";
        xml += "<c:yVal>" + numberData(s.y, book) + "</c:yVal>";
    } else {
        if (hasX) xml += "<c:cat>" + labelData(s.x, book) + "</c:cat>";
        xml += "<c:val>" + numberData(s.y, book) + "</c:val>";
    }
    if (scatter || kind == ChartType::Line) xml += "<c:smooth val=\"0\"/>";
    return xml + "</c:ser>";
}

// The chart group of one kind on one pair of axes, with the series that belong to it.
std::string chartGroup(const Chart& chart, ChartType kind, bool secondary, const Workbook& book) {
    std::string series;
    for (std::size_t i = 0; i < chart.series.size(); ++i)
        if (seriesKind(chart, chart.series[i]) == kind && chart.series[i].secondaryAxis == secondary)
            series += seriesXml(chart, i, book);
    if (series.empty()) return "";
    const AxisIds ids = secondary ? kSecondary : kPrimary;
    const std::string axes = std::string("<c:axId val=\"") + ids.category + "\"/><c:axId val=\"" + ids.value + "\"/>";
    const char* grouping = chart.stacked ? "stacked" : "standard";
    switch (kind) {
    case ChartType::Scatter:
        return "<c:scatterChart><c:scatterStyle val=\"lineMarker\"/><c:varyColors val=\"0\"/>" + series + axes +
               "</c:scatterChart>";
    case ChartType::Line:
        return "<c:lineChart><c:grouping val=\"standard\"/><c:varyColors val=\"0\"/>" + series +
               "<c:marker val=\"1\"/>" + axes + "</c:lineChart>";
    case ChartType::Area:
        return std::string("<c:areaChart><c:grouping val=\"") + grouping + "\"/><c:varyColors val=\"0\"/>" + series +
               axes + "</c:areaChart>";
    case ChartType::Column:
    case ChartType::Bar:
        return std::string("<c:barChart><c:barDir val=\"") + (kind == ChartType::Bar ? "bar" : "col") +
               "\"/><c:grouping val=\"" + (chart.stacked ? "stacked" : "clustered") + "\"/><c:varyColors val=\"0\"/>" +
               series + "<c:gapWidth val=\"60\"/>" + (chart.stacked ? "<c:overlap val=\"100\"/>" : "") + axes +
               "</c:barChart>";
    }
    return "";
}

} // namespace

std::string ChartPartWriter::partName(int number) { return "vello-chart" + std::to_string(number) + ".xml"; }

std::string ChartPartWriter::chartPart(const Chart& chart, const Workbook& book) {
    const bool scatter = chart.type == ChartType::Scatter;
    const bool bar = chart.type == ChartType::Bar;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
                      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                      "<c:roundedCorners val=\"0\"/><c:chart>";
    if (!chart.title.empty()) xml += title(chart.title, 1400, true, false);
    xml += std::string("<c:autoTitleDeleted val=\"") + (chart.title.empty() ? "1" : "0") + "\"/><c:plotArea><c:layout/>";
    // Areas first, so that columns and lines are drawn over them.
    const bool secondary = usesSecondaryAxis(chart);
    for (bool onSecondary : {false, true}) {
        if (onSecondary && !secondary) break;
        if (scatter) {
            xml += chartGroup(chart, ChartType::Scatter, onSecondary, book);
        } else {
            for (ChartType kind : {ChartType::Area, bar ? ChartType::Bar : ChartType::Column, ChartType::Line})
                xml += chartGroup(chart, kind, onSecondary, book);
        }
    }
    const char* between = scatter ? "midCat" : "between";
    if (scatter) {
        xml += valueAxis(chart.xAxis, kXAxisId, kYAxisId, "b", false, "midCat");
    } else {
        xml += categoryAxis(chart.xAxis, kPrimary, bar ? "l" : "b", false);
    }
    xml += valueAxis(chart.yAxis, kYAxisId, kXAxisId, bar ? "b" : "l", !bar, between);
    if (secondary) {
        // The second pair: its x axis hidden, its value axis on the far side, crossing at the maximum.
        if (scatter)
            xml += valueAxis(chart.xAxis, kSecondary.category, kSecondary.value, "b", false, "midCat", "autoZero", true);
        else
            xml += categoryAxis(chart.xAxis, kSecondary, bar ? "l" : "b", true);
        ChartAxis right = chart.secondaryAxis;
        right.gridlines = false;
        xml += valueAxis(right, kSecondary.value, kSecondary.category, bar ? "t" : "r", !bar, between, "max");
    }
    xml += "</c:plotArea>";
    if (chart.showLegend) xml += "<c:legend><c:legendPos val=\"b\"/><c:overlay val=\"0\"/></c:legend>";
    xml += "<c:plotVisOnly val=\"1\"/><c:dispBlanksAs val=\"gap\"/></c:chart>"
           "<c:spPr><a:solidFill><a:srgbClr val=\"FFFFFF\"/></a:solidFill><a:ln w=\"9525\"><a:solidFill>"
           "<a:srgbClr val=\"A6A6A6\"/></a:solidFill></a:ln></c:spPr></c:chartSpace>";
    return xml;
}

std::string ChartPartWriter::anchor(const Chart& chart, int shapeId, const std::string& relationshipId) {
    auto emu = [](double points) { return std::to_string(std::llround(std::max(0.0, points) * kEmuPerPoint)); };
    const std::string id = std::to_string(shapeId);
    return "<xdr:oneCellAnchor><xdr:from><xdr:col>" + std::to_string(chart.topLeft.column - 1) +
           "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(chart.topLeft.row - 1) +
           "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"" + emu(chart.width) + "\" cy=\"" +
           emu(chart.height) + "\"/><xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"" + id +
           "\" name=\"Chart " + id + "\"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"0\" "
           "y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic><a:graphicData "
           "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
           "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" r:id=\"" +
           relationshipId + "\"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:oneCellAnchor>";
}

} // namespace vello::files
