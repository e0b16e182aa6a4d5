// The cells of a procedure's input range, read one column or row at a time. Rows below the worksheet's
// used area are known to be blank and are not read, so whole-column ranges ("A:A") cost only their data.
#pragma once

#include "core/Range.h"

#include <vector>

namespace vello::toolpak {

class InputBlock {
public:
    explicit InputBlock(const Range& range);

    int rowCount() const { return m_area.rowCount(); }
    int columnCount() const { return m_area.columnCount(); }
    // The cells of column `column` (1-based within the range), top to bottom, ending at the last row of
    // the used area: fewer than rowCount() cells means the rest are blank.
    std::vector<CellValue> column(int column) const;
    // The cells of row `row` (1-based within the range), left to right, all of them.
    std::vector<CellValue> row(int row) const;

private:
    std::shared_ptr<Worksheet> m_sheet;
    CellArea m_area;
    int m_lastUsedRow;
};

} // namespace vello::toolpak
