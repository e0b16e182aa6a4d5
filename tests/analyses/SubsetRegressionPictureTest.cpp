// The subset regression sheet's best models: for each number of cues the greatest R² and adjusted R² of
// both responses equal R's (lm over every subset), the chart draws them over the number of cues, and the
// Graphs menu's lookup finds it and refuses any other sheet.
#include "analyses/LensAnalysis.h"
#include "analyses/SubsetRegressionPicture.h"

#include "core/Chart.h"
#include "tests/analyses/OracleTable.h"
#include "tests/workbooks/ProgramFixture.h"

namespace vello {
namespace {

// Turns one fixed study of twenty trials and four cues into a regression sheet, then checks its
// cells, its chart and the lookup of that chart. A test calls build() itself, which fills six data
// columns before it looks the variables up by heading. Four cues give 15 subsets with at least one
// cue, and the picture keeps the best of them for 1, 2, 3 and 4 cues in rows 2 to 5.
class SubsetRegressionPictureTest : public test::ProgramFixture {
protected:
    std::shared_ptr<Worksheet> build() {
        // R's expected values belong to exactly these numbers; changing one of them calls for a
        // new expected file.
        writeColumn(*data, 1, "Criterion",
                    {21, 30, 17, 38, 26, 19, 35, 29, 12, 31, 25, 18, 40, 22, 28, 15, 36, 24, 33, 16});
        writeColumn(*data, 2, "Judgment",
                    {20, 28, 19, 35, 27, 21, 33, 27, 14, 29, 24, 20, 37, 23, 27, 17, 34, 25, 30, 18});
        writeColumn(*data, 3, "A", {4, 7, 2, 9, 5, 3, 8, 6, 1, 7, 5, 2, 9, 4, 6, 3, 8, 5, 7, 2});
        writeColumn(*data, 4, "B", {1, 3, 5, 2, 4, 6, 2, 5, 3, 1, 4, 6, 2, 3, 5, 1, 4, 2, 6, 3});
        writeColumn(*data, 5, "C", {12, 15, 11, 18, 14, 10, 17, 16, 9, 13, 15, 11, 19, 12, 14, 10, 18, 13, 16, 11});
        writeColumn(*data, 6, "D", {0.5, 1.2, 0.3, 2.1, 0.9, 0.4, 1.8, 1.1, 0.2, 1.5,
                                    0.7, 0.6, 2.0, 0.8, 1.3, 0.1, 1.9, 1.0, 1.4, 0.3});
        LensAnalysis lens;
        lens.criterion = variable("Criterion");
        lens.judgment = variable("Judgment");
        lens.cues = {variable("A"), variable("B"), variable("C"), variable("D")};
        return lens.BuildSubsetRegression(book);
    }
};

TEST_F(SubsetRegressionPictureTest, CellsAreRsBestModelsPerNumberOfCues) {
    std::shared_ptr<Worksheet> out = build();
    // One tolerance for every cell. The count of 16 is four numbers of cues times four measures,
    // and it fails if the expected file loses a row.
    EXPECT_EQ(test::compareWithOracle(*out, test::oracleFile("subset-regression-picture-expected.csv"),
                                      [](int, int) { return 1e-12; }),
              16);
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(out->value(1 + j, 10), CellValue::number(j));
    EXPECT_EQ(out->value(1, 11), CellValue::text("Best R\xC2\xB2 Criterion"));
    EXPECT_EQ(out->value(1, 14), CellValue::text("Best Adj R\xC2\xB2 Judgment"));
}

TEST_F(SubsetRegressionPictureTest, ChartDrawsTheBestModelsAndTheGraphsMenuFindsIt) {
    std::shared_ptr<Worksheet> out = build();
    const std::vector<Chart> charts = out->chartObjects();
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0].type, ChartType::Line);
    ASSERT_EQ(charts[0].series.size(), 4u);
    EXPECT_EQ(charts[0].series[0].x, "'Regression  1'!$J$2:$J$5");
    // Column N is column 14, whose heading is checked in the test above, and rows 2 to 5 are the
    // four numbers of cues.
    EXPECT_EQ(charts[0].series[3].y, "'Regression  1'!$N$2:$N$5");
    EXPECT_EQ(charts[0].series[3].name, "Adj R\xC2\xB2 Judgment");
    EXPECT_EQ(addOrFindSubsetRegressionPicture(*out), std::optional<CellRef>(charts[0].topLeft));
    // Still one chart, so the lookup returned the existing one instead of adding another.
    EXPECT_EQ(out->chartObjects().size(), 1u);
    EXPECT_FALSE(addOrFindSubsetRegressionPicture(*data));
}

} // namespace
} // namespace vello
