// Formula groups from any source: formulas entered cell by cell (typed, pasted, read from a file that
// writes every formula in full) join the group of an equal formula above or below; a group splits
// where one of its cells is overwritten; values stay right through all of it.
#include "tests/engine/EngineFixture.h"

#include "spreadsheet/formula/FormulaRowShift.h"

namespace vello::test {
namespace {

using FormulaGroups = EngineFixture;

std::string row(const std::string& pattern, int r) {
    std::string out;
    for (char c : pattern) out += c == '#' ? std::to_string(r) : std::string(1, c);
    return out;
}

TEST_F(FormulaGroups, CellByCellEntryJoinsEqualFormulasInAnyOrder) {
    // Each case enters "=A#*2+$B$1" into C1:C6 in its own order; the result is one group.
    struct Case {
        const char* name;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"top down", {1, 2, 3, 4, 5, 6}},
        {"bottom up", {6, 5, 4, 3, 2, 1}},
        {"gap filled last", {1, 2, 3, 5, 6, 4}},
        {"scattered", {4, 1, 6, 3, 5, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet->clearContents({1, 1, 10, 5});
        sheet->setValue(1, 2, num(100));
        for (int r = 1; r <= 6; ++r) sheet->setValue(r, 1, num(r));
        for (int r : c.order) sheet->setFormula(r, 3, row("=A#*2+$B$1", r));
        ASSERT_TRUE(sheet->formulaGroup(3, 3));
        EXPECT_EQ(*sheet->formulaGroup(3, 3), (CellArea{1, 3, 6, 3}));
        for (int r = 1; r <= 6; ++r) EXPECT_EQ(sheet->value(r, 3), num(r * 2 + 100)) << r;
        sheet->setValue(4, 1, num(10));
        EXPECT_EQ(sheet->value(4, 3), num(120));
        EXPECT_EQ(sheet->formula(5, 3), "=A5*2+$B$1");
    }
}

TEST_F(FormulaGroups, DifferentFormulasStayApart) {
    sheet->setFormula(1, 2, "=A1+1");
    sheet->setFormula(2, 2, "=A1+1"); // the same text is another formula one row down (A1 is two rows up)
    sheet->setFormula(3, 2, "=A3+2");
    sheet->setFormula(4, 2, "=$A$4+1");
    sheet->setFormula(5, 2, "=$A$4+1");
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(*sheet->formulaGroup(r, 2), CellArea::cell(r, 2)) << r;
    EXPECT_EQ(*sheet->formulaGroup(4, 2), (CellArea{4, 2, 5, 2}));
}

TEST_F(FormulaGroups, OverwritingACellSplitsTheGroupAndRetypingItJoinsAgain) {
    for (int r = 1; r <= 7; ++r) {
        sheet->setValue(r, 1, num(r));
        sheet->setFormula(r, 2, row("=A#*A#", r));
    }
    sheet->setValue(4, 2, num(-1));
    EXPECT_EQ(*sheet->formulaGroup(3, 2), (CellArea{1, 2, 3, 2}));
    EXPECT_EQ(*sheet->formulaGroup(5, 2), (CellArea{5, 2, 7, 2}));
    sheet->setValue(6, 1, num(10));
    EXPECT_EQ(sheet->value(6, 2), num(100));
    EXPECT_EQ(sheet->value(4, 2), num(-1));
    sheet->setFormula(4, 2, "=A4*A4");
    EXPECT_EQ(*sheet->formulaGroup(4, 2), (CellArea{1, 2, 7, 2}));
    EXPECT_EQ(sheet->value(4, 2), num(16));
    sheet->setValue(7, 1, num(3));
    EXPECT_EQ(sheet->value(7, 2), num(9));
}

TEST_F(FormulaGroups, SplittingAGroupKeepsItsCellsMarkedForTheNextCalculation) {
    // With manual calculation, changed data marks the whole group; overwriting one of its cells
    // before calculating must leave the other cells marked, or they would keep stale results.
    for (int r = 1; r <= 5; ++r) sheet->setValue(r, 1, num(r));
    sheet->setFormula(1, 2, "=A1*2");
    sheet->autoFill({1, 2, 1, 2}, {1, 2, 5, 2});
    app->setManualCalculation(true);
    for (int r = 1; r <= 5; ++r) sheet->setValue(r, 1, num(r * 10));
    sheet->setValue(3, 2, txt("typed"));
    app->calculate();
    for (int r : {1, 2, 4, 5}) EXPECT_EQ(sheet->value(r, 2), num(r * 20)) << r;
    EXPECT_EQ(sheet->value(3, 2), txt("typed"));
    app->setManualCalculation(false);
}

TEST_F(FormulaGroups, AFormulaFilledBetweenTwoEqualGroupsMergesThem) {
    for (int r = 1; r <= 9; ++r) sheet->setValue(r, 1, num(r));
    sheet->setFormula(1, 2, "=A1-1");
    sheet->autoFill({1, 2, 1, 2}, {1, 2, 3, 2});
    sheet->setFormula(6, 2, "=A6-1");
    sheet->autoFill({6, 2, 6, 2}, {6, 2, 9, 2});
    sheet->setFormula(4, 2, "=A4-1");
    sheet->autoFill({4, 2, 4, 2}, {4, 2, 5, 2});
    EXPECT_EQ(*sheet->formulaGroup(2, 2), (CellArea{1, 2, 9, 2}));
    for (int r = 1; r <= 9; ++r) EXPECT_EQ(sheet->value(r, 2), num(r - 1)) << r;
}

TEST_F(FormulaGroups, ARunningTotalEnteredCellByCellIsOneGroupAndExact) {
    // B1 = A1, Bn = B(n-1) + An, as files of other programs hold it; the sum of 1..n is known.
    const int n = 5000;
    std::vector<CellValue> ones(n, num(1));
    sheet->setValues({1, 1, n, 1}, ones);
    app->setManualCalculation(true);
    sheet->setFormula(1, 2, "=A1");
    for (int r = 2; r <= n; ++r) sheet->setFormula(r, 2, "=B" + std::to_string(r - 1) + "+A" + std::to_string(r));
    app->setManualCalculation(false);
    EXPECT_EQ(*sheet->formulaGroup(n, 2), (CellArea{2, 2, n, 2}));
    EXPECT_EQ(sheet->value(n, 2), num(n));
    sheet->setValue(1, 1, num(1001));
    EXPECT_EQ(sheet->value(n, 2), num(n + 1000));
}

// A file's next-row formula joins the group when its text is the previous one shifted down a row:
// relative rows grow by one (also across a power of ten), absolute rows, texts and numbers stay.
TEST(FormulaRowShift, TellsTheTextOfTheNextRow) {
    struct Case {
        const char* text;
        const char* next;
        bool shifted;
    };
    const Case cases[] = {
        {"=A1+B1", "=A2+B2", true},
        {"=A9*$B$9", "=A10*$B$9", true},
        {"=SUM(A$1:A99)", "=SUM(A$1:A100)", true},
        {"=A99&\"A99\"+99", "=A100&\"A99\"+99", true},
        {"=Data!B7/2", "=Data!B8/2", true},
        {"=1:1", "=2:2", true},
        {"=A1+B1", "=A2+B1", false},
        {"=A1+B1", "=A2+B2+1", false},
        {"=A1+B1", "=A2+B", false},
        {"=A9", "=A1", false},
        {"=$A$1", "=$A$1", true},
        {"=A1048576", "=A1048577", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " -> " + c.next);
        engine::FormulaRowShift shift;
        ASSERT_TRUE(shift.set(c.text));
        EXPECT_EQ(shift.isShifted(c.next), c.shifted);
    }
    // Advanced past rows that gain a digit, it goes on from the new text.
    engine::FormulaRowShift shift;
    ASSERT_TRUE(shift.set("=A9+A$9+A99"));
    ASSERT_TRUE(shift.isShifted("=A10+A$9+A100"));
    EXPECT_FALSE(shift.isShifted("=A10+A$9+A10"));
    EXPECT_FALSE(shift.isShifted("=A10+A$9+A1000"));
    shift.advance("=A10+A$9+A100");
    EXPECT_TRUE(shift.isShifted("=A11+A$9+A101"));
}

} // namespace
} // namespace vello::test
