// The ROC analysis of many participants: the sheet against R and pROC
// (tests/analyses/oracles/participants-roc.R), a changed rating followed live, the refusals.
#include "analyses/RocAnalysis.h"

#include "tests/analyses/OracleTable.h"
#include "tests/workbooks/ProgramFixture.h"

#include <cmath>

namespace vello {
namespace {

// Checks the ROC sheet for many participants by building it from a trial table read from CSV, one
// row per trial with participant, criterion and rating. SetUp writes that table to the data sheet,
// choices() binds its three columns by header, and each test then validates or builds from those
// choices. Built sheets stay linked to the data sheet, so a test can change a rating after Build
// and read the new area from the same sheet.
class RocParticipantsTest : public test::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        const auto trials = test::readCsv(test::oracleFile("participants-roc.csv"));
        std::vector<CellValue> cells = {CellValue::text("Participant"), CellValue::text("Old"),
                                        CellValue::text("Confidence")};
        // The cells form one flat list in row order, three per trial after the three headers, so
        // its length must match the block of rows + 1 by 3 written below.
        for (const auto& t : trials)
            cells.insert(cells.end(), {CellValue::text(t[0]), CellValue::number(std::stod(t[1])),
                                       CellValue::number(std::stod(t[2]))});
        rows = static_cast<int>(trials.size());
        data->setValues({1, 1, rows + 1, 3}, cells);
    }
    RocAnalysis choices() {
        RocAnalysis roc;
        roc.criterion = variable("Old");
        roc.criterionThreshold = "0.5";
        roc.rating = variable("Confidence");
        roc.participant = variable("Participant");
        return roc;
    }
    // Counts the trials without the header, so the data fills sheet rows 2 to rows + 1.
    int rows = 0;
};

TEST_F(RocParticipantsTest, EveryFigureAgreesWithR) {
    RocAnalysis roc = choices();
    ASSERT_FALSE(roc.Validate());
    std::shared_ptr<Worksheet> out = roc.Build(book);
    EXPECT_EQ(out->name(), "ROC Participants  1");
    // Az, a and b come from an iterative fit: R's optimiser agrees with VELLO's to about 1e-8.
    const int checked = test::compareWithOracle(*out, test::oracleFile("participants-roc-expected.csv"),
                                                [](int, int column) { return column >= 6 && column <= 8 ? 1e-7 : 1e-9; });
    // Guards against a comparison that passes because it looked at hardly any cells.
    EXPECT_GT(checked, 100);
    EXPECT_EQ(out->value(1, 5), CellValue::text("Area (trapezoid)"));
    // The search stops at row 14 even when R12 is absent, so a missing participant fails the check
    // below instead of looping on.
    int r12 = 2;
    while (r12 < 14 && out->value(r12, 1) != CellValue::text("R12")) ++r12;
    EXPECT_EQ(out->value(r12, 6), CellValue::text("no fit: no noise trials"));
}

TEST_F(RocParticipantsTest, TheAreaFollowsAChangedRating) {
    std::shared_ptr<Worksheet> out = choices().Build(book);
    const std::string first = data->value(2, 1).asText();
    int row = 2;
    while (out->value(row, 1).asText() != first) ++row;
    // The first data row's trial rated most confidently the other way moves the participant's area.
    const double before = number(*out, row, 5);
    // An old trial gets the lowest rating, 1, and a new one the highest, 6. Either way signal and
    // noise overlap more, so the trapezoid area must fall strictly.
    const bool old = data->value(2, 2).asNumber() > 0.5;
    data->setValue(2, 3, CellValue::number(old ? 1 : 6));
    EXPECT_LT(number(*out, row, 5), before);
}

TEST_F(RocParticipantsTest, LowerRatingsMeaningSignalMirrorTheSheet) {
    // The ratings turned round (7 - rating) with lower ratings meaning signal give every area and fit again.
    std::shared_ptr<Worksheet> higher = choices().Build(book);
    std::vector<CellValue> mirrored;
    // 7 - rating maps 1 to 6 and 6 to 1, so the order of the ratings is reversed while their
    // spacing is kept.
    for (int r = 2; r <= rows + 1; ++r) mirrored.push_back(CellValue::number(7 - data->value(r, 3).asNumber()));
    writeColumn(*data, 4, "Mirrored", mirrored);
    RocAnalysis roc = choices();
    roc.rating = variable("Mirrored");
    roc.lowerMeansSignal = true;
    std::shared_ptr<Worksheet> lower = roc.Build(book);
    EXPECT_EQ(lower->value(1, 16), CellValue::text("Hits, Rating <= 1"));
    for (int r = 2; r <= 13; ++r)
        for (int c = 2; c <= 11; ++c) {
            // Areas and fits may differ by rounding, but a cell holding text or nothing on either
            // sheet must match exactly.
            const CellValue a = higher->value(r, c), b = lower->value(r, c);
            if (a.isNumber() && b.isNumber()) {
                EXPECT_NEAR(a.asNumber(), b.asNumber(), 1e-9) << r << "," << c;
            } else {
                EXPECT_EQ(a, b) << r << "," << c;
            }
        }
}

TEST_F(RocParticipantsTest, RefusesWithoutAnyParticipantOfBothKinds) {
    // With the criterion at 0 throughout, nobody has a signal trial left.
    for (int r = 2; r <= rows + 1; ++r) data->setValue(r, 2, CellValue::number(0));
    std::optional<Message> m = choices().Validate();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, "No participant has both signal and noise trials, so there is no ROC to draw.");
    // Two IDs under the header fill E2 and E3, so the first trial without one is at E4. The
    // criterion is still all 0 here, which shows that unequal lengths are reported before the lack
    // of both kinds of trial.
    writeColumn(*data, 5, "Few", std::vector<double>{1, 2});
    RocAnalysis roc = choices();
    roc.participant = variable("Few");
    m = roc.Validate();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, "The Participant variable Few has 2 values and the Criterion variable Old " + std::to_string(rows) +
                           ": the first trial without an ID is at 'Data'!E4.");
}

} // namespace
} // namespace vello
