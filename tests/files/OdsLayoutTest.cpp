// What an ods says beyond its cells' values: the number formats of its data styles, hyperlinks, print
// ranges and titles, frozen panes and the sheet it was saved on. LibreOffice's own xlsx of the same
// ods is the measure where LibreOffice can write it; the view settings, which LibreOffice drops when
// it converts a file without a window, are checked against hand-written files.
#include "FilesTestSupport.h"

#include "core/NumberFormat.h"
#include "spreadsheet/files/OdsNumberStyles.h"
#include "spreadsheet/files/ZipWriter.h"

namespace vello::files::test {
namespace {

const std::string kCorpus = std::string(VELLO_FILES_DATA_DIR) + "/../fidelity";

// The text a cell shows: a number under its format, anything else as it is.
std::string shown(const Worksheet& sheet, int row, int column) {
    CellValue v = sheet.value(row, column);
    if (v.isNumber() || v.isDate())
        return formatNumber(v.asNumber(), sheet.format(row, column).numberFormat).value_or("(cannot show)");
    if (v.isText()) return v.asText();
    return v.isEmpty() ? "" : "(other)";
}

TEST(OdsLayout, CellsShowWhatLibreOfficesXlsxOfTheSameOdsShows) {
    EngineSession session;
    auto ods = session.load(kCorpus + "/libreoffice_layout.ods");
    auto xlsx = session.load(kCorpus + "/libreoffice_layout.xlsx");
    auto a = ods->worksheet("Data"), b = xlsx->worksheet("Data");
    ASSERT_TRUE(a && b);
    for (int row = 1; row <= 24; ++row) {
        for (int column = 2; column <= 7; ++column) {
            SCOPED_TRACE(b->value(row, 1).asText() + " at " + cellAddress(row, column, false));
            EXPECT_EQ(shown(*a, row, column), shown(*b, row, column))
                << "ods format \"" << a->format(row, column).numberFormat << "\", xlsx format \""
                << b->format(row, column).numberFormat << "\"";
        }
    }
}

TEST(OdsLayout, ColumnStylesReachTheCellsWithoutStylesOfTheirOwn) {
    // Columns B (0.00 with a red section) and C (bold) formatted whole: LibreOffice keeps these as the
    // columns' default cell styles; B5 (0%) and C6 (italic) have styles of their own.
    EngineSession session;
    auto ods = session.load(kCorpus + "/libreoffice_column_styles.ods");
    auto xlsx = session.load(kCorpus + "/libreoffice_column_styles.xlsx");
    auto a = ods->worksheet("Data"), b = xlsx->worksheet("Data");
    ASSERT_TRUE(a && b);
    for (int row = 1; row <= 41; ++row) {
        for (int column = 1; column <= 3; ++column) {
            SCOPED_TRACE(cellAddress(row, column, false));
            EXPECT_EQ(shown(*a, row, column), shown(*b, row, column));
            EXPECT_EQ(a->format(row, column).font.bold, b->format(row, column).font.bold);
            EXPECT_EQ(a->format(row, column).font.italic, b->format(row, column).font.italic);
        }
    }
    // By hand: the column's format and its red section; the cell's own; an empty cell below takes the
    // column's, as a number typed there would.
    EXPECT_EQ(shown(*a, 1, 2), "-4.75");
    EXPECT_EQ(a->format(1, 2).numberFormat, "0.00;[Red]-0.00");
    EXPECT_EQ(shown(*a, 5, 2), "-375%");
    EXPECT_TRUE(a->format(40, 3).font.bold);
    EXPECT_FALSE(a->format(6, 3).font.bold);
    EXPECT_EQ(a->format(100, 2).numberFormat, "0.00;[Red]-0.00");
    EXPECT_EQ(a->format(1, 1).numberFormat, "General");
}

TEST(OdsLayout, HyperlinksAndPrintSetUpAreThoseOfLibreOfficesXlsx) {
    EngineSession session;
    auto ods = session.load(kCorpus + "/libreoffice_layout.ods");
    auto xlsx = session.load(kCorpus + "/libreoffice_layout.xlsx");
    for (const char* name : {"Data", "Other data"}) {
        SCOPED_TRACE(name);
        auto a = ods->worksheet(name), b = xlsx->worksheet(name);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->hyperlinks(), b->hyperlinks());
        EXPECT_EQ(a->printSetup(), b->printSetup());
    }
    // What the source said, so that an empty pair cannot pass.
    auto data = ods->worksheet("Data");
    ASSERT_EQ(data->hyperlinks().size(), 3u);
    EXPECT_EQ(data->hyperlinks()[0].address, "https://example.org/study?x=1");
    EXPECT_EQ(data->hyperlinks()[1].subAddress, "'Other data'!B3");
    EXPECT_EQ(data->printSetup().area, std::vector<CellArea>{parseAreaAddress("A1:G20").value()});
    EXPECT_EQ(data->printSetup().firstTitleRow, 1);
    EXPECT_EQ(ods->worksheet("Other data")->printSetup().lastTitleColumn, 2);
}

// An ods with view settings and print titles as LibreOffice writes them from its own window.
void writeLayoutOds(const std::string& path) {
    const std::string content =
        R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )"
        R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
        R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
        R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" )"
        R"(office:version="1.2"><office:body><office:spreadsheet>)"
        R"(<table:table table:name="Data" table:print-ranges="Data.A1:Data.C4 $Data.$E$1:.$E$2">)"
        R"(<table:table-header-columns><table:table-column/></table:table-header-columns><table:table-column/>)"
        R"(<table:table-row><table:table-cell/></table:table-row>)"
        R"(<table:table-header-rows><table:table-row><table:table-cell office:value-type="string"><text:p>)"
        R"(<text:a xlink:href="#'My.data'.B2" xlink:type="simple">to B2</text:a></text:p></table:table-cell>)"
        R"(</table:table-row><table:table-row><table:table-cell/></table:table-row></table:table-header-rows>)"
        R"(</table:table><table:table table:name="My.data"><table:table-row><table:table-cell office:value-type="float" )"
        R"(office:value="1"><text:p>1</text:p></table:table-cell></table:table-row></table:table>)"
        R"(<table:table table:name="Split"><table:table-row><table:table-cell/></table:table-row></table:table>)"
        R"(</office:spreadsheet></office:body></office:document-content>)";
    auto item = [](const std::string& name, const std::string& value) {
        return R"(<config:config-item config:name=")" + name + R"(" config:type="int">)" + value + "</config:config-item>";
    };
    // The first column and row shown right of and below the split, 0-based, when given (not -1).
    auto entry = [&](const std::string& sheet, int horizontalMode, int columns, int verticalMode, int rows,
                     int right = -1, int bottom = -1) {
        return R"(<config:config-item-map-entry config:name=")" + sheet + R"(">)" +
               item("HorizontalSplitMode", std::to_string(horizontalMode)) +
               item("VerticalSplitMode", std::to_string(verticalMode)) +
               item("HorizontalSplitPosition", std::to_string(columns)) +
               item("VerticalSplitPosition", std::to_string(rows)) +
               (right >= 0 ? item("PositionRight", std::to_string(right)) : std::string()) +
               (bottom >= 0 ? item("PositionBottom", std::to_string(bottom)) : std::string()) +
               "</config:config-item-map-entry>";
    };
    const std::string settings =
        R"(<?xml version="1.0" encoding="UTF-8"?><office:document-settings )"
        R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
        R"(xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0"><office:settings>)"
        R"(<config:config-item-set config:name="ooo:view-settings"><config:config-item-map-indexed config:name="Views">)"
        R"(<config:config-item-map-entry><config:config-item config:name="ActiveTable" config:type="string">My.data)"
        R"(</config:config-item><config:config-item-map-named config:name="Tables">)" +
        entry("Data", 2, 2, 2, 1, 2, 1) + entry("My.data", 0, 0, 2, 3, 0, 30) + entry("Split", 1, 2, 1, 4) +
        R"(</config:config-item-map-named></config:config-item-map-entry>)"
        // A second view of the same file is not the one the file opens with.
        R"(<config:config-item-map-entry><config:config-item config:name="ActiveTable" config:type="string">Split)"
        R"(</config:config-item><config:config-item-map-named config:name="Tables">)" +
        entry("Split", 2, 5, 2, 5) +
        R"(</config:config-item-map-named></config:config-item-map-entry>)"
        R"(</config:config-item-map-indexed></config:config-item-set></office:settings></office:document-settings>)";
    ZipWriter zip(path);
    zip.addText("mimetype", "application/vnd.oasis.opendocument.spreadsheet");
    zip.addText("content.xml", content);
    zip.addText("settings.xml", settings);
    zip.close();
}

