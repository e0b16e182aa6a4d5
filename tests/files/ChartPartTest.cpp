// Embedded charts in saved xlsx files: the chart parts with their series references and cached values,
// the drawing that anchors them, the package entries that tie them to the sheet; and references that
// follow a renamed sheet.
#include "FilesTestSupport.h"

#include "core/Chart.h"
#include "core/Shape.h"
#include "spreadsheet/files/XmlStream.h"
#include "spreadsheet/files/ZipArchive.h"

namespace vello::files::test {
namespace {

// The elements of a part in document order, each with its val attribute and its text.
struct Element {
    std::string name, val, text;
};

class Recorder : public XmlHandler {
public:
    std::vector<Element> elements;
    void startElement(std::string_view name, const XmlAttributes& attributes) override {
        m_open.push_back(elements.size());
        elements.push_back({std::string(name), std::string(attributes.value("val")), {}});
    }
    void endElement(std::string_view) override { m_open.pop_back(); }
    void characters(std::string_view text) override {
        if (!m_open.empty()) elements[m_open.back()].text += text;
    }

private:
    std::vector<std::size_t> m_open;
};

std::vector<Element> readPart(ZipArchive& zip, const std::string& part) {
    Recorder r;
    zip.readXml(part, r);
    return r.elements;
}

std::vector<std::string> all(const std::vector<Element>& elements, const std::string& name, bool text) {
    std::vector<std::string> out;
    for (const Element& e : elements)
        if (e.name == name) out.push_back(text ? e.text : e.val);
    return out;
}

class ChartPartTest : public ::testing::Test {
protected:
    void SetUp() override {
        book = session.freshBook();
        session.app().setManualCalculation(false);
        sheet = book->worksheet(1);
        sheet->setName("Study <1>");
        const char* labels[] = {"Mon", "Tue", "Wed"};
        for (int r = 2; r <= 4; ++r) {
            sheet->setValue(r, 1, CellValue::text(labels[r - 2]));
            sheet->setValue(r, 2, CellValue::number(r * 0.25));
            sheet->setFormula(r, 3, "=B" + std::to_string(r) + "*2");
        }
        sheet->setValue(3, 3, CellValue::text("n/a")); // a gap in the second series
    }

    Chart scatter() const {
        Chart c;
        c.title = "Rates & <counts>";
        c.topLeft = {5, 4};
        c.width = 200;
        c.height = 150;
        ChartSeries s;
        s.name = "Doubled";
        s.x = "'Study <1>'!$B$2:$B$4";
        s.y = "'Study <1>'!$C$2:$C$4";
        c.series = {s};
        c.xAxis.title = "Rate";
        c.xAxis.minimum = 0;
        c.xAxis.maximum = 1;
        c.xAxis.majorUnit = 0.25;
        c.yAxis.title = "Twice";
        return c;
    }

