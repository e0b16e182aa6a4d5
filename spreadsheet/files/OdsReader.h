// Reads an OpenDocument spreadsheet (ods) into the engine's workbook: sheets, numbers, text,
// Booleans, percentages, currency, dates and times with their number formats, formulas translated
// into A1 syntax, cell formats, merges, notes, hyperlinks, print ranges and titles, frozen panes and
// the sheet the file was saved on. Rows and cells written once with a repeat count are expanded only
// while they hold something.
#pragma once

#include "core/Workbook.h"
#include "spreadsheet/files/WorkbookFiles.h"

#include <vector>

namespace vello::files {

class ZipArchive;
struct SheetEntry;

class OdsReader {
public:
    OdsReader(ZipArchive& zip, Workbook& book);
    // Throws FileError.
    LoadReport read();

private:
    void readSettings(const std::vector<SheetEntry>& entries, LoadReport& report);

    ZipArchive& m_zip;
    Workbook& m_book;
};

} // namespace vello::files
