// The descriptive statistics sheet's picture: the quartiles, the Freedman-Diaconis bins and their counts,
// and the box plot's segments and whiskers equal R's (quantile type 7, nclass.FD) for variables of
// either sign; the stacked segments reach the quartiles; the charts plot the cells; the counts follow
// the data; the Graphs menu's lookup finds the box plot and refuses any other sheet.
#include "analyses/DescriptivePicture.h"
#include "analyses/DescriptiveStatisticsAnalysis.h"

#include "core/Chart.h"
#include "tests/analyses/OracleTable.h"
#include "tests/workbooks/ProgramFixture.h"

namespace vello {
namespace {

class DescriptivePictureTest : public test::ProgramFixture {
protected:
    std::shared_ptr<Worksheet> build() {
        writeColumn(*data, 1, "Alpha", std::vector<double>{2, 4, 4, 5, 7, 9, 3, 6, 8, 1});
        writeColumn(*data, 2, "Beta",
                    std::vector<double>{10, 12, 9, 15, 11, 13, 14, 8, 16, 12, 10, 11, 17, 9, 13, 12, 14, 10, 15, 11});
        writeColumn(*data, 3, "Gamma",
                    std::vector<double>{0.5, 1.5, 2.5, 0.5, 3.5, 1.0, 2.0, 2.5, 3.0, 1.5, 0.5, 2.5, 1.0, 3.5, 2.0});
        writeColumn(*data, 4, "Delta",
                    std::vector<double>{-3.2, -1.5, 0.4, -0.8, 2.1, -2.6, 1.3, -0.2, -4.1, 0.9, -1.1, 3.0});
        DescriptiveStatisticsAnalysis d;
        d.variables = {variable("Alpha"), variable("Beta"), variable("Gamma"), variable("Delta")};
        return d.Build(book);
    }
};

TEST_F(DescriptivePictureTest, CellsAreRsQuartilesBinsAndBoxes) {
    std::shared_ptr<Worksheet> out = build();
    EXPECT_EQ(test::compareWithOracle(*out, test::oracleFile("descriptive-picture-expected.csv"),
                                      [](int, int) { return 1e-12; }),
              118);
    // The report's median is the picture's.
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(out->value(5, 2 * j), out->value(18, 2 * j)) << j;
}

TEST_F(DescriptivePictureTest, ChartsPlotTheCellsAndTheCountsFollowTheData) {
    std::shared_ptr<Worksheet> out = build();
    const std::vector<Chart> charts = out->chartObjects();
    ASSERT_EQ(charts.size(), 5u); // the box plot, then one histogram per variable
    EXPECT_EQ(charts[0].title, "Box Plot");
    EXPECT_TRUE(charts[0].stacked);
    ASSERT_EQ(charts[0].series.size(), 6u);
    EXPECT_EQ(charts[0].series[0].x, "'DescriptiveStatistics 1'!$J$2:$J$5");
    EXPECT_EQ(charts[0].series[4].errorBars->plus, "'DescriptiveStatistics 1'!$V$2:$V$5");
    EXPECT_EQ(charts[1].title, "Histogram of Alpha");
    EXPECT_EQ(charts[1].series[0].y, "'DescriptiveStatistics 1'!$B$26:$B$28");
    EXPECT_EQ(charts[4].series[0].x, "'DescriptiveStatistics 1'!$G$26:$G$28");
    EXPECT_EQ(addOrFindDescriptivePicture(*out), std::optional<CellRef>(charts[0].topLeft));
    EXPECT_EQ(out->chartObjects().size(), 5u);
    EXPECT_FALSE(addOrFindDescriptivePicture(*data));
    // Alpha's bins are [1, 11/3], (11/3, 19/3], (19/3, 9]; a 4 that becomes 8 moves from the middle one to
    // the last.
    EXPECT_EQ(out->value(27, 2), CellValue::number(4));
    EXPECT_EQ(out->value(28, 2), CellValue::number(3));
    data->setValue(3, 1, CellValue::number(8));
    EXPECT_EQ(out->value(27, 2), CellValue::number(3));
    EXPECT_EQ(out->value(28, 2), CellValue::number(4));
}

// Values far out make the rule ask for countless bins (7e304 for one outlier of 1e305): the histogram
// draws at most 100, and every value is still counted.
TEST_F(DescriptivePictureTest, AFarOutlierDrawsAtMostAHundredBins) {
    writeColumn(*data, 1, "Far", std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 1e305});
    DescriptiveStatisticsAnalysis d;
    d.variables = {variable("Far")};
    std::shared_ptr<Worksheet> out = d.Build(book);
    ASSERT_TRUE(out);
    double drawn = 0, counted = 0;
    for (int r = 1; r <= 60; ++r)
        if (out->value(r, 1) == CellValue::text("Bins Drawn")) drawn = out->value(r, 2).asNumber();
    EXPECT_EQ(drawn, 100);
    for (int r = 1; r <= 300; ++r)
        if (out->value(r, 1).isNumber() && r > 20 && out->value(r, 2).isNumber()) counted += out->value(r, 2).asNumber();
    EXPECT_EQ(counted, 9);
}

} // namespace
} // namespace vello
