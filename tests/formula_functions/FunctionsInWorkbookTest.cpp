// Functions whose answer depends on the workbook around the formula: SUBTOTAL and AGGREGATE leave out
// cells that are subtotals themselves, OFFSET and INDIRECT give references whose formula cells are
// evaluated before they are read, and the volatile functions are flagged for the recalculation to
// evaluate them every time (the scheduler's part).
// Expected values worked by hand.
#include "core/Application.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/formula/FunctionTable.h"
#include "spreadsheet/host/EngineApplication.h"

#include <gtest/gtest.h>

#include <set>

namespace vello::test {
namespace {

class FunctionsInWorkbook : public ::testing::Test {
protected:
    void SetUp() override {
        app = engine::createApplication();
        book = app->addWorkbook();
        sheet = book->worksheet(1);
    }
    double number(int row, int column) {
        CellValue v = sheet->value(row, column);
        EXPECT_TRUE(v.isNumber()) << sheet->formula(row, column) << " gave " << v.toDisplayText();
        return v.asNumber();
    }
    std::unique_ptr<Application> app;
    std::shared_ptr<Workbook> book;
    std::shared_ptr<Worksheet> sheet;
};

TEST_F(FunctionsInWorkbook, SubtotalsLeaveOutNestedSubtotals) {
    // A1:A3 and A5:A6 data, A4 and A7 their subtotals, A8 the grand total over everything.
    for (auto [row, v] : {std::pair{1, 10.0}, {2, 20.0}, {3, 30.0}, {5, 1.0}, {6, 2.0}}) sheet->setValue(row, 1, CellValue::number(v));
    sheet->setFormula(4, 1, "=SUBTOTAL(9,A1:A3)");
    sheet->setFormula(7, 1, "=SUBTOTAL(9,A5:A6)");
    sheet->setFormula(8, 1, "=SUBTOTAL(9,A1:A7)");
    sheet->setFormula(9, 1, "=AGGREGATE(9,0,A1:A7)");
    sheet->setFormula(10, 1, "=AGGREGATE(9,4,A1:A7)");  // option 4 keeps nested subtotals
    sheet->setFormula(11, 1, "=SUM(A1:A7)");
    sheet->setFormula(12, 1, "=SUBTOTAL(2,A1:A7)");
    EXPECT_EQ(number(8, 1), 63);
    EXPECT_EQ(number(9, 1), 63);
    EXPECT_EQ(number(10, 1), 126);
    EXPECT_EQ(number(11, 1), 126);
    EXPECT_EQ(number(12, 1), 5);
    // A subtotal that changes into a plain number counts again.
    sheet->setValue(7, 1, CellValue::number(3));
    EXPECT_EQ(number(8, 1), 66);
}

TEST_F(FunctionsInWorkbook, OffsetAndIndirectReadEvaluatedCells) {
    sheet->setValue(1, 1, CellValue::number(2));
    sheet->setFormula(2, 1, "=A1*10");  // 20
    sheet->setFormula(3, 1, "=A2+1");   // 21
    sheet->setFormula(1, 3, "=SUM(OFFSET(A1,1,0,2,1))");
    sheet->setFormula(2, 3, "=SUM(INDIRECT(\"A2:A3\"))");
    sheet->setFormula(3, 3, "=INDIRECT(\"R3C1\",FALSE)*2");
    sheet->setFormula(4, 3, "=ROWS(OFFSET(A1,0,0,5))+COLUMN(INDIRECT(\"Sheet1!D9\"))");
    EXPECT_EQ(number(1, 3), 41);
    EXPECT_EQ(number(2, 3), 41);
    EXPECT_EQ(number(3, 3), 42);
    EXPECT_EQ(number(4, 3), 9);
}

TEST(FunctionTable, ExactlyTheVolatileFunctionsAreFlagged) {
    std::set<std::string> flagged;
    for (int i = 0; i < engine::functionCount(); ++i)
        if (engine::functionAt(i).isVolatile) flagged.insert(std::string(engine::functionAt(i).name));
    EXPECT_EQ(flagged, (std::set<std::string>{"INDIRECT", "NOW", "OFFSET", "RAND", "RANDARRAY", "RANDBETWEEN", "TODAY"}));
}

} // namespace
} // namespace vello::test
