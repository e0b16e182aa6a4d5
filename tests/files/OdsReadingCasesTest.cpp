// Reading what ods files say beyond plain cells: named cell styles and the borders of styles, the
// 1904 null date, the whitespace rules of paragraphs, and linked files' cached sheets, from small
// packages written here in the shape LibreOffice writes them.
#include "FilesTestSupport.h"

#include "core/CalendarDate.h"

namespace vello::files::test {
namespace {

constexpr const char* kRoot =
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" "
    "office:version=\"1.3\">";

// An ods package of `automatic` styles and the `spreadsheet` body, with `named` styles in styles.xml.
std::string makeOds(const TempDir& dir, const std::string& name, const std::string& automatic,
                    const std::string& spreadsheet, const std::string& named = "") {
    const std::string path = dir.file(name);
    ZipWriter zip(path);
    zip.addStoredText("mimetype", "application/vnd.oasis.opendocument.spreadsheet");
    zip.addText("content.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + kRoot +
                                   "<office:automatic-styles>" + automatic + "</office:automatic-styles><office:body><office:spreadsheet>" +
                                   spreadsheet + "</office:spreadsheet></office:body></office:document-content>");
    std::string styles = kRoot;
    styles.replace(styles.find("document-content"), 16, "document-styles");
    zip.addText("styles.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + styles + "<office:styles>" +
                                  "<style:style style:name=\"Default\" style:family=\"table-cell\"/>" + named +
                                  "</office:styles></office:document-styles>");
    zip.addText("META-INF/manifest.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
                "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"><manifest:file-entry "
                "manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
                "</manifest:manifest>");
    zip.close();
    return path;
}

TEST(OdsReadingCases, NamedStylesAndBordersFormatTheirCells) {
    TempDir dir;
    EngineSession session;
    const std::string file = makeOds(
        dir, "styles.ods",
        "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:parent-style-name=\"Good\"/>"
        "<style:style style:name=\"ce2\" style:family=\"table-cell\" style:parent-style-name=\"Good\">"
        "<style:table-cell-properties fo:border-left=\"0.06pt solid #000000\" fo:border-right=\"none\"/></style:style>"
        "<style:style style:name=\"ce3\" style:family=\"table-cell\" style:parent-style-name=\"Default\">"
        "<style:table-cell-properties fo:border-bottom=\"2.49pt double #ff0000\" fo:border-top=\"0.74pt dashed #000000\"/></style:style>",
        "<table:table table:name=\"S\"><table:table-row><table:table-cell table:style-name=\"ce1\" office:value-type=\"float\" "
        "office:value=\"1\"/><table:table-cell table:style-name=\"ce2\"/><table:table-cell table:style-name=\"ce3\"/>"
        "<table:table-cell table:style-name=\"Good\"/></table:table-row></table:table>",
        "<style:style style:name=\"Good\" style:family=\"table-cell\" style:parent-style-name=\"Default\">"
        "<style:table-cell-properties fo:background-color=\"#ccffcc\" fo:border=\"1.76pt solid #000000\"/>"
        "<style:text-properties fo:font-weight=\"bold\"/></style:style>");
    auto book = session.app().openWorkbook(file);
    auto sheet = book->worksheet("S");
    struct Case {
        int column;
        bool bold;
        unsigned fill;
        xl::LineStyle left, right, top, bottom;
        xl::BorderWeight leftWeight, bottomWeight;
    } cases[] = {
        // The named style's fill, font and medium borders on every edge.
        {1, true, 0xCCFFCC, xl::Continuous, xl::Continuous, xl::Continuous, xl::Continuous, xl::Medium, xl::Medium},
        // Its own edges replace the named style's: a hairline left, no line on the right ("none").
        {2, true, 0xCCFFCC, xl::Continuous, xl::LineStyleNone, xl::Continuous, xl::Continuous, xl::Hairline, xl::Medium},
        {3, false, 0, xl::LineStyleNone, xl::LineStyleNone, xl::Dash, xl::Double, xl::Thin, xl::Thick},
        // A cell naming the named style itself.
        {4, true, 0xCCFFCC, xl::Continuous, xl::Continuous, xl::Continuous, xl::Continuous, xl::Medium, xl::Medium},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const CellFormat f = sheet->format(1, c.column);
        EXPECT_EQ(f.font.bold, c.bold);
        EXPECT_EQ(f.interior.isSet() ? f.interior.rgb : 0u, c.fill);
        EXPECT_EQ(f.left.lineStyle, c.left);
        EXPECT_EQ(f.right.lineStyle, c.right);
        EXPECT_EQ(f.top.lineStyle, c.top);
        EXPECT_EQ(f.bottom.lineStyle, c.bottom);
        if (c.left != xl::LineStyleNone) {
            EXPECT_EQ(f.left.weight, c.leftWeight);
        }
        EXPECT_EQ(f.bottom.weight, c.bottomWeight);
    }
    EXPECT_EQ(sheet->format(1, 3).bottom.colorIndex, nearestPaletteIndex(0xFF0000));
}

TEST(OdsReadingCases, TheNullDateOf1904KeepsTheDatesAndTheirSystem) {
    TempDir dir;
    EngineSession session;
    const std::string file = makeOds(dir, "mac.ods", "",
                                     "<table:calculation-settings><table:null-date table:date-value=\"1904-01-01\"/>"
                                     "</table:calculation-settings><table:table table:name=\"S\"><table:table-row>"
                                     "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-01-15\"/>"
                                     "<table:table-cell table:formula=\"of:=[.A1]+1\" office:value-type=\"date\" "
                                     "office:date-value=\"2024-01-16\"/></table:table-row></table:table>");
    auto book = session.app().openWorkbook(file);
    EXPECT_TRUE(book->date1904());
    const CellValue v = book->worksheet("S")->value(1, 1);
    ASSERT_TRUE(v.isDate());
    // Days from 1904-01-01, as the workbook counts them.
    EXPECT_EQ(v.asNumber(), static_cast<double>(daysFromCivil(2024, 1, 15) - daysFromCivil(1904, 1, 1)));
    EXPECT_EQ(book->worksheet("S")->value(1, 2).asNumber(), v.asNumber() + 1);
    // Saved as ods again, the dates and the system stay.
    book->saveAs(dir.file("again.ods"));
    auto again = session.app().openWorkbook(dir.file("again.ods"));
    EXPECT_TRUE(again->date1904());
    EXPECT_EQ(again->worksheet("S")->value(1, 1).asNumber(), v.asNumber());
}

TEST(OdsReadingCases, ParagraphWhitespaceCollapsesAsTheFormatSays) {
    TempDir dir;
    EngineSession session;
    struct Case {
        const char* paragraphs;
        const char* text;
    } cases[] = {
        {"<text:p>  two   words\n\t here  </text:p>", "two words here"},
        {"<text:p><text:s text:c=\"2\"/>kept<text:s/> <text:s/>spaces<text:tab/>tab<text:s/></text:p>", "  kept   spaces\ttab "},
        {"<text:p>one <text:span>span</text:span> two</text:p><text:p> next line</text:p>", "one span two\nnext line"},
        {"<text:p>broken<text:line-break/> line</text:p>", "broken\n line"},
    };
    std::string rows;
    for (const Case& c : cases)
        rows += std::string("<table:table-row><table:table-cell office:value-type=\"string\">") + c.paragraphs +
                "</table:table-cell></table:table-row>";
    auto book = session.app().openWorkbook(makeOds(dir, "spaces.ods", "", "<table:table table:name=\"S\">" + rows + "</table:table>"));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(book->worksheet("S")->value(static_cast<int>(i) + 1, 1), CellValue::text(cases[i].text)) << i;
}

TEST(OdsReadingCases, LinkedFilesCachedSheetsAreNoSheets) {
    TempDir dir;
    EngineSession session;
    LoadReport report;
    const std::string file = makeOds(
        dir, "links.ods", "",
        "<table:table table:name=\"Data\"><table:table-row><table:table-cell "
        "table:formula=\"of:=['file:///tmp/other.ods'#$Sheet1.A1]*2\" office:value-type=\"float\" office:value=\"10\"/>"
        "</table:table-row></table:table>"
        "<table:table table:name=\"'file:///tmp/other.ods'#Sheet1\" table:print=\"false\"><table:table-source "
        "table:link-type=\"normal\" xlink:href=\"file:///tmp/other.ods\" table:table-name=\"Sheet1\"/><table:table-row>"
        "<table:table-cell office:value-type=\"float\" office:value=\"5\"/></table:table-row></table:table>");
    auto book = session.load(file, &report);
    ASSERT_EQ(book->sheetCount(), 1);
    EXPECT_EQ(book->sheet(1)->name(), "Data");
    EXPECT_EQ(book->worksheet("Data")->value(1, 1), CellValue::number(10)); // the cached value of the reference
    EXPECT_TRUE(std::any_of(report.notices.begin(), report.notices.end(),
                            [](const std::string& n) { return n.find("linked sheet") != std::string::npos; }));
}

} // namespace
} // namespace vello::files::test
