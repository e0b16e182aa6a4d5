// Accuracy against the NIST StRD certified values: every certified value of each data set must come out
// with at least nine correct digits (log relative error >= 9). The lowest per set is printed and recorded.
#include "NistDataSet.h"

#include "spreadsheet/toolpak/DescriptiveStatistics.h"
#include "spreadsheet/toolpak/LinearRegression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace vello::toolpak::test {
namespace {

constexpr double kRequiredDigits = 9;

std::string nistPath(const std::string& name) { return std::string(VELLO_NIST_DIR) + "/" + name + ".dat"; }

class NistAccuracy : public ::testing::TestWithParam<std::string> {
protected:
    void check(const std::string& what, double value, double certified) {
        const double lre = logRelativeError(value, certified);
        m_lowest = std::min(m_lowest, lre);
        EXPECT_GE(lre, kRequiredDigits) << what << ": " << value << " against certified " << certified;
    }
    void report() {
        std::cout << "[ NIST     ] " << GetParam() << ": lowest log relative error " << m_lowest << "\n";
        RecordProperty("lowest_log_relative_error", std::to_string(m_lowest));
    }
    double m_lowest = 15;
};

TEST_P(NistAccuracy, CertifiedValuesToNineDigits) {
    const NistDataSet set = readNistDataSet(nistPath(GetParam()));
    ASSERT_FALSE(set.columns.empty());
    if (set.isRegression()) {
        const LinearRegression fit = computeLinearRegression(set.columns[0], set.modelColumns(), !set.hasConstant());
        EXPECT_EQ(fit.droppedColumns, 0);
        for (const auto& [index, estimate] : set.estimates) {
            check("B" + std::to_string(index), fit.coefficients.at(index).estimate, estimate);
            check("sd(B" + std::to_string(index) + ")", fit.coefficients.at(index).standardError,
                  set.estimateDeviations.at(index));
        }
        check("residual standard deviation", fit.standardError, set.residualDeviation);
        check("R-squared", fit.rSquare, set.rSquared);
    } else {
        const DescriptiveStatistics s = computeDescriptiveStatistics(set.columns[0]);
        check("mean", s.mean.asNumber(), set.mean);
        check("standard deviation", s.standardDeviation.asNumber(), set.standardDeviation);
    }
    report();
}

INSTANTIATE_TEST_SUITE_P(StRD, NistAccuracy,
                         ::testing::Values("Norris", "Pontius", "NoInt1", "Longley", "Wampler1", "Wampler2", "Lew",
                                           "NumAcc1", "NumAcc2", "PiDigits"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace vello::toolpak::test
