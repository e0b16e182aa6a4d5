// Formulas of the shapes the numeric fast path computes (single cells, constants, arithmetic,
// comparisons, IF/AND/OR/NOT/ABS/INT), over numbers, Booleans, blanks, and the values it must hand to the
// general evaluation (text, errors, divisions by zero, cells still to be evaluated). Expected values by
// hand from the operator rules: a blank is the other side's kind of zero, numbers sort below
// Booleans, numbers equal to 15 significant digits compare equal, a final sum or difference of nearly
// equal numbers is 0 (a parenthesis after it makes it no longer final). LibreOffice, recalculating the
// same formulas, agrees except where it departs from these rules: it counts TRUE as 1 against numbers
// (1<TRUE, A5>1000), makes every difference of nearly equal numbers 0, and gives 0^0 = 1,
// 0^-1 = #NUM! and (-8)^(1/3) = -2.
#include "tests/engine/EngineFixture.h"

#include <cmath>

namespace vello::test {
namespace {

struct Case {
    const char* formula;
    CellValue expected;
};

class NumericFastPath : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A1 blank, A2 3, A3 text "5", A4 #N/A, A5 TRUE, A6 a date (2024-01-31 = 45322), A7 0.1,
        // A8 FALSE, A9 -2.5; Sheet2!A1 7.
        sheet->setValue(2, 1, num(3));
        sheet->setValue(3, 1, txt("5"));
        sheet->setFormula(4, 1, "=NA()");
        sheet->setValue(5, 1, boolean(true));
        sheet->setValue(6, 1, CellValue::date(45322));
        sheet->setValue(7, 1, num(0.1));
        sheet->setValue(8, 1, boolean(false));
        sheet->setValue(9, 1, num(-2.5));
        book->addWorksheet()->setValue(1, 1, num(7));
    }

    void expectCases(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            CellValue got = eval(c.formula);
            EXPECT_EQ(got.kind(), c.expected.kind()) << c.formula << " gave " << got.toDisplayText();
            if (c.expected.isNumber() && got.isNumber())
                EXPECT_EQ(got.asNumber(), c.expected.asNumber()) << c.formula;
            else
                EXPECT_EQ(got.toDisplayText(), c.expected.toDisplayText()) << c.formula;
        }
    }
};

TEST_F(NumericFastPath, BlanksTakeTheOtherSidesKindOfZero) {
    expectCases({
        {"=A1", num(0)},
        {"=A1+1", num(1)},
        {"=-A1", num(0)},
        {"=A1=0", boolean(true)},
        {"=A1=FALSE", boolean(true)},
        {"=A1<TRUE", boolean(true)},
        {"=A1<0", boolean(false)},
        {"=A1=A1", boolean(true)},
        {"=IF(TRUE,A1)", num(0)},          // the chosen blank cell shows 0
        {"=IF(A1,1,2)", num(2)},           // a blank test is false
        {"=NOT(A1)", boolean(true)},
        {"=AND(A1,TRUE)", boolean(true)},  // a blank cell does not count
        {"=AND(A1)", err(ErrorCode::Value)}, // nothing counted
        {"=OR(A1,A2>5)", boolean(false)},
        {"=ABS(A1)", num(0)},
        {"=INT(A1)", num(0)},
    });
}

TEST_F(NumericFastPath, NumbersBooleansAndDates) {
    expectCases({
        {"=A2*2+1", num(7)},
        {"=A5+A5", num(2)},
        {"=A5*A2", num(3)},
        {"=1<TRUE", boolean(true)},         // numbers sort below Booleans
        {"=A2=TRUE", boolean(false)},
        {"=A5>1000", boolean(true)},
        {"=A8<A5", boolean(true)},
        {"=A6+1", num(45323)},
        {"=IF(AND(A2=3,A5),1,0)", num(1)},
        {"=IF(AND(A2=3,A8),1,0)", num(0)},
        {"=IF(OR(A2=1,A8),\"y\",\"n\")", txt("n")}, // text constants: the general evaluation
        {"=IF(A2>1,A9)", num(-2.5)},
        {"=IF(A2<1,A9)", boolean(false)},
        {"=IF(A2,A5,0)", boolean(true)},
        {"=NOT(A2)", boolean(false)},
        {"=ABS(A9)", num(2.5)},
        {"=ABS(A5)", num(1)},
        {"=INT(A9)", num(-3)},
        {"=INT(A5)", num(1)},
        {"=INT(AND(A2=3,A5))+INT(A8)", num(1)},
        {"=INT(A2>A9)*2", num(2)},
        {"=A2%", num(0.03)},
        {"=+A2", num(3)},
        {"=2^-1", num(0.5)},
        {"=Sheet2!A1*A2", num(21)},
    });
}

