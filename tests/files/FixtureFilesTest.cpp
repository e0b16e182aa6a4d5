// Workbooks made by other programs (openpyxl, LibreOffice, a hand-written package, a csv from a
// semicolon locale) open with the values and formulas they were made with; see data/make_fixtures.py.
#include "FilesTestSupport.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vello::files::test {
namespace {

struct Expected {
    const char* file;
    const char* sheet;
    const char* cell;
    CellValue value;
    const char* formula; // "" for a constant
};

CellValue num(double v) { return CellValue::number(v); }
CellValue txt(const char* v) { return CellValue::text(v); }
CellValue date(double v) { return CellValue::date(v); }
CellValue boolean(bool v) { return CellValue::boolean(v); }
CellValue err(ErrorCode e) { return CellValue::error(e); }

const Expected kCells[] = {
    {"openpyxl_data.xlsx", "Data", "A1", txt("Criterion"), ""},
    {"openpyxl_data.xlsx", "Data", "A2", num(1), ""},
    {"openpyxl_data.xlsx", "Data", "C2", num(0.25), ""},
    {"openpyxl_data.xlsx", "Data", "C3", num(-3.5e-5), ""},
    {"openpyxl_data.xlsx", "Data", "D2", date(45306), ""},
    {"openpyxl_data.xlsx", "Data", "D3", date(36525.5), ""},
    {"openpyxl_data.xlsx", "Data", "E2", boolean(true), ""},
    {"openpyxl_data.xlsx", "Data", "E3", boolean(false), ""},
    {"openpyxl_data.xlsx", "Data", "F3", num(1), "=A3+B3"},
    {"openpyxl_data.xlsx", "Data", "G2", num(1.959963984540054), "=NORM.S.INV(0.975)"},
    {"openpyxl_data.xlsx", "Data", "H2", err(ErrorCode::Name), "=SUM("}, // kept as written
    {"openpyxl_data.xlsx", "Data", "I2", err(ErrorCode::NA), ""},
    {"openpyxl_data.xlsx", "O'Brien", "A1", txt("  padded  "), ""},
    {"openpyxl_data.xlsx", "O'Brien", "A2", num(2), "=Data!A2*2"},
    {"handmade_shared.xlsx", "SDT  1", "B1", txt("rich text"), ""},
    {"handmade_shared.xlsx", "SDT  1", "B2", num(21), "=A2*10+$A$1"},
    {"handmade_shared.xlsx", "SDT  1", "C2", num(211), "=B2*10+$A$1"},
    {"handmade_shared.xlsx", "SDT  1", "B4", num(41), "=A4*10+$A$1"},
    {"handmade_shared.xlsx", "SDT  1", "C3", num(311), "=B3*10+$A$1"},
    {"handmade_shared.xlsx", "SDT  1", "C4", CellValue(), ""},
    {"handmade_shared.xlsx", "SDT  1", "A5", date(45352.25), ""},
    {"handmade_shared.xlsx", "SDT  1", "B5", err(ErrorCode::Div0), ""},
    {"handmade_shared.xlsx", "SDT  1", "C5", boolean(true), ""},
    {"handmade_shared.xlsx", "SDT  1", "D5", txt("plain\rstr"), ""},
    {"handmade_shared.xlsx", "SDT  1", "A6", num(10), "=SUM(A1:A4)"},
    {"handmade_shared.xlsx", "SDT  1", "B6", num(10), "=SUM(A1:A4)"}, // the array formula of A6 fills A6:B6
    {"semicolon_decimal_comma.csv", "semicolon_decimal_comma", "A1", txt("Name"), ""},
    {"semicolon_decimal_comma.csv", "semicolon_decimal_comma", "B2", num(1.5), ""},
    {"semicolon_decimal_comma.csv", "semicolon_decimal_comma", "C2", num(3), ""},
    {"semicolon_decimal_comma.csv", "semicolon_decimal_comma", "A3", txt("beta; quoted"), ""},
    {"semicolon_decimal_comma.csv", "semicolon_decimal_comma", "B3", num(-2.25), ""},
    {"semicolon_decimal_comma.csv", "semicolon_decimal_comma", "C3", num(1234.5), ""},
    {"semicolon_decimal_comma.csv", "semicolon_decimal_comma", "A4", txt("Gr\xC3\xB6\xC3\x9F" "e"), ""},
    {"semicolon_decimal_comma.csv", "semicolon_decimal_comma", "B4", num(0.125), ""},
};

// LibreOffice's ods and xlsx hold the same sheets.
const Expected kLibreOfficeCells[] = {
    {"", "Sheet1", "A1", txt("Name"), ""},
    {"", "Sheet1", "A2", num(1.5), ""},
    {"", "Sheet1", "A3", num(0.25), ""},
    {"", "Sheet1", "A4", num(12.5), ""},
    {"", "Sheet1", "A5", date(45351), ""},
    {"", "Sheet1", "A6", num(1), ""},
    {"", "Sheet1", "A7", num(14), "=SUM(A2,A4)"},
    {"", "Sheet1", "A8", num(84), "='Other Sheet'!B1*2"},
    {"", "Sheet1", "A9", txt("a  b"), ""},
    {"", "Sheet1", "C10", num(7), ""},
    {"", "Sheet1", "E10", num(7), ""},
    {"", "Sheet1", "F10", CellValue(), ""},
    {"", "Sheet1", "C12", txt("rep"), ""},
    {"", "Sheet1", "C13", CellValue(), ""},
    {"", "Other Sheet", "B1", num(42), ""},
};

void check(EngineSession& session, std::map<std::string, std::shared_ptr<Workbook>>& books, const std::string& file,
           const Expected& e) {
    auto& book = books[file];
    if (!book) book = session.load(fixture(file));
    auto sheet = book->worksheet(e.sheet);
    ASSERT_TRUE(sheet) << file << " " << e.sheet;
    auto area = parseAreaAddress(e.cell);
    ASSERT_TRUE(area);
    const CellValue actual = sheet->value(area->firstRow, area->firstColumn);
    const std::string where = file + " " + e.sheet + "!" + e.cell;
    if (e.value.isNumber() && actual.isNumber())
        EXPECT_NEAR(actual.asNumber(), e.value.asNumber(), 1e-12 * std::max(1.0, std::fabs(e.value.asNumber()))) << where;
    else
        EXPECT_EQ(actual, e.value) << where << ": " << actual.toDisplayText();
    if (*e.formula) EXPECT_EQ(sheet->formula(area->firstRow, area->firstColumn), e.formula) << where;
    else EXPECT_FALSE(sheet->hasFormula(area->firstRow, area->firstColumn)) << where;
}

TEST(FixtureFiles, CellsOpenAsTheProducerWroteThem) {
    EngineSession session;
    std::map<std::string, std::shared_ptr<Workbook>> books;
    for (const auto& e : kCells) check(session, books, e.file, e);
    for (const char* file : {"libreoffice.ods", "libreoffice.xlsx"})
        for (const auto& e : kLibreOfficeCells) check(session, books, file, e);
}

TEST(FixtureFiles, SheetsFormatsAndNotices) {
    EngineSession session;
    LoadReport report;
    auto book = session.load(fixture("openpyxl_data.xlsx"), &report);
    ASSERT_EQ(book->sheetCount(), 2);
    EXPECT_EQ(book->sheet(1)->name(), "Data");
    EXPECT_EQ(book->sheet(2)->name(), "O'Brien");
    auto data = book->worksheet("Data");
    EXPECT_EQ(data->format(1, 1).interiorColorIndex, xl::ColorIndexGrey);
    EXPECT_EQ(data->format(1, 1).left.lineStyle, xl::Continuous);
    EXPECT_EQ(data->format(1, 1).bottom.weight, xl::Thin);
    EXPECT_NEAR(data->columnWidth(1), 19.29, 0.005);
    EXPECT_TRUE(isDateFormat(data->format(2, 4).numberFormat));
    ASSERT_EQ(report.notices.size(), 1u);
    EXPECT_NE(report.notices[0].find("Data!H2"), std::string::npos) << report.notices[0];

    auto handmade = session.load(fixture("handmade_shared.xlsx"));
    EXPECT_EQ(handmade->worksheet(1)->formulaGroup(3, 2), (CellArea{2, 2, 4, 2}));
    EXPECT_EQ(handmade->worksheet(1)->formulaGroup(3, 3), (CellArea{2, 3, 3, 3}));
}

} // namespace
} // namespace vello::files::test
