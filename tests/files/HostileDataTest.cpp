// Small files a careless or hostile producer might write, each made here: what opens must hold no
// number a cell cannot hold, and what would cost unbounded work is refused or done in bounded steps.
#include "FilesTestSupport.h"

#include "core/HostError.h"
#include "spreadsheet/files/ZipWriter.h"

#include <map>

namespace vello::files::test {
namespace {

using Parts = std::map<std::string, std::string>;

void writeZip(const std::string& path, const Parts& parts) {
    ZipWriter zip(path);
    for (const auto& [name, text] : parts) zip.addText(name, text);
    zip.close();
}

// An ods file of one sheet "S" whose table rows are `rows`.
void writeOds(const std::string& path, const std::string& rows) {
    writeZip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                    {"content.xml", "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                                    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                                    "<office:spreadsheet><table:table table:name=\"S\">" + rows +
                                    "</table:table></office:spreadsheet></office:body></office:document-content>"}});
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
    for (int row : {2, 5, 7, 8}) {
        ASSERT_TRUE(sheet->value(row, 1).isError()) << "row " << row;
        EXPECT_EQ(sheet->value(row, 1).asError(), ErrorCode::Num) << "row " << row;
    }
    EXPECT_EQ(sheet->value(1, 1).asNumber(), 5);
    sheet->setFormula(1, 2, "=MEDIAN(A1:A8)");
    sheet->setFormula(2, 2, "=MODE(A1:A3)");
    sheet->setFormula(3, 2, "=SUMPRODUCT(ISNUMBER(A1:A8)*1)");
    session.app().calculate();
    EXPECT_EQ(sheet->value(1, 2).asError(), ErrorCode::Num);
    EXPECT_EQ(sheet->value(2, 2).asError(), ErrorCode::Num);
    EXPECT_EQ(sheet->value(3, 2).asNumber(), 4);
}

} // namespace
} // namespace vello::files::test
