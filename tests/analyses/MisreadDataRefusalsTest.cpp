// Data that passes each analysis's numeric test but that its formulas would misread: a Boolean or a
// number stored as text in a compared or averaged variable, a variable with a name and no observations,
// a study too long for the lens model sheet. Each is refused before anything is written, with a message
// naming the variable and the cell.
#include "analyses/DescriptiveStatisticsAnalysis.h"
#include "analyses/FuzzySdtAnalysis.h"
#include "analyses/LensAnalysis.h"
#include "analyses/SdtAnalysis.h"
#include "analyses/SkillScoreAnalysis.h"

#include "tests/workbooks/ProgramFixture.h"

#include <functional>

namespace vello {
namespace {

// Each test binds analysis settings in a small lambda, lists the variables to refuse as rows of a
// Case table, and lets expectRefusals run the rows and compare the whole message: text, title and
// icon. After the table a plain pair of variables is validated and must pass, so a refusal above
// comes from the odd cell and not from the settings. The cell addresses in the expected texts
// follow from the column numbers used in SetUp, and moving a column there breaks them. Rows run in
// table order on one shared sheet, so a row that writes to it changes what later rows read.
CellValue n(double v) { return CellValue::number(v); }
CellValue t(const std::string& s) { return CellValue::text(s); }
CellValue b(bool v) { return CellValue::boolean(v); }

class MisreadDataRefusalsTest : public test::ProgramFixture {
protected:
    // The base set-up runs before the first write, since everything below goes through the
    // inherited data sheet.
    void SetUp() override {
        ProgramFixture::SetUp();
        // A: criterion, B: judgment, C: cue, all plain numbers; D to H hold one misread cell each in row 3.
        writeColumn(*data, 1, "Crit", std::vector<double>{0.9, 0.1, 0.8, 0.3});
        // Judg, like Crit, stays within 0 to 1, which lets the same pair serve as accepted input
        // for the fuzzy test, where memberships must lie in that range.
        writeColumn(*data, 2, "Judg", std::vector<double>{0.7, 0.2, 0.6, 0.4});
        writeColumn(*data, 3, "Cue", std::vector<double>{3, 1, 4, 1});
        // The other cells are 0 or 1, so the FALSE in D3 is the one thing that can be objected to,
        // whether the column is read as numbers or as memberships.
        writeColumn(*data, 4, "Bool", std::vector<CellValue>{n(1), b(false), n(1), n(0)});
        // The spaces around 0.5 matter: the expected messages quote the cell's text as it stands,
        // spaces included.
        writeColumn(*data, 5, "NumText", std::vector<CellValue>{n(0.5), t(" 0.5 "), n(0.25), n(1)});
        writeColumn(*data, 6, "Word", std::vector<CellValue>{n(4), t("high"), n(5), n(3)});
        // Writes a name and no values, so the messages about it can point just at the name's own
        // cell, G1.
        writeColumn(*data, 7, "Empty", std::vector<double>{});
        writeColumn(*data, 8, "Late", std::vector<CellValue>{n(1), CellValue::error(ErrorCode::NA), n(2), n(3)});
        // K: a column of 18 values with a blank cell in K5: the variable is K2:K4, the rest would be lost.
        std::vector<double> gappy(18, 10.0);
        // The 18 values fill K2 to K19. Clearing K5 leaves three observations above the gap and
        // fourteen below it, which is why the messages name K5 as blank and K6 as the first cell
        // with more data.
        writeColumn(*data, 11, "Gap", gappy);
        data->clearContents(CellArea::cell(5, 11));
    }
};

// One refusal to check. The validation is kept as a function and runs inside the loop, so it sees
// the sheet as the earlier rows left it.
struct Case {
    const char* what;
    std::function<std::optional<Message>()> validate;
    const char* message;
};

// A case that is not refused ends the function through ASSERT_TRUE, because there is no message to
// look at, and the rows after it are not run. A wrong message is recorded and the loop goes on.
void expectRefusals(const std::vector<Case>& cases, const std::string& title, MessageIcon icon) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Message> m = c.validate();
        ASSERT_TRUE(m);
        // The parentheses around the braced Message keep its commas from being taken as separators
        // of the macro's arguments.
        EXPECT_EQ(*m, (Message{c.message, title, icon}));
    }
}

