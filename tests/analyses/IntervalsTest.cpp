// The intervals beside the one-observer sheets: the SDT sheet's standard errors and 95% intervals of d'
// and c (tests/analyses/oracles/sdt-intervals.R), the ROC sheet's DeLong and Az intervals
// (oracles/roc-intervals.R, pROC), the lens model's interval of ra by Fisher's z (oracles/lens-intervals.R).
#include "analyses/LensAnalysis.h"
#include "analyses/LensJudgesAnalysis.h"
#include "analyses/RocAnalysis.h"
#include "analyses/SdtAnalysis.h"

#include "tests/analyses/FormulaRecorder.h"
#include "tests/analyses/OracleTable.h"
#include "tests/workbooks/ProgramFixture.h"

#include <algorithm>
#include <cmath>

namespace vello {
namespace {

// Checks the interval blocks that the analyses place beside their main results against figures
// from R. Each test writes its own data into the fixture's sheet, fills in an analysis, builds it
// and reads cells at fixed positions. Small examples carry their expected values in the code,
// while larger ones read both data and expectations from csv files. Because rows and columns are
// written out here, moving a block in a sheet means changing these tests too.
class IntervalsTest : public test::ProgramFixture {};

TEST_F(IntervalsTest, SdtStandardErrorsFromTheBinomialVariances) {
    // Six cases lie above the criterion threshold 0.5 and six below. Ratings of at least 4 give 4
    // hits of 6 and 1 false alarm of 6, so d' is z(4/6) - z(1/6) = 1.398.
    writeColumn(*data, 2, "Crit", std::vector<double>{2, 0, 5, 1, 0, 0, 3, 0, 4, 0, 1, 0});
    writeColumn(*data, 3, "Rating", std::vector<double>{4, 2, 5, 3, 1, 3, 5, 2, 4, 1, 2, 4});
    SdtAnalysis sdt;
    sdt.criterion = variable("Crit");
    sdt.criterionThreshold = "0.5";
    sdt.judgment = variable("Rating");
    sdt.relation = ">=";
    sdt.judgmentThreshold = "4";
    test::FormulaRecorder recorded;
    std::shared_ptr<Worksheet> out = sdt.Build(book);
    // Rows 2 to 5 hold d', its standard error and its lower and upper limits; rows 6 to 9 hold the
    // same for c. Column 19 uses the plain rates. Column 20 uses the log-linear ones, here 4.5/7
    // and 1.5/7.
    const struct {
        int row, column;
        double value;
    } expected[] = {
        // From R (sdt-intervals.R): from the rates, then log-linear.
        {2, 19, 1.3981488653971588},  {3, 19, 0.80682178320733333}, {4, 19, -0.18319277163159753},
        {5, 19, 2.9794905024259153},  {6, 19, 0.268347133403122},   {7, 19, 0.40341089160366667},
        {8, 19, -0.52232368511125615}, {9, 19, 1.0590179519175003},  {2, 20, 1.1577449645439444},
        {3, 20, 0.77773283269300408}, {4, 20, -0.36658337712865885}, {5, 20, 2.6820733062165476},
        {6, 20, 0.21276612547140245}, {7, 20, 0.38886641634650204}, {8, 20, -0.54939804536489922},
        {9, 20, 0.974930296307704},
    };
    // The tolerance is relative to the expected value, which works because none of them is zero.
    for (const auto& e : expected)
        EXPECT_NEAR(number(*out, e.row, e.column), e.value, 1e-9 * std::fabs(e.value)) << e.row << "," << e.column;
    EXPECT_EQ(out->value(1, 18), CellValue::text("95% Intervals (binomial variances of the rates)"));
    // Each rate adds its binomial variance p(1-p)/n divided by the squared normal density at z(p).
    // For 4/6 and 1/6 with n = 6 that is about 0.280 + 0.371, whose root is 0.807.
    EXPECT_EQ(recorded.at("SDT  1", 3, 19),
              "=SQRT($L$2*(1-$L$2)/($O$7*NORMDIST(NORMSINV($L$2),0,1,FALSE)^2)+$L$3*(1-$L$3)/($O$8*NORMDIST(NORMSINV($L$3),"
              "0,1,FALSE)^2))");
    // Live: one more hit moves the interval.
    data->setValue(5, 3, CellValue::number(4));
    // Row 5 is the fourth case, with criterion 1 and rating 3. Raising the rating to 4 makes it a
    // hit, so the hit rate becomes 5/6 while the false alarm rate stays at 1/6.
    EXPECT_NEAR(number(*out, 2, 19), 2 * 0.96742156610170138, 1e-12); // z(5/6) - z(1/6), from R
}

TEST_F(IntervalsTest, RocAreaByHanleyMcNeilAndDeLongAndAzByTheFit) {
    const auto trials = test::readCsv(test::oracleFile("roc-intervals.csv"));
    std::vector<CellValue> cells = {CellValue::text("Abnormal"), CellValue::text("Rating")};
    for (const auto& t : trials) cells.insert(cells.end(), {CellValue::number(std::stod(t[0])), CellValue::number(std::stod(t[1]))});
    // One row more than there are trials, for the names.
    data->setValues({1, 1, static_cast<int>(trials.size()) + 1, 2}, cells);
    RocAnalysis roc;
    roc.criterion = variable("Abnormal");
    roc.rating = variable("Rating");
    ASSERT_FALSE(roc.Validate());
    std::shared_ptr<Worksheet> out = roc.Build(book);
    // The Az interval rests on the fit's standard error, which R's optimiser gives to about 1e-7.
    EXPECT_EQ(test::compareWithOracle(*out, test::oracleFile("roc-intervals-expected.csv"),
                                      [](int row, int) { return row == 28 ? 1e-7 : 1e-9; }),
              7);
    EXPECT_EQ(out->value(24, 14), CellValue::text("95% Intervals"));
    EXPECT_EQ(out->value(27, 14), CellValue::text("Area (Trapezoids), DeLong (fixed values)"));
}

TEST_F(IntervalsTest, LensAchievementByFishersZ) {
    writeColumn(*data, 1, "Ye", std::vector<double>{20, 27, 18, 35, 30, 25, 33, 14, 40, 28, 26, 22});
    writeColumn(*data, 2, "Ys", std::vector<double>{22, 24, 20, 30, 31, 24, 36, 15, 37, 31, 23, 25});
    writeColumn(*data, 3, "Speed", std::vector<double>{3, 5, 2, 8, 6, 4, 7, 1, 9, 5, 6, 3});
    writeColumn(*data, 4, "Size", std::vector<double>{2, 1, 4, 3, 5, 2, 6, 3, 4, 7, 1, 5});
    LensAnalysis lens;
    lens.criterion = variable("Ye");
    lens.judgment = variable("Ys");
    lens.cues = {variable("Speed"), variable("Size")};
    std::shared_ptr<Worksheet> model = lens.BuildModel(book);
    // Comes to 41, so the block's title is in row 43 and its five figures are in rows 44 to 48.
    const int r0 = 2 + 24 + 12 - 1 + 4; // k = 2 cues, n = 12 cases
    EXPECT_EQ(model->value(r0 + 2, 6), CellValue::text("ra, 95% CI (Fisher's z)"));
    // From R (lens-intervals.R; cor.test gives the same interval).
    const double expected[] = {12, 1.6114941047151934, 0.33333333333333331, 0.74346072176473932, 0.97866082304239344};
    // In order: n, Fisher's z of ra, its standard error and the two limits. The error is 1/sqrt(12
    // - 3) = 1/3, and the limits are tanh(1.6115 - 1.96/3) = 0.743 and tanh(1.6115 + 1.96/3) =
    // 0.979.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(number(*model, r0 + 3 + i, 7), expected[i], 1e-9 * expected[i]) << i;
}

TEST_F(IntervalsTest, ManyJudgesFisherZMeansAndTheTestOfG) {
    const auto rows = test::readCsv(test::oracleFile("lens-judges-intervals.csv"));
    // Values are copied by position, so these names must follow the column order of the csv file.
    const char* names[] = {"Crit", "Cue1", "Cue2", "J1", "J2", "J3", "J4", "J5"};
    std::vector<CellValue> cells;
    for (const char* n : names) cells.push_back(CellValue::text(n));
    for (const auto& r : rows)
        for (const std::string& v : r) cells.push_back(CellValue::number(std::stod(v)));
    data->setValues({1, 1, static_cast<int>(rows.size()) + 1, 8}, cells);
    LensJudgesAnalysis judges;
    judges.criterion = variable("Crit");
    for (const char* j : {"J1", "J2", "J3", "J4", "J5"}) judges.judgments.push_back(variable(j));
    judges.cues = {variable("Cue1"), variable("Cue2")};
    ASSERT_FALSE(judges.Validate());
    std::shared_ptr<Worksheet> out = judges.Build(book);
    // The block stands right of the table (two cues: its last column is L), from column N.
    const int label = 14;
    EXPECT_EQ(out->value(2, label), CellValue::text("Over judges (Fisher's z)"));
    // The order fixes the row looked up below: ra is expected in row 3, G in 4, Re in 5 and Rs in
    // 6.
    const std::vector<std::string> statistics = {"ra", "G", "Re", "Rs"};
    int checked = 0;
    for (const auto& e : test::readCsv(test::oracleFile("lens-judges-intervals-expected.csv"))) {
        const double expected = std::stod(e[2]);
        const int column = std::stoi(e[1]);
        const auto at = std::find(statistics.begin(), statistics.end(), e[0]);
        // The file mixes two layouts. A named statistic with column 2, say G, is read from row 4,
        // column 16; any other name with the number 2 is read from row 10, column 15.
        const int row = at != statistics.end() ? 3 + static_cast<int>(at - statistics.begin()) : 8 + column;
        const int col = at != statistics.end() ? label + column : label + 1;
        if (at != statistics.end()) {
            EXPECT_EQ(out->value(row, label), CellValue::text(e[0]));
        }
        // The small absolute part keeps the tolerance above zero when the expected value is zero
        // or close to it.
        EXPECT_NEAR(number(*out, row, col), expected, 1e-9 * std::fabs(expected) + 1e-14) << e[0] << " " << e[1];
        ++checked;
    }
    // Pins the number of figures compared, so a shortened oracle file fails instead of passing
    // with fewer checks.
    EXPECT_EQ(checked, 27);
}

} // namespace
} // namespace vello
