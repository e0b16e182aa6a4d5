// SdtAnalysis: validation, the SDT output sheet and its block of corrected rates.
#include "analyses/SdtAnalysis.h"

#include "analyses/BuildFrame.h"
#include "analyses/SdtPicture.h"
#include "analyses/ObservationChecks.h"
#include "analyses/OutputSheet.h"
#include "analyses/SdtParticipants.h"
#include "core/NumericText.h"
#include "core/Range.h"
#include "core/Workbook.h"
#include "workbooks/ExcelInterface.h"

#include <algorithm>
#include <iterator>

namespace vello {

const char* const SdtAnalysis::kRelations[6] = {"=", "<=", ">=", "<", ">", "<>"};

namespace {

// The block "Corrected for rates of 0 and 1" in columns N to P, right of the summary: the rates, d' and c
// once with the log-linear correction (half a trial added to each count and one to each number of
// trials) and once with the 1/(2N) rule (a rate of 0 becomes 1/(2N), a rate of 1 becomes 1 - 1/(2N)).
// Without trials of a kind the rates are #N/A.
void writeCorrections(Worksheet& out, const std::string& sigRange, const std::string& hitRange,
                      const std::string& falseAlarmRange) {
    const int label = 14, logLinear = 15, halfTrial = 16;
    out.setValue(1, label, CellValue::text("Corrected for rates of 0 and 1"));
    out.setValue(1, logLinear, CellValue::text("Log-linear"));
    out.setValue(1, halfTrial, CellValue::text("1/(2N)"));
    const char* labels[] = {"P(H|S)", "P(FA|N)", "Sensitivity d'", "Bias c"};
    for (int i = 0; i < 4; ++i) out.setValue(2 + i, label, CellValue::text(labels[i]));
    out.setValue(7, label, CellValue::text("Signal Trials"));
    out.setValue(8, label, CellValue::text("Noise Trials"));
    writeFormula(out, 7, logLinear, "=SUM(" + sigRange + ")");
    writeFormula(out, 8, logLinear, "=COUNTIF(" + sigRange + ",0)");
    const struct {
        int row;
        std::string count, trials;
    } rates[] = {{2, "SUM(" + hitRange + ")", "$O$7"}, {3, "SUM(" + falseAlarmRange + ")", "$O$8"}};
    for (const auto& r : rates) {
        writeFormula(out, r.row, logLinear,
                     "=IF(" + r.trials + "=0,NA(),(" + r.count + "+0.5)/(" + r.trials + "+1))");
        writeFormula(out, r.row, halfTrial,
                     "=IF(" + r.trials + "=0,NA(),IF(" + r.count + "=0,1/(2*" + r.trials + "),IF(" + r.count + "=" +
                         r.trials + ",1-1/(2*" + r.trials + ")," + r.count + "/" + r.trials + ")))");
    }
    for (const char* column : {"O", "P"}) {
        const std::string h = std::string("$") + column + "$2", fa = std::string("$") + column + "$3";
        const int c = column[0] - 'A' + 1;
        writeFormula(out, 4, c, "=NORMSINV(" + h + ")-NORMSINV(" + fa + ")");
        writeFormula(out, 5, c, "=-0.5*(NORMSINV(" + h + ")+NORMSINV(" + fa + "))");
    }
}

// The block "Intervals" in columns R to T, right of the corrections: d' and c of the rates and of the
// log-linear rates, with the standard errors from the binomial variances of the two rates
// (Gourevitch and Galanter, 1967): var(d') = H(1-H)/(Ns phi(zH)^2) + F(1-F)/(Nn phi(zF)^2), var(c) =
// var(d')/4, and the normal 95% intervals. Ns and Nn are the signal and noise trials of column O.
void writeIntervals(Worksheet& out) {
    const int label = 18, fromRates = 19, logLinear = 20;
    out.setValue(1, label, CellValue::text("95% Intervals (binomial variances of the rates)"));
    out.setValue(1, fromRates, CellValue::text("From the rates"));
    out.setValue(1, logLinear, CellValue::text("Log-linear"));
    const char* labels[] = {"d'", "SE of d'", "95% CI lower of d'", "95% CI upper of d'",
                            "c", "SE of c",  "95% CI lower of c",  "95% CI upper of c"};
    for (int i = 0; i < 8; ++i) out.setValue(2 + i, label, CellValue::text(labels[i]));
    const struct {
        int column;
        std::string h, f, d, c;
    } sources[] = {{fromRates, "$L$2", "$L$3", "$L$6", "$L$9"}, {logLinear, "$O$2", "$O$3", "$O$4", "$O$5"}};
    for (const auto& src : sources) {
        const std::string col = columnLetters(src.column);
        auto at = [&](int row) { return "$" + col + "$" + std::to_string(row); };
        auto term = [](const std::string& p, const std::string& trials) {
            return p + "*(1-" + p + ")/(" + trials + "*NORMDIST(NORMSINV(" + p + "),0,1,FALSE)^2)";
        };
        writeFormula(out, 2, src.column, "=" + src.d);
        writeFormula(out, 3, src.column, "=SQRT(" + term(src.h, "$O$7") + "+" + term(src.f, "$O$8") + ")");
        writeFormula(out, 4, src.column, "=" + at(2) + "-NORMSINV(0.975)*" + at(3));
        writeFormula(out, 5, src.column, "=" + at(2) + "+NORMSINV(0.975)*" + at(3));
        writeFormula(out, 6, src.column, "=" + src.c);
        writeFormula(out, 7, src.column, "=" + at(3) + "/2");
        writeFormula(out, 8, src.column, "=" + at(6) + "-NORMSINV(0.975)*" + at(7));
        writeFormula(out, 9, src.column, "=" + at(6) + "+NORMSINV(0.975)*" + at(7));
    }
}

} // namespace

std::optional<Message> SdtAnalysis::Validate() const {
    if (!criterion) return errorMessage("There is no Criterion variable selected.");
    if (!parseNumericText(criterionThreshold)) return errorMessage("The Criterion threshold is not a number.");
    if (!judgment) return errorMessage("There is no judgment variable selected.");
    if (!criterion->IsNumericData()) return errorMessage("The Criterion variable containes non-numeric data.");
    if (judgment->GetDataSize() != criterion->GetDataSize())
        return errorMessage("The Judgment variable is not the same size as the Criterion varaible.");
    // A relation read back from a memory file may match none of the six; the "Yes" formula would then be
    // composed without one, so the run is refused instead.
    if (std::none_of(std::begin(kRelations), std::end(kRelations), [&](const char* r) { return relation == r; }))
        return errorMessage("There is no relation selected for the YES judgment.");
    // Beyond the checks above: cells the formulas would compare by kind instead of by value. A Boolean or
    // a number stored as text is greater than any number, so it would make every such trial a signal.
    if (auto m = observationsProblem(*criterion, "The Criterion variable")) return errorMessage(*m);
    // A threshold typed as a number becomes a number cell; the judgments it is compared with must be
    // numbers too (a word, a Boolean or a number stored as text always compares greater than it).
    if (parseNumericText(judgmentThreshold)) {
        std::string shown = judgmentThreshold;
        shown.erase(0, shown.find_first_not_of(" \t"));
        shown.erase(shown.find_last_not_of(" \t") + 1);
        if (auto m = nonNumberProblem(*judgment, "The Judgment variable", AlsoAccepted::Dates,
                                      "where a number is needed to compare with the judgment threshold " + shown))
            return errorMessage(*m);
    }
    if (participant || condition) return participantsProblem(*this);
    return std::nullopt;
}

std::shared_ptr<Worksheet> SdtAnalysis::Build(const std::shared_ptr<Workbook>& dataBook) const {
    if (participant) return buildSdtParticipants(*this, dataBook);
    BuildFrame frame(*ExcelApp, dataBook);
    NewWorksheet();
    std::shared_ptr<Worksheet> out = activeWorksheetOf(*dataBook);
    out->setName(GetUniqueSheetName("SDT "));

    const char* labels[] = {"P(H|S)", "P(FA|N)", "P(CR|N)", "P(M|S)", "Sensitivity d(A)",
                            "Non-parametric Sensitivity d(A)", "Bias C", "Non-parametric Bias C",
                            "\xCE\xB2"}; // U+03B2, beta
    for (int i = 0; i < 9; ++i) out->setValue(2 + i, 11, CellValue::text(labels[i]));
    setRightEdgeLine(*out, 10);

    const std::int32_t n = criterion->GetDataSize();
    Variable crit = addOutputColumn(out, 1, n, "Criterion", "=" + criterion->GetCellAddress(1));
    frame.progress(0.1);
    Variable critThreshold = addOutputColumn(out, 2, 1, "Criterion Threshold ", criterionThreshold);
    Variable judg = addOutputColumn(out, 3, judgment->GetDataSize(), "Judgment", "=" + judgment->GetCellAddress(1));
    frame.progress(0.2);
    Variable judgThreshold = addOutputColumn(out, 4, 1, "Judgment Threshold ", judgmentThreshold);
    Variable signal = addOutputColumn(out, 5, n, "Signal",
                                      "=int(" + crit.GetCellAddress(1) + ">" + critThreshold.GetCellAddressDollars(1) + ")");
    frame.progress(0.3);
    Variable yes = addOutputColumn(out, 6, n, "Yes",
                                   "=int(" + judg.GetCellAddress(1) + relation + judgThreshold.GetCellAddressDollars(1) + ")");
    frame.progress(0.4);
    const std::string sig = signal.GetCellAddress(1), y = yes.GetCellAddress(1);
    Variable hit = addOutputColumn(out, 7, n, "Hit", "=int(AND(" + sig + "," + y + "))");
    frame.progress(0.5);
    addOutputColumn(out, 8, n, "Miss", "=int(AND(" + sig + ",NOT(" + y + ")))");
    frame.progress(0.6);
    Variable rejection = addOutputColumn(out, 9, n, "Correct Rejection", "=int(AND(NOT(" + sig + "),NOT(" + y + ")))");
    frame.progress(0.7);
    Variable falseAlarm = addOutputColumn(out, 10, n, "False Alarm", "=int(AND(NOT(" + sig + ")," + y + "))");
    frame.progress(0.8);

    const std::string sigRange = signal.GetRange(), hitRange = hit.GetRange(), crRange = rejection.GetRange();
    const std::string l2 = out->cells(2, 12).address(), l3 = out->cells(3, 12).address(),
                      l4 = out->cells(4, 12).address();
    // Rows 3 and 5 refer to rows 4 and 2, which are written before them. A rate without trials of its
    // kind (no signal, no noise) is 0/0: #DIV/0!, and the figures from it with it, not a rate of 0 or 1.
    writeFormula(*out, 2, 12, "=SUM(" + hitRange + ")/SUM(" + sigRange + ")");
    writeFormula(*out, 5, 12, "=1-" + l2);
    writeFormula(*out, 4, 12, "=SUM(" + crRange + ")/COUNTIF(" + sigRange + ", 0)");
    writeFormula(*out, 3, 12, "=1-" + l4);
    writeFormula(*out, 6, 12, "=NORMSINV(" + l2 + ")-NORMSINV(" + l3 + ")");
    writeFormula(*out, 7, 12, "=0.5*(" + l2 + "+1-" + l3 + ")");
    writeFormula(*out, 8, 12, "=-NORMSINV(" + l3 + ")");
    writeFormula(*out, 9, 12, "=-0.5*(NORMSINV(" + l2 + ")+NORMSINV(" + l3 + "))");
    writeFormula(*out, 10, 12, "=NORMDIST(NORMSINV(" + l2 + "),0,1,FALSE)/NORMDIST(NORMSINV(" + l3 + "),0,1,FALSE)");

    writeCorrections(*out, sigRange, hitRange, falseAlarm.GetRange());
    writeIntervals(*out);
    addSdtPicture(*out);
    frame.progress(0.9);
    autoFitUsedColumns(*out);
    out->activate();
    return out;
}

} // namespace vello
