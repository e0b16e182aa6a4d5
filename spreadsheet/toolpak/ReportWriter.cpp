// Writing report cells in as few calls as the layout allows.
#include "spreadsheet/toolpak/ReportWriter.h"

#include "core/HostError.h"
#include "core/Workbook.h"

#include <algorithm>

namespace vello::toolpak {

namespace {
constexpr long long kSliceRows = 65536;
}

ReportWriter::ReportWriter(std::shared_ptr<Worksheet> sheet, CellRef anchor, std::string toolTitle)
    : m_sheet(std::move(sheet)), m_anchor(anchor), m_title(std::move(toolTitle)) {}

ReportWriter ReportWriter::forOutput(const std::optional<Range>& output, const Range& input, std::string toolTitle) {
    if (output)
        return ReportWriter(output->worksheetHandle(), {output->area().firstRow, output->area().firstColumn},
                            std::move(toolTitle));
    return ReportWriter(input.worksheet().workbook()->addWorksheet(), CellRef{}, std::move(toolTitle));
}

void ReportWriter::requireRoom(long long rows, int columns) const {
    if (m_anchor.row - 1 + rows > kMaxRows || m_anchor.column - 1 + columns > kMaxColumns)
        throw HostError(m_title + " - Output range extends beyond the worksheet.");
}

void ReportWriter::set(int row, int column, const CellValue& value) {
    if (!value.isEmpty()) m_pending.push_back({row, column, value});
}

void ReportWriter::flush() {
    std::stable_sort(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (std::size_t i = 0; i < m_pending.size();) {
        std::size_t j = i + 1;
        while (j < m_pending.size() && m_pending[j].row == m_pending[i].row &&
               m_pending[j].column == m_pending[j - 1].column + 1)
            ++j;
        std::vector<CellValue> run;
        run.reserve(j - i);
        for (std::size_t t = i; t < j; ++t) run.push_back(m_pending[t].value);
        const int row = m_anchor.row + m_pending[i].row - 1;
        const int first = m_anchor.column + m_pending[i].column - 1;
        m_sheet->setValues({row, first, row, first + static_cast<int>(j - i) - 1}, run);
        i = j;
    }
    m_pending.clear();
}

void ReportWriter::writeBlock(int firstRow, long long count, int columns,
                              const std::function<CellValue(long long, int)>& cellAt) const {
    std::vector<CellValue> slice;
    for (long long start = 0; start < count; start += kSliceRows) {
        const long long rows = std::min(kSliceRows, count - start);
        slice.clear();
        slice.reserve(static_cast<std::size_t>(rows * columns));
        for (long long i = start; i < start + rows; ++i)
            for (int c = 1; c <= columns; ++c) slice.push_back(cellAt(i, c));
        const int top = m_anchor.row + firstRow - 1 + static_cast<int>(start);
        m_sheet->setValues({top, m_anchor.column, top + static_cast<int>(rows) - 1, m_anchor.column + columns - 1},
                           slice);
    }
}

} // namespace vello::toolpak
