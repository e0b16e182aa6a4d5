// The automation constants: each kind is its own type (a line style is no weight, though Continuous and
// Hairline are both 1), every constant keeps its automation number, and a number from outside becomes a
// constant only when it is one of its kind. The numbers are the spreadsheet automation's documented
// values, copied by hand.
#include "core/AutomationConstants.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace vello::test {
namespace {

template <class A, class B>
concept EqualityComparable = requires(A a, B b) { a == b; };

// The kinds no longer mix: none compares with another or with a number, none converts to int.
static_assert(!EqualityComparable<xl::LineStyle, xl::BorderWeight>);
static_assert(!EqualityComparable<xl::ColorIndex, xl::LineStyle>);
static_assert(!EqualityComparable<xl::BorderEdge, xl::BorderWeight>);
static_assert(!EqualityComparable<xl::BuiltInDialog, xl::AutoMacro>);
static_assert(!EqualityComparable<xl::LineStyle, int>);
static_assert(!std::is_convertible_v<xl::LineStyle, int>);
static_assert(!std::is_convertible_v<int, xl::BorderWeight>);
static_assert(!std::is_convertible_v<xl::LineStyle, xl::BorderWeight>);
static_assert(EqualityComparable<xl::LineStyle, xl::LineStyle>);

template <class Constant>
void expectNumbers(std::initializer_list<std::pair<Constant, int>> cases) {
    for (const auto& [constant, number] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(xl::number(constant), number);
        EXPECT_EQ(xl::fromNumber<Constant>(number), constant);
    }
}

TEST(AutomationConstants, KeepTheirNumbersBothWays) {
    expectNumbers<xl::SheetType>({{xl::Worksheet, -4167}, {xl::Chart, -4109}});
    expectNumbers<xl::Direction>({{xl::Down, -4121}, {xl::Up, -4162}, {xl::ToLeft, -4159}, {xl::ToRight, -4161}});
    expectNumbers<xl::BorderEdge>({{xl::EdgeAll, 0},
                                   {xl::EdgeLeft, 7},
                                   {xl::EdgeTop, 8},
                                   {xl::EdgeBottom, 9},
                                   {xl::EdgeRight, 10},
                                   {xl::InsideVertical, 11},
                                   {xl::InsideHorizontal, 12}});
    expectNumbers<xl::LineStyle>(
        {{xl::LineStyleNone, -4142}, {xl::Continuous, 1}, {xl::Dash, -4115}, {xl::Dot, -4118}, {xl::Double, -4119}});
    expectNumbers<xl::BorderWeight>({{xl::Hairline, 1}, {xl::Thin, 2}, {xl::Medium, -4138}, {xl::Thick, 4}});
    expectNumbers<xl::ColorIndex>(
        {{xl::ColorIndexAutomatic, -4105}, {xl::ColorIndexNone, -4142}, {xl::ColorIndexGrey, 15}, {xl::ColorIndex{1}, 1},
         {xl::ColorIndex{56}, 56}});
    expectNumbers<xl::AutoMacro>({{xl::AutoOpen, 1}});
    expectNumbers<xl::BuiltInDialog>({{xl::DialogOpen, 1}, {xl::DialogSaveAs, 5}, {xl::DialogImportTextFile, 666}});
}

TEST(AutomationConstants, RefuseNumbersOfAnotherKind) {
    // Numbers that belong to a neighbouring kind or to none.
    EXPECT_FALSE(xl::fromNumber<xl::SheetType>(-4121));
    EXPECT_FALSE(xl::fromNumber<xl::Direction>(0));
    EXPECT_FALSE(xl::fromNumber<xl::BorderEdge>(5)); // a diagonal: not an edge the host interface draws
    EXPECT_FALSE(xl::fromNumber<xl::BorderEdge>(13));
    EXPECT_FALSE(xl::fromNumber<xl::LineStyle>(2));
    EXPECT_FALSE(xl::fromNumber<xl::LineStyle>(-4138)); // Medium is a weight
    EXPECT_FALSE(xl::fromNumber<xl::BorderWeight>(-4142));
    EXPECT_FALSE(xl::fromNumber<xl::BorderWeight>(3));
    EXPECT_FALSE(xl::fromNumber<xl::ColorIndex>(0));
    EXPECT_FALSE(xl::fromNumber<xl::ColorIndex>(57));
    EXPECT_FALSE(xl::fromNumber<xl::AutoMacro>(2));
    EXPECT_FALSE(xl::fromNumber<xl::BuiltInDialog>(2));
    EXPECT_TRUE(xl::isPaletteEntry(xl::ColorIndexGrey));
    EXPECT_FALSE(xl::isPaletteEntry(xl::ColorIndexAutomatic));
}

} // namespace
} // namespace vello::test
