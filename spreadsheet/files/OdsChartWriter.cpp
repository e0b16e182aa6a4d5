// Writing VELLO's charts as OpenDocument chart objects.
#include "spreadsheet/files/OdsChartWriter.h"

#include "core/CellArea.h"
#include "spreadsheet/files/XmlText.h"

#include <cctype>
#include <charconv>

namespace vello::files {

namespace {

std::string number(double v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, p);
}

std::string hexColor(unsigned rgb) {
    static const char* digits = "0123456789abcdef";
    std::string out = "#";
    for (int shift = 20; shift >= 0; shift -= 4) out += digits[(rgb >> shift) & 0xF];
    return out;
}

std::string escaped(std::string_view text) {
    std::string out;
    appendXml(out, text);
    std::string quoted;
    for (char c : out) quoted += c == '"' ? std::string("&quot;") : std::string(1, c);
    return quoted;
}

std::string paragraph(const std::string& text) { return "<text:p>" + escaped(text) + "</text:p>"; }

std::string quotedSheet(const std::string& name) {
    bool bare = !name.empty() && !std::isdigit(static_cast<unsigned char>(name.front()));
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') bare = false;
    if (bare) return name;
    std::string out = "'";
    for (char c : name) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

std::string axis(const char* dimension, const ChartAxis& a, const std::string& style) {
    std::string out = std::string("<chart:axis chart:dimension=\"") + dimension + "\" chart:name=\"primary-" + dimension +
                      "\" chart:style-name=\"" + style + "\">";
    if (!a.title.empty()) out += "<chart:title>" + paragraph(a.title) + "</chart:title>";
    if (a.gridlines) out += "<chart:grid chart:class=\"major\"/>";
    return out + "</chart:axis>";
}

std::string axisStyle(const ChartAxis& a, const std::string& name) {
    std::string props;
    if (a.minimum) props += " chart:minimum=\"" + number(*a.minimum) + "\"";
    if (a.maximum) props += " chart:maximum=\"" + number(*a.maximum) + "\"";
    if (a.majorUnit) props += " chart:interval-major=\"" + number(*a.majorUnit) + "\"";
    return "<style:style style:name=\"" + name + "\" style:family=\"chart\"><style:chart-properties chart:display-label=\"true\"" +
           props + "/></style:style>";
}

} // namespace

std::string odsRangeAddress(const std::string& reference) {
    std::string sheet, cells = reference;
    if (auto bang = reference.rfind('!'); bang != std::string::npos) {
        sheet = reference.substr(0, bang);
        cells = reference.substr(bang + 1);
        if (sheet.size() >= 2 && sheet.front() == '\'' && sheet.back() == '\'') {
            std::string plain;
            for (size_t i = 1; i + 1 < sheet.size(); ++i) {
                plain += sheet[i];
                if (sheet[i] == '\'' && i + 2 < sheet.size() && sheet[i + 1] == '\'') ++i;
            }
            sheet = plain;
        }
    }
    auto area = parseAreaAddress(cells);
    if (!area || !area->isValid() || sheet.empty()) return "";
    const std::string prefix = quotedSheet(sheet) + ".";
    return prefix + cellAddress(area->firstRow, area->firstColumn, true) + ":" + prefix +
           cellAddress(area->lastRow, area->lastColumn, true);
}

std::string odsChartContent(const Chart& chart) {
    const bool scatter = chart.type == ChartType::Scatter;
    const std::string kind = scatter ? "chart:scatter" : "chart:line";
    std::string styles = axisStyle(chart.xAxis, "axisX") + axisStyle(chart.yAxis, "axisY");
    std::string series;
    for (size_t i = 0; i < chart.series.size(); ++i) {
        const ChartSeries& s = chart.series[i];
        const std::string name = "series" + std::to_string(i + 1);
        const std::string color = hexColor(seriesColor(s, i));
        styles += "<style:style style:name=\"" + name + "\" style:family=\"chart\"><style:chart-properties chart:symbol-type=\"" +
                  std::string(s.showMarkers ? "automatic" : "none") + "\"/><style:graphic-properties draw:stroke=\"" +
                  std::string(!s.showLine ? "none" : s.dash == LineDash::Dash ? "dash" : "solid") + "\" svg:stroke-color=\"" + color +
                  "\" svg:stroke-width=\"0.0264in\" draw:fill-color=\"" + color + "\"/></style:style>";
        series += "<chart:series chart:style-name=\"" + name + "\" chart:class=\"" + kind + "\"";
        const std::string values = odsRangeAddress(s.y);
        if (!values.empty()) series += " chart:values-cell-range-address=\"" + escaped(values) + "\"";
        if (!s.name.empty()) series += " loext:label-string=\"" + escaped(s.name) + "\"";
        series += ">";
        const std::string x = odsRangeAddress(s.x);
        if (scatter && !x.empty()) series += "<chart:domain table:cell-range-address=\"" + escaped(x) + "\"/>";
        series += "</chart:series>";
    }
    std::string categories;
    if (!scatter && !chart.series.empty()) {
        const std::string x = odsRangeAddress(chart.series.front().x);
        if (!x.empty()) categories = "<chart:categories table:cell-range-address=\"" + escaped(x) + "\"/>";
    }
    std::string body = "<chart:chart svg:width=\"" + number(chart.width) + "pt\" svg:height=\"" + number(chart.height) +
                       "pt\" chart:class=\"" + kind + "\">";
    if (!chart.title.empty()) body += "<chart:title>" + paragraph(chart.title) + "</chart:title>";
    if (chart.showLegend) body += "<chart:legend chart:legend-position=\"end\" style:legend-expansion=\"high\"/>";
    body += "<chart:plot-area>";
    std::string xAxis = axis("x", chart.xAxis, "axisX");
    if (!categories.empty()) xAxis.insert(xAxis.rfind("</chart:axis>"), categories);
    body += xAxis + axis("y", chart.yAxis, "axisY") + series + "</chart:plot-area></chart:chart>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
           "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
           "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
           "xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "xmlns:loext=\"urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0\" office:version=\"1.3\">"
           "<office:automatic-styles>" +
           styles + "</office:automatic-styles><office:body><office:chart>" + body +
           "</office:chart></office:body></office:document-content>";
}

std::string odsChartFrame(const Chart& chart, const std::string& objectPath, int index) {
    return "<draw:frame draw:z-index=\"" + std::to_string(index) + "\" draw:name=\"VELLO chart " + std::to_string(index + 1) +
           "\" svg:width=\"" + number(chart.width) + "pt\" svg:height=\"" + number(chart.height) +
           "pt\" svg:x=\"0pt\" svg:y=\"0pt\"><draw:object xlink:href=\"./" + escaped(objectPath) +
           "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>";
}

} // namespace vello::files
