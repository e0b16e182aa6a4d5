// RocParticipants: the participants' ROC sheet.
#include "analyses/RocParticipants.h"

#include "analyses/BinormalFit.h"
#include "analyses/BuildFrame.h"
#include "analyses/GroupSummary.h"
#include "analyses/OutputSheet.h"
#include "analyses/ParticipantGroups.h"
#include "analyses/RatingLevels.h"
#include "analyses/RocAnalysis.h"
#include "analyses/RocIntervals.h"
#include "core/CellArea.h"
#include "core/NumericText.h"
#include "core/Range.h"
#include "core/Workbook.h"
#include "workbooks/ExcelInterface.h"

#include <algorithm>
#include <cstdio>

namespace vello {

namespace {

constexpr int kParticipant = 1, kSignalTrials = 2, kNoiseTrials = 3, kLevels = 4, kArea = 5, kAz = 6, kA = 7, kB = 8;
// The area's standard error and 95% interval by DeLong (fixed values).
constexpr int kDeLongSe = 9, kDeLongLower = 10, kDeLongUpper = 11;
constexpr int kSettingLabel = 13, kSettingValue = 14, kFirstLevelColumn = 16;

std::string levelText(double level) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", level);
    return text;
}

// One participant's trials as the fit takes them: counts per rating category, from the category that
// speaks most for noise to the one that speaks most for signal, categories neither kind used left out.
struct Categories {
    std::vector<double> noise, signal;
    int signalTrials = 0, noiseTrials = 0;
};

Categories categoriesOf(const std::vector<int>& rows, const std::vector<CellValue>& crit,
                        const std::vector<CellValue>& ratings, double threshold, const std::vector<double>& levels,
                        bool lowerMeansSignal) {
    // levels are strictest first; a rating falls into the strictest level it reaches.
    const std::size_t k = levels.size();
    std::vector<double> noise(k), signal(k);
    Categories c;
    for (int row : rows) {
        const bool isSignal = (crit[row].isNumber() ? crit[row].asNumber() : 0) > threshold;
        (isSignal ? c.signalTrials : c.noiseTrials)++;
        if (!ratings[row].isNumber()) continue;
        const double x = ratings[row].asNumber();
        for (std::size_t j = 0; j < k; ++j)
            if (lowerMeansSignal ? x <= levels[j] : x >= levels[j]) {
                (isSignal ? signal : noise)[j] += 1;
                break;
            }
    }
    for (std::size_t j = k; j-- > 0;) // most noise-like first
        if (noise[j] + signal[j] > 0) {
            c.noise.push_back(noise[j]);
            c.signal.push_back(signal[j]);
        }
    return c;
}

void text(Worksheet& s, int row, int column, const std::string& t) { s.setValue(row, column, CellValue::text(t)); }

std::vector<double> numericRatings(const RocAnalysis& a) {
    std::vector<double> values;
    for (const CellValue& v : observationCells(*a.rating))
        if (v.isNumber()) values.push_back(v.asNumber());
    return values;
}

} // namespace

std::optional<Message> rocParticipantsProblem(const RocAnalysis& a) {
    if (auto m = idVariableProblem(*a.participant, "The Participant variable", "the Criterion variable", *a.criterion))
        return errorMessage(*m);
    const double threshold = *parseNumericText(a.criterionThreshold);
    const ParticipantGrouping g = groupParticipants(*a.participant, nullptr);
    const std::vector<CellValue> crit = observationCells(*a.criterion);
    for (const ParticipantGroup& group : g.groups) {
        bool signal = false, noise = false;
        for (int row : group.rows)
            ((crit[row].isNumber() ? crit[row].asNumber() : 0) > threshold ? signal : noise) = true;
        if (signal && noise) return std::nullopt;
    }
    return errorMessage("No participant has both signal and noise trials, so there is no ROC to draw.");
}

