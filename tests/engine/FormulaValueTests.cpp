// Formulas evaluated through the whole engine (parser, evaluator, function library) against values
// worked out by hand or with R (the command is noted where a value is not obvious).
#include "tests/engine/EngineFixture.h"

#include <cmath>

namespace vello::test {
namespace {

struct Case {
    const char* formula;
    CellValue expected;
};

class FormulaValues : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A1:A5 numbers, B1:B5 a second series, C1 text, C2 Boolean, C3 blank, C4 error, D1:D3 words.
        double a[] = {1, 2, 3, 4, 5}, b[] = {2, 4, 5, 4, 5};
        for (int i = 0; i < 5; ++i) {
            sheet->setValue(i + 1, 1, num(a[i]));
            sheet->setValue(i + 1, 2, num(b[i]));
        }
        sheet->setValue(1, 3, txt("apple"));
        sheet->setValue(2, 3, boolean(true));
        sheet->setFormula(4, 3, "=1/0");
        sheet->setValue(1, 4, txt("yes"));
        sheet->setValue(2, 4, txt("No"));
        sheet->setValue(3, 4, txt("YES"));
    }
};

void expectValue(const CellValue& got, const CellValue& want, const std::string& formula) {
    if (want.isNumber() && got.isNumber()) {
        double w = want.asNumber(), g = got.asNumber();
        EXPECT_NEAR(g, w, std::max(1e-12, std::fabs(w) * 1e-12)) << formula;
    } else {
        EXPECT_EQ(got.toDisplayText(), want.toDisplayText()) << formula;
        EXPECT_EQ(got.kind(), want.kind()) << formula;
    }
}