TEST(OdsLayout, FrozenPanesPrintTitlesAndTheActiveSheetOfAHandWrittenOds) {
    TempDir dir;
    writeLayoutOds(dir.file("layout.ods"));
    EngineSession session;
    LoadReport report;
    auto book = session.load(dir.file("layout.ods"), &report);
    // Split mode 2 freezes: the horizontal split counts columns, the vertical one rows. The bottom part
    // of My.data was scrolled to its 31st row.
    EXPECT_EQ(book->worksheet("Data")->frozenPanes(), (FrozenPanes{1, 2}));
    EXPECT_EQ(book->worksheet("My.data")->frozenPanes(), (FrozenPanes{3, 0, 31, 0}));
    EXPECT_FALSE(book->worksheet("Split")->frozenPanes().any()); // a split the user drags is no freeze
    EXPECT_EQ(report.activeSheet, 2);
    // Saved and opened again, the panes are the ods's.
    book->saveAs(dir.file("layout.xlsx"));
    auto again = session.load(dir.file("layout.xlsx"));
    EXPECT_EQ(again->worksheet("Data")->frozenPanes(), (FrozenPanes{1, 2}));
    EXPECT_EQ(again->worksheet("My.data")->frozenPanes(), (FrozenPanes{3, 0, 31, 0}));

    PrintSetup expected;
    expected.area = {parseAreaAddress("A1:C4").value(), parseAreaAddress("E1:E2").value()};
    expected.firstTitleRow = 2, expected.lastTitleRow = 3;
    expected.firstTitleColumn = 1, expected.lastTitleColumn = 1;
    EXPECT_EQ(book->worksheet("Data")->printSetup(), expected);

    auto links = book->worksheet("Data")->hyperlinks();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].area, CellArea::cell(2, 1));
    EXPECT_EQ(links[0].subAddress, "'My.data'!B2");
    EXPECT_EQ(links[0].display, "to B2");
    EXPECT_TRUE(links[0].address.empty());
}

