// The status bar's sum, average and count of the selection.
#include "spreadsheet/window/SelectionSummary.h"

#include "core/CellValue.h"
#include "core/HostError.h"
#include "core/Sheet.h"

#include <QCoreApplication>

#include <algorithm>

namespace vello::window {

namespace {
// Numbers as the General format shows them in a wide cell: up to 15 significant digits.
QString number(double value) { return QString::fromStdString(CellValue::number(value).toDisplayText()); }
} // namespace

SelectionSummary SelectionSummary::of(const Worksheet& sheet, const CellArea& selected) {
    SelectionSummary summary;
    const std::optional<CellArea> used = sheet.usedArea();
    if (!used) return summary;
    CellArea area = selected;
    area.firstRow = std::max(area.firstRow, used->firstRow);
    area.firstColumn = std::max(area.firstColumn, used->firstColumn);
    area.lastRow = std::min(area.lastRow, used->lastRow);
    area.lastColumn = std::min(area.lastColumn, used->lastColumn);
    if (area.firstRow > area.lastRow || area.firstColumn > area.lastColumn) return summary;
    // A column at a time keeps a selection of whole columns from building one huge block of values.
    for (int column = area.firstColumn; column <= area.lastColumn; ++column) {
        const CellArea strip{area.firstRow, column, area.lastRow, column};
        for (const CellValue& v : sheet.values(strip)) {
            if (!v.isNumber() && !v.isDate()) continue;
            summary.sum += v.asNumber();
            ++summary.count;
        }
    }
    return summary;
}

QString SelectionSummary::text() const {
    if (count == 0) return {};
    return QCoreApplication::translate("SelectionSummary", "Sum: %1   Average: %2   Count: %3")
        .arg(number(sum), number(average()), QString::number(count));
}

} // namespace vello::window
