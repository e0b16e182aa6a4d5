// Every analysis and both statistics procedures on seeded random studies (the generator of the analysis
// fuzz target): no crash, every output cell a number, an error value or a label, and every number that a
// straightforward long double computation can check agrees with it. The seeds are fixed, so a failure
// names the study that shows it.
#include "tests/analyses/RandomStudy.h"
#include "tests/workbooks/ProgramFixture.h"

namespace vello {
namespace {

constexpr std::uint32_t kStudies = 300;

class AnalysisPropertyTest : public test::ProgramFixture {};

TEST_F(AnalysisPropertyTest, EveryAnalysisHoldsOnRandomStudies) {
    ExcelApp->setDisplayAlerts(false);
    for (std::uint32_t seed = 1; seed <= kStudies; ++seed) {
        test::SeededChoices choices(seed);
        const test::Study study = test::randomStudy(choices, 300);
        for (const std::string& problem : test::runEveryAnalysis(study, choices))
            ADD_FAILURE() << "study " << seed << ": " << problem;
    }
}

} // namespace
} // namespace vello
