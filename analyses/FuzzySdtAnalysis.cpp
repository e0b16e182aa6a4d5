// FuzzySdtAnalysis: validation and the fuzzy SDT output sheet.
#include "analyses/FuzzySdtAnalysis.h"

#include "analyses/BuildFrame.h"
#include "analyses/FuzzySdtParticipants.h"
#include "analyses/FuzzySdtPicture.h"
#include "analyses/ObservationChecks.h"
#include "analyses/OutputSheet.h"
#include "core/Range.h"
#include "core/Workbook.h"
#include "workbooks/ExcelInterface.h"

namespace vello {

std::optional<Message> FuzzySdtAnalysis::Validate() const {
    if (!s) return errorMessage("There is no variable selected for S (signal) membership.");
    if (!s->IsInRange(0, 1))
        return errorMessage("The varaible you have selected for S membership containes non-numeric data or outside "
                            "the range [0,1].");
    if (!r) return errorMessage("There is no variable selected for R (response) membership.");
    if (!r->IsInRange(0, 1))
        return errorMessage("The varaible you have selected for R membership containes non-numeric data or outside "
                            "the range [0,1].");
    // Beyond the checks above: FALSE and a number stored as text lie "in range" by their values, but the
    // membership formulas (MIN, MAX, SUM over the copies) would leave them out.
    if (auto m = observationsProblem(*s, "The S membership variable")) return errorMessage(*m);
    if (auto m = observationsProblem(*r, "The R membership variable")) return errorMessage(*m);
    if (auto m = gapProblem(*s, "The S membership variable")) return errorMessage(*m);
    if (auto m = gapProblem(*r, "The R membership variable")) return errorMessage(*m);
    // Each case has its S and its R membership: two columns of different lengths pair nothing up.
    if (s->GetDataSize() != r->GetDataSize())
        return errorMessage("The R membership variable " + r->GetName() + " has " + std::to_string(r->GetDataSize()) +
                            " observations and the S membership variable " + s->GetName() + " has " +
                            std::to_string(s->GetDataSize()) + "; every case needs both.");
    if (participant) return fuzzyParticipantsProblem(*this);
    return std::nullopt;
}

std::shared_ptr<Worksheet> FuzzySdtAnalysis::Build(const std::shared_ptr<Workbook>& dataBook) const {
    if (participant) return buildFuzzySdtParticipants(*this, dataBook);
    BuildFrame frame(*ExcelApp, dataBook);
    NewWorksheet();
    std::shared_ptr<Worksheet> out = activeWorksheetOf(*dataBook);
    out->setName(GetUniqueSheetName("Fuzzy SDT "));

    const std::int32_t n = s->GetDataSize();
    Variable sCopy = addOutputColumn(out, 1, n, "S Membership", "=" + s->GetCellAddress(1));
    frame.progress(0.1);
    Variable rCopy = addOutputColumn(out, 2, r->GetDataSize(), "R Membership", "=" + r->GetCellAddress(1));
    frame.progress(0.2);
    const std::string a = sCopy.GetCellAddress(1), b = rCopy.GetCellAddress(1);
    Variable hit = addOutputColumn(out, 3, n, "Hit", "=min(" + a + "," + b + ")");
    frame.progress(0.35);
    addOutputColumn(out, 4, n, "Miss", "=max(" + a + "-" + b + ",0)");
    frame.progress(0.5);
    Variable falseAlarm = addOutputColumn(out, 5, n, "False Alarm", "=max(" + b + "-" + a + ",0)");
    frame.progress(0.65);
    Variable rejection = addOutputColumn(out, 6, n, "Correct Rejection", "=min(1-" + a + ",1-" + b + ")");
    frame.progress(0.8);

    const char* labels[] = {"P(H|S)", "P(FA|N)", "P(CR|N)", "P(M|S)", "Sensitivity d(A)",
                            "Non-parametric Sensitivity d(A)", "Bias C", "Non-parametric Bias C",
                            "\xCE\xB2"}; // U+03B2, beta
    for (int i = 0; i < 9; ++i) out->setValue(2 + i, 7, CellValue::text(labels[i]));

    const std::string sr = sCopy.GetRange(), hr = hit.GetRange(), fr = falseAlarm.GetRange(),
                      cr = rejection.GetRange();
    const std::string h2 = out->cells(2, 8).address(), h3 = out->cells(3, 8).address();
    const std::string noise = "COUNT(" + sr + ")-SUM(" + sr + ")";
    // A rate whose membership sum is 0 (sum(s) = 0, or no noise) is 0/0: #DIV/0!, not a rate of 0.
    writeFormula(*out, 2, 8, "=SUM(" + hr + ")/SUM(" + sr + ")");
    writeFormula(*out, 5, 8, "=1-" + h2);
    writeFormula(*out, 3, 8, "=SUM(" + fr + ")/(" + noise + ")");
    writeFormula(*out, 4, 8, "=SUM(" + cr + ")/(" + noise + ")");
    writeFormula(*out, 6, 8, "=NORMSINV(" + h2 + ")-NORMSINV(" + h3 + ")");
    writeFormula(*out, 7, 8, "=0.5*(" + h2 + "+1-" + h3 + ")");
    writeFormula(*out, 8, 8, "=-NORMSINV(" + h3 + ")");
    writeFormula(*out, 9, 8, "=-0.5*(NORMSINV(" + h2 + ")+NORMSINV(" + h3 + "))");
    writeFormula(*out, 10, 8, "=NORMDIST(NORMSINV(" + h2 + "),0,1,FALSE)/NORMDIST(NORMSINV(" + h3 + "),0,1,FALSE)");

    frame.progress(0.9);
    addFuzzySdtPicture(*out, n + 1);
    autoFitUsedColumns(*out);
    out->activate();
    return out;
}

} // namespace vello
