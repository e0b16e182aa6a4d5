// The fuzzy SDT analysis of many participants: the sheet against R
// (tests/analyses/oracles/participants-fuzzy.R) and the refusals.
#include "analyses/FuzzySdtAnalysis.h"

#include "tests/analyses/OracleTable.h"
#include "tests/workbooks/ProgramFixture.h"

namespace vello {
namespace {

// Checks the fuzzy signal detection sheet when the cases belong to several participants. SetUp
// loads the trials from a csv file into three columns and keeps their number in rows, which the
// tests need for messages and loops. One test compares the built sheet with R's figures and then
// edits a trial; the other alters the data until Validate refuses.
class FuzzySdtParticipantsTest : public test::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        const auto trials = test::readCsv(test::oracleFile("participants-fuzzy.csv"));
        // A flat list in row order, three cells to a row with the names first, so the target area
        // is rows + 1 high.
        std::vector<CellValue> cells = {CellValue::text("Participant"), CellValue::text("S"), CellValue::text("R")};
        for (const auto& t : trials)
            cells.insert(cells.end(), {CellValue::text(t[0]), CellValue::number(std::stod(t[1])),
                                       CellValue::number(std::stod(t[2]))});
        rows = static_cast<int>(trials.size());
        data->setValues({1, 1, rows + 1, 3}, cells);
    }
    FuzzySdtAnalysis choices() {
        FuzzySdtAnalysis fuzzy;
        fuzzy.s = variable("S");
        fuzzy.r = variable("R");
        fuzzy.participant = variable("Participant");
        return fuzzy;
    }
    int rows = 0;
};

TEST_F(FuzzySdtParticipantsTest, EveryFigureAgreesWithR) {
    FuzzySdtAnalysis fuzzy = choices();
    ASSERT_FALSE(fuzzy.Validate());
    std::shared_ptr<Worksheet> out = fuzzy.Build(book);
    EXPECT_EQ(out->name(), "Fuzzy SDT Participants  1");
    // The lower bound keeps an empty or cut-off oracle file from passing unnoticed.
    EXPECT_GT(test::compareWithOracle(*out, test::oracleFile("participants-fuzzy-expected.csv")), 200);
    // A changed response membership is followed.
    const double hits = number(*out, 2, 5);
    // Read before the edit, because the expected drop is the old hit membership min(s, r); with R
    // at 0 that trial contributes nothing.
    const double s = data->value(2, 2).asNumber(), r = data->value(2, 3).asNumber();
    data->setValue(2, 3, CellValue::number(0));
    EXPECT_NEAR(number(*out, 2, 5), hits - std::min(s, r), 1e-12);
}

TEST_F(FuzzySdtParticipantsTest, Refusals) {
    writeColumn(*data, 5, "Few", std::vector<double>{0.5, 0.25});
    FuzzySdtAnalysis fuzzy = choices();
    fuzzy.r = variable("Few");
    std::optional<Message> m = fuzzy.Validate();
    ASSERT_TRUE(m);
    // Two memberships of different lengths pair nothing up, with or without participants.
    EXPECT_EQ(m->text, "The R membership variable Few has 2 observations and the S membership variable S has " +
                           std::to_string(rows) + "; every case needs both.");
    // With S at 1 everywhere, the noise membership 1 - S sums to 0 for each participant, so none
    // has a false alarm rate.
    for (int row = 2; row <= rows + 1; ++row) data->setValue(row, 2, CellValue::number(1));
    m = choices().Validate();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, "No participant has both signal and noise membership, so there are no rates to sum up.");
}

} // namespace
} // namespace vello
