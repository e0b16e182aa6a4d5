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
        {-1234.5, "[Blue]General", "-1234.5"},
        {-2, "[Color10]0.0", "-2.0"},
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

// The colour of the section that shows the value, worked by hand from the section rules; palette
// entries 3 and 10 of the standard palette are red (FF0000) and green (008000).
TEST(NumberFormat, SectionColours) {
    constexpr unsigned kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
    struct Case {
        double value;
        const char* code;
        std::optional<unsigned> color;
    } cases[] = {
        {-1, "0.00;[Red]-0.00", kRed},
        {1, "0.00;[Red]-0.00", std::nullopt},
        {0, "0;[Red]-0;[Green]0", kGreen},
        {-5, "[Green]0", kGreen}, // one section shows every number
        {3, "[Blue]General", kBlue},
        {3, "[RED]0", kRed},
        {3, "[white]0", 0xFFFFFF},
        {3, "[Cyan]0", 0x00FFFF},
        {3, "[Magenta]0", 0xFF00FF},
        {3, "[Yellow]0", 0xFFFF00},
        {3, "[Black]0", 0x000000},
        {3, "[Color10]0", 0x008000},
        {3, "[color3]0", kRed},
        {3, "[Color56]0", 0x333333},
        {3, "[Color57]0", std::nullopt},
        {3, "[Color0]0", std::nullopt},
        {-5, "[Red][<0]0.0;[Blue]0.00", kRed},
        {5, "[Red][<0]0.0;[Blue]0.00", kBlue},
        {150, "[>100][Green]0;[Red]0", kGreen},
        {3, "\"[Red]\"0", std::nullopt},
        {3, "[$€-407]0", std::nullopt},
        {-1, "[Magenta]0;", std::nullopt},
        {3, "[Red]\"open", std::nullopt}, // unreadable
    };
    for (const Case& c : cases) EXPECT_EQ(numberFormatColor(c.value, c.code), c.color) << c.value << " " << c.code;

    // Text takes the colour of the text section only; a code without one leaves the font's colour.
    EXPECT_EQ(textFormatColor("0;-0;0;[Red]@"), kRed);
    EXPECT_EQ(textFormatColor("[Blue]@"), kBlue);
    EXPECT_EQ(textFormatColor("0;[Red]-0;0;@"), std::nullopt);
    EXPECT_EQ(textFormatColor("[Red]0.00"), std::nullopt);
    EXPECT_EQ(textFormatColor("[Red]General"), std::nullopt);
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
