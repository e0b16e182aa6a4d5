// The reference operators: the intersection (a blank between two references) beside the range ":".
// Expected values by hand: A1:D4 hold 1..16 row by row (A1=1, B1=2, ..., D4=16).
#include "tests/engine/EngineFixture.h"

namespace vello::test {
namespace {

class ReferenceOperators : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c) sheet->setValue(r, c, num((r - 1) * 4 + c));
        other = book->addWorksheetAt(2);
        NameDefinition d;
        d.name = "second_row";
        d.refersTo = "=Sheet1!$A$2:$D$2";
        book->addName(d, false);
        d.name = "third_column";
        d.refersTo = "=Sheet1!$C$1:$C$4";
        book->addName(d, false);
    }
    std::shared_ptr<Worksheet> other;
};

TEST_F(ReferenceOperators, ABlankBetweenReferencesIntersectsThem) {
    struct Case {
        const char* formula;
        CellValue expected;
        const char* shown; // the formula as the cell shows it afterwards
    };
    const Case cases[] = {
        {"=SUM(A1:C3 B2:D4)", num(6 + 7 + 10 + 11), "=SUM(A1:C3 B2:D4)"},
        {"=B1:B4 A3:D3", num(10), "=B1:B4 A3:D3"},
        {"=second_row third_column", num(7), "=second_row third_column"},
        {"=SUM(A:A 2:2)", num(5), "=SUM(A:A 2:2)"},
        {"=SUM(A1:D4 B2:C3 C3)", num(11), "=SUM(A1:D4 B2:C3 C3)"},
        {"=SUM((A1:B2 B2:C3):D4)", num(6 + 7 + 8 + 10 + 11 + 12 + 14 + 15 + 16), "=SUM((A1:B2 B2:C3):D4)"},
        {"=-A1:D1 B1:B4", num(-2), "=-A1:D1 B1:B4"},
        {"=A1:A4 B1:B4", err(ErrorCode::Null), "=A1:A4 B1:B4"},
        {"=Sheet1!A1:B2 Sheet2!A1:B2", err(ErrorCode::Null), "=Sheet1!A1:B2 Sheet2!A1:B2"},
        {"=COUNT(A1:D4 A2:D3)", num(8), "=COUNT(A1:D4 A2:D3)"},
        // Blanks elsewhere are no operator; they are kept as written.
        {"=A1 + B1", num(3), "=A1 + B1"},
        {"=IF(A1>0, B1, C1)", num(2), "=IF(A1>0, B1, C1)"},
        {"= SUM( A1:A2 )", num(6), "= SUM( A1:A2 )"},
        {"=A1:B2  B2:C3", num(6), "=A1:B2  B2:C3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval(c.formula), c.expected) << c.formula;
        EXPECT_EQ(sheet->formula(100, 26), c.shown) << c.formula;
    }
}

TEST_F(ReferenceOperators, AnIntersectionFollowsTheCellsItHolds) {
    sheet->setFormula(6, 1, "=SUM(A1:C3 B2:D4)");
    sheet->setValue(2, 2, num(100)); // B2 lies in both
    EXPECT_EQ(sheet->value(6, 1), num(100 + 7 + 10 + 11));
}

// "@" takes one value of a range: the cell in the formula's row (a column) or column (a row), as
// the implicit intersection of a formula that wants one value does. Worked by hand from A1:D4.
TEST_F(ReferenceOperators, TheAtSignTakesTheCellInTheFormulasRowOrColumn) {
    struct Case {
        int row, column;
        const char* formula;
        CellValue expected;
    };
    const Case cases[] = {
        {3, 6, "=@A1:A4", num(9)},          // row 3 of column A
        {3, 6, "=@A1:A4*2", num(18)},
        {6, 2, "=@A2:D2", num(6)},          // column B of row 2
        {6, 6, "=@A1:A4", err(ErrorCode::Value)}, // row 6 is outside A1:A4
        {6, 6, "=@A1:B2", err(ErrorCode::Value)}, // neither one row nor one column
        {3, 6, "=SUM(@A1:D4)", err(ErrorCode::Value)},
        {3, 6, "=@{5,6;7,8}", num(5)},      // an array gives its first element
        {3, 6, "=@7", num(7)},
        {2, 6, "=@Sheet1!C1:C4+1", num(8)},
    };
    for (const Case& c : cases) {
        sheet->setFormula(c.row, c.column, c.formula);
        EXPECT_EQ(sheet->value(c.row, c.column), c.expected) << c.formula;
        EXPECT_EQ(sheet->formula(c.row, c.column), c.formula) << c.formula;
    }
}

} // namespace
} // namespace vello::test
