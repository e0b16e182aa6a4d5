// Many formulas over one range in one recalculation: COUNTIF, COUNTIFS, SUMIFS, AVERAGEIFS and the exact
// lookups answer from an index of the range built once, which must give what a scan gives (text
// without regard to case, numeric criteria taking text that reads as the number, lookups not, first
// and last positions), and must be rebuilt after the range changes.
// Expected values worked by hand.
#include "core/Application.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vello::test {
namespace {

TEST(RangeIndex, ManyFormulasOverOneRangeAgreeWithTheRules) {
    auto app = engine::createApplication();
    auto book = app->addWorkbook();
    auto sheet = book->worksheet(1);
    // A1:A80 repeats by row mod 8: "yes", "Yes", "no", "7" (text), 7, TRUE, blank, "x"; B holds the row.
    for (int r = 1; r <= 80; ++r) {
        switch (r % 8) {
        case 1: sheet->setValue(r, 1, CellValue::text("yes")); break;
        case 2: sheet->setValue(r, 1, CellValue::text("Yes")); break;
        case 3: sheet->setValue(r, 1, CellValue::text("no")); break;
        case 4: sheet->setValue(r, 1, CellValue::text("7")); break;
        case 5: sheet->setValue(r, 1, CellValue::number(7)); break;
        case 6: sheet->setValue(r, 1, CellValue::boolean(true)); break;
        case 0: sheet->setValue(r, 1, CellValue::text("x")); break;
        default: break;
        }
        sheet->setValue(r, 2, CellValue::number(r));
    }
    struct Case {
        const char* formula;
        double expected; // NaN: #N/A
    };
    const Case cases[] = {
        {"=COUNTIFS(A1:A80,\"yes\")", 20},
        {"=COUNTIFS(A1:A80,\"YES\",B1:B80,\">40\")", 10},    // rows 41..74 of residues 1 and 2
        {"=COUNTIFS(A1:A80,7)", 20},                         // the number and the text "7"
        {"=COUNTIFS(A1:A80,\"=7\")", 20},
        {"=COUNTIFS(A1:A80,TRUE)", 10},
        {"=COUNTIFS(A1:A80,\"maybe\")", 0},
        {"=COUNTIFS(A1:A80,\"\")", 10},                      // the blanks
        {"=SUMIFS(B1:B80,A1:A80,\"yes\")", 750},             // 1+9+..+73 = 370, 2+10+..+74 = 380
        {"=AVERAGEIFS(B1:B80,A1:A80,\"no\")", 39},           // 3, 11, .., 75
        {"=VLOOKUP(\"YES\",A1:B80,2,FALSE)", 1},
        {"=MATCH(7,A1:A80,0)", 5},                           // lookups keep numbers and text apart
        {"=MATCH(\"7\",A1:A80,0)", 4},
        {"=MATCH(TRUE,A1:A80,0)", 6},
        {"=XLOOKUP(\"no\",A1:A80,B1:B80,,0,-1)", 75},        // searching from the last
        {"=MATCH(\"maybe\",A1:A80,0)", std::nan("")},
        {"=COUNTIF(A1:A80,\"yes\")", 20},
        {"=COUNTIF(A1:A80,7)", 20},
        {"=COUNTIF(A1:A80,\"\")", 10},
        {"=COUNTIF(A1:A80,\"<>yes\")", 60},                 // blanks too
    };
    // Entered with calculation manual, so that one recalculation evaluates them all.
    app->setManualCalculation(true);
    int row = 1;
    for (const Case& c : cases) sheet->setFormula(row++, 4, c.formula);
    app->setManualCalculation(false);
    row = 1;
    for (const Case& c : cases) {
        CellValue v = sheet->value(row++, 4);
        if (std::isnan(c.expected)) EXPECT_TRUE(v.isError()) << c.formula;
        else EXPECT_TRUE(v.isNumber() && v.asNumber() == c.expected) << c.formula << " gave " << v.toDisplayText();
    }
    // After a change the ranges are read again.
    sheet->setValue(80, 1, CellValue::text("YES"));
    EXPECT_EQ(sheet->value(1, 4).asNumber(), 21);
    EXPECT_EQ(sheet->value(8, 4).asNumber(), 830);
    EXPECT_EQ(sheet->value(16, 4).asNumber(), 21);
    sheet->setFormula(20, 4, "=XLOOKUP(\"yes\",A1:A80,B1:B80,,0,-1)");
    EXPECT_EQ(sheet->value(20, 4).asNumber(), 80);
}

TEST(RangeIndex, CountsAreKeptForOneRecalculationOnly) {
    // The first lookups of a range scan it, repeated ones answer from what was counted, later ones from
    // the index; all of them must agree, and nothing may outlive the recalculation.
    auto app = engine::createApplication();
    auto sheet = app->addWorkbook()->worksheet(1);
    for (int r = 1; r <= 100; ++r) sheet->setValue(r, 1, CellValue::number(r % 7));
    // Of 1..100, residue 1 and 2 come 15 times, the others 14.
    auto count = [](int k, int shifted) { return k > 6 ? 0 : (k == 1 || k == 2 ? 15 : 14) + shifted; };
    app->setManualCalculation(true);
    for (int k = 0; k < 10; ++k) {
        sheet->setFormula(k + 1, 4, "=COUNTIF($A$1:$A$100," + std::to_string(k) + ")");
        sheet->setFormula(k + 1, 6, "=COUNTIFS($A$1:$A$100," + std::to_string(k) + ",$A$1:$A$100,\"<5\")");
    }
    sheet->setFormula(1, 5, "=IF(COUNTIF(A1:A100,3)>0,140/COUNTIF(A1:A100,3),0)");
    app->setManualCalculation(false);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(sheet->value(k + 1, 4).asNumber(), count(k, 0)) << k;
        EXPECT_EQ(sheet->value(k + 1, 6).asNumber(), k < 5 ? count(k, 0) : 0) << k;
    }
    EXPECT_EQ(sheet->value(1, 5).asNumber(), 10);
    // A1 from residue 1 to 3.
    sheet->setValue(1, 1, CellValue::number(3));
    for (int k = 0; k < 10; ++k) {
        const int shifted = k == 1 ? -1 : k == 3 ? 1 : 0;
        EXPECT_EQ(sheet->value(k + 1, 4).asNumber(), count(k, shifted)) << k;
        EXPECT_EQ(sheet->value(k + 1, 6).asNumber(), k < 5 ? count(k, shifted) : 0) << k;
    }
    EXPECT_EQ(sheet->value(1, 5).asNumber(), 140.0 / 15);
}

} // namespace
} // namespace vello::test
