// SkillScoreAnalysis: validation and the skill score sheet.
//
// Layout: A "Judgment" and B "Criterion" copy the data row for row; C "SEy" = (judgment - criterion)^2;
// D "SEr" = (criterion - mean of the criterion)^2; the summary stands in F (labels) and G (formulas):
// MSEy, MSEr, SS.
#include "analyses/SkillScoreAnalysis.h"

#include "analyses/BuildFrame.h"
#include "analyses/ObservationChecks.h"
#include "analyses/OutputSheet.h"
#include "analyses/SkillScorePicture.h"
#include "core/Range.h"
#include "core/Workbook.h"
#include "workbooks/ExcelInterface.h"

namespace vello {

std::optional<Message> SkillScoreAnalysis::Validate() const {
    if (!judgment) return errorMessage("You must select a judgment varaible.");
    if (!criterion) return errorMessage("You must select a criterion varaible.");
    if (judgment->GetDataSize() != criterion->GetDataSize())
        return errorMessage("The judgment and criterion variables must have the same data size.");
    // Squared errors of words mean nothing; the formulas would only show error values.
    if (!judgment->IsNumericData()) return errorMessage("The judgment variable containes non-numeric data.");
    if (!criterion->IsNumericData()) return errorMessage("The criterion variable containes non-numeric data.");
    // A variable without observations would make the ranges cover the header cell, and AVERAGE leaves
    // Booleans and numbers stored as text out while the row formulas use them.
    if (auto m = observationsProblem(*judgment, "The judgment variable")) return errorMessage(*m);
    if (auto m = observationsProblem(*criterion, "The criterion variable")) return errorMessage(*m);
    return std::nullopt;
}

std::shared_ptr<Worksheet> SkillScoreAnalysis::Build(const std::shared_ptr<Workbook>& dataBook) const {
    BuildFrame frame(*ExcelApp, dataBook);
    NewWorksheet();
    std::shared_ptr<Worksheet> out = activeWorksheetOf(*dataBook);
    out->setName(GetUniqueSheetName("Skill Score "));

    const std::int32_t n = judgment->GetDataSize();
    Variable y = addOutputColumn(out, 1, n, "Judgment", "=" + judgment->GetCellAddress(1));
    frame.progress(0.15);
    Variable x = addOutputColumn(out, 2, n, "Criterion", "=" + criterion->GetCellAddress(1));
    frame.progress(0.3);
    Variable sey = addOutputColumn(out, 3, n, "SEy", "=(" + y.GetCellAddress(1) + "-" + x.GetCellAddress(1) + ")^2");
    frame.progress(0.45);
    Variable ser = addOutputColumn(out, 4, n, "SEr",
                                   "=(" + x.GetCellAddress(1) + "-AVERAGE(" + x.GetRange() + "))^2");
    frame.progress(0.6);
    setRightEdgeLine(*out, 4);

    out->setValue(2, 6, CellValue::text("MSEy"));
    writeFormula(*out, 2, 7, "=AVERAGE(" + sey.GetRange() + ")");
    out->setValue(3, 6, CellValue::text("MSEr"));
    writeFormula(*out, 3, 7, "=AVERAGE(" + ser.GetRange() + ")");
    out->setValue(4, 6, CellValue::text("SS"));
    writeFormula(*out, 4, 7, "=1-(" + out->cells(2, 7).address() + "/" + out->cells(3, 7).address() + ")");

    frame.progress(0.8);
    addSkillScorePicture(*out, n + 1);
    autoFitUsedColumns(*out);
    out->activate();
    return out;
}

} // namespace vello
