// Formula text edits: moving shared formulas, dropping function prefixes, reading OpenDocument formulas.
#include "spreadsheet/files/FormulaTextEdits.h"

#include <gtest/gtest.h>

namespace vello::files {
namespace {

TEST(FormulaTextEdits, ShiftReferences) {
    struct Case {
        const char* formula;
        int rows, columns;
        const char* expected;
    } cases[] = {
        {"A2*10+$A$1", 1, 0, "A3*10+$A$1"},
        {"A2*10+$A$1", 2, 1, "B4*10+$A$1"},
        {"$A2+A$2", 3, 2, "$A5+C$2"},
        {"SUM(B2:B10)/COUNT(B:B)", 1, 1, "SUM(C3:C11)/COUNT(C:C)"},
        {"SUM(2:3)", 2, 0, "SUM(4:5)"},
        {"'SDT  1'!E2+Data!B2", 1, 0, "'SDT  1'!E3+Data!B3"},
        {"\"A1\"&A1", 1, 0, "\"A1\"&A2"},
        {"LOG10(A1)+ATAN2(1,2)", 1, 0, "LOG10(A2)+ATAN2(1,2)"},
        {"A1+1E5+1.5", 1, 0, "A2+1E5+1.5"},
        {"A1", -1, 0, "#REF!"},
        {"XFD1+A1048576", 0, 1, "#REF!+B1048576"},
        {"IF(A1>0,TRUE,#N/A)", 1, 0, "IF(A2>0,TRUE,#N/A)"},
        {"'O''Brien'!A1", 1, 0, "'O''Brien'!A2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shiftReferences(c.formula, c.rows, c.columns), c.expected) << c.formula;
}

TEST(FormulaTextEdits, TranslateOpenFormula) {
    struct Case {
        const char* formula;
        const char* expected;
    } cases[] = {
        {"of:=SUM([.A1:.A3])", "SUM(A1:A3)"},
        {"of:=SUM([.A2];[.A4])", "SUM(A2,A4)"},
        {"of:=[$Sheet1.A1]+[$'My Sheet'.$B$2:.C3]", "'Sheet1'!A1+'My Sheet'!$B$2:C3"},
        {"of:=[$'O''Brien'.A1]", "'O''Brien'!A1"},
        {"of:=IF([.A1]=\"a;b\";1;0)", "IF(A1=\"a;b\",1,0)"},
        {"of:=COM.MICROSOFT.NORM.S.INV(0.5)+LEGACY.NORMSINV(0.5)", "_xlfn.NORM.S.INV(0.5)+NORMSINV(0.5)"},
        // Names as LibreOffice's own xlsx export writes them (tests/files/oracle).
        {"of:=ORG.LIBREOFFICE.ROUNDSIG(1;2)+ORG.OPENOFFICE.WEEKS(1;9;0)", "_xlfn.ORG.LIBREOFFICE.ROUNDSIG(1,2)+ORG.OPENOFFICE.WEEKS(1,9,0)"},
        {"of:=FORMULA([.A1])&GAMMA(5)&BINOM.DIST.RANGE(9;0.5;2)", "_xlfn.FORMULATEXT(A1)&_xlfn.GAMMA(5)&B(9,0.5,2)"},
        {"of:=COM.MICROSOFT.FILTER([.A1:.A3];[.B1:.B3])", "_xlfn._xlws.FILTER(A1:A3,B1:B3)"},
        {"of:=SEC(\"SEC(1)\")", "_xlfn.SEC(\"SEC(1)\")"},
        {"of:=[.#REF!]+1", "#REF!+1"},
    };
    for (const auto& c : cases) EXPECT_EQ(translateOpenFormula(c.formula), c.expected) << c.formula;
}

} // namespace
} // namespace vello::files