TEST_F(NumericFastPath, FifteenDigitRules) {
    expectCases({
        {"=A7*3=0.3", boolean(true)},
        {"=(A7+0.2)-0.3", num(0)},
        {"=0.5-0.4-A7", num(0)},
        // Not the formula's last step: the difference keeps its rounding error.
        {"=(0.5-0.4-A7)", num((0.5 - 0.4) - 0.1)},
        {"=1*(0.5-0.4-A7)", num((0.5 - 0.4) - 0.1)},
    });
}

TEST_F(NumericFastPath, WhatTheGeneralEvaluationDecides) {
    expectCases({
        {"=A3+1", num(6)},                 // numeric text is read as a number
        {"=A3>1", boolean(true)},          // text sorts after numbers
        {"=A4+1", err(ErrorCode::NA)},
        {"=IF(A2>1,1,A4)", num(1)},        // an error in the branch not taken
        {"=A2/A1", err(ErrorCode::Div0)},
        {"=IF(A1=0,0,A2/A1)", num(0)},
        {"=0^0", err(ErrorCode::Num)},
        {"=A1^-1", err(ErrorCode::Div0)},
        {"=(-8)^(1/3)", err(ErrorCode::Num)},
        {"=10^400", err(ErrorCode::Num)},
    });
}

TEST_F(NumericFastPath, FilledColumnsReadCellsEvaluatedBeforeThem) {
    // C = B + A in every row, where B is a running total entered below the cells that read it:
    // each row of C needs rows of B that are still to be evaluated when C's turn comes.
    const int rows = 2000;
    for (int r = 1; r <= rows; ++r) sheet->setValue(r, 1, num(r));
    sheet->setFormula(1, 3, "=B1+A1");
    sheet->autoFill(CellArea::cell(1, 3), {1, 3, rows, 3});
    sheet->setFormula(1, 2, "=A1");
    sheet->setFormula(2, 2, "=B1+A2");
    sheet->autoFill(CellArea::cell(2, 2), {2, 2, rows, 2});
    for (int r : {1, 2, 999, rows}) {
        EXPECT_EQ(sheet->value(r, 2).asNumber(), r * (r + 1.0) / 2) << r;
        EXPECT_EQ(sheet->value(r, 3).asNumber(), r * (r + 1.0) / 2 + r) << r;
    }
    // A change at the top runs down both columns.
    sheet->setValue(1, 1, num(101));
    EXPECT_EQ(sheet->value(rows, 2).asNumber(), rows * (rows + 1.0) / 2 + 100);
    EXPECT_EQ(sheet->value(rows, 3).asNumber(), rows * (rows + 1.0) / 2 + 100 + rows);
    // A text cell inside the chain goes through the general evaluation and on down.
    sheet->setValue(500, 1, txt("x"));
    EXPECT_EQ(sheet->value(500, 2).kind(), CellValue::Kind::Error);
    EXPECT_EQ(sheet->value(rows, 3).kind(), CellValue::Kind::Error);
}

TEST_F(NumericFastPath, CircularReferencesStayCircular) {
    sheet->setFormula(1, 6, "=G1+1");
    sheet->setFormula(1, 7, "=F1*2");
    EXPECT_EQ(sheet->value(1, 6).kind(), CellValue::Kind::Error);
    EXPECT_EQ(sheet->value(1, 7).kind(), CellValue::Kind::Error);
}

} // namespace
} // namespace vello::test
