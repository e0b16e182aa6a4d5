// Reads an OpenDocument spreadsheet (ods) into the engine's workbook: sheets, numbers, text,
// Booleans, percentages, currency, dates and times with their number formats, formulas translated
// into A1 syntax, cell formats, merges, notes, hyperlinks, print ranges and titles, frozen panes and
// the sheet the file was saved on. Rows and cells written once with a repeat count are expanded only
// while they hold something. What it does not model (charts, images, shapes, forms, conditional
// formats, validations, database ranges, pilot tables, scripts) is kept as the file wrote it, for the
// ods writer to put back.
#pragma once

#include "core/Workbook.h"
#include "spreadsheet/files/WorkbookFiles.h"

#include <memory>
#include <vector>

namespace vello::files {

class ZipArchive;
struct SheetEntry;
struct KeptOdsDocument;

class OdsReader {
public:
    OdsReader(ZipArchive& zip, Workbook& book);
    // Throws FileError.
    LoadReport read();
    // What the file held that VELLO does not model, for an ods save (read() gives each sheet its own).
    std::shared_ptr<KeptOdsDocument> kept() const { return m_kept; }

private:
    void readSettings(const std::vector<SheetEntry>& entries, LoadReport& report);
    void keepPackageParts();
    void readProperties();

    ZipArchive& m_zip;
    Workbook& m_book;
    std::shared_ptr<KeptOdsDocument> m_kept;
};

} // namespace vello::files
