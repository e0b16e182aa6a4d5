// Reading VELLO's chart parts and the drawings that place them.
#include "spreadsheet/files/ChartPartReader.h"

#include "spreadsheet/files/ChartPartWriter.h"
#include "spreadsheet/files/DrawingReader.h"
#include "spreadsheet/files/DrawingWriter.h"
#include "spreadsheet/files/XmlStream.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace vello::files {

namespace {

constexpr double kEmuPerPoint = 12700;

std::optional<double> numberOf(std::string_view text) {
    double v = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// The part without its caches of cell values, which the comparison leaves out.
std::string withoutCaches(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        size_t num = text.find("<c:numCache>", at), str = text.find("<c:strCache>", at);
        size_t open = std::min(num, str);
        if (open == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        const char* closing = open == num ? "</c:numCache>" : "</c:strCache>";
        size_t close = text.find(closing, open);
        if (close == std::string::npos) return text; // not of our making; the comparison fails
        out.append(text, at, open - at);
        at = close + std::char_traits<char>::length(closing);
    }
    return out;
}

std::optional<ChartType> groupKind(std::string_view name) {
    if (name == "scatterChart") return ChartType::Scatter;
    if (name == "lineChart") return ChartType::Line;
    if (name == "areaChart") return ChartType::Area;
    if (name == "barChart") return ChartType::Column;
    return std::nullopt;
}

class ChartHandler : public XmlHandler {
public:
    Chart chart;
    std::vector<ChartType> kinds; // per series, as its group draws it
    std::vector<double> places;   // per series, its idx: the series' place in the chart
    bool usable = true;

    void startElement(std::string_view name, const XmlAttributes& a) override {
        m_path.emplace_back(name);
        if (auto kind = groupKind(name)) {
            m_group = *kind;
            m_groupSeries.clear();
            m_groupAxes = 0;
        } else if (name == "barDir" && a.value("val") == "bar") {
            m_group = ChartType::Bar;
        } else if (name == "grouping" && a.value("val") == "stacked") {
            chart.stacked = true;
        } else if (name == "ser") {
            m_inSeries = true;
            m_groupSeries.push_back(chart.series.size());
            chart.series.emplace_back();
            kinds.push_back(m_group.value_or(ChartType::Scatter));
            places.push_back(-1);
            if (!m_group) usable = false;
        } else if (name == "axId" && inside("valAx") == nullptr && inside("catAx") == nullptr && m_group) {
            // The group's first axis id says which pair of axes its series use.
            if (m_groupAxes++ == 0 && a.value("val") == "500000003")
                for (size_t i : m_groupSeries) chart.series[i].secondaryAxis = true;
        } else if (name == "valAx" || name == "catAx") {
            m_axis = nullptr;
        } else if (name == "axId" && (inside("valAx") || inside("catAx"))) {
            const auto id = a.value("val");
            m_axis = id == "500000001" ? &chart.xAxis : id == "500000002" ? &chart.yAxis
                   : id == "500000004" ? &chart.secondaryAxis : &m_ignoredAxis;
            if (m_axis != &m_ignoredAxis) m_axis->gridlines = false;
        } else if (m_axis && name == "min" && inside("scaling")) {
            m_axis->minimum = numberOf(a.value("val"));
        } else if (m_axis && name == "max" && inside("scaling")) {
            m_axis->maximum = numberOf(a.value("val"));
        } else if (m_axis && name == "majorUnit") {
            m_axis->majorUnit = numberOf(a.value("val"));
        } else if (m_axis && name == "majorGridlines") {
            m_axis->gridlines = true;
        } else if (m_axis && name == "numFmt") {
            const auto code = a.value("formatCode");
            m_axis->numberFormat = code == "General" ? std::string() : std::string(code);
        } else if (name == "legend") {
            m_legend = true;
        } else if (m_inSeries && name == "idx" && places.back() < 0) {
            places.back() = numberOf(a.value("val")).value_or(-1);
        } else if (m_inSeries && name == "prstDash" && a.value("val") == "dash") {
            series().dash = LineDash::Dash;
        } else if (m_inSeries && name == "noFill" && inside("ln") && !inside("marker")) {
            series().showLine = false;
        } else if (m_inSeries && name == "symbol" && a.value("val") == "none") {
            series().showMarkers = false;
        } else if (m_inSeries && name == "srgbClr" && !m_seriesColor && !inside("errBars")) {
            if (auto rgb = hex(a.value("val"))) m_seriesColor = *rgb;
        } else if (m_inSeries && name == "errBars") {
            series().errorBars = ChartErrorBars{};
        } else if (name == "t") {
            m_text.clear();
        } else if (name == "f" || name == "v") {
            m_text.clear();
        }
    }

    void endElement(std::string_view name) override {
        if (name == "t") {
            if (inside("title")) {
                std::string& into = m_axis ? m_axis->title : chart.title;
                into += m_text;
            }
        } else if (name == "f" && m_inSeries) {
            if (inside("errBars")) {
                if (inside("plus")) series().errorBars->plus = m_text;
                else if (inside("minus")) series().errorBars->minus = m_text;
            } else if (inside("xVal") || inside("cat")) {
                series().x = m_text;
            } else if (inside("yVal") || inside("val")) {
                series().y = m_text;
            }
        } else if (name == "v" && m_inSeries && inside("tx") && !inside("numCache") && !inside("strCache")) {
            series().name = m_text;
        } else if (name == "ser") {
            m_inSeries = false;
            if (m_seriesColor) series().color = *m_seriesColor;
            m_seriesColor.reset();
        } else if (groupKind(name)) {
            m_group.reset();
        } else if (name == "valAx" || name == "catAx") {
            m_axis = nullptr;
        }
        m_path.pop_back();
    }

    void characters(std::string_view text) override { m_text.append(text); }

    bool legend() const { return m_legend; }

private:
    ChartSeries& series() { return chart.series.back(); }
    const std::string* inside(std::string_view name) const {
        for (const std::string& step : m_path)
            if (step == name) return &step;
        return nullptr;
    }
    static std::optional<std::uint32_t> hex(std::string_view text) {
        std::uint32_t v = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return v;
    }

    std::vector<std::string> m_path;
    std::optional<ChartType> m_group;
    std::vector<size_t> m_groupSeries;
    int m_groupAxes = 0;
    bool m_inSeries = false;
    std::optional<std::uint32_t> m_seriesColor;
    ChartAxis* m_axis = nullptr;
    ChartAxis m_ignoredAxis;
    bool m_legend = false;
    std::string m_text;
};

// Where a drawing places its charts: the chart anchors that follow its shapes.
class ChartAnchorsHandler : public XmlHandler {
public:
    struct Anchor {
        CellRef topLeft;
        double width = 0, height = 0;
        std::string relationshipId;
    };
    std::vector<Anchor> anchors;

    void startElement(std::string_view name, const XmlAttributes& a) override {
        if (name == "oneCellAnchor") {
            m_anchor = Anchor{};
            m_in = true;
        } else if (!m_in) {
            return;
        } else if (name == "col" || name == "row") {
            m_field = std::string(name);
            m_text.clear();
        } else if (name == "ext" && a.has("cx") && !m_haveExt) {
            m_anchor.width = numberOf(a.value("cx")).value_or(0) / kEmuPerPoint;
            m_anchor.height = numberOf(a.value("cy")).value_or(0) / kEmuPerPoint;
            m_haveExt = true;
        } else if (name == "chart") {
            m_anchor.relationshipId = std::string(a.value("id"));
        }
    }
    void endElement(std::string_view name) override {
        if (!m_in) return;
        if (name == "col" || name == "row") {
            const int v = static_cast<int>(numberOf(m_text).value_or(-1)) + 1;
            (name == "col" ? m_anchor.topLeft.column : m_anchor.topLeft.row) = v;
            m_field.clear();
        } else if (name == "oneCellAnchor") {
            anchors.push_back(m_anchor);
            m_in = m_haveExt = false;
        }
    }
    void characters(std::string_view text) override {
        if (!m_field.empty()) m_text.append(text);
    }

private:
    Anchor m_anchor;
    bool m_in = false, m_haveExt = false;
    std::string m_field, m_text;
};

template <class Handler>
bool parse(Handler& handler, const std::string& text) {
    try {
        XmlStream stream(handler);
        stream.feed(text.data(), text.size(), true);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::optional<Chart> readChartPart(const std::string& partText, const Workbook& book) {
    ChartHandler h;
    if (!parse(h, partText) || !h.usable || h.chart.series.empty()) return std::nullopt;
    Chart& chart = h.chart;
    chart.showLegend = h.legend();
    // The groups hold the series by kind; their idx gives each its place in the chart.
    std::vector<size_t> order(chart.series.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return h.places[a] < h.places[b]; });
    {
        std::vector<ChartSeries> series;
        std::vector<ChartType> kinds;
        for (size_t i : order) series.push_back(chart.series[i]), kinds.push_back(h.kinds[i]);
        chart.series = std::move(series);
        h.kinds = std::move(kinds);
    }
    // The chart's type: a bar chart's where it has bars, else the first series' kind; the others keep a
    // kind of their own where it differs.
    chart.type = h.kinds.front();
    for (ChartType k : h.kinds)
        if (k == ChartType::Bar) chart.type = ChartType::Bar;
    for (size_t i = 0; i < chart.series.size(); ++i) {
        ChartSeries& s = chart.series[i];
        if (chart.type != ChartType::Scatter && chart.type != ChartType::Bar && h.kinds[i] != chart.type) s.kind = h.kinds[i];
        // A colour that is the palette's for the series' place was not chosen.
        if (s.color && *s.color == seriesColor(ChartSeries{}, i)) s.color.reset();
    }
    if (withoutCaches(ChartPartWriter::chartPart(chart, book)) != withoutCaches(partText)) return std::nullopt;
    return chart;
}

std::optional<ModelledDrawing> readModelledDrawing(
    const std::string& drawingText, const std::function<std::optional<std::string>(const std::string&)>& chartPart,
    const Workbook& book) {
    ChartAnchorsHandler anchors;
    if (!parse(anchors, drawingText) || anchors.anchors.empty()) return std::nullopt;
    ModelledDrawing drawing;
    // The shapes stand first; the chart anchors follow them (as VELLO writes the drawing).
    const size_t firstChart = drawingText.find("<xdr:oneCellAnchor>");
    if (firstChart == std::string::npos) return std::nullopt;
    const std::string shapesPart = drawingText.substr(0, firstChart) + "</xdr:wsDr>";
    if (shapesPart.find("<xdr:absoluteAnchor>") != std::string::npos) {
        auto shapes = readShapesDrawing(shapesPart);
        if (!shapes) return std::nullopt;
        drawing.shapes = std::move(*shapes);
    }
    std::string chartAnchors;
    for (size_t c = 0; c < anchors.anchors.size(); ++c) {
        const auto& anchor = anchors.anchors[c];
        auto text = chartPart(anchor.relationshipId);
        if (!text) return std::nullopt;
        auto chart = readChartPart(*text, book);
        if (!chart) return std::nullopt;
        chart->topLeft = anchor.topLeft;
        chart->width = anchor.width;
        chart->height = anchor.height;
        chartAnchors += ChartPartWriter::anchor(*chart, static_cast<int>(drawing.shapes.size() + c) + 2, anchor.relationshipId);
        drawing.charts.push_back(std::move(*chart));
    }
    if (DrawingWriter::shapesDrawing(drawing.shapes, chartAnchors) != drawingText) return std::nullopt;
    return drawing;
}

} // namespace vello::files