TEST_F(FormulaValues, OperatorsAndPrecedence) {
    const Case cases[] = {
        {"=1+2*3", num(7)},
        {"=-2^2", num(4)},          // unary minus binds tighter than ^
        {"=0-2^2", num(-4)},
        {"=2^3^2", num(64)},        // left to right
        {"=10%", num(0.1)},
        {"=\"a\"&\"b\"&1", txt("ab1")},
        {"=1/0", err(ErrorCode::Div0)},
        {"=\"3\"+1", num(4)},
        {"=\"abc\"+1", err(ErrorCode::Value)},
        {"=TRUE+1", num(2)},
        {"=\"a\"=\"A\"", boolean(true)},      // text compares without regard to case
        {"=\"10\">5", boolean(true)},         // text sorts after numbers
        {"=TRUE>\"z\"", boolean(true)},       // Booleans after text
        {"=C3=0", boolean(true)},             // a blank is 0 against a number
        {"=C3=\"\"", boolean(true)},          // and "" against text
        {"=C4+1", err(ErrorCode::Div0)},      // errors propagate
        {"=0^0", err(ErrorCode::Num)},
        {"=(1+2)*3", num(9)},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

TEST_F(FormulaValues, FunctionsTheAnalysesCompose) {
    const Case cases[] = {
        {"=int(A1>2)", num(0)},
        {"=INT(A4>2)", num(1)},
        {"=int(AND(A1,NOT(0)))", num(1)},
        {"=IF(SUM(A1:A5)>0, SUM(B1:B5)/SUM(A1:A5),0)", num(20.0 / 15)},
        {"=COUNTIF(A1:A5, 0)", num(0)},
        {"=COUNT(A1:D5)", num(10)},
        {"=AVERAGE(A1:A5)", num(3)},
        {"=STDEVP(A1:A5)", num(std::sqrt(2.0))},
        {"=NORMSINV(0.975)", num(1.959963984540054)},           // R: qnorm(0.975)
        {"=NORMSINV(0)", err(ErrorCode::Num)},
        {"=NORMSINV(1)", err(ErrorCode::Num)},
        {"=NORMDIST(1,0,1,FALSE)", num(0.2419707245191434)},    // R: dnorm(1)
        {"=NORMDIST(1,0,1,TRUE)", num(0.8413447460685429)},     // R: pnorm(1)
        {"=CORREL(A1:A5,B1:B5)", num(0.7745966692414834)},      // R: cor(1:5, c(2,4,5,4,5))
        {"=CORREL(A1:A5,B1:B4)", err(ErrorCode::NA)},
        {"=TDIST(2,10,2)", num(0.07338803477074)},              // R: 2*pt(-2,10)
        {"=TDIST(-1,10,2)", err(ErrorCode::Num)},
        {"=ABS(-3)", num(3)},
        {"=SQRT(16)", num(4)},
        {"=SQRT(-1)", err(ErrorCode::Num)},
        {"=min(A1:A5)", num(1)},
        {"=max(A1:A5,7)", num(7)},
        {"=NOSUCHFUNCTION(1)", err(ErrorCode::Name)},
        {"=COUNTIF(D1:D3,\"yes\")", num(2)},
        {"=SUM(1:1)", num(3)},                                   // whole row: A1 + B1
        {"=SUM(A:A)", num(15)},
        {"=NORM.S.INV(0.5)", num(0)},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

// A number joined to text carries 15 significant digits, and a criterion made that way from a cell
// finds the cell: numbers compare to 15 digits. Expected values from LibreOffice's recalculation.
TEST_F(FormulaValues, NumbersTurnedIntoTextFindTheirCells) {
    sheet->setFormula(1, 6, "=2/3");
    sheet->setFormula(2, 6, "=2/3*1E-5");
    const Case cases[] = {
        {"=\"x\"&0.00001234", txt("x0.00001234")},
        {"=\"x\"&F2", txt("x0.00000666666666666667")},
        {"=COUNTIF(F1,\">=\"&F1)", num(1)},
        {"=COUNTIF(F1,\"<=\"&F1)", num(1)},
        {"=COUNTIF(F1,\"=\"&F1)", num(1)},
        {"=COUNTIF(F1,F1&\"\")", num(1)},
        {"=COUNTIF(F1,\"<\"&F1)", num(0)},
        {"=COUNTIF(F1,\"<>\"&F1)", num(0)},
        {"=COUNTIF(F1:F2,\">=\"&F2)", num(2)},
        {"=COUNTIF(F2,\"=\"&F2)", num(1)},
        {"=SUMIF(F1:F2,\">\"&F2,F1:F2)", num(2.0 / 3)},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

// The date functions count in the workbook's date system: in the 1904 system serial 0 is
// 1904-01-01, a Friday. Expected values from LibreOffice's recalculation, except a date before the
// system's first day, which LibreOffice gives as a negative serial and the spreadsheet refuses.
TEST_F(FormulaValues, DateFunctionsFollowTheWorkbooksDateSystem) {
    const Case in1900[] = {{"=DATE(1904,1,2)", num(1463)}, {"=YEAR(0)", num(1900)}, {"=WEEKDAY(1463)", num(7)}};
    for (const auto& c : in1900) expectValue(eval(c.formula), c.expected, c.formula);
    book->setDate1904(true);
    const Case in1904[] = {
        {"=DATE(1904,1,2)", num(1)},
        {"=YEAR(0)", num(1904)},
        {"=MONTH(59)", num(2)},
        {"=DAY(59)", num(29)},
        {"=WEEKDAY(0)", num(6)},
        {"=DATEVALUE(\"1904-01-05\")", num(4)},
        {"=EDATE(0,12)", num(366)},
        {"=DATE(1903,12,31)", err(ErrorCode::Num)},
    };
    for (const auto& c : in1904) expectValue(eval(c.formula), c.expected, c.formula);
}

TEST_F(FormulaValues, MalformedFormulaIsRefusedAndChangesNothing) {
    sheet->setValue(1, 26, num(42));
    for (const char* bad : {"=1+", "=SUM(1,2", "=(", "=Nowhere!A1"}) {
        EXPECT_THROW(sheet->setFormula(1, 26, bad), HostError) << bad;
        EXPECT_EQ(sheet->value(1, 26), num(42)) << bad;
    }
}

TEST_F(FormulaValues, FormulaReadsBackWithUpperCaseNames) {
    sheet->setFormula(2, 26, "=int(A2>2)+min(1,2)");
    EXPECT_EQ(sheet->formula(2, 26), "=INT(A2>2)+MIN(1,2)");
    sheet->setValue(3, 26, num(0.5));
    EXPECT_EQ(sheet->formula(3, 26), "0.5");
}

TEST_F(FormulaValues, SubtotalLeavesOutHiddenRowsWhenAsked) {
    // A1:A5 = 1 2 3 4 5; rows 2 and 4 hidden: the 100-codes and AGGREGATE's options 1, 3, 5 and 7
    // count 1 + 3 + 5 only, the others every row.
    const struct {
        const char* formula;
        double hidden, shown; // with rows 2 and 4 hidden; with row 2 shown again
    } cases[] = {
        {"=SUBTOTAL(109,A1:A5)", 9, 11},   {"=SUBTOTAL(9,A1:A5)", 15, 15},   {"=SUBTOTAL(101,A1:A5)", 3, 11.0 / 4},
        {"=SUBTOTAL(102,A1:A5)", 3, 4},    {"=SUBTOTAL(104,A1:A5)", 5, 5},    {"=SUBTOTAL(105,A1:A5)", 1, 1},
        {"=AGGREGATE(9,5,A1:A5)", 9, 11},  {"=AGGREGATE(9,6,A1:A5)", 15, 15}, {"=AGGREGATE(4,7,A1:A5)", 5, 5},
    };
    for (size_t i = 0; i < std::size(cases); ++i) sheet->setFormula(static_cast<int>(i) + 1, 8, cases[i].formula);
    LineFormat hidden;
    hidden.hidden = true;
    sheet->setRowFormat(2, 2, hidden);
    sheet->setRowFormat(4, 4, hidden);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sheet->value(static_cast<int>(i) + 1, 8), num(cases[i].hidden)) << cases[i].formula;
    sheet->setRowFormat(2, 2, LineFormat{});
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sheet->value(static_cast<int>(i) + 1, 8), num(cases[i].shown)) << cases[i].formula;
    // Every row shown by one call over a range whose hidden row lies inside it.
    sheet->setRowFormat(1, 5, LineFormat{});
    EXPECT_EQ(sheet->value(1, 8), num(15));
}

} // namespace
} // namespace vello::test
