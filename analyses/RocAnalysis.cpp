// RocAnalysis: validation, the ROC sheet's formulas, the fixed maximum-likelihood block and the chart.
#include "analyses/RocAnalysis.h"

#include "analyses/BinormalFit.h"
#include "analyses/BuildFrame.h"
#include "analyses/ObservationChecks.h"
#include "analyses/OutputSheet.h"
#include "analyses/RatingLevels.h"
#include "analyses/RocChart.h"
#include "analyses/RocIntervals.h"
#include "analyses/RocParticipants.h"
#include "analyses/RocPicture.h"
#include "analyses/RocSheet.h"
#include "core/NumericText.h"
#include "core/Range.h"
#include "core/Workbook.h"
#include "workbooks/ExcelInterface.h"

#include <algorithm>
#include <numeric>

namespace vello {

using namespace roc;

std::vector<double> RocAnalysis::ratingValues() const {
    std::vector<double> values;
    if (!rating || rating->GetDataSize() == 0) return values;
    const int column = rating->GetColumn();
    for (const CellValue& v : rating->GetSheet()->values({2, column, rating->GetDataSize() + 1, column}))
        if (v.isNumber()) values.push_back(v.asNumber());
    return values;
}

std::optional<Message> RocAnalysis::Validate() const {
    if (!criterion) return errorMessage("There is no Criterion variable selected.");
    if (!parseNumericText(criterionThreshold)) return errorMessage("The Criterion threshold is not a number.");
    if (!rating) return errorMessage("There is no Rating variable selected.");
    if (!criterion->IsNumericData()) return errorMessage("The Criterion variable containes non-numeric data.");
    if (!rating->IsNumericData()) return errorMessage("The Rating variable contains non-numeric data.");
    if (rating->GetDataSize() != criterion->GetDataSize())
        return errorMessage("The Rating variable is not the same size as the Criterion variable.");
    // Cells the formulas would misread: a criterion compared by kind (a Boolean or a number stored as text
    // is greater than any number), ratings that COUNTIF passes over (it counts numbers only).
    if (auto m = observationsProblem(*criterion, "The Criterion variable")) return errorMessage(*m);
    if (auto m = observationsProblem(*rating, "The Rating variable")) return errorMessage(*m);
    const std::size_t levels = ratingLevels(ratingValues(), lowerMeansSignal).size();
    if (levels < 2) return errorMessage("The Rating variable needs at least 2 different values.");
    if (levels > static_cast<std::size_t>(kMaxLevels))
        return errorMessage("The Rating variable has more than " + std::to_string(kMaxLevels) +
                            " different values. Group the ratings into fewer categories first.");
    if (participant) return rocParticipantsProblem(*this);
    return std::nullopt;
}

namespace {

// Fills `formula` over a block of cells, as a column formula is filled down.
void fillFormula(Worksheet& sheet, const CellArea& area, const std::string& formula) {
    writeFormula(sheet, area.firstRow, area.firstColumn, formula);
    if (area.cellCount() > 1) sheet.autoFill(CellArea::cell(area.firstRow, area.firstColumn), area);
}

std::string rangeOf(const Worksheet& sheet, int column, int firstRow, int lastRow) {
    return quotedSheetName(sheet.name()) + "!" + areaAddress({firstRow, column, lastRow, column});
}

std::string cellOf(const Worksheet& sheet, int row, int column, bool absolute) {
    return quotedSheetName(sheet.name()) + "!" + cellAddress(row, column, absolute);
}

// The category counts of the table's cumulative columns, from the level that speaks most for noise to
// the one that speaks most for signal; nothing when a count is not a number.
bool categoryCounts(const Worksheet& sheet, int lastRow, std::vector<double>& noise, std::vector<double>& signal) {
    const std::vector<CellValue> hits = sheet.values({kFirstLevelRow, kHits, lastRow, kHits});
    const std::vector<CellValue> alarms = sheet.values({kFirstLevelRow, kFalseAlarms, lastRow, kFalseAlarms});
    double previousHits = 0, previousAlarms = 0;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (!hits[i].isNumber() || !alarms[i].isNumber()) return false;
        signal.push_back(hits[i].asNumber() - previousHits);
        noise.push_back(alarms[i].asNumber() - previousAlarms);
        previousHits = hits[i].asNumber();
        previousAlarms = alarms[i].asNumber();
    }
    std::reverse(signal.begin(), signal.end());
    std::reverse(noise.begin(), noise.end());
    return true;
}

void writeFixedFit(Worksheet& out, int lastRow) {
    const int top = 11;
    const char* labels[] = {"Intercept a", "Slope b", "Az", "d'a", "Chi-Square", "Degrees of Freedom", "p",
                            "Log-Likelihood"};
    out.setValue(top, kLabel, CellValue::text("Maximum-Likelihood Binormal Fit (fixed values)"));
    out.setValue(top, kValue, CellValue::text("Estimate"));
    out.setValue(top, kError, CellValue::text("Standard Error"));
    for (int i = 0; i < 8; ++i) out.setValue(top + 1 + i, kLabel, CellValue::text(labels[i]));

    std::vector<double> noise, signal;
    BinormalFit fit;
    if (!categoryCounts(out, lastRow, noise, signal))
        fit.failure = "not computed: the table holds error values";
    else
        fit = BinormalFit::fit(noise, signal);
    if (!fit.ok()) {
        out.setValue(top + 1, kValue, CellValue::text(fit.failure));
        return;
    }
    const double estimates[] = {fit.a, fit.b, fit.az, fit.da, fit.chiSquare,
                                static_cast<double>(fit.degreesOfFreedom)};
    const double errors[] = {fit.seA, fit.seB, fit.seAz, fit.seDa};
    for (int i = 0; i < 6; ++i) out.setValue(top + 1 + i, kValue, CellValue::number(estimates[i]));
    for (int i = 0; i < 4; ++i) out.setValue(top + 1 + i, kError, CellValue::number(errors[i]));
    if (fit.p) out.setValue(top + 7, kValue, CellValue::number(*fit.p));
    out.setValue(top + 8, kValue, CellValue::number(fit.logLikelihood));
}

// The 95% intervals below the notes, in the summary's columns: the trapezoid area's from its
// Hanley-McNeil standard error (live), from DeLong's standard error (fixed, as pROC computes it, clipped
// to 0 and 1 as pROC clips it), and Az's from the maximum-likelihood fit (fixed).
void writeIntervals(Worksheet& out, int lastRow) {
    const int top = 24;
    out.setValue(top, kLabel, CellValue::text("95% Intervals"));
    out.setValue(top, kValue, CellValue::text("Lower"));
    out.setValue(top, kError, CellValue::text("Upper"));
    const char* labels[] = {"Area (Trapezoids), Hanley-McNeil", "Standard Error of the Area (DeLong, fixed value)",
                            "Area (Trapezoids), DeLong (fixed values)", "Az (Maximum Likelihood, fixed values)"};
    for (int i = 0; i < 4; ++i) out.setValue(top + 1 + i, kLabel, CellValue::text(labels[i]));
    const std::string area = cellAddress(4, kValue), se = cellAddress(5, kValue);
    writeFormula(out, top + 1, kValue, "=" + area + "-NORMSINV(0.975)*" + se);
    writeFormula(out, top + 1, kError, "=" + area + "+NORMSINV(0.975)*" + se);

    std::vector<double> noise, signal;
    const bool counted = categoryCounts(out, lastRow, noise, signal);
    const double z = 1.959963984540054; // the 97.5% point of the standard normal distribution
    const double nn = std::accumulate(noise.begin(), noise.end(), 0.0), ns = std::accumulate(signal.begin(), signal.end(), 0.0);
    if (counted && nn >= 2 && ns >= 2) {
        const DeLongArea d = delongArea(noise, signal);
        out.setValue(top + 2, kValue, CellValue::number(d.standardError));
        out.setValue(top + 3, kValue, CellValue::number(std::max(0.0, d.area - z * d.standardError)));
        out.setValue(top + 3, kError, CellValue::number(std::min(1.0, d.area + z * d.standardError)));
    } else {
        out.setValue(top + 2, kValue, CellValue::text("not computed: fewer than 2 signal or noise trials"));
    }
    const CellValue az = out.value(14, kValue), seAz = out.value(14, kError);
    if (az.isNumber() && seAz.isNumber()) {
        out.setValue(top + 4, kValue, CellValue::number(az.asNumber() - z * seAz.asNumber()));
        out.setValue(top + 4, kError, CellValue::number(az.asNumber() + z * seAz.asNumber()));
    } else {
        out.setValue(top + 4, kValue, CellValue::text("no maximum-likelihood fit"));
    }
}

} // namespace

