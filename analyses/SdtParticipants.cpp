// SdtParticipants: the checks of the participant and condition variables and the participants' sheet.
#include "analyses/SdtParticipants.h"

#include "analyses/BuildFrame.h"
#include "analyses/GroupSummary.h"
#include "analyses/OutputSheet.h"
#include "analyses/ParticipantGroups.h"
#include "analyses/SdtAnalysis.h"
#include "core/CellArea.h"
#include "core/NumericText.h"
#include "core/Range.h"
#include "core/Workbook.h"
#include "workbooks/ExcelInterface.h"

#include <algorithm>
#include <map>

namespace vello {

const char* const kSdtParticipantHeaders[14] = {
    "Participant", "Signal Trials", "Noise Trials", "Hits", "Misses", "False Alarms",    "Correct Rejections",
    "P(H|S)",      "P(FA|N)",       "d'",           "c",    "Beta",   "d' (log-linear)", "c (log-linear)"};

namespace {

// The table's columns, counted from the first after the IDs.
enum Column {
    SignalTrials,
    NoiseTrials,
    Hits,
    Misses,
    FalseAlarms,
    CorrectRejections,
    HitRate,
    FalseAlarmRate,
    DPrime,
    C,
    Beta,
    DPrimeLogLinear,
    CLogLinear,
    ColumnCount
};

// Whether each group has signal trials and noise trials, by the criterion as the Signal column of the
// one-observer sheet reads it (a blank counts as 0).
std::vector<bool> groupsWithBothKinds(const SdtAnalysis& a, const ParticipantGrouping& g) {
    const double threshold = *parseNumericText(a.criterionThreshold);
    const std::vector<CellValue> crit = observationCells(*a.criterion);
    std::vector<bool> both;
    for (const ParticipantGroup& group : g.groups) {
        bool signal = false, noise = false;
        for (int row : group.rows) {
            const double x = crit[row].isNumber() ? crit[row].asNumber() : 0;
            (x > threshold ? signal : noise) = true;
        }
        both.push_back(signal && noise);
    }
    return both;
}

std::string groupName(const ParticipantGroup& g, bool withCondition) {
    return withCondition ? idText(g.participant) + " (" + idText(g.level) + ")" : idText(g.participant);
}

void text(Worksheet& s, int row, int column, const std::string& t) { s.setValue(row, column, CellValue::text(t)); }

} // namespace

std::optional<Message> participantsProblem(const SdtAnalysis& a) {
    if (!a.participant) return errorMessage("A Condition variable needs a Participant variable.");
    if (auto m = idVariableProblem(*a.participant, "The Participant variable", "the Criterion variable", *a.criterion))
        return errorMessage(*m);
    if (a.condition)
        if (auto m = idVariableProblem(*a.condition, "The Condition variable", "the Criterion variable", *a.criterion))
            return errorMessage(*m);
    // The counts compare the judgments with COUNTIFS's criteria, which read *, ? and ~ in a text as
    // patterns where the one-observer sheet's comparison takes them as they stand.
    if (!parseNumericText(a.judgmentThreshold) && a.judgmentThreshold.find_first_of("*?~") != std::string::npos)
        return errorMessage("The judgment threshold " + a.judgmentThreshold +
                            " contains *, ? or ~, which the counting formulas of a Participant variable read as "
                            "patterns.");
    const ParticipantGrouping g = groupParticipants(*a.participant, a.condition ? &*a.condition : nullptr);
    const std::vector<bool> both = groupsWithBothKinds(a, g);
    if (std::find(both.begin(), both.end(), true) == both.end())
        return errorMessage("No participant has both signal and noise trials, so there are no rates to sum up.");
    return std::nullopt;
}

std::shared_ptr<Worksheet> buildSdtParticipants(const SdtAnalysis& a, const std::shared_ptr<Workbook>& dataBook) {
    const bool withCondition = a.condition.has_value();
    const ParticipantGrouping g = groupParticipants(*a.participant, withCondition ? &*a.condition : nullptr);
    const std::vector<bool> both = groupsWithBothKinds(a, g);

    BuildFrame frame(*ExcelApp, dataBook);
    NewWorksheet();
    std::shared_ptr<Worksheet> out = activeWorksheetOf(*dataBook);
    out->setName(GetUniqueSheetName("SDT Participants "));
    Worksheet& s = *out;
    const std::string self = quotedSheetName(s.name()) + "!";

    const int first = withCondition ? 3 : 2; // the first column after the IDs
    auto col = [&](int c) { return first + c; };
    const int lastColumn = col(ColumnCount - 1);
    const int settingLabel = lastColumn + 2, settingValue = lastColumn + 3;
    const int rows = static_cast<int>(g.groups.size());
    const int firstRow = 2, lastRow = firstRow + rows - 1;

    // Headers and IDs.
    std::vector<CellValue> header{CellValue::text("Participant")};
    if (withCondition) header.push_back(CellValue::text("Condition"));
    for (int c = 1; c < 14; ++c) header.push_back(CellValue::text(kSdtParticipantHeaders[c]));
    s.setValues({1, 1, 1, lastColumn}, header);
    std::vector<CellValue> ids;
    for (const ParticipantGroup& group : g.groups) {
        ids.push_back(group.participant);
        if (withCondition) ids.push_back(group.level);
    }
    s.setValues({firstRow, 1, lastRow, withCondition ? 2 : 1}, ids);
    setRightEdgeLine(s, first - 1);
    frame.progress(0.1);

    // The settings the counts compare with, on the sheet so that a change recounts.
    text(s, 1, settingLabel, "Settings");
    text(s, 2, settingLabel, "Criterion Threshold");
    writeFormula(s, 2, settingValue, a.criterionThreshold);
    text(s, 3, settingLabel, "Relation");
    text(s, 3, settingValue, a.relation);
    text(s, 4, settingLabel, "Judgment Threshold");
    writeFormula(s, 4, settingValue, a.judgmentThreshold);
    text(s, 5, settingLabel, "Participant Variable");
    text(s, 5, settingValue, a.participant->GetName());
    if (withCondition) {
        text(s, 6, settingLabel, "Condition Variable");
        text(s, 6, settingValue, a.condition->GetName());
    }
    const std::string thr = self + cellAddress(2, settingValue), rel = self + cellAddress(3, settingValue),
                      jthr = self + cellAddress(4, settingValue);

    // One row per group, written in row 2 and filled down.
    auto cell = [&](int column) { return self + cellAddress(firstRow, column, false); };
    // The participant's criterion first: the spreadsheet's index of the ID column then gives the rows to
    // look at. The condition's comes last, where fewer rows are left to compare by text.
    const std::string key = a.participant->GetRange() + ",\"=\"&" + cell(1);
    const std::string level = withCondition ? "," + a.condition->GetRange() + ",\"=\"&" + cell(2) : "";
    const std::string signal = a.criterion->GetRange() + ",\">\"&" + thr;
    const std::string yes = a.judgment->GetRange() + "," + rel + "&" + jthr;
    const std::string sig = cell(col(SignalTrials)), noise = cell(col(NoiseTrials)), hits = cell(col(Hits)),
                      fa = cell(col(FalseAlarms)), ph = cell(col(HitRate)), pfa = cell(col(FalseAlarmRate));
    const std::string guard = "IF(OR(" + sig + "=0," + noise + "=0),NA(),";
    const std::string zh = "NORMSINV(" + ph + ")", zfa = "NORMSINV(" + pfa + ")";
    const std::string zhCorrected = "NORMSINV((" + hits + "+0.5)/(" + sig + "+1))",
                      zfaCorrected = "NORMSINV((" + fa + "+0.5)/(" + noise + "+1))";
    const std::string formulas[ColumnCount] = {
        "=COUNTIFS(" + key + "," + signal + level + ")",
        "=COUNTIFS(" + key + level + ")-" + sig,
        "=COUNTIFS(" + key + "," + signal + "," + yes + level + ")",
        "=" + sig + "-" + hits,
        "=COUNTIFS(" + key + "," + yes + level + ")-" + hits,
        "=" + noise + "-" + fa,
        "=" + guard + hits + "/" + sig + ")",
        "=" + guard + fa + "/" + noise + ")",
        "=" + zh + "-" + zfa,
        "=-0.5*(" + zh + "+" + zfa + ")",
        "=NORMDIST(" + zh + ",0,1,FALSE)/NORMDIST(" + zfa + ",0,1,FALSE)",
        "=" + guard + zhCorrected + "-" + zfaCorrected + ")",
        "=" + guard + "-0.5*(" + zhCorrected + "+" + zfaCorrected + "))",
    };
    for (int c = 0; c < ColumnCount; ++c) {
        writeFormula(s, firstRow, col(c), formulas[c]);
        if (rows > 1) s.autoFill(CellArea::cell(firstRow, col(c)), {firstRow, col(c), lastRow, col(c)});
        frame.progress(0.1 + 0.6 * (c + 1) / static_cast<int>(ColumnCount));
    }

    // The summary, per condition.
    std::vector<SummaryColumn> summarised;
    for (int c = 0; c < ColumnCount; ++c) {
        SummaryColumn column{col(c), c <= CorrectRejections, std::nullopt};
        if (c == DPrime || c == C || c == DPrimeLogLinear || c == CLogLinear) column.testValue = 0.0;
        summarised.push_back(column);
    }
    // Headings of the blocks below the table go in after the columns are fitted, so that their long lines
    // run over the empty cells beside them instead of widening the first column.
    std::vector<std::pair<int, std::string>> headings;
    int row = lastRow + 2;
    const std::size_t levels = withCondition ? g.levels.size() : 1;
    for (std::size_t l = 0; l < levels; ++l) {
        const auto [begin, end] = g.levelGroups(l);
        headings.push_back(
            {row, withCondition ? "Summary, Condition " + idText(g.levels[l]) : "Summary over participants"});
        SummaryBlock block;
        block.firstDataRow = firstRow + static_cast<int>(begin);
        block.lastDataRow = firstRow + static_cast<int>(end) - 1;
        block.maskColumn1 = col(SignalTrials);
        block.maskColumn2 = col(NoiseTrials);
        block.columns = summarised;
        row = writeSummaryBlock(s, row + 1, block) + 1;
    }
    frame.progress(0.8);

    // The paired differences of two conditions, level 2 minus level 1, for participants in both.
    std::vector<std::string> unpaired;
    if (withCondition && g.levels.size() == 2) {
        std::map<std::size_t, int> rowIn[2];
        for (std::size_t i = 0; i < g.groups.size(); ++i)
            rowIn[g.groups[i].levelIndex][g.groups[i].participantIndex] = firstRow + static_cast<int>(i);
        headings.push_back(
            {row, "Paired differences, Condition " + idText(g.levels[1]) + " minus Condition " + idText(g.levels[0])});
        const int headerRow = row + 1;
        s.setValues({headerRow, 1, headerRow, 3}, {CellValue::text("Participant"), CellValue::text("d' (log-linear)"),
                                                   CellValue::text("c (log-linear)")});
        int r = headerRow + 1;
        const int firstPair = r;
        for (std::size_t p = 0; p < g.participants.size(); ++p) {
            auto one = rowIn[0].find(p), two = rowIn[1].find(p);
            if (one == rowIn[0].end() || two == rowIn[1].end()) {
                unpaired.push_back(idText(g.participants[p]));
                continue;
            }
            s.setValue(r, 1, g.participants[p]);
            for (int k = 0; k < 2; ++k) {
                const int source = col(k == 0 ? DPrimeLogLinear : CLogLinear);
                writeFormula(s, r, 2 + k,
                             "=" + self + cellAddress(two->second, source, false) + "-" + self +
                                 cellAddress(one->second, source, false));
            }
            ++r;
        }
        if (r > firstPair) {
            SummaryBlock block;
            block.firstDataRow = firstPair;
            block.lastDataRow = r - 1;
            block.withDf = true;
            block.columns = {{2, false, 0.0}, {3, false, 0.0}};
            row = writeSummaryBlock(s, r, block) + 1;
        } else {
            row = r + 1;
        }
    }

    autoFitUsedColumns(s);
    for (const auto& [at, heading] : headings) text(s, at, 1, heading);

    // Notes beside the table, after fitting the columns so that their long lines run over empty cells.
    int note = withCondition ? 8 : 7;
    text(s, note++, settingLabel, "Notes");
    text(s, note++, settingLabel,
         "d', c and Beta show an error value when a rate is 0 or 1; the log-linear columns stand for them "
         "(0.5 added to each count and 1 to each number of trials; Hautus, 1995).");
    text(s, note++, settingLabel,
         "c is -(z(H) + z(FA))/2; Beta is the ratio of the normal densities at z(H) and z(FA).");
    text(s, note++, settingLabel,
         "The summary leaves out the cells that hold error values (N counts the participants of each column); "
         "t and p test the mean against 0 (two-sided).");
    std::vector<std::string> lacking;
    for (std::size_t i = 0; i < g.groups.size(); ++i)
        if (!both[i]) lacking.push_back(groupName(g.groups[i], withCondition));
    if (!lacking.empty())
        text(s, note++, settingLabel,
             "Without signal or without noise trials, shown as #N/A and left out of the summary: " +
                 listedNames(lacking) + ".");
    if (!unpaired.empty())
        text(s, note++, settingLabel,
             "Not in both conditions, left out of the paired differences: " + listedNames(unpaired) + ".");
    if (withCondition && g.levels.size() != 2)
        text(s, note++, settingLabel,
             "The Condition variable has " + std::to_string(g.levels.size()) +
                 " levels; paired differences need exactly 2, so the summary is given per condition only.");
    frame.progress(0.95);
    s.activate();
    return out;
}

} // namespace vello
