// The SDT analysis of many participants: the sheet against R (tests/analyses/oracles/participants.R),
// the live counts after a changed judgment, the composed formulas, and the refusals of the ID variables.
#include "analyses/SdtAnalysis.h"
#include "analyses/SdtParticipants.h"

#include "core/Range.h"
#include "tests/analyses/FormulaRecorder.h"
#include "tests/analyses/OracleTable.h"
#include "tests/workbooks/ProgramFixture.h"

#include <cmath>

namespace vello {
namespace {

// Loads one table of trials and builds or refuses SDT sheets with one row per participant. SetUp
// writes the trials to columns A to D of the data sheet, choices() describes an analysis of those
// columns by heading, and a test then asks Validate for a message or Build for the sheet. Tests
// that need other IDs or conditions write them to columns from F on and point the choices there.
// The trial count taken in SetUp fixes the last data row, rows + 1, in the expected formulas and
// messages.
class SdtParticipantsTest : public test::ProgramFixture {
protected:
    void SetUp() override {
        // The base class goes first, because the data sheet is written to below.
        ProgramFixture::SetUp();
        const auto trials = test::readCsv(test::oracleFile("participants-sdt.csv"));
        // Four cells per trial, row by row, to match the four-column area they are written to: the
        // second trial takes cells 4 to 7 and lands in sheet row 3.
        std::vector<CellValue> cells;
        for (const auto& t : trials)
            cells.insert(cells.end(), {CellValue::text(t[0]), CellValue::text(t[1]), CellValue::number(std::stod(t[2])),
                                       CellValue::number(std::stod(t[3]))});
        const char* names[] = {"Participant", "Condition", "Crit", "Rating"};
        // Sheet columns count from 1 and the headings take row 1, so trial k, counted from 0,
        // stands in row k + 2. The variables are looked up by these headings.
        for (int c = 0; c < 4; ++c) data->setValue(1, c + 1, CellValue::text(names[c]));
        rows = static_cast<int>(trials.size());
        data->setValues({2, 1, rows + 1, 4}, cells);
    }
    // A trial is a signal when Crit is above 0.5 and a YES when Rating is at least 4, so a 5
    // counts as YES and a 3 as NO. The caller gets its own copy and may change it freely.
    SdtAnalysis choices(bool withCondition = true) {
        SdtAnalysis sdt;
        sdt.criterion = variable("Crit");
        sdt.criterionThreshold = "0.5";
        sdt.judgment = variable("Rating");
        sdt.relation = ">=";
        sdt.judgmentThreshold = "4";
        sdt.participant = variable("Participant");
        if (withCondition) sdt.condition = variable("Condition");
        return sdt;
    }
    // The number of trials, not the last row, which is one greater because of the headings.
    int rows = 0;
};

TEST_F(SdtParticipantsTest, EveryFigureAgreesWithR) {
    SdtAnalysis sdt = choices();
    // Validate returns a message when it refuses, so an empty result means the choices are
    // accepted.
    ASSERT_FALSE(sdt.Validate());
    std::shared_ptr<Worksheet> out = sdt.Build(book);
    EXPECT_EQ(out->name(), "SDT Participants  1");
    const int checked = test::compareWithOracle(*out, test::oracleFile("participants-sdt-expected.csv"));
    // The comparison returns how many cells it checked; the lower bound keeps a short or empty
    // expected file from passing unnoticed.
    EXPECT_GT(checked, 400);
    // Condition by condition, participants in order of first appearance: P10 (first row of the data) leads A.
    EXPECT_EQ(out->value(2, 1), CellValue::text("P10"));
    EXPECT_EQ(out->value(2, 2), CellValue::text("A"));
    EXPECT_EQ(out->value(1, 14), CellValue::text("d' (log-linear)"));
}

TEST_F(SdtParticipantsTest, CountsFollowAChangedJudgment) {
    std::shared_ptr<Worksheet> out = choices(false).Build(book);
    // Without a condition one row per participant: P10 first, 40 trials in A only.
    ASSERT_EQ(out->value(2, 1), CellValue::text("P10"));
    // Columns 2 and 3 hold the signal and noise trials, which together are all of the
    // participant's trials.
    EXPECT_EQ(number(*out, 2, 2) + number(*out, 2, 3), 40);
    // The first data row is a signal trial of P10 rated 5 (a hit); a rating of 1 makes it a miss.
    const double hits = number(*out, 2, 4), misses = number(*out, 2, 5);
    // Nothing is built again after this change: the same sheet is read, so the test passes only if
    // its cells are live formulas.
    data->setValue(2, 4, CellValue::number(1));
    EXPECT_EQ(number(*out, 2, 4), hits - 1);
    EXPECT_EQ(number(*out, 2, 5), misses + 1);
    // The threshold on the sheet recounts too: every rating of P10 counts as YES at 1.
    out->setValue(4, 17, CellValue::number(1));
    // Q4 is the judgment threshold the formulas point to. The rating just lowered to 1 also meets
    // >= 1, so the hits rise to the number of signal trials.
    EXPECT_EQ(number(*out, 2, 4), number(*out, 2, 2));
    EXPECT_EQ(number(*out, 2, 9), 1); // P(FA|N)
}

TEST_F(SdtParticipantsTest, ComposesTheRowFormulas) {
    // The recorder has to exist before Build runs, since it collects the formulas while they are
    // written.
    test::FormulaRecorder recorded;
    choices(false).Build(book);
    const std::string s = "SDT Participants  1", r = std::to_string(rows + 1);
    // The pair of range and criterion that limits a count to the participant of this row; the ID
    // is read from A2 rather than written into the formula.
    const std::string key = "'Data'!$A$2:$A$" + r + ",\"=\"&'SDT Participants  1'!A2";
    EXPECT_EQ(recorded.at(s, 2, 2), "=COUNTIFS(" + key + ",'Data'!$C$2:$C$" + r + ",\">\"&'SDT Participants  1'!$Q$2)");
    // Noise trials are the participant's remaining trials after the signals, so the two counts
    // always add up to the total.
    EXPECT_EQ(recorded.at(s, 2, 3), "=COUNTIFS(" + key + ")-'SDT Participants  1'!B2");
    // Q3 and Q4 join to a criterion such as >=4, which counts the YES judgments; taking away the
    // hits in D2 leaves the false alarms.
    EXPECT_EQ(recorded.at(s, 2, 6), "=COUNTIFS(" + key + ",'Data'!$D$2:$D$" + r +
                                        ",'SDT Participants  1'!$Q$3&'SDT Participants  1'!$Q$4)-'SDT Participants  1'!D2");
    // Without signal or without noise trials the result is #N/A. Otherwise the added 0.5 and 1
    // keep both rates strictly between 0 and 1, where NORMSINV is defined: 20 hits in 20 signals
    // give 20.5/21, about 0.976, instead of 1.
    EXPECT_EQ(recorded.at(s, 2, 13),
              "=IF(OR('SDT Participants  1'!B2=0,'SDT Participants  1'!C2=0),NA(),NORMSINV(('SDT Participants  1'!D2+0.5)/"
              "('SDT Participants  1'!B2+1))-NORMSINV(('SDT Participants  1'!F2+0.5)/('SDT Participants  1'!C2+1)))");
}

TEST_F(SdtParticipantsTest, RefusalsNameTheVariableAndTheCell) {
    // Columns as long as the data with one cell changed.
    auto idColumn = [&](int column, const char* name, int row, const CellValue& odd) {
        std::vector<CellValue> ids(rows, CellValue::text("s1"));
        // The row is a sheet row, while the vector starts at sheet row 2: row 3 is index 1. It
        // must lie between 2 and rows + 1.
        ids[row - 2] = odd;
        writeColumn(*data, column, name, ids);
    };
    // Three values fill F2 to F4, which is why the message names F5 as the first trial without an
    // ID.
    writeColumn(*data, 6, "Short", std::vector<double>{1, 2, 3});
    // Two spaces are a text, not an empty cell, and still have to be refused as blank.
    idColumn(7, "Gappy", 3, CellValue::text("  "));
    idColumn(8, "Star", 3, CellValue::text("s*2"));
    idColumn(9, "Truth", 2, CellValue::boolean(true));
    // Two values more than there are trials: with 100 trials the column would end at row 103, that
    // is rows + 3.
    writeColumn(*data, 10, "Long", std::vector<double>(rows + 2, 1.0));
    const std::string last = std::to_string(rows + 1);
    struct Case {
        const char* what;
        // A std::function, because some of the changes capture this to look up a variable of the
        // fixture.
        std::function<void(SdtAnalysis&)> change;
        std::string message;
    };
    const Case cases[] = {
        {"condition alone", [](SdtAnalysis& s) { s.participant.reset(); },
         "A Condition variable needs a Participant variable."},
        {"short participant", [this](SdtAnalysis& s) { s.participant = variable("Short"); },
         "The Participant variable Short has 3 values and the Criterion variable Crit " + std::to_string(rows) +
             ": the first trial without an ID is at 'Data'!F5."},
        {"long condition", [this](SdtAnalysis& s) { s.condition = variable("Long"); },
         "The Condition variable Long has " + std::to_string(rows + 2) + " values and the Criterion variable Crit " +
             std::to_string(rows) + ": its values run on past the data, to 'Data'!J" + std::to_string(rows + 3) + "."},
        {"blank ID", [this](SdtAnalysis& s) { s.participant = variable("Gappy"); },
         "The Participant variable Gappy has a blank cell at 'Data'!G3; every trial needs the ID it belongs to."},
        {"wildcard ID", [this](SdtAnalysis& s) { s.condition = variable("Star"); },
         "The Condition variable Star holds the ID s*2 at 'Data'!H3; an ID may not contain *, ? or ~, which the "
         "counting formulas read as patterns."},
        {"pattern threshold", [](SdtAnalysis& s) { s.judgmentThreshold = "ye?"; },
         "The judgment threshold ye? contains *, ? or ~, which the counting formulas of a Participant variable read "
         "as patterns."},
        {"Boolean ID", [this](SdtAnalysis& s) { s.participant = variable("Truth"); },
         "The Participant variable Truth holds TRUE at 'Data'!I2; an ID must be a number or a text."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh choices for each case, so that one change cannot cause the refusal expected of the
        // next.
        SdtAnalysis sdt = choices();
        c.change(sdt);
        std::optional<Message> m = sdt.Validate();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->text, c.message);
    }
    // Validating adds no sheet: the workbook still has its one data sheet after all the refusals.
    EXPECT_EQ(book->worksheetCount(), 1);
}

TEST_F(SdtParticipantsTest, NotesListWhoIsLeftOut) {
    std::shared_ptr<Worksheet> out = choices().Build(book);
    std::vector<std::string> notes;
    // Column Q also holds the settings of the sheet, so other texts may be gathered too. They do
    // no harm, since has() compares whole texts.
    for (int r = 1; r <= 20; ++r)
        if (out->value(r, 17).isText()) notes.push_back(out->value(r, 17).asText());
    auto has = [&](const std::string& t) {
        return std::any_of(notes.begin(), notes.end(), [&](const std::string& n) { return n == t; });
    };
    EXPECT_TRUE(has("Without signal or without noise trials, shown as #N/A and left out of the summary: P03 (B)."));
    // P10 has trials in condition A alone, so there is no second value to subtract.
    EXPECT_TRUE(has("Not in both conditions, left out of the paired differences: P10."));
    // Nobody with both kinds of trials is a refusal.
    for (int r = 2; r <= rows + 1; ++r) data->setValue(r, 3, CellValue::number(1));
    // Every Crit is now 1 and so above 0.5, which leaves no participant a noise trial.
    std::optional<Message> m = choices().Validate();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, "No participant has both signal and noise trials, so there are no rates to sum up.");
}

TEST_F(SdtParticipantsTest, IdsAreGroupedAsCountifsMatchesThem) {
    // A number and a text reading as it are one ID, and so are texts differing in letter case: each row's
    // COUNTIFS counts exactly the trials of its group, so every trial is counted once.
    const CellValue ids[] = {CellValue::number(7), CellValue::text("7"), CellValue::text("anna"), CellValue::text("Anna"),
                             CellValue::text("ANNA"), CellValue::number(8.5), CellValue::text("Bo")};
    std::vector<CellValue> column;
    // The seven spellings repeat down the column and fall into four groups: 7, anna, 8.5 and Bo.
    for (int r = 0; r < rows; ++r) column.push_back(ids[r % 7]);
    writeColumn(*data, 6, "Mixed", column);
    SdtAnalysis sdt = choices(false);
    sdt.participant = variable("Mixed");
    ASSERT_FALSE(sdt.Validate());
    std::shared_ptr<Worksheet> out = sdt.Build(book);
    // The ID met first stands for its group, here the number 7 ahead of the text, and below anna
    // ahead of Anna and ANNA.
    EXPECT_EQ(out->value(2, 1), CellValue::number(7));
    EXPECT_EQ(out->value(3, 1), CellValue::text("anna"));
    EXPECT_EQ(out->value(4, 1), CellValue::number(8.5));
    EXPECT_EQ(out->value(5, 1), CellValue::text("Bo"));
    EXPECT_TRUE(out->value(6, 1).isEmpty());
    double total = 0;
    for (int r = 2; r <= 5; ++r) total += number(*out, r, 2) + number(*out, r, 3);
    // Overlapping groups would make this too large: of 14 trials 6 are some spelling of anna, and
    // three separate rows would count 18.
    EXPECT_EQ(total, rows);
}

TEST_F(SdtParticipantsTest, ThreeLevelsGiveTheSummaryPerLevelOnly) {
    std::vector<CellValue> blocks;
    // Trials go to b1, b2, b3 and b1 again, in turn.
    for (int r = 0; r < rows; ++r) blocks.push_back(CellValue::text("b" + std::to_string(r % 3 + 1)));
    writeColumn(*data, 6, "Block", blocks);
    SdtAnalysis sdt = choices(false);
    sdt.condition = variable("Block");
    ASSERT_FALSE(sdt.Validate());
    std::shared_ptr<Worksheet> out = sdt.Build(book);
    std::vector<std::string> headings;
    // The summaries stand below the participant rows, so a generous stretch of column A is
    // searched. Calling rfind with position 0 tests how a text begins.
    for (int r = 2; r <= 200; ++r)
        if (out->value(r, 1).isText() && out->value(r, 1).asText().rfind("Summary", 0) == 0)
            headings.push_back(out->value(r, 1).asText());
        else if (out->value(r, 1).isText() && out->value(r, 1).asText().rfind("Paired", 0) == 0)
            ADD_FAILURE() << "paired differences of three levels";
    EXPECT_EQ(headings, (std::vector<std::string>{"Summary, Condition b1", "Summary, Condition b2", "Summary, Condition b3"}));
    bool noted = false;
    for (int r = 1; r <= 20; ++r)
        noted = noted || out->value(r, 17) == CellValue::text("The Condition variable has 3 levels; paired differences "
                                                                "need exactly 2, so the summary is given per condition only.");
    EXPECT_TRUE(noted);
}

} // namespace
} // namespace vello
