// DescriptiveStatisticsAnalysis: temporary sheet, the add-in's "Descr", names, lines, clean-up.
#include "analyses/DescriptiveStatisticsAnalysis.h"

#include "analyses/BuildFrame.h"
#include "analyses/DescriptivePicture.h"
#include "analyses/ObservationChecks.h"
#include "analyses/OutputSheet.h"
#include "core/Application.h"
#include "core/Range.h"
#include "core/Workbook.h"
#include "workbooks/ExcelInterface.h"

namespace vello {

namespace {

// Deletes a sheet without the spreadsheet's confirmation prompt.
void removeQuietly(Application& app, Worksheet& sheet) {
    app.setDisplayAlerts(false);
    try {
        sheet.remove();
    } catch (...) {
        app.setDisplayAlerts(true);
        throw;
    }
    app.setDisplayAlerts(true);
}

} // namespace

std::optional<Message> DescriptiveStatisticsAnalysis::Validate() const {
    for (const Variable& v : variables) {
        if (auto m = observationsProblem(v, "The variable", AlsoAccepted::Dates)) return errorMessage(*m);
        if (auto m = gapProblem(v, "The variable")) return errorMessage(*m);
    }
    return std::nullopt;
}

std::shared_ptr<Worksheet> DescriptiveStatisticsAnalysis::Build(const std::shared_ptr<Workbook>& dataBook) const {
    if (variables.empty()) return nullptr;
    Application& app = *ExcelApp;
    BuildFrame frame(app, dataBook);
    std::shared_ptr<Worksheet> temporary = dataBook->addWorksheet();
    try {
        CopyVariablesToSheet(variables, *temporary);
        frame.progress(0.3);
        const int k = static_cast<int>(variables.size());
        const int m = GetMaxDataSize(variables);
        Range block = temporary->range(CellArea{2, 2, m + 1, k + 1});
        app.run(AnalysisAddInFile + "!Descr",
                {block, CellValue::text(""), CellValue::text("C"), CellValue::boolean(false), CellValue::boolean(true)});

        frame.progress(0.7);
        std::shared_ptr<Worksheet> out = activeWorksheetOf(*dataBook);
        out->setName(GetUniqueSheetName("DescriptiveStatistics"));
        for (int j = 1; j <= k; ++j) {
            out->setValue(1, 2 * j - 1, CellValue::text(variables[j - 1].GetName()));
            setRightEdgeLine(*out, 2 * j);
        }
        frame.progress(0.8);
        addDescriptivePicture(*out, variables);
        autoFitUsedColumns(*out);
        frame.progress(0.9);
        removeQuietly(app, *temporary);
        return out;
    } catch (...) {
        // The temporary sheet is no result of the user's; it must not outlive a failed run.
        try {
            for (int i = 1; i <= dataBook->worksheetCount(); ++i)
                if (dataBook->worksheet(i) == temporary) {
                    removeQuietly(app, *temporary);
                    break;
                }
        } catch (...) {
        }
        throw;
    }
}

} // namespace vello
