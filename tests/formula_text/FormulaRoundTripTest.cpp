// Formula text read and printed back: the canonical text at the same cell, the same compiled form when
// that text is read again, and relative references moving when printed at another cell.
#include "FormulaTextTestSupport.h"

#include "spreadsheet/formula/FormulaPrinter.h"

namespace vello::engine::test {
namespace {

struct RoundTrip {
    const char* text;
    const char* printed; // canonical text at the same cell
    int row = 2, column = 2;
};

// Expected texts written by hand from the spreadsheet's conventions: function names in upper case,
// blanks kept where they were written (around operators, after "=", before and after arguments), sheet
// names quoted only where needed.
const RoundTrip kRoundTrips[] = {
    {"=int('SDT  1'!E2>'SDT  1'!$B$2)", "=INT('SDT  1'!E2>'SDT  1'!$B$2)", 2, 5},
    {"='Data'!B2", "=Data!B2"},
    {"=min('Fuzzy SDT  1'!A2,'Fuzzy SDT  1'!B2)", "=MIN('Fuzzy SDT  1'!A2,'Fuzzy SDT  1'!B2)", 2, 3},
    {"=IF(SUM('SDT  1'!$E$2:$E$51)>0, SUM('SDT  1'!$G$2:$G$51)/SUM('SDT  1'!$E$2:$E$51),0)",
     "=IF(SUM('SDT  1'!$E$2:$E$51)>0, SUM('SDT  1'!$G$2:$G$51)/SUM('SDT  1'!$E$2:$E$51),0)", 2, 8},
    {"=COUNTIF($B$2:$B$11, 0)", "=COUNTIF($B$2:$B$11, 0)"},
    {"=SUM( A1, -  B1 ) %", "=SUM( A1, -  B1 ) %"},
    {"=( A1 )+SUM(1, )", "=( A1 )+SUM(1, )"},
    {"=NORMDIST(NORMSINV($L$2),0,1,FALSE)/NORMDIST(NORMSINV($L$3),0,1,FALSE)",
     "=NORMDIST(NORMSINV($L$2),0,1,FALSE)/NORMDIST(NORMSINV($L$3),0,1,FALSE)"},
    {"=-0.5*(NORMSINV($L$2)+NORMSINV($L$3))", "=-0.5*(NORMSINV($L$2)+NORMSINV($L$3))"},
    {"=TDIST(ABS($C$2*SQRT(COUNT('D'!$B$2:$B$11)-2)/SQRT(1-$C$2^2)),COUNT('D'!$B$2:$B$11)-2,2)",
     "=TDIST(ABS($C$2*SQRT(COUNT(D!$B$2:$B$11)-2)/SQRT(1-$C$2^2)),COUNT(D!$B$2:$B$11)-2,2)"},
    {"=SUM(1:1)", "=SUM(1:1)"},
    {"=SUM(A:A)", "=SUM(A:A)"},
    {"=SUM($A:$C)", "=SUM($A:$C)"},
    {"=SUM($1:$3,Sheet1!B:B,Data!2:2)", "=SUM($1:$3,Sheet1!B:B,Data!2:2)"},
    {"=SUM( 1 : 3 ) + SUM(A : C)", "=SUM( 1:3 ) + SUM(A:C)"}, // a reference is one word
    {"=_xlfn.NORM.S.INV(0.3)", "=NORM.S.INV(0.3)"},
    {"=_XLFN.t.dist.2t(1,2)", "=T.DIST.2T(1,2)"},
    {"='O''Brien'!A1", "='O''Brien'!A1"},
    {"=sheet1!a1:sheet1!b2", "=Sheet1!A1:B2"},
    {"=Sheet1!A1:B2", "=Sheet1!A1:B2"},
    {"=A1:Sheet1!B2", "=A1:Sheet1!B2"},
    {"=Sheet1!A1:Sheet2!B2", "=Sheet1!A1:Sheet2!B2"},
    {"=A1:B2:C3", "=A1:B2:C3"},
    {"=A1:INDEX(B:B,2)", "=A1:INDEX(B:B,2)"},
    {"=A1 : B2", "=A1:B2"},
    {"=A1 B1", "=A1 B1"},          // the intersection operator
    {"=Data!foo+foo", "=Data!foo+foo"}, // defined names, of a sheet and of the workbook
    {"=B2:B2", "=B2:B2"},
    {"=$A1+A$1+$a$1+XFD1048576", "=$A1+A$1+$A$1+XFD1048576"},
    {" = 1 + 2 ", "= 1 + 2"},
    {"1+2", "=1+2"},
    {"=1\n+\t2", "=1\n+\t2"},
    {"=\"say \"\"hi\"\"\"", "=\"say \"\"hi\"\"\""},
    {"=\"a b\" & \"\" & \"c\"", "=\"a b\" & \"\" & \"c\""},
    {"=true", "=TRUE"},
    {"=FALSE", "=FALSE"},
    {"=TRUE()", "=TRUE()"},
    {"=PI()", "=PI()"},
    {"=#n/a", "=#N/A"},
    {"=IF(A1,#DIV/0!,#NULL!)&#VALUE!&#REF!&#NAME?&#NUM!", "=IF(A1,#DIV/0!,#NULL!)&#VALUE!&#REF!&#NAME?&#NUM!"},
    {"=Sheet1!#REF!+1", "=#REF!+1"},
    {"=SUM(1,,2)", "=SUM(1,,2)"},
    {"=SUM(1,)", "=SUM(1,)"},
    {"=IF(,)", "=IF(,)"},
    {"=foo", "=foo"},
    {"=foo()", "=foo()"},
    {"=foo(1,,A1)", "=foo(1,,A1)"},
    {"=_xlfn.NEWFN(1)", "=_xlfn.NEWFN(1)"},
    {"=_xlfn._xlws.NEWFN(1)", "=_xlfn._xlws.NEWFN(1)"},
    {"=_xlfn._xlws.SUM(1)", "=SUM(1)"},
    {"=@A1:A3", "=@A1:A3"},
    {"=-@A1:A3*2", "=-@A1:A3*2"},
    {"=@ A1:A3", "=@ A1:A3"},
    {"=_xlfn.SINGLE(A1:A3)+1", "=@A1:A3+1"},
    {"=@(A1:A3)", "=@(A1:A3)"},
    {"=_xlfn.1x(1)", "=_xlfn.1x(1)"},
    {"=Sum (1)", "=SUM(1)"},
    {"=log10(100)", "=LOG10(100)"},
    {"=R1C1", "=R1C1"},
    {"={1,2;3,4}", "={1,2;3,4}"},
    {"={-1,\"a\"\"b\",true,#N/A;+2.5,-1E-10,FALSE,\"\"}", "={-1,\"a\"\"b\",TRUE,#N/A;2.5,-1E-10,FALSE,\"\"}"},
    {"=2^3^2", "=2^3^2"},
    {"=-2^2", "=-2^2"},
    {"=5-2^2", "=5-2^2"},
    {"=(1+2)*3", "=(1+2)*3"},
    {"=((A1))", "=((A1))"},
    {"=10%%", "=10%%"},
    {"=--+A1", "=--+A1"},
    {"=2^-1", "=2^-1"},
    {"=1<>2", "=1<>2"},
    {"=1<=2=(3>=4)", "=1<=2=(3>=4)"},
    {"=\"a\"<\"b\"", "=\"a\"<\"b\""},
    // Numbers print in the fewest digits that read back exactly (digits from Python's repr of the same
    // double), in exponent form only at 1e21 and above or below 1e-9.
    {"=1e3", "=1000"},
    {"=.5", "=0.5"},
    {"=1E-7", "=0.0000001"},
    {"=1e-9", "=0.000000001"},
    {"=2.5e-9", "=0.0000000025"},
    {"=1.5e-10", "=1.5E-10"},
    {"=1e300", "=1E+300"},
    {"=1e21", "=1E+21"},
    {"=123456789012345678901", "=123456789012345680000"},
    {"=0.1", "=0.1"},
    {"=0.3333333333333333", "=0.3333333333333333"},
    {"=12345.678e3", "=12345678"},
    {"=1.7976931348623157e308", "=1.7976931348623157E+308"},
    {"=5e-324", "=5E-324"},
    {"=1E-400", "=0"},
    {"=007", "=7"},
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.text; }

class RoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RoundTripTest, PrintsCanonicalTextThatReadsBackTheSame) {
    const RoundTrip& c = GetParam();
    const Formula parsed = parseFormula(c.text, c.row, c.column, testSheets());
    const std::string printed = printFormula(parsed, c.row, c.column, testSheets());
    EXPECT_EQ(printed, c.printed);
    const Formula reparsed = parseFormula(printed, c.row, c.column, testSheets());
    EXPECT_TRUE(sameFormula(parsed, reparsed)) << "text: " << c.text;
}

INSTANTIATE_TEST_SUITE_P(FormulaText, RoundTripTest, ::testing::ValuesIn(kRoundTrips));

struct Shifted {
    const char* text;
    int row, column;           // where the formula was typed
    int printRow, printColumn; // where it is printed
    const char* printed;
};

const Shifted kShifted[] = {
    {"=int('SDT  1'!E2>'SDT  1'!$B$2)", 2, 5, 3, 5, "=INT('SDT  1'!E3>'SDT  1'!$B$2)"},
    {"=min('Fuzzy SDT  1'!A2,'Fuzzy SDT  1'!B2)", 2, 3, 21, 3, "=MIN('Fuzzy SDT  1'!A21,'Fuzzy SDT  1'!B21)"},
    {"=A1+$A1+A$1+$A$1", 2, 2, 4, 3, "=B3+$A3+B$1+$A$1"},
    {"=SUM(A:A)+SUM($A:B)", 2, 2, 2, 4, "=SUM(C:C)+SUM($A:D)"},
    {"=SUM(1:2)+SUM($1:2)", 2, 2, 5, 2, "=SUM(4:5)+SUM($1:5)"},
    {"=SUM(B2:C3)", 2, 2, 11, 2, "=SUM(B11:C12)"},
    {"=Data!$B$2:$B$11", 2, 2, 500, 200, "=Data!$B$2:$B$11"},
    // Filled past the sheet's edge, a reference shows #REF!, as the spreadsheet shows it.
    {"=A1", 2, 2, 1, 2, "=#REF!"},
    {"=A1048576+1", 1, 1, 2, 1, "=#REF!+1"},
    {"=A1", 1, 2, 1, 1, "=#REF!"},
    {"=SUM(A1:B2)", 2, 2, 1, 2, "=SUM(#REF!)"},
    {"=XFD1", 1, 1, 1, 2, "=#REF!"},
};

void PrintTo(const Shifted& c, std::ostream* os) { *os << c.text; }

class ShiftedPrintTest : public ::testing::TestWithParam<Shifted> {};

TEST_P(ShiftedPrintTest, MovesRelativePartsOnly) {
    const Shifted& c = GetParam();
    const Formula parsed = parseFormula(c.text, c.row, c.column, testSheets());
    EXPECT_EQ(printFormula(parsed, c.printRow, c.printColumn, testSheets()), c.printed);
}

INSTANTIATE_TEST_SUITE_P(FormulaText, ShiftedPrintTest, ::testing::ValuesIn(kShifted));

TEST(FormulaPrint, XlfnPrefixesOnlyOnNewerFunctions) {
    const Formula f = parseFormula("=_xlfn.NORM.S.INV(0.3)+NORMSINV(0.3)+t.dist.2t(1,2)", 2, 2, testSheets());
    EXPECT_EQ(printFormula(f, 2, 2, testSheets(), true), "=_xlfn.NORM.S.INV(0.3)+NORMSINV(0.3)+_xlfn.T.DIST.2T(1,2)");
    EXPECT_EQ(printFormula(f, 2, 2, testSheets(), false), "=NORM.S.INV(0.3)+NORMSINV(0.3)+T.DIST.2T(1,2)");
}

// Implicit intersection is typed and shown as "@" and saved as the function files call it.
TEST(FormulaPrint, ImplicitIntersectionIsSavedAsSingle) {
    const Formula f = parseFormula("=@A1:A3*2+SUM(@B1:B3)", 2, 2, testSheets());
    EXPECT_EQ(printFormula(f, 2, 2, testSheets(), true), "=_xlfn.SINGLE(A1:A3)*2+SUM(_xlfn.SINGLE(B1:B3))");
    EXPECT_EQ(printFormula(f, 2, 2, testSheets(), false), "=@A1:A3*2+SUM(@B1:B3)");
}

// A function the engine does not compute is saved exactly as it was read, prefixes and letter case
// included: another program that knows it needs the prefix to recognise it.
TEST(FormulaPrint, UnknownFunctionsKeepTheirPrefixes) {
    for (const char* text : {"=_xlfn.NEWFN(5)", "=_xlfn._xlws.NEWFN(A1:A3,A1:A3>1)", "=_xlfn.ORG.OPENOFFICE.X(1)",
                             "=ORG.OPENOFFICE.WEEKS(1,2,0)", "=newfn(1)+_xlfn.newfn(2)"}) {
        const Formula f = parseFormula(text, 2, 2, testSheets());
        EXPECT_EQ(printFormula(f, 2, 2, testSheets(), true), text);
        EXPECT_EQ(printFormula(f, 2, 2, testSheets(), false), text);
    }
}

TEST(FormulaPrint, ReferenceToDeletedSheetPrintsAsRefError) {
    const Formula f = parseFormula("=Gone!A1+Data!A1", 2, 2, testSheets());
    EXPECT_EQ(printFormula(f, 2, 2, testSheets()), "=#REF!+Data!A1");
}

TEST(FormulaPrint, SheetNamesFollowRenames) {
    const Formula f = parseFormula("=Data!A1", 2, 2, testSheets());
    SheetNames renamed = testSheets();
    renamed.nameOf = [](int id) -> std::optional<std::string> {
        if (id == 2) return std::string("Data 2019");
        return std::nullopt;
    };
    EXPECT_EQ(printFormula(f, 2, 2, renamed), "='Data 2019'!A1");
}

// Code not made by the parser may lack Op::Paren where the order of evaluation needs it; the printer
// must still print a text that computes the same.
TEST(FormulaPrint, AddsParenthesesTheCodeNeedsButLacks) {
    auto number = [](Formula& f, double v) {
        f.numbers.push_back(v);
        f.code.push_back({Op::Number, 0, static_cast<std::uint32_t>(f.numbers.size() - 1)});
    };
    struct Case {
        std::vector<int> program; // >= 0: a number; otherwise -(int(Op)) - 1
        const char* printed;
    };
    auto op = [](Op o) { return -static_cast<int>(o) - 1; };
    const Case cases[] = {
        {{1, 2, op(Op::Add), 3, op(Op::Multiply)}, "=(1+2)*3"},
        {{1, 2, 3, op(Op::Subtract), op(Op::Subtract)}, "=1-(2-3)"},
        {{1, 2, op(Op::Subtract), 3, op(Op::Subtract)}, "=1-2-3"},
        {{2, 2, op(Op::Power), op(Op::Negate)}, "=-(2^2)"},
        {{2, op(Op::Negate), 2, op(Op::Power)}, "=-2^2"},
        {{2, 3, 2, op(Op::Power), op(Op::Power)}, "=2^(3^2)"},
    };
    for (const Case& c : cases) {
        Formula f;
        for (int step : c.program) {
            if (step >= 0) number(f, step);
            else f.code.push_back({static_cast<Op>(-step - 1)});
        }
        EXPECT_EQ(printFormula(f, 1, 1, testSheets()), c.printed);
    }
}

} // namespace
} // namespace vello::engine::test
