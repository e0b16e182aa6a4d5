// Files VELLO must refuse: each gives a FileError naming the file and the problem, and opening it
// leaves the open workbooks as they were.
#include "FilesTestSupport.h"

#include "core/HostError.h"
#include "spreadsheet/files/ZipWriter.h"

#include <functional>
#include <map>

namespace vello::files::test {
namespace {

using Parts = std::map<std::string, std::string>;

const char* kRels = "<?xml version=\"1.0\"?><Relationships "
                    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
const char* kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A minimal xlsx package whose only sheet part is `sheetXml`.
Parts xlsxParts(const std::string& sheetXml) {
    return {
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types "
                                "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", std::string(kRels) + "<Relationship Id=\"r1\" Type=\"" + kRelType +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"s1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", std::string(kRels) + "<Relationship Id=\"s1\" Type=\"" + kRelType +
                                           "worksheet\" Target=\"sheet.xml\"/></Relationships>"},
        {"xl/sheet.xml", sheetXml},
    };
}

std::string sheetWith(const std::string& cells) {
    return "<worksheet><sheetData>" + cells + "</sheetData></worksheet>";
}

void writeZip(const std::string& path, const Parts& parts) {
    ZipWriter zip(path);
    for (const auto& [name, text] : parts) zip.addText(name, text);
    zip.close();
}

// Sets the inflated size that the central directory declares for every member.
void patchDeclaredSizes(const std::string& path, std::uint32_t size) {
    std::string bytes = readBytes(path);
    for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4))
        for (int k = 0; k < 4; ++k) bytes[at + 24 + k] = static_cast<char>((size >> (8 * k)) & 0xFF);
    writeBytes(path, bytes);
}

struct BadFile {
    const char* name;
    const char* fileName;
    std::function<void(const std::string& path)> make;
    const char* fragment;
};

TEST(BadInput, IsRefusedWithAClearMessageAndChangesNothing) {
    const std::string zeros(64u << 20, ' ');
    const BadFile cases[] = {
        {"truncated zip", "cut.xlsx",
         [](const std::string& p) {
             std::string b = readBytes(fixture("openpyxl_data.xlsx"));
             writeBytes(p, b.substr(0, b.size() / 2));
         },
         "damaged or incomplete"},
        {"text named xlsx", "text.xlsx", [](const std::string& p) { writeBytes(p, "a,b\n1,2\n"); },
         "not an xlsx workbook"},
        {"cut old binary workbook named csv", "old.csv",
         [](const std::string& p) { writeBytes(p, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0", 11)); },
         "it is damaged"},
        {"zip that is no workbook", "other.xlsx", [](const std::string& p) { writeZip(p, {{"readme.txt", "hi"}}); },
         "not a workbook"},
        {"document type declaration", "doctype.xlsx",
         [](const std::string& p) {
             writeZip(p, xlsxParts("<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                                   "\"&a;&a;&a;&a;&a;\">]><worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&b;</t>"
                                   "</is></c></row></sheetData></worksheet>"));
         },
         "document type declaration"},
        {"compression ratio of a zip bomb", "bomb.xlsx",
         [&](const std::string& p) {
             writeZip(p, xlsxParts(sheetWith("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>") + "<!--" + zeros + "-->"));
         },
         "zip bomb"},
        {"declared size past the bound", "declared.xlsx",
         [](const std::string& p) {
             writeZip(p, xlsxParts(sheetWith("")));
             patchDeclaredSizes(p, 0xF0000000u);
         },
         "zip bomb"},
        {"more inflated than declared", "longer.xlsx",
         [&](const std::string& p) {
             writeZip(p, xlsxParts(sheetWith("") + "<!--" + std::string(1 << 20, ' ') + "-->"));
             patchDeclaredSizes(p, 64);
         },
         "cannot be opened"},
        {"column beyond XFD", "wide.xlsx",
         [](const std::string& p) { writeZip(p, xlsxParts(sheetWith("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"))); },
         "beyond the last row (1,048,576) or column (XFD)"},
        {"row beyond 1048576", "tall.xlsx",
         [](const std::string& p) {
             writeZip(p, xlsxParts(sheetWith("<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>")));
         },
         "beyond the last row"},
        {"ods content repeated past the last row", "repeat.ods",
         [](const std::string& p) {
             writeZip(p, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                          {"content.xml", "<office:document-content xmlns:office=\"o\" xmlns:table=\"t\" "
                                          "xmlns:text=\"x\"><office:body><office:spreadsheet><table:table "
                                          "table:name=\"S\"><table:table-row table:number-rows-repeated=\"2000000\">"
                                          "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
                                          "</table:table-row></table:table></office:spreadsheet></office:body>"
                                          "</office:document-content>"}});
         },
         "beyond the last row"},
        {"malformed XML", "broken.xlsx",
         [](const std::string& p) { writeZip(p, xlsxParts("<worksheet><sheetData><row>")); }, "not well-formed XML"},
        {"UTF-16 text with a lone surrogate", "bytes.csv",
         [](const std::string& p) { writeBytes(p, std::string("\xFF\xFE" "a\0,\0\x00\xD8\n\0", 10)); },
         "not valid UTF-16LE"},
        {"missing file", "absent.xlsx", [](const std::string&) {}, "does not exist"},
    };
    TempDir dir;
    EngineSession session;
    auto kept = session.app().addWorkbook();
    kept->worksheet(1)->setValue(1, 1, CellValue::text("unchanged"));
    for (const auto& c : cases) {
        const std::string path = dir.file(c.fileName);
        c.make(path);
        const int before = session.app().workbookCount();
        try {
            if (std::string(c.name) == "missing file") readWorkbook(path, *session.freshBook());
            else session.app().openWorkbook(path);
            ADD_FAILURE() << c.name << " was opened";
        } catch (const HostError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.fileName), std::string::npos) << c.name << ": " << message;
            EXPECT_NE(message.find(c.fragment), std::string::npos) << c.name << ": " << message;
        }
        if (std::string(c.name) != "missing file") {
            EXPECT_EQ(session.app().workbookCount(), before) << c.name;
        }
        std::filesystem::remove(path);
    }
    EXPECT_EQ(kept->worksheet(1)->value(1, 1), CellValue::text("unchanged"));
}

} // namespace
} // namespace vello::files::test
