// Output-sheet steps shared by the analyses.
#include "analyses/OutputSheet.h"

#include "core/Formats.h"
#include "core/HostError.h"
#include "core/Range.h"
#include "core/Workbook.h"

namespace vello {

namespace {
FormulaObserver& formulaObserver() {
    static FormulaObserver observer;
    return observer;
}
} // namespace

void setFormulaObserver(FormulaObserver observer) { formulaObserver() = std::move(observer); }

void writeFormula(Worksheet& sheet, int row, int column, const std::string& formula) {
    if (formulaObserver()) formulaObserver()(sheet.name(), row, column, formula);
    sheet.setFormula(row, column, formula);
}

Variable addOutputColumn(const std::shared_ptr<Worksheet>& sheet, int column, std::int32_t dataSize,
                         const std::string& name, const std::string& formula) {
    Variable v;
    v.SetProperties(static_cast<std::int16_t>(column), dataSize, sheet, name);
    if (formulaObserver()) formulaObserver()(sheet->name(), 2, column, formula);
    v.SetFormula(formula);
    return v;
}

void setRightEdgeLine(Worksheet& sheet, int column) {
    Borders edge = sheet.cells(1, column).entireColumn().borders(xl::EdgeRight);
    edge.setLineStyle(xl::Continuous);
    edge.setWeight(xl::Thin);
    edge.setColorIndex(xl::ColorIndexAutomatic);
}

void autoFitUsedColumns(Worksheet& sheet) {
    if (std::optional<CellArea> used = sheet.usedArea()) sheet.autoFitColumns(1, used->lastColumn);
}

std::shared_ptr<Worksheet> activeWorksheetOf(const Workbook& book) {
    auto sheet = std::dynamic_pointer_cast<Worksheet>(book.activeSheet());
    if (!sheet) throw HostError("The active sheet is not a worksheet.");
    return sheet;
}

} // namespace vello
