// The ROC sheet's zROC and binormal curve: the cells that feed the two charts equal R's least-squares
// line (lm over the finite deviates) and maximum-likelihood curve, the charts plot those cells beside the
// ROC curve, and the Graphs menu's lookup finds the picture of an ROC sheet and refuses any other sheet.
#include "analyses/RocAnalysis.h"
#include "analyses/RocPicture.h"

#include "core/Chart.h"
#include "tests/analyses/OracleTable.h"
#include "tests/workbooks/ProgramFixture.h"

namespace vello {
namespace {

class RocPictureTest : public test::ProgramFixture {
protected:
    // Hanley and McNeil's 109 images: counts per rating 1..5 (oracles/roc-picture.R).
    std::shared_ptr<Worksheet> build() {
        std::vector<double> truth, rating;
        const int normal[] = {33, 6, 6, 11, 2}, abnormal[] = {3, 2, 2, 11, 33};
        for (int r = 1; r <= 5; ++r) {
            truth.insert(truth.end(), abnormal[r - 1], 1);
            rating.insert(rating.end(), abnormal[r - 1], r);
            truth.insert(truth.end(), normal[r - 1], 0);
            rating.insert(rating.end(), normal[r - 1], r);
        }
        writeColumn(*data, 1, "Truth", truth);
        writeColumn(*data, 2, "Rating", rating);
        RocAnalysis roc;
        roc.criterion = variable("Truth");
        roc.criterionThreshold = "0.5";
        roc.rating = variable("Rating");
        return roc.Build(book);
    }
};

TEST_F(RocPictureTest, CellsAreRsLineAndBinormalCurve) {
    std::shared_ptr<Worksheet> out = build();
    // The line is live and agrees to the last digits; the curve comes from the fit's fixed a and b, which
    // agree with R's optimum to about 1e-7.
    const int checked = test::compareWithOracle(*out, test::oracleFile("roc-picture-expected.csv"),
                                                [](int, int column) { return column < 46 ? 1e-12 : 1e-7; });
    EXPECT_EQ(checked, 106);
}

TEST_F(RocPictureTest, ChartsPlotThePictureCellsAndTheGraphsMenuFindsThem) {
    std::shared_ptr<Worksheet> out = build();
    const std::vector<Chart> charts = out->chartObjects();
    ASSERT_EQ(charts.size(), 3u);
    EXPECT_EQ(charts[0].title, "ROC Curve"); // first, as before
    EXPECT_EQ(charts[1].title, "zROC");
    EXPECT_EQ(charts[1].series[0].x, "'ROC  1'!$M$2:$M$7");
    EXPECT_EQ(charts[1].series[0].y, "'ROC  1'!$L$2:$L$7");
    EXPECT_EQ(charts[1].series[1].y, "'ROC  1'!$AR$2:$AR$3");
    EXPECT_EQ(charts[2].title, "Binormal ROC (Maximum Likelihood)");
    EXPECT_EQ(charts[2].series[1].y, "'ROC  1'!$AU$2:$AU$52");
    EXPECT_EQ(addOrFindRocPicture(*out), std::optional<CellRef>(charts[1].topLeft));
    EXPECT_EQ(out->chartObjects().size(), 3u); // found, not added again
    EXPECT_FALSE(addOrFindRocPicture(*data));
}

TEST_F(RocPictureTest, TheLineFollowsTheData) {
    std::shared_ptr<Worksheet> out = build();
    const double before = out->value(2, 44).asNumber();
    data->setValue(2, 2, CellValue::number(2)); // a signal trial rated 1 now rated 2
    EXPECT_NE(out->value(2, 44).asNumber(), before);
}

} // namespace
} // namespace vello
