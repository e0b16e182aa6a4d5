// The SDT sheet's picture: the cells that feed its two charts equal R's densities, areas and curve for
// the sheet's own d' and criterion, and the charts plot those cells. The Graphs menu's lookup finds the
// picture of an SDT sheet and refuses any other sheet.
#include "analyses/SdtAnalysis.h"
#include "analyses/SdtPicture.h"

#include "core/Chart.h"
#include "tests/workbooks/ProgramFixture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vello {
namespace {

// R's values (oracles/sdt-picture.R) by column: z, noise, signal, hits, false alarms, bar, ROC rates.
std::vector<std::vector<std::optional<double>>> expectedColumns() {
    std::ifstream in(std::string(VELLO_ORACLES_DIR) + "/sdt-picture-expected.csv");
    std::vector<std::vector<std::optional<double>>> columns(8);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        std::string field;
        for (auto& column : columns) {
            std::getline(fields, field, ',');
            const auto first = field.find_first_not_of(' ');
            if (first == std::string::npos || field.compare(first, 2, "NA") == 0) column.push_back(std::nullopt);
            else column.push_back(std::strtod(field.c_str() + first, nullptr));
        }
    }
    return columns;
}

class SdtPictureTest : public test::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // 6 signal trials (criterion above 0.5) with 5 hits, 6 noise trials with 2 false alarms.
        writeColumn(*data, 2, "Crit", std::vector<double>{2, 0, 5, 1, 0, 0, 3, 0, 4, 0, 1, 0});
        writeColumn(*data, 3, "Rating", std::vector<double>{4, 2, 5, 3, 1, 3, 5, 2, 4, 1, 2, 4});
    }
    std::shared_ptr<Worksheet> build() {
        SdtAnalysis sdt;
        sdt.criterion = variable("Crit");
        sdt.criterionThreshold = "0.5";
        sdt.judgment = variable("Rating");
        sdt.relation = ">=";
        sdt.judgmentThreshold = "3";
        return sdt.Build(book);
    }
};

TEST_F(SdtPictureTest, CellsAreRsDensitiesAreasAndCurve) {
    std::shared_ptr<Worksheet> out = build();
    const auto expected = expectedColumns();
    ASSERT_EQ(expected[0].size(), 121u);
    const int columns[] = {22, 23, 24, 25, 26, 27, 29, 30};
    for (int c = 0; c < 8; ++c)
        for (size_t k = 0; k < expected[c].size(); ++k) {
            const int row = 2 + static_cast<int>(k);
            const CellValue v = out->value(row, columns[c]);
            SCOPED_TRACE(cellAddress(row, columns[c], false));
            if (!expected[c][k]) {
                // The bar stands at one grid point; the ROC curve has 51 points.
                EXPECT_TRUE(c == 5 ? v == CellValue::error(ErrorCode::NA) : v.isEmpty()) << v.toDisplayText();
                continue;
            }
            ASSERT_TRUE(v.isNumber()) << v.toDisplayText();
            EXPECT_NEAR(v.asNumber(), *expected[c][k], 1e-12 * std::max(1e-300, std::fabs(*expected[c][k])));
        }
}

TEST_F(SdtPictureTest, ChartsPlotThePictureCellsAndTheGraphsMenuFindsThem) {
    std::shared_ptr<Worksheet> out = build();
    const std::vector<Chart> charts = out->chartObjects();
    ASSERT_EQ(charts.size(), 2u);
    EXPECT_EQ(charts[0].title, "Signal Detection Model");
    EXPECT_EQ(charts[0].type, ChartType::Area);
    ASSERT_EQ(charts[0].series.size(), 5u);
    EXPECT_EQ(charts[0].series[1].name, "Hits");
    EXPECT_EQ(charts[0].series[1].y, "'SDT  1'!$Y$2:$Y$122");
    EXPECT_EQ(charts[0].series[4].kind, ChartType::Column);
    EXPECT_EQ(charts[1].title, "ROC of the Observed d'");
    EXPECT_EQ(charts[1].series[2].x, "'SDT  1'!$L$3");
    EXPECT_EQ(addOrFindSdtPicture(*out), std::optional<CellRef>(charts[0].topLeft));
    EXPECT_EQ(out->chartObjects().size(), 2u); // found, not added again
    EXPECT_FALSE(addOrFindSdtPicture(*data));
}

} // namespace
} // namespace vello
