// Small files a careless or hostile producer might write, each made here: what opens must hold no
// number a cell cannot hold, and what would cost unbounded work is refused or done in bounded steps.
#include "FilesTestSupport.h"

#include "core/HostError.h"
#include "spreadsheet/files/ZipWriter.h"

#include <functional>
#include <map>

namespace vello::files::test {
namespace {

using Parts = std::map<std::string, std::string>;

// Parts is a sorted map, so members are added in name order, whatever order the caller lists them
// in.
void writeZip(const std::string& path, const Parts& parts) {
    ZipWriter zip(path);
    for (const auto& [name, text] : parts) zip.addText(name, text);
    zip.close();
}

// An ods file of one sheet "S" whose table rows are `rows`.
void writeOds(const std::string& path, const std::string& rows) {
    // The rows are pasted in unescaped, so the caller must pass finished XML. It may use the
    // prefixes office, table and text, which are bound on the root element here.
    writeZip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                    {"content.xml", "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                                    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                                    "<office:spreadsheet><table:table table:name=\"S\">" + rows +
                                    "</table:table></office:spreadsheet></office:body></office:document-content>"}});
}

// A minimal xlsx package whose only sheet "S" has the rows `rows`.
void writeXlsx(const std::string& path, const std::string& rows) {
    // Left open on purpose: each use below appends its one Relationship and the closing tag.
    const std::string rels = "<?xml version=\"1.0\"?><Relationships "
                             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The parts form a chain that must stay consistent: _rels/.rels leads to xl/workbook.xml,
    // whose sheet has r:id s1, and the workbook's own rels resolve s1 to sheet.xml, relative to
    // xl/. Renaming a part or an id means changing both ends.
    writeZip(path, {
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types "
                                "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", rels + "<Relationship Id=\"r1\" Type=\"" + type +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"s1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", rels + "<Relationship Id=\"s1\" Type=\"" + type +
                                           "worksheet\" Target=\"sheet.xml\"/></Relationships>"},
        {"xl/sheet.xml", "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"},
    });
}

// The message of the refusal to open `path`, or "" when it opened.
std::string refusal(const std::string& path) {
    // Each call gets a new session, so one refused file cannot affect the next. Only HostError
    // counts as a refusal; an exception of another type escapes and fails the test.
    EngineSession session;
    try {
        session.load(path);
        return "";
    } catch (const HostError& e) {
        return e.what();
    }
}

std::string odsNumberRow(const std::string& value) {
    return "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"" + value +
           "\"/></table:table-row>";
}

TEST(HostileData, NanAndInfinityInAnOdsAreNumErrors) {
    TempDir dir;
    const std::string path = dir.file("nan.ods");
    std::string rows;
    for (const char* v : {"5", "nan", "1", "9", "NaN", "3", "inf", "-inf"}) rows += odsNumberRow(v);
    writeOds(path, rows);
    EngineSession session;
    auto sheet = session.load(path)->worksheet(1);
    // These are the rows of nan, NaN, inf and -inf in the list above, counted from 1. Both
    // spellings of NaN and both signs of infinity have to end as the same error.
    for (int row : {2, 5, 7, 8}) {
        ASSERT_TRUE(sheet->value(row, 1).isError()) << "row " << row;
        EXPECT_EQ(sheet->value(row, 1).asError(), ErrorCode::Num) << "row " << row;
    }
    EXPECT_EQ(sheet->value(1, 1).asNumber(), 5);
    sheet->setFormula(1, 2, "=MEDIAN(A1:A8)");
    // A1:A3 holds 5, the error and 1. No number repeats, which alone would give #N/A, so expecting
    // #NUM! shows that the error in the range takes precedence.
    sheet->setFormula(2, 2, "=MODE(A1:A3)");
    // ISNUMBER turns an error into FALSE instead of passing it on, so this counts the real
    // numbers: 8 rows less 4 errors gives 4.
    sheet->setFormula(3, 2, "=SUMPRODUCT(ISNUMBER(A1:A8)*1)");
    session.app().calculate();
    EXPECT_EQ(sheet->value(1, 2).asError(), ErrorCode::Num);
    EXPECT_EQ(sheet->value(2, 2).asError(), ErrorCode::Num);
    EXPECT_EQ(sheet->value(3, 2).asNumber(), 4);
}

TEST(HostileData, CostlyShapesAreRefusedOrReadInOnePass) {
    TempDir dir;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* fragment; // of the refusal; "" when the file opens
    };
    // All 300000 names differ, so the tag is well-formed and must open. Comparing every pair of
    // names to find repeats would take about 45 billion steps, so a reader that did so would stall
    // here.
    std::string manyAttributes = "<row r=\"1\"><c r=\"A1\"";
    for (int i = 0; i < 300000; ++i) manyAttributes += " a" + std::to_string(i) + "=\"\"";
    manyAttributes += "><v>1</v></c></row>";
    // The refused ranges span 16384 columns by 1048576 rows, over 17 billion cells, from a file of
    // a few hundred bytes. The single column further down has 1048576 cells and must still open,
    // so the limit lies somewhere between the two.
    const Case cases[] = {
        {"array formula over the whole sheet.xlsx",
         [](const std::string& p) { writeXlsx(p, "<row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"A1:XFD1048576\">1</f></c></row>"); },
         "array formulas cover more cells"},
        {"matrix over the whole sheet.ods",
         [](const std::string& p) {
             writeOds(p, "<table:table-row><table:table-cell table:formula=\"of:=1\" "
                         "table:number-matrix-columns-spanned=\"16384\" table:number-matrix-rows-spanned=\"1048576\" "
                         "office:value-type=\"float\" office:value=\"1\"/></table:table-row>");
         },
         "array formulas cover more cells"},
        {"an array formula of a column.xlsx",
         [](const std::string& p) { writeXlsx(p, "<row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"A1:A1048576\">1</f></c></row>"); },
         ""},
        {"many attributes.xlsx", [&](const std::string& p) { writeXlsx(p, manyAttributes); }, ""},
        {"an attribute twice.xlsx",
         [&](const std::string& p) {
             // The names run from a0 to a19, and a7 is then added again. XML forbids a repeated
             // attribute name within one tag, so the parser has to refuse the file.
             std::string row = "<row r=\"1\"><c r=\"A1\"";
             for (int i = 0; i < 20; ++i) row += " a" + std::to_string(i) + "=\"\"";
             writeXlsx(p, row + " a7=\"\"><v>1</v></c></row>");
         },
         "not well-formed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        c.make(path);
        const std::string message = refusal(path);
        // A file that should open is compared with the empty message, so a failure prints the
        // reason for the unexpected refusal.
        if (*c.fragment == '\0') EXPECT_EQ(message, "") << c.name;
        else EXPECT_NE(message.find(c.fragment), std::string::npos) << c.name << ": " << message;
    }
}

// A text file over the bound is refused from its size, before any of it is read (a sparse file: no disk).
TEST(HostileData, ATextFileOverTheBoundIsRefusedUnread) {
    TempDir dir;
    const std::string path = dir.file("huge.csv");
    // The file begins as valid CSV, so its size is the only thing left to object to. The resize
    // then makes it 1073741825 bytes, one more than 1 GiB.
    writeBytes(path, "a,b\n1,2\n");
    std::filesystem::resize_file(path, (1ull << 30) + 1);
    EXPECT_NE(refusal(path).find("larger than any text file VELLO imports (1 GiB)"), std::string::npos);
}

} // namespace
} // namespace vello::files::test
