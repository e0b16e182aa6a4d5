// ChartCells: the references of a chart's series.
#include "analyses/ChartCells.h"

#include "core/CellArea.h"

namespace vello {

std::string columnCells(const std::string& sheetName, int column, int firstRow, int lastRow) {
    return quotedSheetName(sheetName) + "!" + areaAddress({firstRow, column, lastRow, column});
}

} // namespace vello
