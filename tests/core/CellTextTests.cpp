// Number texts, addresses and the numeric-text test, against values written out by hand.
#include "core/CellArea.h"
#include "core/CellValue.h"
#include "core/NumericText.h"

#include <gtest/gtest.h>

namespace vello {
namespace {

TEST(NumberText, GeneralFormats) {
    struct Case {
        double v;
        const char* formula;  // 15 significant digits, as text in formulas
        const char* grid;     // 11 characters, as the grid shows
    } cases[] = {
        {1.0 / 3, "0.333333333333333", "0.333333333"},
        {2.0 / 3, "0.666666666666667", "0.666666667"},
        {-0.10978148566921, "-0.10978148566921", "-0.109781486"},
        {1.715280160865, "1.715280160865", "1.715280161"},
        {123456789012.0, "123456789012", "1.23457E+11"},
        {5, "5", "5"},
        {0.5, "0.5", "0.5"},
        {1e-12, "1E-12", "1E-12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(generalNumberText(c.v), c.formula) << c.v;
        EXPECT_EQ(generalDisplayText(c.v), c.grid) << c.v;
    }
    EXPECT_EQ(shortestNumberText(0.1), "0.1");
    EXPECT_EQ(serialToDateText(1), "1900-01-01");
    EXPECT_EQ(serialToDateText(61), "1900-03-01"); // after the phantom 1900-02-29
    EXPECT_EQ(serialToDateText(45000.5), "2023-03-15 12:00:00");
}

// Between 1e-9 and 1e-4 the digits are written out, 15 significant ones (by hand).
TEST(NumberText, SmallNumbersKeepFifteenSignificantDigits) {
    const std::pair<double, const char*> cases[] = {
        {0.00001234, "0.00001234"},
        {2.0 / 3 * 1e-5, "0.00000666666666666667"},
        {-1.5e-7, "-0.00000015"},
        {1e-9, "0.000000001"},
        {9.99999999999999e-5, "0.0000999999999999999"},
        {1.0 / 7 * 1e-8, "0.00000000142857142857143"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(generalNumberText(v), text) << v;
}

TEST(Addresses, PrintAndParse) {
    EXPECT_EQ(columnLetters(27), "AA");
    EXPECT_EQ(columnLetters(16384), "XFD");
    EXPECT_EQ(areaAddress({2, 2, 11, 2}), "$B$2:$B$11");
    EXPECT_EQ(areaAddress(CellArea::wholeRows(1, 1)), "$1:$1");
    EXPECT_EQ(*parseAreaAddress("a:c"), CellArea::wholeColumns(1, 3));
    EXPECT_EQ(*parseAreaAddress("$B$2:B11"), (CellArea{2, 2, 11, 2}));
    for (const char* bad : {"", "XFE1", "A0", "A1048577", "1A", "A1:"}) EXPECT_FALSE(parseAreaAddress(bad)) << bad;
    EXPECT_EQ(quotedSheetName("O'Brien"), "'O''Brien'");
}

TEST(NumericText, TheVariableTests) {
    struct Case {
        CellValue value;
        bool numeric;
        double number;
    } cases[] = {
        {CellValue(), true, 0},
        {CellValue::number(2.5), true, 2.5},
        {CellValue::boolean(true), true, -1},
        {CellValue::text(" 1,000.5 "), true, 1000.5},
        {CellValue::text("-2e3"), true, -2000},
        {CellValue::text("abc"), false, 0},
        {CellValue::text(""), false, 0},
        {CellValue::text("1,0"), false, 0}, // "," groups thousands here: three digits to a group
        {CellValue::date(45000), false, 0},
        {CellValue::error(ErrorCode::NA), false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isNumericValue(c.value), c.numeric) << c.value.toDisplayText();
        if (c.numeric) {
            EXPECT_EQ(*numericValue(c.value), c.number) << c.value.toDisplayText();
        }
    }
}

// Typed thresholds and text cells with the locale's separators: a point locale and a comma one.
TEST(NumericText, GroupsOfThreeAndTheLocalesDecimalSeparator) {
    const NumberSeparators point{'.', ','}, comma{',', '.'};
    struct Case {
        const char* text;
        NumberSeparators separators;
        std::optional<double> number;
    } cases[] = {
        {"3,5", point, std::nullopt},         {"3,5", comma, 3.5},
        {"3.5", point, 3.5},                  {"3.5", comma, std::nullopt},
        {"1,234", point, 1234},               {"1.234", comma, 1234},
        {"1,234,567.25", point, 1234567.25},  {"1.234.567,25", comma, 1234567.25},
        {"12,34,567", point, std::nullopt},   {"1,2345", point, std::nullopt},
        {"1234,567", point, std::nullopt},    {"-1,000e3", point, -1e6},
        {"1,000,", point, std::nullopt},      {",5", point, std::nullopt},
        {" +0,5 ", comma, 0.5},               {"1,23.5", point, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseNumericText(c.text, c.separators), c.number) << c.text << " " << c.separators.decimal;
}

} // namespace
} // namespace vello
