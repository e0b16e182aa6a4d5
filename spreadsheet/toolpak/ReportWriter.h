// Writes a report of constants onto a worksheet relative to an anchor cell (row 1, column 1 of the
// report). Only cells that hold something are written, so a report placed beside another one leaves the
// other's cells alone where its own are blank. Long blocks go out in slices to bound memory.
#pragma once

#include "core/Range.h"
#include "core/Sheet.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vello::toolpak {

class ReportWriter {
public:
    // `toolTitle` starts the message of the refusal when the report would not fit on the worksheet.
    ReportWriter(std::shared_ptr<Worksheet> sheet, CellRef anchor, std::string toolTitle);
    // Where a procedure's report goes: at the output range's top-left cell, or, without one, at A1 of
    // a new worksheet of the input's workbook.
    static ReportWriter forOutput(const std::optional<Range>& output, const Range& input, std::string toolTitle);

    // Refuses (HostError) unless a report of `rows` x `columns` fits below and right of the anchor.
    void requireRoom(long long rows, int columns) const;
    // Sets one cell of the pending block (1-based, relative to the anchor).
    void set(int row, int column, const CellValue& value);
    // Writes the pending cells, row by row in runs of non-empty cells, and forgets them.
    void flush();
    // Writes rows first..first+count-1 of a dense block of `columns` columns at once, asking
    // `cellAt(i, c)` (0-based observation, 1-based column) for each value.
    void writeBlock(int firstRow, long long count, int columns,
                    const std::function<CellValue(long long, int)>& cellAt) const;

private:
    struct Pending {
        int row, column;
        CellValue value;
    };
    std::shared_ptr<Worksheet> m_sheet;
    CellRef m_anchor;
    std::string m_title;
    std::vector<Pending> m_pending;
};

} // namespace vello::toolpak
