// The skill score sheet's decomposition: r², the conditional and the unconditional bias equal R's (with
// the population standard deviations) and with the skill score they close the identity; the stacked
// columns plot those cells; the Graphs menu's lookup finds the chart and refuses any other sheet.
#include "analyses/SkillScoreAnalysis.h"
#include "analyses/SkillScorePicture.h"

#include "core/Chart.h"
#include "tests/analyses/OracleTable.h"
#include "tests/workbooks/ProgramFixture.h"

namespace vello {
namespace {

class SkillScorePictureTest : public test::ProgramFixture {
protected:
    std::shared_ptr<Worksheet> build(const std::vector<double>& judgment, const std::vector<double>& criterion) {
        data->clearContents(CellArea::wholeColumns(1, 2));
        writeColumn(*data, 1, "Guess", judgment);
        writeColumn(*data, 2, "Truth", criterion);
        return SkillScoreAnalysis{variable("Guess"), variable("Truth")}.Build(book);
    }
    void expectStudy(const Worksheet& out, const std::string& study) {
        int checked = 0;
        for (const auto& e : test::readCsv(test::oracleFile("skill-score-picture-expected.csv"))) {
            if (e[0] != study) continue;
            const int row = std::stoi(e[1]), column = std::stoi(e[2]);
            const double expected = std::stod(e[3]);
            SCOPED_TRACE(cellAddress(row, column, false));
            ASSERT_TRUE(out.value(row, column).isNumber()) << out.value(row, column).toDisplayText();
            EXPECT_NEAR(out.value(row, column).asNumber(), expected, 1e-12 * std::fabs(expected) + 1e-15);
            ++checked;
        }
        EXPECT_EQ(checked, 8);
    }
};

TEST_F(SkillScorePictureTest, CellsAreRsDecomposition) {
    {
        SCOPED_TRACE("small");
        expectStudy(*build({3, 5, 2, 8, 6}, {4, 5, 1, 7, 8}), "small");
    }
    std::vector<double> y, x;
    for (const auto& row : test::readCsv(test::oracleFile("skill-score-picture-study.csv"))) {
        y.push_back(std::stod(row[0]));
        x.push_back(std::stod(row[1]));
    }
    SCOPED_TRACE("random");
    expectStudy(*build(y, x), "random");
}

TEST_F(SkillScorePictureTest, ChartStacksTheSkillScoreAndBiases) {
    std::shared_ptr<Worksheet> out = build({3, 5, 2, 8, 6}, {4, 5, 1, 7, 8});
    const std::vector<Chart> charts = out->chartObjects();
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0].type, ChartType::Column);
    EXPECT_TRUE(charts[0].stacked);
    ASSERT_EQ(charts[0].series.size(), 4u);
    EXPECT_EQ(charts[0].series[0].x, "'Skill Score  1'!$L$2:$L$3");
    EXPECT_EQ(charts[0].series[1].y, "'Skill Score  1'!$N$2:$N$3");
    // The skill score column's cell is the sheet's own SS.
    EXPECT_EQ(out->value(3, 14), out->value(4, 7));
    EXPECT_EQ(addOrFindSkillScorePicture(*out), std::optional<CellRef>(charts[0].topLeft));
    EXPECT_EQ(out->chartObjects().size(), 1u);
    EXPECT_FALSE(addOrFindSkillScorePicture(*data));
}

} // namespace
} // namespace vello
