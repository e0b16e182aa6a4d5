// Reads an OpenDocument spreadsheet (ods) into the engine's workbook: sheets, numbers, text,
// Booleans, percentages, currency, dates and times, and formulas translated into A1 syntax. Rows and
// cells written once with a repeat count are expanded only while they hold something.
#pragma once

#include "core/Workbook.h"
#include "spreadsheet/files/WorkbookFiles.h"

namespace vello::files {

class ZipArchive;

class OdsReader {
public:
    OdsReader(ZipArchive& zip, Workbook& book);
    // Throws FileError.
    LoadReport read();

private:
    ZipArchive& m_zip;
    Workbook& m_book;
};

} // namespace vello::files
