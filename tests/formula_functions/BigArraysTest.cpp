// Array arithmetic over ranges of any size, in a workbook: every element counts, blank cells are blank
// (ISBLANK) or empty text (="") as the spreadsheet's rules say, and a whole column stays a whole
// column even where few of its cells are used. Expected values worked by hand.
#include "core/Application.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vello::test {
namespace {

constexpr double kError = std::numeric_limits<double>::quiet_NaN(); // #VALUE!

TEST(BigArrays, EveryElementCounts) {
    auto app = engine::createApplication();
    auto book = app->addWorkbook();
    auto sheet = book->worksheet(1);
    sheet->setValue(1, 1, CellValue::number(7));
    sheet->setValue(2, 1, CellValue::text("x"));
    struct Case {
        const char* formula;
        double expected;
    } cases[] = {
        {"=SUMPRODUCT(ROW(C1:C100001))", 100001.0 * 100002 / 2},
        {"=SUM(ROW(C1:C3)*COLUMN(C1:D1))", 6 * 7},
        // A column against a row spans 2 million cells, past what such a grid may grow to: an error,
        // never the sum of the first row alone.
        {"=SUM(ROW(C1:C1000000)*COLUMN(C1:D1))", kError},
        {"=SUM(ROW(C1:C500000)*COLUMN(C1:D1))", 500000.0 * 500001 / 2 * 7},
        {"=SUMPRODUCT((A:A=\"\")*1)", 1048576 - 2},
        {"=SUMPRODUCT(ISBLANK(C1:C3)*1)", 3},
        {"=SUMPRODUCT(ISBLANK(A1:A3)*1)", 1},
        {"=SUMPRODUCT(ISBLANK(A:A)*1)", 1048576 - 2},
        {"=ROWS(A:A)", 1048576},
        {"=SUMPRODUCT(LEN(A1:A5))", 2},
        // Two whole columns still make an array; fourteen would hold gigabytes, and are an error.
        {"=SUMPRODUCT((A:B=\"\")*1)", 2 * 1048576 - 2},
        {"=SUMPRODUCT((B:O>=1)*1)", kError},
    };
    int row = 1;
    for (const Case& c : cases) {
        sheet->setFormula(row, 5, c.formula);
        const CellValue v = sheet->value(row, 5);
        if (std::isnan(c.expected)) EXPECT_TRUE(v.isError() && v.asError() == ErrorCode::Value) << c.formula << " gave " << v.toDisplayText();
        else EXPECT_TRUE(v.isNumber() && v.asNumber() == c.expected) << c.formula << " gave " << v.toDisplayText();
        ++row;
    }
}

} // namespace
} // namespace vello::test
