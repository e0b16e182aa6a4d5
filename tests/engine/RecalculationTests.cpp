// Recalculation: formulas filled down, changes reaching exactly their dependents, circular references,
// long chains, deleted sheets.
#include "tests/engine/EngineFixture.h"

namespace vello::test {
namespace {

using Recalculation = EngineFixture;

TEST_F(Recalculation, FillDownShiftsRelativeReferencesAndKeepsOneGroup) {
    for (int r = 2; r <= 6; ++r) sheet->setValue(r, 1, num(r * 10));
    sheet->setValue(2, 2, num(5));
    sheet->setFormula(2, 3, "=Sheet1!A2+$B$2");
    sheet->autoFill({2, 3, 2, 3}, {2, 3, 6, 3});
    for (int r = 2; r <= 6; ++r) EXPECT_EQ(sheet->value(r, 3), num(r * 10 + 5)) << r;
    EXPECT_EQ(sheet->formula(4, 3), "=Sheet1!A4+$B$2");
    auto group = sheet->formulaGroup(5, 3);
    ASSERT_TRUE(group);
    EXPECT_EQ(*group, (CellArea{2, 3, 6, 3}));
}

TEST_F(Recalculation, AChangeReachesItsDependents) {
    sheet->setValue(1, 1, num(1));
    sheet->setFormula(1, 2, "=A1*2");
    sheet->setFormula(1, 3, "=B1+1");
    sheet->setFormula(1, 4, "=SUM(A1:C1)");
    sheet->setValue(1, 1, num(10));
    EXPECT_EQ(sheet->value(1, 2), num(20));
    EXPECT_EQ(sheet->value(1, 3), num(21));
    EXPECT_EQ(sheet->value(1, 4), num(51));
}

TEST_F(Recalculation, WritingIntoAGroupSplitsIt) {
    for (int r = 1; r <= 5; ++r) sheet->setValue(r, 1, num(r));
    sheet->setFormula(1, 2, "=A1*3");
    sheet->autoFill({1, 2, 1, 2}, {1, 2, 5, 2});
    sheet->setValue(3, 2, txt("typed"));
    EXPECT_EQ(sheet->value(3, 2), txt("typed"));
    EXPECT_EQ(*sheet->formulaGroup(1, 2), (CellArea{1, 2, 2, 2}));
    EXPECT_EQ(*sheet->formulaGroup(4, 2), (CellArea{4, 2, 5, 2}));
    sheet->setValue(5, 1, num(100));
    EXPECT_EQ(sheet->value(5, 2), num(300));
    EXPECT_EQ(sheet->formula(5, 2), "=A5*3");
}

TEST_F(Recalculation, CircularReferencesGiveAnErrorValue) {
    sheet->setFormula(1, 1, "=B1+1");
    sheet->setFormula(1, 2, "=A1+1");
    EXPECT_TRUE(sheet->value(1, 1).isError());
    EXPECT_TRUE(sheet->value(1, 2).isError());
    sheet->setFormula(3, 1, "=SUM(A3:A4)");
    EXPECT_TRUE(sheet->value(3, 1).isError());
}

TEST_F(Recalculation, LongChainsEvaluateWithoutExhaustingTheStack) {
    // Each cell needs the one above; filled down the chain is evaluated top to bottom, and written
    // bottom-up it needs a deep evaluation, which must still finish.
    const int n = 200000;
    sheet->setValue(1, 1, num(0));
    sheet->setFormula(2, 1, "=A1+1");
    sheet->autoFill({2, 1, 2, 1}, {2, 1, n, 1});
    EXPECT_EQ(sheet->value(n, 1), num(n - 1));
    app->setManualCalculation(true);
    sheet->setFormula(1, 2, "=A" + std::to_string(n) + "*2"); // evaluated first, it needs the whole chain
    sheet->setValue(1, 1, num(1));
    app->setManualCalculation(false);
    EXPECT_EQ(sheet->value(n, 1), num(n));
    EXPECT_EQ(sheet->value(1, 2), num(2.0 * n));
}

TEST_F(Recalculation, ReferencesToADeletedSheetBecomeRefErrors) {
    auto other = book->addWorksheet();
    other->setName("Data");
    other->setValue(1, 1, num(7));
    sheet->setFormula(1, 1, "='Data'!A1*2");
    EXPECT_EQ(sheet->value(1, 1), num(14));
    other->setName("Renamed");
    EXPECT_EQ(sheet->formula(1, 1), "=Renamed!A1*2");
    other->remove();
    EXPECT_EQ(sheet->value(1, 1), err(ErrorCode::Ref));
}

TEST_F(Recalculation, ManualCalculationWaitsForCalculate) {
    app->setManualCalculation(true);
    sheet->setValue(1, 1, num(2));
    sheet->setFormula(1, 2, "=A1*A1");
    app->calculate();
    EXPECT_EQ(sheet->value(1, 2), num(4));
    app->setManualCalculation(false);
}

} // namespace
} // namespace vello::test