TEST_F(MisreadDataRefusalsTest, SignalDetectionTheory) {
    // The criterion threshold is fixed at the number 0.5, so the cases vary just the two variables
    // and the judgment threshold. That last one decides whether words are allowed in the judgment.
    auto sdt = [this](const char* criterion, const char* judgment, const char* threshold = "0.5") {
        SdtAnalysis s;
        s.criterion = variable(criterion);
        s.criterionThreshold = "0.5";
        s.judgment = variable(judgment);
        s.relation = ">=";
        s.judgmentThreshold = threshold;
        return s.Validate();
    };
    // With Empty in both roles the criterion is the one reported, which pins the order of the
    // checks. The threshold passed as " 4 " appears in the message as 4, without its spaces.
    expectRefusals(
        {
            {"Boolean criterion", [&] { return sdt("Bool", "Judg"); },
             "The Criterion variable Bool holds the Boolean value FALSE in cell D3, where a number is needed."},
            {"criterion as text", [&] { return sdt("NumText", "Judg"); },
             "The Criterion variable NumText holds the text \" 0.5 \" (a number stored as text) in cell E3, where a "
             "number is needed."},
            {"criterion without observations", [&] { return sdt("Empty", "Empty"); },
             "The Criterion variable Empty has no observations: nothing stands below its name in cell G1."},
            {"word judgment, number threshold", [&] { return sdt("Crit", "Word", " 4 "); },
             "The Judgment variable Word holds the text \"high\" in cell F3, where a number is needed to compare with "
             "the judgment threshold 4."},
            {"Boolean judgment, number threshold", [&] { return sdt("Crit", "Bool"); },
             "The Judgment variable Bool holds the Boolean value FALSE in cell D3, where a number is needed to "
             "compare with the judgment threshold 0.5."},
            {"error in the judgment", [&] { return sdt("Crit", "Late"); },
             "The Judgment variable Late holds the error value #N/A in cell H3, where a number is needed to compare "
             "with the judgment threshold 0.5."},
        },
        "Error", MessageIcon::Critical);
    // Words compared with a word stay the user's choice, as before.
    EXPECT_FALSE(sdt("Crit", "Word", "high"));
    // Both variables are numeric here, so this passes with the default threshold and shows that
    // the lambda's fixed settings are acceptable.
    EXPECT_FALSE(sdt("Crit", "Judg"));
}

TEST_F(MisreadDataRefusalsTest, FuzzySignalDetectionTheory) {
    auto fuzzy = [this](const char* s, const char* r) {
        FuzzySdtAnalysis f;
        f.s = variable(s);
        f.r = variable(r);
        return f.Validate();
    };
    // FALSE and TRUE in the same cell lead to different messages: FALSE is named with its cell,
    // TRUE gets the general text about the range.
    expectRefusals(
        {
            {"S as text", [&] { return fuzzy("NumText", "Judg"); },
             "The S membership variable NumText holds the text \" 0.5 \" (a number stored as text) in cell E3, where "
             "a number is needed."},
            {"R FALSE", [&] { return fuzzy("Crit", "Bool"); },
             "The R membership variable Bool holds the Boolean value FALSE in cell D3, where a number is needed."},
            {"S without observations", [&] { return fuzzy("Empty", "Judg"); },
             "The S membership variable Empty has no observations: nothing stands below its name in cell G1."},
            // The Part's own check still comes first for what it refuses.
            {"S TRUE", [this] {
                 // This overwrites D3 for the rest of the test, so the row has to stay behind "R
                 // FALSE", which expects FALSE in that cell.
                 data->setValue(3, 4, b(true));
                 FuzzySdtAnalysis f;
                 f.s = variable("Bool");
                 f.r = variable("Judg");
                 return f.Validate();
             },
             "The varaible you have selected for S membership containes non-numeric data or outside the range [0,1]."},
        },
        "Error", MessageIcon::Critical);
    EXPECT_FALSE(fuzzy("Crit", "Judg"));
}