std::shared_ptr<Worksheet> RocAnalysis::Build(const std::shared_ptr<Workbook>& dataBook) const {
    if (participant) return buildRocParticipants(*this, dataBook);
    const std::vector<double> levels = ratingLevels(ratingValues(), lowerMeansSignal);

    BuildFrame frame(*ExcelApp, dataBook);
    NewWorksheet();
    std::shared_ptr<Worksheet> out = activeWorksheetOf(*dataBook);
    out->setName(GetUniqueSheetName(kSheetPrefix));
    Worksheet& s = *out;

    const char* labels[] = {"Signal Trials",
                            "Noise Trials",
                            "Area Under the Curve (Trapezoids)",
                            "Standard Error of the Area (Hanley-McNeil)",
                            "Binormal Intercept a (Least Squares)",
                            "Binormal Slope b (Least Squares)",
                            "Az (Least Squares)",
                            "d'a (Least Squares)"};
    for (int i = 0; i < 8; ++i) s.setValue(2 + i, kLabel, CellValue::text(labels[i]));
    setRightEdgeLine(s, kNoiseRating);
    setRightEdgeLine(s, kZFalseAlarm);

    // The trials.
    const std::int32_t n = criterion->GetDataSize();
    Variable crit = addOutputColumn(out, kCriterion, n, "Criterion", "=" + criterion->GetCellAddress(1));
    Variable threshold = addOutputColumn(out, kThreshold, 1, "Criterion Threshold ", criterionThreshold);
    Variable rate = addOutputColumn(out, kRating, rating->GetDataSize(), "Rating", "=" + rating->GetCellAddress(1));
    Variable signal = addOutputColumn(out, kSignal, n, "Signal",
                                      "=int(" + crit.GetCellAddress(1) + ">" + threshold.GetCellAddressDollars(1) + ")");
    const std::string sig = signal.GetCellAddress(1), r = rate.GetCellAddress(1);
    Variable signalRatings = addOutputColumn(out, kSignalRating, n, "Signal Rating", "=IF(" + sig + "=1," + r + ",\"\")");
    Variable noiseRatings = addOutputColumn(out, kNoiseRating, n, "Noise Rating", "=IF(" + sig + "=0," + r + ",\"\")");

    // The table: the point (0, 0), then one row per level, strictest first.
    const int last = kFirstLevelRow + static_cast<int>(levels.size()) - 1;
    const std::string relation = lowerMeansSignal ? "<=" : ">=";
    s.setValue(1, kLevel, CellValue::text("Yes if Rating " + relation));
    s.setValue(kOriginRow, kLevel, CellValue::text("(none)"));
    std::vector<CellValue> levelCells;
    for (double level : levels) levelCells.push_back(CellValue::number(level));
    s.setValues({kFirstLevelRow, kLevel, last, kLevel}, levelCells);
    s.setValue(1, kHits, CellValue::text("Hits"));
    s.setValue(1, kFalseAlarms, CellValue::text("False Alarms"));
    s.setValue(kOriginRow, kHits, CellValue::number(0));
    s.setValue(kOriginRow, kFalseAlarms, CellValue::number(0));
    const std::string level = cellOf(s, kFirstLevelRow, kLevel, false);
    fillFormula(s, {kFirstLevelRow, kHits, last, kHits},
                "=COUNTIF(" + signalRatings.GetRange() + ",\"" + relation + "\"&" + level + ")");
    fillFormula(s, {kFirstLevelRow, kFalseAlarms, last, kFalseAlarms},
                "=COUNTIF(" + noiseRatings.GetRange() + ",\"" + relation + "\"&" + level + ")");

    const int points = last - kOriginRow + 1;
    const std::string signalCount = cellOf(s, 2, kValue, true), noiseCount = cellOf(s, 3, kValue, true);
    Variable hitRate = addOutputColumn(out, kHitRate, points, kHitRateHeader,
                                       "=" + cellOf(s, kOriginRow, kHits, false) + "/" + signalCount);
    Variable alarmRate = addOutputColumn(out, kFalseAlarmRate, points, kFalseAlarmRateHeader,
                                         "=" + cellOf(s, kOriginRow, kFalseAlarms, false) + "/" + noiseCount);
    // An infinite normal deviate (a rate of 0 or 1) is left empty, so the line below passes over it.
    auto deviate = [](const std::string& p) {
        return "=IF(AND(" + p + ">0," + p + "<1),NORMSINV(" + p + "),\"\")";
    };
    Variable zHit = addOutputColumn(out, kZHit, points, "z(H)", deviate(hitRate.GetCellAddress(1)));
    Variable zAlarm = addOutputColumn(out, kZFalseAlarm, points, "z(FA)", deviate(alarmRate.GetCellAddress(1)));

    // The summary.
    auto at = [&](int row) { return cellAddress(row, kValue); };
    writeFormula(s, 2, kValue, "=COUNT(" + signalRatings.GetRange() + ")");
    writeFormula(s, 3, kValue, "=COUNT(" + noiseRatings.GetRange() + ")");
    // The trapezoids between consecutive points, (x2 - x1)(y2 + y1)/2, multiplied out so that plain
    // SUMPRODUCTs of the rate columns, each against the column shifted by one row, sum them.
    const std::string x2 = rangeOf(s, kFalseAlarmRate, kOriginRow + 1, last),
                      x1 = rangeOf(s, kFalseAlarmRate, kOriginRow, last - 1),
                      y2 = rangeOf(s, kHitRate, kOriginRow + 1, last), y1 = rangeOf(s, kHitRate, kOriginRow, last - 1);
    writeFormula(s, 4, kValue,
                 "=(SUMPRODUCT(" + x2 + "," + y2 + ")+SUMPRODUCT(" + x2 + "," + y1 + ")-SUMPRODUCT(" + x1 + "," + y2 +
                     ")-SUMPRODUCT(" + x1 + "," + y1 + "))/2");
    const std::string area = at(4), ns = at(2), nn = at(3);
    writeFormula(s, 5, kValue,
                 "=SQRT((" + area + "*(1-" + area + ")+(" + ns + "-1)*(" + area + "/(2-" + area + ")-" + area + "^2)+(" +
                     nn + "-1)*(2*" + area + "^2/(1+" + area + ")-" + area + "^2))/(" + ns + "*" + nn + "))");
    writeFormula(s, 6, kValue, "=INTERCEPT(" + zHit.GetRange() + "," + zAlarm.GetRange() + ")");
    writeFormula(s, 7, kValue, "=SLOPE(" + zHit.GetRange() + "," + zAlarm.GetRange() + ")");
    writeFormula(s, 8, kValue, "=NORMSDIST(" + at(6) + "/SQRT(1+" + at(7) + "^2))");
    writeFormula(s, 9, kValue, "=SQRT(2/(1+" + at(7) + "^2))*" + at(6));

    writeFixedFit(s, last);
    s.setValue(21, kLabel, CellValue::text("Fixed values: computed by VELLO when the sheet was made."));
    s.setValue(22, kLabel, CellValue::text("Run the analysis again after the data change."));
    writeIntervals(s, last);
    autoFitUsedColumns(s);
    s.addChartObject(rocChart(s.name(), last));
    addRocPicture(s, last);
    s.activate();
    return out;
}

} // namespace vello
