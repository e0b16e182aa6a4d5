// Every function of the library against the table in data/function-cases.xlsx: a workbook written by
// openpyxl (formulas without cached results) whose expected values LibreOffice computed, or were worked
// by hand where the two spreadsheets differ (the source column says why). The engine opens it,
// recalculates, and each formula must give its expected value. oracle/function_cases.py makes the file.
#include "core/Application.h"
#include "core/Workbook.h"
#include "core/Sheet.h"
#include "spreadsheet/host/EngineApplication.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vello::test {
namespace {

std::shared_ptr<Workbook> cases() {
    static std::unique_ptr<Application> app = engine::createApplication();
    static std::shared_ptr<Workbook> book = app->openWorkbook(VELLO_FUNCTION_CASES);
    return book;
}

std::string describe(const CellValue& v) {
    switch (v.kind()) {
    case CellValue::Kind::Text: return "text \"" + v.asText() + "\"";
    case CellValue::Kind::Number:
    case CellValue::Kind::Date: {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", v.asNumber());
        return buffer;
    }
    default: return v.toDisplayText();
    }
}

bool same(const CellValue& got, const CellValue& want, double tolerance) {
    auto isNumber = [](const CellValue& v) { return v.isNumber() || v.isDate(); };
    if (isNumber(want)) {
        if (!isNumber(got)) return false;
        double g = got.asNumber(), w = want.asNumber();
        // Relative, with a floor for values that are zero up to rounding (the file keeps 15 digits).
        return std::fabs(g - w) <= tolerance * std::fabs(w) || std::fabs(g - w) <= 1e-15;
    }
    // A cached empty text reads back as an empty cell.
    if (want.isEmpty()) return got.isText() && got.asText().empty();
    return got.kind() == want.kind() && got.toDisplayText() == want.toDisplayText();
}

class FunctionOracle : public ::testing::TestWithParam<const char*> {};

TEST_P(FunctionOracle, EveryFormulaGivesItsExpectedValue) {
    auto sheet = cases()->worksheet(GetParam());
    ASSERT_NE(sheet, nullptr);
    auto used = sheet->usedArea();
    ASSERT_TRUE(used.has_value());
    int checked = 0;
    for (int row = 2; row <= used->lastRow; ++row) {
        if (!sheet->hasFormula(row, 1)) continue;
        CellValue tolerance = sheet->value(row, 3);
        double relative = tolerance.isNumber() ? tolerance.asNumber() : 1e-12;
        CellValue got = sheet->value(row, 1), want = sheet->value(row, 2);
        EXPECT_TRUE(same(got, want, relative))
            << GetParam() << " row " << row << ": " << sheet->formula(row, 1) << " gave " << describe(got) << ", expected "
            << describe(want) << " (" << sheet->value(row, 4).toDisplayText() << ")";
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Categories, FunctionOracle,
                         ::testing::Values("Information", "Logical", "Math", "Statistics", "Text", "Lookup", "Dates", "Finance",
                                           "Engineering", "Special", "Depreciation", "TextCodes", "Coercion", "Database", "Complex", "DynamicArrays"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace vello::test
