// Reads a workbook of the old binary format (BIFF8, and BIFF5/BIFF7 with their code pages) into the
// engine's workbook: sheets and their states, the 1904 date system, defined names, values, formulas
// (shared and array formulas included) decoded into A1 text, cell formats, merged cells, widths,
// heights, hidden lines, notes, hyperlinks and frozen panes. Encrypted files are refused; charts,
// pictures and macros are named in the load report.
#pragma once

#include "core/Workbook.h"
#include "spreadsheet/files/WorkbookFiles.h"

#include <string>

namespace vello::files {

class XlsReader {
public:
    // `bytes` is the whole file.
    XlsReader(const std::string& path, std::string bytes, Workbook& book);
    // Throws FileError (OpenCancelled when the user stops it).
    LoadReport read();

private:
    std::string m_path;
    std::string m_bytes;
    Workbook& m_book;
};

} // namespace vello::files
