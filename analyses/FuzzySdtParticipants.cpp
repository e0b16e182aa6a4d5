// FuzzySdtParticipants: the participants' fuzzy SDT sheet.
#include "analyses/FuzzySdtParticipants.h"

#include "analyses/BuildFrame.h"
#include "analyses/FuzzySdtAnalysis.h"
#include "analyses/GroupSummary.h"
#include "analyses/OutputSheet.h"
#include "analyses/ParticipantGroups.h"
#include "core/CellArea.h"
#include "core/Range.h"
#include "core/Workbook.h"
#include "workbooks/ExcelInterface.h"

namespace vello {

namespace {

// The participants' table.
enum Column {
    Participant = 1,
    Trials,
    SignalTotal,
    NoiseTotal,
    Hits,
    Misses,
    FalseAlarms,
    CorrectRejections,
    HitRate,
    FalseAlarmRate,
    RejectionRate,
    MissRate,
    Sensitivity,
    NonParametricSensitivity,
    BiasC,
    NonParametricBiasC,
    Beta,
    LastColumn = Beta
};
const char* const kHeaders[] = {"Participant",
                                "Trials",
                                "S Total",
                                "N Total",
                                "Hits",
                                "Misses",
                                "False Alarms",
                                "Correct Rejections",
                                "P(H|S)",
                                "P(FA|N)",
                                "P(CR|N)",
                                "P(M|S)",
                                "Sensitivity d(A)",
                                "Non-parametric Sensitivity d(A)",
                                "Bias C",
                                "Non-parametric Bias C",
                                "\xCE\xB2"}; // U+03B2, beta
// The trial columns, right of the table and its notes' column.
constexpr int kFirstTrialColumn = LastColumn + 2;

void text(Worksheet& s, int row, int column, const std::string& t) { s.setValue(row, column, CellValue::text(t)); }

// Per group: the summed S memberships and the summed 1 - s, as the rates divide by them.
std::vector<std::pair<double, double>> totalsOf(const FuzzySdtAnalysis& a, const ParticipantGrouping& g) {
    const std::vector<CellValue> s = observationCells(*a.s);
    std::vector<std::pair<double, double>> totals;
    for (const ParticipantGroup& group : g.groups) {
        double signal = 0, noise = 0;
        for (int row : group.rows) {
            const double x = s[row].isNumber() ? s[row].asNumber() : 0;
            signal += x;
            noise += 1 - x;
        }
        totals.push_back({signal, noise});
    }
    return totals;
}

} // namespace

std::optional<Message> fuzzyParticipantsProblem(const FuzzySdtAnalysis& a) {
    if (auto m = idVariableProblem(*a.participant, "The Participant variable", "the S membership variable", *a.s))
        return errorMessage(*m);
    if (a.r->GetDataSize() != a.s->GetDataSize())
        return errorMessage("With a Participant variable, the R membership variable " + a.r->GetName() +
                            " needs as many "
                            "values as the S membership variable " +
                            a.s->GetName() + " (" + std::to_string(a.r->GetDataSize()) + " and " +
                            std::to_string(a.s->GetDataSize()) + ").");
    const ParticipantGrouping g = groupParticipants(*a.participant, nullptr);
    for (const auto& [signal, noise] : totalsOf(a, g))
        if (signal > 0 && noise > 0) return std::nullopt;
    return errorMessage("No participant has both signal and noise membership, so there are no rates to sum up.");
}

std::shared_ptr<Worksheet> buildFuzzySdtParticipants(const FuzzySdtAnalysis& a,
                                                     const std::shared_ptr<Workbook>& dataBook) {
    const ParticipantGrouping g = groupParticipants(*a.participant, nullptr);
    const std::vector<std::pair<double, double>> totals = totalsOf(a, g);

    BuildFrame frame(*ExcelApp, dataBook);
    NewWorksheet();
    std::shared_ptr<Worksheet> out = activeWorksheetOf(*dataBook);
    out->setName(GetUniqueSheetName("Fuzzy SDT Participants "));
    Worksheet& s = *out;
    const std::string self = quotedSheetName(s.name()) + "!";

    // The trials, as on the fuzzy SDT sheet.
    const std::int32_t n = a.s->GetDataSize();
    const int t = kFirstTrialColumn;
    Variable sCopy = addOutputColumn(out, t, n, "S Membership", "=" + a.s->GetCellAddress(1));
    Variable rCopy = addOutputColumn(out, t + 1, n, "R Membership", "=" + a.r->GetCellAddress(1));
    frame.progress(0.2);
    const std::string sa = sCopy.GetCellAddress(1), rb = rCopy.GetCellAddress(1);
    Variable hit = addOutputColumn(out, t + 2, n, "Hit", "=min(" + sa + "," + rb + ")");
    Variable miss = addOutputColumn(out, t + 3, n, "Miss", "=max(" + sa + "-" + rb + ",0)");
    frame.progress(0.4);
    Variable falseAlarm = addOutputColumn(out, t + 4, n, "False Alarm", "=max(" + rb + "-" + sa + ",0)");
    Variable rejection = addOutputColumn(out, t + 5, n, "Correct Rejection", "=min(1-" + sa + ",1-" + rb + ")");
    frame.progress(0.6);
    setRightEdgeLine(s, t - 1);

    // The participants.
    const int rows = static_cast<int>(g.groups.size());
    const int firstRow = 2, lastRow = firstRow + rows - 1;
    std::vector<CellValue> header;
    for (const char* h : kHeaders) header.push_back(CellValue::text(h));
    s.setValues({1, 1, 1, LastColumn}, header);
    std::vector<CellValue> ids;
    for (const ParticipantGroup& group : g.groups) ids.push_back(group.participant);
    s.setValues({firstRow, 1, lastRow, 1}, ids);

    auto cell = [&](int column) { return self + cellAddress(firstRow, column, false); };
    const std::string key = a.participant->GetRange() + ",\"=\"&" + cell(Participant);
    auto sumOf = [&](const Variable& v) { return "=SUMIFS(" + v.GetRange() + "," + key + ")"; };
    const std::string guard = "IF(OR(" + cell(SignalTotal) + "=0," + cell(NoiseTotal) + "=0),NA(),";
    const std::string h = cell(HitRate), fa = cell(FalseAlarmRate);
    const std::pair<int, std::string> formulas[] = {
        {Trials, "=COUNTIFS(" + key + ")"},
        {SignalTotal, sumOf(sCopy)},
        {NoiseTotal, "=" + cell(Trials) + "-" + cell(SignalTotal)},
        {Hits, sumOf(hit)},
        {Misses, sumOf(miss)},
        {FalseAlarms, sumOf(falseAlarm)},
        {CorrectRejections, sumOf(rejection)},
        {HitRate, "=" + guard + cell(Hits) + "/" + cell(SignalTotal) + ")"},
        {FalseAlarmRate, "=" + guard + cell(FalseAlarms) + "/" + cell(NoiseTotal) + ")"},
        {RejectionRate, "=" + guard + cell(CorrectRejections) + "/" + cell(NoiseTotal) + ")"},
        {MissRate, "=1-" + h},
        {Sensitivity, "=NORMSINV(" + h + ")-NORMSINV(" + fa + ")"},
        {NonParametricSensitivity, "=0.5*(" + h + "+1-" + fa + ")"},
        {BiasC, "=-NORMSINV(" + fa + ")"},
        {NonParametricBiasC, "=-0.5*(NORMSINV(" + h + ")+NORMSINV(" + fa + "))"},
        {Beta, "=NORMDIST(NORMSINV(" + h + "),0,1,FALSE)/NORMDIST(NORMSINV(" + fa + "),0,1,FALSE)"},
    };
    for (const auto& [column, formula] : formulas) {
        writeFormula(s, firstRow, column, formula);
        if (rows > 1) s.autoFill(CellArea::cell(firstRow, column), {firstRow, column, lastRow, column});
    }
    frame.progress(0.8);

    int row = lastRow + 2;
    const int headingRow = row;
    SummaryBlock block;
    block.firstDataRow = firstRow;
    block.lastDataRow = lastRow;
    block.maskColumn1 = SignalTotal;
    block.maskColumn2 = NoiseTotal;
    for (int c = Trials; c <= LastColumn; ++c) {
        SummaryColumn column{c, c <= CorrectRejections, std::nullopt};
        if (c == Sensitivity || c == NonParametricBiasC) column.testValue = 0.0;
        if (c == NonParametricSensitivity) column.testValue = 0.5;
        block.columns.push_back(column);
    }
    row = writeSummaryBlock(s, row + 1, block) + 1;
    autoFitUsedColumns(s);
    // After the fitting, so that the heading runs over the empty cells beside it.
    text(s, headingRow, 1, "Summary over participants");

    text(s, row++, 1, "Notes");
    text(s, row++, 1,
         "The sums are SUMIFS of the trials' memberships to the right; S Total is the sum of s, N Total the sum of 1 - "
         "s. "
         "Sensitivity d(A) and the bias measures show an error value when a rate is 0 or 1.");
    text(s, row++, 1,
         "t and p test the mean against 0 (against 0.5 for the non-parametric sensitivity), two-sided; the summary "
         "leaves out the cells that hold error values.");
    std::vector<std::string> lacking;
    for (int i = 0; i < rows; ++i)
        if (!(totals[i].first > 0 && totals[i].second > 0)) lacking.push_back(idText(g.groups[i].participant));
    if (!lacking.empty())
        text(s, row++, 1,
             "Without signal or without noise membership, shown as #N/A and left out of the summary: " +
                 listedNames(lacking) + ".");
    frame.progress(0.95);
    s.activate();
    return out;
}

} // namespace vello