TEST_F(MisreadDataRefusalsTest, SkillScoreAndDescriptiveStatistics) {
    // The judgment comes first here, the reverse of the signal detection lambda, so arguments
    // cannot be copied from one test to the other.
    auto skill = [this](const char* judgment, const char* criterion) {
        SkillScoreAnalysis s;
        s.judgment = variable(judgment);
        s.criterion = variable(criterion);
        return s.Validate();
    };
    // Each failing list below starts with the good variable Crit, which proves that the check goes
    // on past the first variable.
    auto descriptive = [this](std::vector<const char*> names) {
        DescriptiveStatisticsAnalysis d;
        for (const char* name : names) d.variables.push_back(variable(name));
        return d.Validate();
    };
    data->setValue(2, 9, CellValue::date(45000));
    data->setValue(1, 9, t("Day"));
    expectRefusals(
        {
            {"skill: judgment without observations", [&] { return skill("Empty", "Empty"); },
             "The judgment variable Empty has no observations: nothing stands below its name in cell G1."},
            {"skill: Boolean criterion", [&] { return skill("Judg", "Bool"); },
             "The criterion variable Bool holds the Boolean value FALSE in cell D3, where a number is needed."},
            {"descriptive: empty column", [&] { return descriptive({"Crit", "Empty"}); },
             "The variable Empty has no observations: nothing stands below its name in cell G1."},
            {"descriptive: a word", [&] { return descriptive({"Crit", "Word"}); },
             "The variable Word holds the text \"high\" in cell F3, where a number is needed."},
            {"descriptive: a blank cell inside", [&] { return descriptive({"Crit", "Gap"}); },
             "The variable Gap has a blank cell in K5 and more data below it, from cell K6: its observations end at "
             "the first blank cell, so fill that cell or remove the gap."},
        },
        "Error", MessageIcon::Critical);
    // Dates are numbers to the statistics procedure.
    EXPECT_FALSE(descriptive({"Crit", "Day"}));
}

TEST_F(MisreadDataRefusalsTest, LensModelCommands) {
    // Returns the analysis and not a message, so that one lambda serves the three validations,
    // each with its own checks.
    auto lens = [this](const char* criterion, std::vector<const char*> cues) {
        LensAnalysis l;
        l.criterion = variable(criterion);
        l.judgment = variable("Judg");
        for (const char* cue : cues) l.cues.push_back(variable(cue));
        return l;
    };
    const char* boolCue = "Cue Bool holds the Boolean value FALSE in cell D3, where a number is needed.";
    // These refusals carry an empty title and the Information icon, unlike the other tests'
    // "Error" and Critical. The table also pins that a word in a cue gives the model's short
    // message without a cell, while a Boolean gives the longer one.
    expectRefusals(
        {
            {"model: Boolean cue", [&] { return lens("Crit", {"Cue", "Bool"}).ValidateModel(); }, boolCue},
            {"subsets: Boolean cue", [&] { return lens("Crit", {"Cue", "Bool"}).ValidateSubsetRegression(); },
             boolCue},
            {"correlations: Boolean cue", [&] { return lens("Crit", {"Cue", "Bool"}).ValidateCues(); }, boolCue},
            {"model: criterion as text", [&] { return lens("NumText", {"Cue"}).ValidateModel(); },
             "The criterion variable NumText holds the text \" 0.5 \" (a number stored as text) in cell E3, where a "
             "number is needed."},
            {"model: words keep the model's message", [&] { return lens("Crit", {"Word"}).ValidateModel(); },
             "Cue Word containes non-numeric data."},
            {"correlations: cue without observations", [&] { return lens("Crit", {"Cue", "Empty"}).ValidateCues(); },
             "Cue Empty has no observations: nothing stands below its name in cell G1."},
            {"correlations: a blank cell inside a cue", [&] { return lens("Crit", {"Cue", "Gap"}).ValidateCues(); },
             "Cue Gap has a blank cell in K5 and more data below it, from cell K6: its observations end at the first "
             "blank cell, so fill that cell or remove the gap."},
        },
        "", MessageIcon::Information);
    EXPECT_FALSE(lens("Crit", {"Cue"}).ValidateModel());

    // A cue whose last observation is near the bottom of the sheet leaves no room for the model sheet's
    // reports and blocks (n + k + 45 rows).
    data->setValue(1, 10, t("Far"));
    // One number in row 1048540 is enough: the length runs from row 2 to the last filled cell,
    // which makes 1048539 observations although the cells between are blank.
    data->setValue(1048540, 10, n(7));
    std::optional<Message> tooLong = lens("Crit", {"Cue", "Far"}).ValidateModel();
    ASSERT_TRUE(tooLong);
    // With n = 1048539 and k = 2 the need is 1048539 + 2 + 45 = 1048586 rows. The largest n that
    // fits is 1048576 - 47 = 1048529.
    EXPECT_EQ(tooLong->text, "The lens model of 1048539 observations and 2 cues needs 1048586 rows, more than a "
                             "worksheet has (1048576); at most 1048529 observations fit.");
    // The book still holds just its data sheet, so none of the validations above added one.
    EXPECT_EQ(book->worksheetCount(), 1);
}

} // namespace
} // namespace vello
