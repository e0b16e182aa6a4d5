// The fuzzy SDT sheet's outcomes: the fuzzy sums, the crisp counts with both memberships cut at 0.5
// (a membership of exactly 0.5 is below the cut), and both analyses' rates and d' equal R's; the chart
// plots the sums beside the counts; the Graphs menu's lookup finds it and refuses any other sheet.
#include "analyses/FuzzySdtAnalysis.h"
#include "analyses/FuzzySdtPicture.h"

#include "core/Chart.h"
#include "tests/analyses/OracleTable.h"
#include "tests/workbooks/ProgramFixture.h"

namespace vello {
namespace {

class FuzzySdtPictureTest : public test::ProgramFixture {
protected:
    std::shared_ptr<Worksheet> build() {
        writeColumn(
            *data, 1, "S",
            std::vector<double>{0.9, 0.1, 0.8, 0.3, 0.0, 1.0, 0.6, 0.2, 0.7, 0.4, 0.95, 0.05, 0.5, 0.55, 0.5, 0.65});
        writeColumn(
            *data, 2, "R",
            std::vector<double>{0.8, 0.3, 0.6, 0.2, 0.1, 0.9, 0.7, 0.1, 0.4, 0.5, 1.0, 0.0, 0.6, 0.5, 0.3, 0.45});
        FuzzySdtAnalysis fuzzy;
        fuzzy.s = variable("S");
        fuzzy.r = variable("R");
        return fuzzy.Build(book);
    }
};

TEST_F(FuzzySdtPictureTest, CellsAreRsSumsCountsAndRates) {
    std::shared_ptr<Worksheet> out = build();
    EXPECT_EQ(test::compareWithOracle(*out, test::oracleFile("fuzzy-sdt-picture-expected.csv"),
                                      [](int, int) { return 1e-12; }),
              14);
}

TEST_F(FuzzySdtPictureTest, ChartPlotsSumsBesideCountsAndTheGraphsMenuFindsIt) {
    std::shared_ptr<Worksheet> out = build();
    const std::vector<Chart> charts = out->chartObjects();
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0].type, ChartType::Column);
    EXPECT_FALSE(charts[0].stacked);
    ASSERT_EQ(charts[0].series.size(), 2u);
    EXPECT_EQ(charts[0].series[0].x, "'Fuzzy SDT  1'!$J$2:$J$5");
    EXPECT_EQ(charts[0].series[0].y, "'Fuzzy SDT  1'!$K$2:$K$5");
    EXPECT_EQ(charts[0].series[1].y, "'Fuzzy SDT  1'!$L$2:$L$5");
    EXPECT_EQ(addOrFindFuzzySdtPicture(*out), std::optional<CellRef>(charts[0].topLeft));
    EXPECT_EQ(out->chartObjects().size(), 1u);
    EXPECT_FALSE(addOrFindFuzzySdtPicture(*data));
    // The sums follow the data: a hit membership of 0.8 becomes 0.9.
    const double hits = out->value(2, 11).asNumber();
    data->setValue(2, 2, CellValue::number(0.9));
    EXPECT_NEAR(out->value(2, 11).asNumber(), hits + 0.1, 1e-12);
}

} // namespace
} // namespace vello