// Data styles as a file holds them, and the format codes they stand for (worked out by hand from the
// elements' meaning).
struct StyleCase {
    const char* style;
    const char* code;
};

class OdsDataStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(OdsDataStyles, BecomeTheFormatCodeTheyStandFor) {
    const std::string xml = R"(<s xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" )"
                            R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
                            R"(xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0">)" +
                            std::string(GetParam().style) + "</s>";
    OdsNumberStyles styles;
    OdsNumberStylesReader feeder(styles);
    XmlStream stream(feeder);
    stream.feed(xml.data(), xml.size(), true);
    EXPECT_EQ(styles.code("N"), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OdsDataStyles,
    ::testing::Values(
        StyleCase{R"(<number:number-style style:name="N"><number:number number:decimal-places="3" )"
                  R"(number:min-decimal-places="1" number:min-integer-digits="0"/></number:number-style>)",
                  "#.0##"},
        StyleCase{R"(<number:number-style style:name="N"><number:number number:decimal-places="0" )"
                  R"(number:min-integer-digits="1" number:grouping="true" number:display-factor="1000000"/>)"
                  R"(<number:text> mio.</number:text></number:number-style>)",
                  R"(#,##0,," mio.")"},
        StyleCase{R"(<number:percentage-style style:name="N"><number:number number:decimal-places="1" )"
                  R"(number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>)",
                  "0.0%"},
        StyleCase{R"(<number:number-style style:name="N"><number:scientific-number number:decimal-places="3" )"
                  R"(number:min-integer-digits="1" number:min-exponent-digits="3"/></number:number-style>)",
                  "0.000E+000"},
        StyleCase{R"(<number:number-style style:name="N"><number:fraction number:min-integer-digits="0" )"
                  R"(number:min-numerator-digits="1" number:denominator-value="16"/></number:number-style>)",
                  "# ?/16"},
        // The negative section in red, the positive one a style of its own that a condition applies.
        StyleCase{R"(<number:currency-style style:name="NP0"><number:currency-symbol>€</number:currency-symbol>)"
                  R"(<number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/>)"
                  R"(</number:currency-style><number:currency-style style:name="N"><style:text-properties )"
                  R"(fo:color="#FF0000"/><number:text>-</number:text><number:currency-symbol>€</number:currency-symbol>)"
                  R"(<number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/>)"
                  R"(<style:map style:condition="value()&gt;=0" style:apply-style-name="NP0"/></number:currency-style>)",
                  R"("€"#,##0.00;[Red]-"€"#,##0.00)"},
        // Four sections: the text style holds the conditions for the three number sections.
        StyleCase{R"(<number:number-style style:name="P"><number:number number:min-integer-digits="1"/>)"
                  R"(</number:number-style><number:number-style style:name="M"><number:text>(</number:text>)"
                  R"(<number:number number:min-integer-digits="1"/><number:text>)</number:text></number:number-style>)"
                  R"(<number:number-style style:name="Z"><number:text>nil</number:text></number:number-style>)"
                  R"(<number:text-style style:name="N"><number:text>"</number:text><number:text-content/>)"
                  R"(<number:text>"</number:text><style:map style:condition="value()&gt;0" style:apply-style-name="P"/>)"
                  R"(<style:map style:condition="value()&lt;0" style:apply-style-name="M"/>)"
                  R"(<style:map style:condition="value()=0" style:apply-style-name="Z"/></number:text-style>)",
                  R"(0;(0);"nil";\"@\")"},
        StyleCase{R"(<number:date-style style:name="N"><number:day-of-week number:style="long"/><number:text>, )"
                  R"(</number:text><number:month number:textual="true"/><number:text> </number:text><number:day/>)"
                  R"(<number:text>. </number:text><number:year/></number:date-style>)",
                  R"(dddd", "mmm d". "yy)"},
        StyleCase{R"(<number:time-style style:name="N" number:truncate-on-overflow="false"><number:hours/>)"
                  R"(<number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text>)"
                  R"(<number:seconds number:style="long" number:decimal-places="2"/></number:time-style>)",
                  "[h]:mm:ss.00"},
        StyleCase{R"(<number:time-style style:name="N"><number:hours/><number:text>:</number:text>)"
                  R"(<number:minutes number:style="long"/><number:text> </number:text><number:am-pm/></number:time-style>)",
                  "h:mm AM/PM"},
        StyleCase{R"(<number:boolean-style style:name="N"><number:boolean/></number:boolean-style>)", ""},
        StyleCase{R"(<number:number-style style:name="Other"><number:number/></number:number-style>)", ""}));

} // namespace
} // namespace vello::files::test