std::shared_ptr<Worksheet> buildRocParticipants(const RocAnalysis& a, const std::shared_ptr<Workbook>& dataBook) {
    const std::vector<double> levels = ratingLevels(numericRatings(a), a.lowerMeansSignal);
    const ParticipantGrouping g = groupParticipants(*a.participant, nullptr);
    const double threshold = *parseNumericText(a.criterionThreshold);
    const std::vector<CellValue> crit = observationCells(*a.criterion), ratings = observationCells(*a.rating);

    // The fits first: they need no sheet.
    std::vector<Categories> categories;
    std::vector<BinormalFit> fits;
    for (const ParticipantGroup& group : g.groups) {
        categories.push_back(categoriesOf(group.rows, crit, ratings, threshold, levels, a.lowerMeansSignal));
        const Categories& c = categories.back();
        BinormalFit fit;
        if (c.signalTrials == 0) fit.failure = "no fit: no signal trials";
        else if (c.noiseTrials == 0) fit.failure = "no fit: no noise trials";
        else if (c.noise.size() < 2) fit.failure = "no fit: a single rating level";
        else fit = BinormalFit::fit(c.noise, c.signal);
        fits.push_back(fit);
    }

    BuildFrame frame(*ExcelApp, dataBook);
    NewWorksheet();
    std::shared_ptr<Worksheet> out = activeWorksheetOf(*dataBook);
    out->setName(GetUniqueSheetName("ROC Participants "));
    Worksheet& s = *out;
    const std::string self = quotedSheetName(s.name()) + "!";
    const int rows = static_cast<int>(g.groups.size());
    const int firstRow = 2, lastRow = firstRow + rows - 1;
    const int k = static_cast<int>(levels.size());
    const int firstHit = kFirstLevelColumn, firstAlarm = kFirstLevelColumn + k;
    const std::string relation = a.lowerMeansSignal ? "<=" : ">=";

    std::vector<CellValue> header;
    for (const char* h : {"Participant", "Signal Trials", "Noise Trials", "Levels", "Area (trapezoid)", "Az", "a", "b",
                          "SE of Area (DeLong)", "95% CI lower (DeLong)", "95% CI upper (DeLong)"})
        header.push_back(CellValue::text(h));
    s.setValues({1, 1, 1, kDeLongUpper}, header);
    std::vector<CellValue> levelHeader;
    for (const char* kind : {"Hits, Rating ", "False Alarms, Rating "})
        for (double level : levels) levelHeader.push_back(CellValue::text(kind + relation + " " + levelText(level)));
    s.setValues({1, firstHit, 1, firstAlarm + k - 1}, levelHeader);

    // IDs and the fixed values of the fits.
    std::vector<CellValue> fixed;
    for (int i = 0; i < rows; ++i) {
        const BinormalFit& f = fits[i];
        fixed.push_back(g.groups[i].participant);
        fixed.push_back(CellValue());
        fixed.push_back(CellValue());
        fixed.push_back(CellValue::number(static_cast<double>(categories[i].noise.size())));
        fixed.push_back(CellValue());
        if (f.ok()) {
            fixed.insert(fixed.end(), {CellValue::number(f.az), CellValue::number(f.a), CellValue::number(f.b)});
        } else {
            fixed.insert(fixed.end(), {CellValue::text(f.failure), CellValue(), CellValue()});
        }
        // DeLong's interval as pROC gives it: normal, clipped to 0 and 1.
        const Categories& c = categories[i];
        if (c.signalTrials >= 2 && c.noiseTrials >= 2) {
            const DeLongArea d = delongArea(c.noise, c.signal);
            const double z = 1.959963984540054;
            fixed.insert(fixed.end(), {CellValue::number(d.standardError),
                                       CellValue::number(std::max(0.0, d.area - z * d.standardError)),
                                       CellValue::number(std::min(1.0, d.area + z * d.standardError))});
        } else {
            fixed.insert(fixed.end(), {CellValue(), CellValue(), CellValue()});
        }
    }
    s.setValues({firstRow, 1, lastRow, kDeLongUpper}, fixed);
    setRightEdgeLine(s, kDeLongUpper);
    frame.progress(0.2);

    text(s, 1, kSettingLabel, "Settings");
    text(s, 2, kSettingLabel, "Criterion Threshold");
    writeFormula(s, 2, kSettingValue, a.criterionThreshold);
    text(s, 3, kSettingLabel, "Participant Variable");
    text(s, 3, kSettingValue, a.participant->GetName());
    const std::string thr = self + cellAddress(2, kSettingValue);

    auto cell = [&](int column) { return self + cellAddress(firstRow, column, false); };
    const std::string key = a.participant->GetRange() + ",\"=\"&" + cell(kParticipant);
    const std::string signal = a.criterion->GetRange() + ",\">\"&" + thr;
    auto fill = [&](int column, const std::string& formula) {
        writeFormula(s, firstRow, column, formula);
        if (rows > 1) s.autoFill(CellArea::cell(firstRow, column), {firstRow, column, lastRow, column});
    };
    fill(kSignalTrials, "=COUNTIFS(" + key + "," + signal + ")");
    fill(kNoiseTrials, "=COUNTIFS(" + key + ")-" + cell(kSignalTrials));
    for (int j = 0; j < k; ++j) {
        const std::string atLevel = a.rating->GetRange() + ",\"" + relation + levelText(levels[j]) + "\"";
        fill(firstHit + j, "=COUNTIFS(" + key + "," + signal + "," + atLevel + ")");
        fill(firstAlarm + j, "=COUNTIFS(" + key + "," + atLevel + ")-" + cell(firstHit + j));
        frame.progress(0.2 + 0.6 * (j + 1) / k);
    }
    // The trapezoids between consecutive points, from (0, 0) through the levels strictest first, in
    // counts: sum of (F(j) - F(j-1)) (H(j) + H(j-1)), divided by twice the signal and noise trials.
    auto span = [&](int first, int from, int to) {
        return self + areaAddress({firstRow, first + from, firstRow, first + to}, false);
    };
    std::string area = "=(" + cell(firstAlarm) + "*" + cell(firstHit);
    if (k > 1) {
        const std::string f2 = span(firstAlarm, 1, k - 1), f1 = span(firstAlarm, 0, k - 2),
                          h2 = span(firstHit, 1, k - 1), h1 = span(firstHit, 0, k - 2);
        area += "+SUMPRODUCT(" + f2 + "," + h2 + ")+SUMPRODUCT(" + f2 + "," + h1 + ")-SUMPRODUCT(" + f1 + "," + h2 +
                ")-SUMPRODUCT(" + f1 + "," + h1 + ")";
    }
    area += ")/(2*" + cell(kSignalTrials) + "*" + cell(kNoiseTrials) + ")";
    fill(kArea, area);

    int row = lastRow + 2;
    const int headingRow = row;
    SummaryBlock block;
    block.firstDataRow = firstRow;
    block.lastDataRow = lastRow;
    block.maskColumn1 = kSignalTrials;
    block.maskColumn2 = kNoiseTrials;
    block.columns = {{kSignalTrials, true, std::nullopt},
                     {kNoiseTrials, true, std::nullopt},
                     {kLevels, false, std::nullopt},
                     {kArea, false, 0.5},
                     {kAz, false, 0.5},
                     {kA, false, std::nullopt},
                     {kB, false, std::nullopt}};
    row = writeSummaryBlock(s, row + 1, block) + 1;
    autoFitUsedColumns(s);
    // After the fitting, so that the heading runs over the empty cells beside it.
    text(s, headingRow, 1, "Summary over participants");

    // Notes below the summary, after fitting the columns so that their lines run over the empty cells.
    text(s, row++, 1, "Notes");
    text(s, row++, 1,
         "Area (trapezoid): the area under the participant's empirical ROC, live from the counts at each rating "
         "level to the right. t and p test the mean area against 0.5 (two-sided).");
    text(s, row++, 1,
         "Fixed values, computed by VELLO when the sheet was made (run the analysis again after the data change): "
         "Levels (the rating levels the participant used), Az, a and b of the maximum-likelihood binormal fit, and "
         "the area's standard error and 95% interval by DeLong (as R's pROC computes them).");
    std::vector<std::string> lacking;
    for (int i = 0; i < rows; ++i)
        if (categories[i].signalTrials == 0 || categories[i].noiseTrials == 0)
            lacking.push_back(idText(g.groups[i].participant));
    if (!lacking.empty())
        text(s, row++, 1,
             "Without signal or without noise trials, left out of the summary: " + listedNames(lacking) + ".");
    frame.progress(0.95);
    s.activate();
    return out;
}

} // namespace vello
