// Reads one worksheet of a workbook of the old binary format into an engine worksheet: values,
// formulas (shared and array formulas included), cell, row and column formats, merged cells, widths,
// heights, hidden lines, notes, hyperlinks and frozen panes; charts, pictures and controls are named
// in the load report.
#pragma once

#include "core/Sheet.h"
#include "spreadsheet/files/XlsGlobals.h"

#include <string>
#include <string_view>
#include <vector>

namespace vello::files {

class WorkbookBuilder;
class WorkProgress;

namespace xls {

class SheetReader {
public:
    // `formats`, `plain` and `dates` are per XF record: its format, whether it is the plain one, and
    // whether it shows dates.
    SheetReader(const std::string& path, std::string_view stream, const Globals& globals,
                const std::vector<CellFormat>& formats, const std::vector<bool>& plain, const std::vector<bool>& dates,
                WorkbookBuilder& builder, WorkProgress& progress);
    // Throws FileError (OpenCancelled when the user stops it) and XlsTruncated.
    void read(const SheetInfo& info, Worksheet& sheet);

private:
    [[noreturn]] void fail(const std::string& problem) const;

    const std::string& m_path;
    std::string_view m_stream;
    const Globals& m_globals;
    const std::vector<CellFormat>& m_formats;
    const std::vector<bool>&m_plain, &m_dates;
    WorkbookBuilder& m_builder;
    WorkProgress& m_progress;
    std::size_t m_reported = 0;
};

} // namespace xls
} // namespace vello::files
