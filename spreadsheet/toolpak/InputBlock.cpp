// Reading input ranges without touching the blank rows below the data.
#include "spreadsheet/toolpak/InputBlock.h"

#include <algorithm>

namespace vello::toolpak {

InputBlock::InputBlock(const Range& range) : m_sheet(range.worksheetHandle()), m_area(range.area()) {
    const std::optional<CellArea> used = m_sheet->usedArea();
    m_lastUsedRow = used ? std::min(used->lastRow, m_area.lastRow) : m_area.firstRow - 1;
}

std::vector<CellValue> InputBlock::column(int column) const {
    if (m_lastUsedRow < m_area.firstRow) return {};
    const int c = m_area.firstColumn + column - 1;
    return m_sheet->values({m_area.firstRow, c, m_lastUsedRow, c});
}

std::vector<CellValue> InputBlock::row(int row) const {
    const int r = m_area.firstRow + row - 1;
    if (r > m_lastUsedRow) return std::vector<CellValue>(m_area.columnCount());
    return m_sheet->values({r, m_area.firstColumn, r, m_area.lastColumn});
}

} // namespace vello::toolpak
