// Ranges worked element by element: inside the arguments SUMPRODUCT and its kin take as arrays, and
// array constants given to value parameters. Expected values are worked out by hand from the data in
// SetUp (the sums are written out beside each case).
#include "tests/engine/EngineFixture.h"

#include <cmath>

namespace vello::test {
namespace {

struct Case {
    const char* formula;
    CellValue expected;
};

class ArrayEvaluation : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A1:A10 scores, B1:B10 weights 1..10, C1:C6 labels with repeats, D1:D3 words.
        const double a[] = {3, 7, 1, 9, 5, 6, 2, 8, 10, 4};
        for (int i = 0; i < 10; ++i) {
            sheet->setValue(i + 1, 1, num(a[i]));
            sheet->setValue(i + 1, 2, num(i + 1));
        }
        const char* labels[] = {"a", "b", "a", "c", "b", "a"};
        for (int i = 0; i < 6; ++i) sheet->setValue(i + 1, 3, txt(labels[i]));
        sheet->setValue(1, 4, txt("yes"));
        sheet->setValue(2, 4, txt("No"));
        sheet->setValue(3, 4, txt("three"));
    }
};

void expectValue(const CellValue& got, const CellValue& want, const std::string& formula) {
    if (want.isNumber() && got.isNumber()) {
        EXPECT_NEAR(got.asNumber(), want.asNumber(), 1e-12) << formula;
    } else {
        EXPECT_EQ(got.kind(), want.kind()) << formula;
        EXPECT_EQ(got.toDisplayText(), want.toDisplayText()) << formula;
    }
}

TEST_F(ArrayEvaluation, SumProductWorksItsArgumentsElementByElement) {
    const Case cases[] = {
        // A > 5 at rows 2, 4, 6, 8, 9: B there is 2 + 4 + 6 + 8 + 9.
        {"=SUMPRODUCT((A1:A10>5)*1,B1:B10)", num(29)},
        {"=SUMPRODUCT((A1:A10>5)*B1:B10)", num(29)},
        {"=SUMPRODUCT(--(A1:A10>5))", num(5)},
        // ... and B < 8 too: rows 2, 4, 6.
        {"=SUMPRODUCT((A1:A10>5)*(B1:B10<8))", num(3)},
        // 3*1 + 7*2 + 1*3 + 9*4 + 5*5 + 6*6 + 2*7 + 8*8 + 10*9 + 4*10
        {"=SUMPRODUCT(A1:A10*B1:B10)", num(325)},
        // |3-1| + |7-2| + |1-3|: a function inside takes the array element by element.
        {"=SUMPRODUCT(ABS(A1:A3-B1:B3))", num(9)},
        {"=SUMPRODUCT(LEN(D1:D3))", num(10)},
        // Distinct labels: 1/3 + 1/2 + 1/3 + 1 + 1/2 + 1/3.
        {"=SUMPRODUCT(1/COUNTIF(C1:C6,C1:C6))", num(3)},
        {"=SUMPRODUCT(IF(A1:A10>5,1,0))", num(5)},
        // Arrays of different lengths leave #N/A where the shorter one ends.
        {"=SUMPRODUCT(A1:A3*B1:B2)", err(ErrorCode::NA)},
        // A row times a column spans the whole grid: (3+7)*(1+2).
        {"=SUMPRODUCT(A1:A2*{1,2})", num(3 * 1 + 3 * 2 + 7 * 1 + 7 * 2)},
        // ... up to a million cells: 1,000 rows by the 996 empty columns E:ALL (each 0*0+1) sum A 996
        // times; 2,000 rows by them is refused rather than allocated.
        {"=SUMPRODUCT(A1:A1000*(0*E1:ALL1+1))", num(55 * 996)},
        {"=SUMPRODUCT(A1:A2000*(0*E1:ALL1+1))", err(ErrorCode::Value)},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

TEST_F(ArrayEvaluation, ArrayConstantsAreTakenElementByElementOutsideArrayFormulas) {
    const Case cases[] = {
        {"=SUM(COUNTIF(A1:A10,{1,2,3}))", num(3)},
        {"=SUM({1,2,3}*2)", num(12)},
        {"={1,2,3}*2", num(2)},                  // a cell shows the top-left element
        {"=SUM(ABS({-1,2,-3}))", num(6)},
        {"=SUM(LEN({\"a\",\"bb\"}))", num(3)},
        {"=SUM(IF({TRUE,FALSE,TRUE},{1,2,3},10))", num(14)},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

TEST_F(ArrayEvaluation, OrdinaryFormulasKeepImplicitIntersection) {
    // In row 5, A1:A10 stands for A5 (5) and B1:B10 for B5 (5); in row 100 neither reaches.
    sheet->setFormula(5, 6, "=A1:A10*B1:B10");
    EXPECT_EQ(sheet->value(5, 6), num(25));
    sheet->setFormula(5, 7, "=SUM(A1:A10*B1:B10)");
    EXPECT_EQ(sheet->value(5, 7), num(25));
    EXPECT_EQ(eval("=SUM(A1:A10*B1:B10)"), err(ErrorCode::Value));
}

// The spreadsheet compares numbers to 15 significant digits, and a formula whose last operation is a
// sum or difference of two numbers that agree to 15 digits gives exactly 0. Parentheses around the
// whole formula, or any later operation, leave the difference as the arithmetic gives it.
TEST_F(ArrayEvaluation, FifteenDigitComparisonsAndFinalResults) {
    const Case cases[] = {
        {"=0.1+0.2=0.3", boolean(true)},
        {"=0.1+0.2<>0.3", boolean(false)},
        {"=0.1+0.2>0.3", boolean(false)},
        {"=0.1+0.2<=0.3", boolean(true)},
        {"=1E-300=0", boolean(false)},
        {"=1.00000000000001=1", boolean(false)},  // differs in the 15th digit
        {"=123456789012345.4=123456789012345", boolean(true)},   // rounds to the same 15 digits
        {"=123456789012345.6=123456789012345", boolean(false)},  // rounds to ...346
        {"=-0.1-0.2=-0.3", boolean(true)},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);

    struct Exact {
        const char* formula;
        double expected;
    };
    const Exact exact[] = {
        {"=0.1+0.2-0.3", 0},
        {"=0.5-0.4-0.1", 0},
        {"=-0.3+(0.1+0.2)", 0},
        {"=(0.1+0.2-0.3)", 0.1 + 0.2 - 0.3},       // 5.55E-17
        {"=1*(0.5-0.4-0.1)", 0.5 - 0.4 - 0.1},     // -2.78E-17
        {"=0.1+0.2", 0.1 + 0.2},                   // no rounding of a result that is not near 0
        {"=1-1E-15", 1 - 1e-15},
    };
    for (const auto& c : exact) {
        CellValue v = eval(c.formula);
        ASSERT_TRUE(v.isNumber()) << c.formula;
        EXPECT_EQ(v.asNumber(), c.expected) << c.formula;
    }
}

} // namespace
} // namespace vello::test
