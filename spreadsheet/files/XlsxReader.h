// Reads an xlsx package into the engine's workbook: finds the workbook part through the package
// relationships, creates the worksheets and chart sheets in order, streams each worksheet with its
// notes, shapes and links, and keeps every other part (with its relationships and content type) and
// every unmodelled element of the workbook and sheet parts for the next save.
#pragma once

#include "core/Workbook.h"
#include "spreadsheet/files/WorkbookFiles.h"

#include <map>
#include <string>

namespace vello::files {

class KeptSheet;
class PackageKeeper;
class SharedStrings;
class WorkbookBuilder;
class XlsxStyles;
class ZipArchive;

class XlsxReader {
public:
    XlsxReader(ZipArchive& zip, Workbook& book);
    // Throws FileError; what reached the workbook before is for the caller to discard.
    LoadReport read();

private:
    // Gives the workbook the table a table part defines, so that formulas can refer to it.
    void readTable(Worksheet& sheet, const std::string& part, WorkbookBuilder& builder);
    void readWorksheet(Worksheet& sheet, KeptSheet& kept, PackageKeeper& keeper, const XlsxStyles& styles,
                       const SharedStrings& strings, WorkbookBuilder& builder, bool date1904,
                       const std::map<std::string, std::string>& people);

    ZipArchive& m_zip;
    Workbook& m_book;
};

} // namespace vello::files
