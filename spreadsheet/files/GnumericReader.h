// Reads a Gnumeric workbook (gzip-compressed or plain XML) into the engine's workbook: sheets and
// their states, the 1904 date system, values of each type, formulas (shared expressions and arrays
// included) in A1 text, defined names, cell styles, merges, widths, heights, hidden lines, comments,
// hyperlinks and frozen panes.
#pragma once

#include "core/Workbook.h"
#include "spreadsheet/files/WorkbookFiles.h"

#include <string>
#include <string_view>

namespace vello::files {

// Whether the start of a file is a Gnumeric workbook: gzip data, or XML in Gnumeric's namespace.
bool looksLikeGnumeric(std::string_view sample);

class GnumericReader {
public:
    GnumericReader(const std::string& path, std::string bytes, Workbook& book);
    // Throws FileError (OpenCancelled when the user stops it).
    LoadReport read();

private:
    std::string m_path;
    std::string m_bytes;
    Workbook& m_book;
};

} // namespace vello::files
