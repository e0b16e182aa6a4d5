// Reads an xlsx package into the engine's workbook: finds the workbook part through the package
// relationships, creates the worksheets and chart sheets in order, and streams each worksheet.
#pragma once

#include "core/Workbook.h"
#include "spreadsheet/files/WorkbookFiles.h"

#include <string>

namespace vello::files {

class ZipArchive;

class XlsxReader {
public:
    XlsxReader(ZipArchive& zip, Workbook& book);
    // Throws FileError; what reached the workbook before is for the caller to discard.
    LoadReport read();

private:
    ZipArchive& m_zip;
    Workbook& m_book;
};

} // namespace vello::files
