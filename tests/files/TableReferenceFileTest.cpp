// Tables in xlsx files: a workbook openpyxl made with a table (a header and a totals row) and formulas
// over it in structured references opens with their values, recalculates when the table's cells
// change, and saves with the formula texts and the table part as they were. Expected values by hand;
// LibreOffice recomputes the same values from the file, except for Sales[#Headers], Sales[#All],
// Sales[#Data] and Sales[#Totals] written without inner brackets, which it does not read (#NAME? or
// one cell): those are what the table's parts hold, counted by hand.
#include "FilesTestSupport.h"

#include "spreadsheet/files/ZipArchive.h"

namespace vello::files::test {
namespace {

struct Expected {
    int row;
    const char* formula;
    CellValue value;
};

// Report!A1:A10.
const Expected kReport[] = {
    {1, "=SUM(Sales[Total])", CellValue::number(186)},
    {2, "=COUNTA(Sales[#Headers])", CellValue::number(4)},
    {3, "=ROWS(Sales[#All])", CellValue::number(6)},
    {4, "=ROWS(Sales[#Data])", CellValue::number(4)},
    {5, "=SUM(Sales[#Totals])", CellValue::number(22 + 186)},
    {6, "=INDEX(Sales[Region],2)", CellValue::text("South")},
    {7, "=SUMPRODUCT(Sales[Units],Sales[Price])", CellValue::number(186)},
    {8, "=AVERAGE(Sales[[Units]:[Price]])", CellValue::number(137.5 / 8)},
    {9, "=Sales[[#Headers],[Total]]", CellValue::text("Total")},
    {10, "=SUMIF(Sales[Region],\"East\",Sales[Units])", CellValue::number(7)},
};

void expectTable(Workbook& book, const std::string& what) {
    auto data = book.worksheet("Data");
    auto report = book.worksheet("Report");
    ASSERT_TRUE(data && report) << what;
    const double totals[] = {25, 40, 21, 100};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(data->value(2 + i, 4), CellValue::number(totals[i])) << what << " D" << 2 + i;
    EXPECT_EQ(data->formula(3, 4), "=Sales[[#This Row],[Units]]*Sales[[#This Row],[Price]]") << what;
    EXPECT_EQ(data->value(6, 2), CellValue::number(22)) << what;
    EXPECT_EQ(data->value(6, 4), CellValue::number(186)) << what;
    for (const Expected& e : kReport) {
        EXPECT_EQ(report->formula(e.row, 1), e.formula) << what;
        EXPECT_EQ(report->value(e.row, 1), e.value) << what << " " << e.formula;
    }
}

TEST(TableReferenceFiles, AnOpenpyxlTableIsReadUsedAndSavedAsItWas) {
    TempDir dir;
    EngineSession session;
    LoadReport report;
    auto book = session.load(fixture("openpyxl_table.xlsx"), &report);
    expectTable(*book, "opened");
    for (const auto& notice : report.notices) ADD_FAILURE() << notice;

    const std::string saved = dir.file("saved.xlsx");
    writeXlsx(*book, saved);
    EXPECT_EQ(ZipArchive(saved).readText("xl/tables/table1.xml"),
              ZipArchive(fixture("openpyxl_table.xlsx")).readText("xl/tables/table1.xml"));
    auto again = session.load(saved);
    expectTable(*again, "reopened");

    // A changed cell of the table reaches the formulas that read it through the table's name.
    again->worksheet("Data")->setValue(2, 2, CellValue::number(20)); // North sells 20 at 2.5
    EXPECT_EQ(again->worksheet("Data")->value(2, 4), CellValue::number(50));
    EXPECT_EQ(again->worksheet("Data")->value(6, 4), CellValue::number(211));
    EXPECT_EQ(again->worksheet("Report")->value(1, 1), CellValue::number(211));
    EXPECT_EQ(again->worksheet("Report")->value(10, 1), CellValue::number(7));
}

} // namespace
} // namespace vello::files::test
