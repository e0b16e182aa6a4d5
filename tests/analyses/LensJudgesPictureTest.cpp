// The many-judges sheet's picture: the judges sorted by ra (ties in the table's order) equal R's order
// and values, the order follows a changed judgment, the charts plot G against Rs and the sorted ra, and
// the Graphs menu's lookup finds them and refuses any other sheet.
#include "analyses/LensJudgesAnalysis.h"
#include "analyses/LensJudgesPicture.h"

#include "core/Chart.h"
#include "tests/analyses/OracleTable.h"
#include "tests/workbooks/ProgramFixture.h"

namespace vello {
namespace {

// Right of the summary over judges (P to V), one column apart: ranks in X, places in Y, judges in Z, ra in AA.
constexpr int kRank = 24, kPlace = 25, kJudge = 26, kRa = 27;

class LensJudgesPictureTest : public test::ProgramFixture {
protected:
    std::shared_ptr<Worksheet> build() {
        writeColumn(*data, 1, "Ye", std::vector<double>{20, 27, 18, 35, 30, 25, 33, 14, 40, 28, 26, 22});
        writeColumn(*data, 2, "Speed", std::vector<double>{3, 5, 2, 8, 6, 4, 7, 1, 9, 5, 6, 3});
        writeColumn(*data, 3, "Size", std::vector<double>{2, 1, 4, 3, 5, 2, 6, 3, 4, 7, 1, 5});
        writeColumn(*data, 4, "Age", std::vector<double>{10, 12, 9, 15, 11, 13, 14, 8, 16, 12, 10, 11});
        const std::vector<double> j1 = {22, 24, 20, 30, 31, 24, 36, 15, 37, 31, 23, 25};
        writeColumn(*data, 5, "J1", j1);
        writeColumn(*data, 6, "J2", std::vector<double>{25, 30, 15, 28, 35, 20, 30, 18, 33, 25, 30, 20});
        writeColumn(*data, 7, "J3",
                    std::vector<CellValue>{CellValue::number(18),
                                           CellValue::number(26),
                                           CellValue::number(22),
                                           {},
                                           CellValue::number(27),
                                           CellValue::number(28),
                                           CellValue::number(31),
                                           CellValue::number(12),
                                           {},
                                           CellValue::number(30),
                                           CellValue::number(24),
                                           CellValue::number(19)});
        writeColumn(*data, 8, "J4", j1);
        LensJudgesAnalysis a;
        a.criterion = variable("Ye");
        for (const char* j : {"J1", "J2", "J3", "J4"}) a.judgments.push_back(variable(j));
        for (const char* c : {"Speed", "Size", "Age"}) a.cues.push_back(variable(c));
        return a.Build(book);
    }
};

TEST_F(LensJudgesPictureTest, JudgesSortedByRaAsRSortsThem) {
    std::shared_ptr<Worksheet> out = build();
    EXPECT_EQ(out->value(2, kRank), CellValue::text("Rank of ra"));
    const auto expected = test::readCsv(test::oracleFile("lens-judges-picture-expected.csv"));
    ASSERT_EQ(expected.size(), 4u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const int row = 3 + static_cast<int>(i);
        SCOPED_TRACE(row);
        EXPECT_EQ(out->value(row, kPlace), CellValue::number(std::stod(expected[i][0])));
        EXPECT_EQ(out->value(row, kJudge), CellValue::text(expected[i][1]));
        ASSERT_TRUE(out->value(row, kRa).isNumber());
        EXPECT_NEAR(out->value(row, kRa).asNumber(), std::stod(expected[i][2]), 1e-12);
    }
    // J2 judging as J1 does ties J1 and J4 and, above J4 in the table, moves from the last place to the second.
    const std::vector<double> j1 = {22, 24, 20, 30, 31, 24, 36, 15, 37, 31, 23, 25};
    for (int r = 0; r < 12; ++r) data->setValue(2 + r, 6, CellValue::number(j1[r]));
    const char* order[] = {"J1", "J2", "J4", "J3"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out->value(3 + i, kJudge), CellValue::text(order[i])) << i;
}

TEST_F(LensJudgesPictureTest, ChartsPlotGAgainstRsAndTheSortedRa) {
    std::shared_ptr<Worksheet> out = build();
    const std::vector<Chart> charts = out->chartObjects();
    ASSERT_EQ(charts.size(), 2u);
    const std::string q = "'Lens Model Judges  1'!";
    EXPECT_EQ(charts[0].type, ChartType::Scatter);
    EXPECT_EQ(charts[0].series[0].x, q + "$F$3:$F$6");
    EXPECT_EQ(charts[0].series[0].y, q + "$D$3:$D$6");
    EXPECT_EQ(charts[1].type, ChartType::Column);
    EXPECT_EQ(charts[1].series[0].x, q + "$Z$3:$Z$6");
    EXPECT_EQ(charts[1].series[0].y, q + "$AA$3:$AA$6");
    EXPECT_EQ(addOrFindLensJudgesPicture(*out), std::optional<CellRef>(charts[0].topLeft));
    EXPECT_EQ(out->chartObjects().size(), 2u);
    EXPECT_FALSE(addOrFindLensJudgesPicture(*data));
}

} // namespace
} // namespace vello
