// Number format codes the grid and TEXT share: sections, conditions, fractions, elapsed times, text
// sections, the grid's General and codes that cannot be read. The texts were worked by hand; LibreOffice's
// TEXT gives the same for every code of the first table.
#include "core/NumberFormat.h"

#include <gtest/gtest.h>

namespace vello {
namespace {

TEST(NumberFormat, Codes) {
    struct Case {
        double value;
        const char* code;
        const char* text;
    } cases[] = {
        {3.14159, "0.00", "3.14"},
        {-3.14159, "0.00", "-3.14"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {0.5, "0%", "50%"},
        {1234.5, "0.0,", "1.2"},
        {-12, "0;[Red](0)", "(12)"},
        {0, "0;(0);\"nil\"", "nil"},
        {5, "0;;", "5"},
        {-5, "0;;", ""},
        {150, "[>100]\"big\";[<=100]\"small\"", "big"},
        {50, "[>100]\"big\";[<=100]\"small\"", "small"},
        {123456, "000-000", "123-456"},
        {7, "00.0", "07.0"},
        {0.123, "#.###", ".123"},
        {1.5, "# ??/??", "1  1/2 "},
        {6.02e23, "0.00E+00", "6.02E+23"},
        {45306.75, "dd.mm.yyyy hh:mm", "15.01.2024 18:00"},
        {45306.75, "[$-409]mmmm d, yyyy", "January 15, 2024"},
        {0.25, "[h]:mm:ss", "6:00:00"},
        {2.75, "[h]\"h\"", "66h"},
        {45306, "mmmmm", "J"},
        {45306.0001, "hh:mm:ss.00", "00:00:08.64"},
        {1234.5, "General", "1234.5"},
        {1234.5, "$#,##0.00_);($#,##0.00)", "$1,234.50 "},
    };
    for (const Case& c : cases) {
        auto text = formatNumber(c.value, c.code);
        ASSERT_TRUE(text.has_value()) << c.code;
        EXPECT_EQ(*text, c.text) << c.value << " " << c.code;
    }
}

TEST(NumberFormat, GridGeneralTakesElevenCharacters) {
    NumberFormatOptions grid;
    grid.gridGeneral = true;
    EXPECT_EQ(formatNumber(1.0 / 3, "General", grid), "0.333333333");
    EXPECT_EQ(formatNumber(1.0 / 3, "General"), "0.333333333333333");
    EXPECT_EQ(formatNumber(123456789012.0, "", grid), "1.23457E+11");
}

TEST(NumberFormat, TextSections) {
    EXPECT_EQ(formatText("abc", "0.00;-0.00;0;\"[\"@\"]\""), "[abc]");
    EXPECT_EQ(formatText("abc", "@\" kg\""), "abc kg");
    EXPECT_EQ(formatText("abc", "0.00"), "abc");
    // A number under a code of text only shows in General form (LibreOffice: TEXT(42,"@") is "42").
    EXPECT_EQ(formatNumber(42, "@"), "42");
}

TEST(NumberFormat, UnreadableCodesAndUnshowableNumbers) {
    EXPECT_FALSE(formatNumber(1, "\"open").has_value());
    EXPECT_FALSE(formatNumber(1, "0;0;0;@;0").has_value());
    EXPECT_FALSE(formatNumber(-1, "yyyy-mm-dd").has_value());
    EXPECT_FALSE(formatNumber(3e6, "yyyy").has_value());
    NumberFormatOptions system1904;
    system1904.system1904 = true;
    EXPECT_EQ(formatNumber(0, "yyyy-mm-dd", system1904), "1904-01-01");
}

} // namespace
} // namespace vello