    EngineSession session;
    std::shared_ptr<Workbook> book;
    std::shared_ptr<Worksheet> sheet;
    TempDir dir;
};

TEST_F(ChartPartTest, WritesChartPartsWithReferencesAndCachedValues) {
    sheet->addChartObject(scatter());
    Chart line = scatter();
    line.type = ChartType::Line;
    line.title.clear();
    line.topLeft = {20, 1};
    line.series[0].x = "'Study <1>'!$A$2:$A$4";
    line.series[0].showMarkers = false;
    line.series[0].dash = LineDash::Dash;
    sheet->addChartObject(line);
    const std::string path = dir.file("charts.xlsx");
    writeXlsx(*book, path);

    ZipArchive zip(path);
    const std::string types = zip.readText("[Content_Types].xml");
    for (const char* part : {"/xl/charts/vello-chart1.xml", "/xl/charts/vello-chart2.xml"})
        EXPECT_NE(types.find(std::string("<Override PartName=\"") + part +
                             "\" ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\"/>"),
                  std::string::npos)
            << part;
    const std::string rels = zip.readText("xl/drawings/_rels/drawing1.xml.rels");
    EXPECT_NE(rels.find("Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart\" "
                        "Target=\"../charts/vello-chart1.xml\""),
              std::string::npos);
    EXPECT_NE(rels.find("Id=\"rId2\""), std::string::npos);

    // Two anchors: each from its top-left cell (0-based) with its size in EMU (12700 per point).
    const std::vector<Element> drawing = readPart(zip, "xl/drawings/drawing1.xml");
    EXPECT_EQ(all(drawing, "col", true), (std::vector<std::string>{"3", "0"}));
    EXPECT_EQ(all(drawing, "row", true), (std::vector<std::string>{"4", "19"}));
    EXPECT_EQ(all(drawing, "oneCellAnchor", false).size(), 2u);

    const std::vector<Element> first = readPart(zip, "xl/charts/vello-chart1.xml");
    EXPECT_EQ(all(first, "scatterChart", false).size(), 1u);
    EXPECT_EQ(all(first, "f", true), (std::vector<std::string>{"'Study <1>'!$B$2:$B$4", "'Study <1>'!$C$2:$C$4"}));
    // Cached values: B2:B4, then C2:C4 with the text cell left out.
    EXPECT_EQ(all(first, "v", true), (std::vector<std::string>{"Doubled", "0.5", "0.75", "1", "1", "2"}));
    EXPECT_EQ(all(first, "t", true), (std::vector<std::string>{"Rates & <counts>", "Rate", "Twice"}));
    EXPECT_EQ(all(first, "min", false), (std::vector<std::string>{"0"}));
    EXPECT_EQ(all(first, "max", false), (std::vector<std::string>{"1"}));
    EXPECT_EQ(all(first, "majorUnit", false), (std::vector<std::string>{"0.25"}));
    EXPECT_EQ(all(first, "symbol", false), (std::vector<std::string>{"circle"}));

    const std::vector<Element> second = readPart(zip, "xl/charts/vello-chart2.xml");
    EXPECT_EQ(all(second, "lineChart", false).size(), 1u);
    EXPECT_EQ(all(second, "catAx", false).size(), 1u);
    EXPECT_EQ(all(second, "autoTitleDeleted", false), (std::vector<std::string>{"1"}));
    EXPECT_EQ(all(second, "prstDash", false), (std::vector<std::string>{"dash"}));
    EXPECT_EQ(all(second, "symbol", false), (std::vector<std::string>{"none"}));
    // The categories are the label cells' texts.
    EXPECT_EQ(all(second, "v", true), (std::vector<std::string>{"Doubled", "Mon", "Tue", "Wed", "1", "2"}));

    // The workbook still opens, with its cells as they were.
    EngineSession other;
    auto back = other.load(path);
    EXPECT_EQ(back->worksheet(1)->value(4, 3), CellValue::number(2));
}

TEST_F(ChartPartTest, ReferencesFollowARenamedSheet) {
    sheet->addChartObject(scatter());
    auto other = book->addWorksheet();
    other->setName("Other");
    Chart elsewhere = scatter();
    other->addChartObject(elsewhere);
    sheet->setName("Renamed's");
    for (const auto& s : {sheet, other}) {
        const ChartSeries series = s->chartObjects().at(0).series.at(0);
        EXPECT_EQ(series.x, "'Renamed''s'!$B$2:$B$4") << s->name();
        EXPECT_EQ(series.y, "'Renamed''s'!$C$2:$C$4") << s->name();
    }
    // A reference to another sheet stays.
    Chart mixed = scatter();
    mixed.series[0].x = "'Renamed''s'!$B$2:$B$4";
    mixed.series[0].y = "Other!$A$1:$A$3";
    sheet->setChartObject(0, mixed);
    sheet->setName("Again");
    EXPECT_EQ(sheet->chartObjects()[0].series[0].y, "Other!$A$1:$A$3");
    EXPECT_EQ(sheet->chartObjects()[0].series[0].x, "'Again'!$B$2:$B$4");
}

// VELLO's charts open again as charts, every property as it was, and a save after that writes the same
// parts; a chart whose part says more than the model holds is kept as the file has it instead.
TEST_F(ChartPartTest, ChartsReadBackAsTheyWereWritten) {
    std::vector<Chart> charts;
    charts.push_back(scatter());
    Chart combo = scatter();
    combo.type = ChartType::Column;
    combo.title = "Combination";
    combo.topLeft = {20, 1};
    combo.width = 333.5;
    combo.series[0].x = "'Study <1>'!$A$2:$A$4";
    combo.xAxis.majorUnit.reset(); // categories have no unit
    combo.series[0].errorBars = ChartErrorBars{"'Study <1>'!$B$2:$B$4", ""};
    ChartSeries line = combo.series[0];
    line.name = "Line";
    line.kind = ChartType::Line;
    line.errorBars.reset();
    line.secondaryAxis = true;
    line.dash = LineDash::Dash;
    line.showMarkers = false;
    line.color = 0x123456;
    ChartSeries area = line;
    area.name = "Area";
    area.kind = ChartType::Area;
    area.secondaryAxis = false;
    area.color.reset();
    area.dash = LineDash::Solid; // lines and markers are a line's, not an area's
    area.showMarkers = true;
    combo.series.push_back(line);
    combo.series.push_back(area);
    combo.stacked = true;
    combo.showLegend = false;
    combo.secondaryAxis.title = "Right";
    combo.secondaryAxis.numberFormat = "0.0%";
    combo.secondaryAxis.gridlines = false; // never drawn on the right
    combo.yAxis.numberFormat = "#,##0";
    combo.yAxis.minimum = -1;
    charts.push_back(combo);
    Chart bars = scatter();
    bars.type = ChartType::Bar;
    bars.topLeft = {40, 2};
    bars.series[0].x.clear();
    bars.xAxis = ChartAxis{};
    charts.push_back(bars);
    for (const Chart& c : charts) sheet->addChartObject(c);
    sheet->addShape(Shape{});

    const std::string first = dir.file("first.xlsx"), second = dir.file("second.xlsx");
    writeXlsx(*book, first);
    EngineSession again;
    auto back = again.load(first);
    const std::vector<Chart> read = back->worksheet(1)->chartObjects();
    ASSERT_EQ(read.size(), charts.size());
    for (size_t i = 0; i < charts.size(); ++i) EXPECT_TRUE(read[i] == charts[i]) << "chart " << i;
    EXPECT_EQ(back->worksheet(1)->shapes().size(), 1u);
    writeXlsx(*back, second);
    ZipArchive a(first), b(second);
    for (const char* part : {"xl/charts/vello-chart1.xml", "xl/charts/vello-chart2.xml", "xl/charts/vello-chart3.xml",
                             "xl/drawings/drawing1.xml"})
        EXPECT_EQ(a.readText(part), b.readText(part)) << part;

    // One attribute the model does not hold (a smoothed line), and the chart stays the file's.
    const std::string edited = dir.file("edited.xlsx");
    {
        ZipWriter out(edited);
        for (const char* part : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                 "xl/styles.xml", "xl/worksheets/sheet1.xml", "xl/worksheets/_rels/sheet1.xml.rels",
                                 "xl/drawings/drawing1.xml", "xl/drawings/_rels/drawing1.xml.rels",
                                 "xl/charts/vello-chart2.xml", "xl/charts/vello-chart3.xml", "xl/sharedStrings.xml",
                                 "docProps/app.xml", "docProps/core.xml"})
            if (a.contains(part)) out.addText(part, a.readText(part));
        std::string chart = a.readText("xl/charts/vello-chart1.xml");
        const std::string flat = "<c:smooth val=\"0\"/>";
        chart.replace(chart.find(flat), flat.size(), "<c:smooth val=\"1\"/>");
        out.addText("xl/charts/vello-chart1.xml", chart);
        out.close();
    }
    EngineSession third;
    auto kept = third.load(edited);
    EXPECT_TRUE(kept->worksheet(1)->chartObjects().empty());
    EXPECT_TRUE(kept->worksheet(1)->shapes().empty());
}

} // namespace
} // namespace vello::files::test
