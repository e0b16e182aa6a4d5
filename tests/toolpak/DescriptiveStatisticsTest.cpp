// The thirteen statistics against values worked out independently in R (moments by the worksheet's
// SKEW and KURT formulas), and the error values where a statistic is undefined or beyond a double.
#include "spreadsheet/toolpak/DescriptiveStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace vello::toolpak {
namespace {

// One expected report value: a number, or an error value.
struct Expected {
    std::optional<double> number;
    ErrorCode error = ErrorCode::NA;
    Expected(double v) : number(v) {}
    Expected(ErrorCode e) : error(e) {}
};

struct Case {
    const char* name;
    std::vector<double> values;
    std::array<Expected, 13> expected; // Mean ... Count
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

constexpr ErrorCode kDiv0 = ErrorCode::Div0;
constexpr ErrorCode kNA = ErrorCode::NA;

class DescriptiveStatisticsCases : public ::testing::TestWithParam<Case> {};

TEST_P(DescriptiveStatisticsCases, MatchIndependentValues) {
    const Case& c = GetParam();
    const std::array<CellValue, 13> got = computeDescriptiveStatistics(c.values).inReportOrder();
    for (int i = 0; i < 13; ++i) {
        const char* label = descriptiveStatisticLabels()[i];
        if (c.expected[i].number) {
            ASSERT_TRUE(got[i].isNumber()) << label << " is " << got[i].toDisplayText();
            const double want = *c.expected[i].number;
            EXPECT_NEAR(got[i].asNumber(), want, 1e-13 * std::max(1.0, std::fabs(want))) << label;
        } else {
            ASSERT_TRUE(got[i].isError()) << label << " is " << got[i].toDisplayText();
            EXPECT_EQ(got[i].asError(), c.expected[i].error) << label;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DescriptiveStatisticsCases,
    ::testing::Values(
        // R: mean, sd/sqrt(n), median, sd, var, KURT and SKEW by their formulas.
        Case{"TenValuesModeRepeatedThrice",
             {2, 4, 4, 5, 7, 9, 4, 7, 1.5, 10},
             {5.35, 0.89458246002130948, 4.5, 4, 2.82891812850385937, 8.00277777777777821,
              -0.87869431517223484, 0.34398295531542206, 8.5, 1.5, 10, 53.5, 10}},
        Case{"ThreeValuesNoRepeat",
             {3.5, -1, 2},
             {1.5, 1.32287565553229536, 2, kNA, 2.29128784747791991, 5.25, kDiv0, -0.93521952958282495, 4.5, -1,
              3.5, 4.5, 3}},
        Case{"TwoValues", {1, 3}, {2, 1, 2, kNA, 1.4142135623730951, 2, kDiv0, kDiv0, 2, 1, 3, 4, 2}},
        Case{"OneValue", {7}, {7, kDiv0, 7, kNA, kDiv0, kDiv0, kDiv0, kDiv0, 0, 7, 7, 7, 1}},
        Case{"NoSpread", {5, 5, 5, 5}, {5, 0, 5, 5, 0, 0, kDiv0, kDiv0, 0, 5, 5, 20, 4}},
        // Two values tie for most frequent: the one met first in the data wins.
        // Near the largest double: R on the values / 1e308, scaled back. The variance and the sum exceed
        // what a double holds (#NUM!, as SUM answers); the median is averaged without overflow.
        Case{"NearTheLargestDouble",
             {1.6e308, 1.7e308, 1.5e308, 1.7e308},
             {1.625e308, 4.78713553878168940e306, 1.65e308, 1.7e308, 9.57427107756337881e306, ErrorCode::Num,
              -1.28925619834710048, -0.85456303832797298, 2e307, 1.5e308, 1.7e308, ErrorCode::Num, 4}},
        // Around 1e9: R on the deviations (shape and spread do not change with a shift), the shift added
        // back; the moments keep 1e-13 although each value's last bit is 1.2e-7.
        Case{"AroundAThousandMillion",
             {1e9 + 0.5, 1e9 + 1.25, 1e9 + 3, 1e9 + 7.75, 1e9 + 2, 1e9 + 11, 1e9 + 4.5, 1e9 + 0.25},
             {1000000003.78125, 1.3483103679102544, 1000000002.5, kNA, 3.8135976171738788, 14.543526785714286,
              0.42771554459419292, 1.158542327174332, 10.75, 1000000000.25, 1000000011, 8000000030.25, 8}},
        Case{"ModeTieGoesToFirstInData", {3, 1, 1, 3}, {2, 0.57735026918962573, 2, 3, 1.1547005383792515,
                                                         1.3333333333333333, -6, 0, 2, 1, 3, 8, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vello::toolpak
