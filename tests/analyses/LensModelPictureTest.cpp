// The lens model sheet's picture: the criterion and judgment values beside the residual output and the
// two models' cue weights equal R's data and lm coefficients; the four charts plot them (achievement,
// the judgment and the criterion model, the weights as columns); the Graphs menu's lookup finds them and
// refuses any other sheet.
#include "analyses/LensAnalysis.h"
#include "analyses/LensModelPicture.h"

#include "core/Chart.h"
#include "tests/analyses/OracleTable.h"
#include "tests/workbooks/ProgramFixture.h"

namespace vello {
namespace {

class LensModelPictureTest : public test::ProgramFixture {
protected:
    std::shared_ptr<Worksheet> build() {
        writeColumn(*data, 1, "Ye", std::vector<double>{20, 27, 18, 35, 30, 25, 33, 14, 40, 28, 26, 22});
        writeColumn(*data, 2, "Ys", std::vector<double>{22, 24, 20, 30, 31, 24, 36, 15, 37, 31, 23, 25});
        writeColumn(*data, 3, "Speed", std::vector<double>{3, 5, 2, 8, 6, 4, 7, 1, 9, 5, 6, 3});
        writeColumn(*data, 4, "Size", std::vector<double>{2, 1, 4, 3, 5, 2, 6, 3, 4, 7, 1, 5});
        writeColumn(*data, 5, "Age", std::vector<double>{10, 12, 9, 15, 11, 13, 14, 8, 16, 12, 10, 11});
        LensAnalysis lens;
        lens.criterion = variable("Ye");
        lens.judgment = variable("Ys");
        lens.cues = {variable("Speed"), variable("Size"), variable("Age")};
        return lens.BuildModel(book);
    }
};

TEST_F(LensModelPictureTest, CellsAreRsValuesAndCoefficients) {
    std::shared_ptr<Worksheet> out = build();
    // The values are predictions plus residuals (to the last digits); the weights are the regression
    // report's coefficients, which agree with lm to about 1e-12 of their size.
    EXPECT_EQ(test::compareWithOracle(*out, test::oracleFile("lens-model-picture-expected.csv"),
                                      [](int, int) { return 1e-12; }),
              30);
    const char* cues[] = {"Speed", "Size", "Age"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out->value(2 + i, 24), CellValue::text(cues[i]));
}

TEST_F(LensModelPictureTest, ChartsPlotTheModelsAndTheGraphsMenuFindsThem) {
    std::shared_ptr<Worksheet> out = build();
    const std::vector<Chart> charts = out->chartObjects();
    ASSERT_EQ(charts.size(), 4u);
    const std::string q = "'Lens Model  1'!";
    EXPECT_EQ(charts[0].title, "Achievement (ra)");
    EXPECT_EQ(charts[0].series[0].x, q + "$S$27:$S$38");
    EXPECT_EQ(charts[0].series[0].y, q + "$T$27:$T$38");
    EXPECT_EQ(charts[1].title, "Judgment Model (Rs)");
    EXPECT_EQ(charts[1].series[0].x, q + "$B$27:$B$38");
    EXPECT_EQ(charts[2].title, "Criterion Model (Re)");
    EXPECT_EQ(charts[2].series[0].x, q + "$J$27:$J$38");
    EXPECT_EQ(charts[3].type, ChartType::Column);
    ASSERT_EQ(charts[3].series.size(), 2u);
    EXPECT_EQ(charts[3].series[0].x, q + "$X$2:$X$4");
    EXPECT_EQ(charts[3].series[1].y, q + "$Z$2:$Z$4");
    EXPECT_EQ(addOrFindLensModelPicture(*out), std::optional<CellRef>(charts[0].topLeft));
    EXPECT_EQ(out->chartObjects().size(), 4u);
    EXPECT_FALSE(addOrFindLensModelPicture(*data));
}

} // namespace
} // namespace vello
