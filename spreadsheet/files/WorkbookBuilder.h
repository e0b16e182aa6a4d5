// What every reader does to the engine's workbook: creating the sheets in file order (the first
// worksheet goes into the empty worksheet the engine made) under names a sheet here can have,
// entering formulas so that one the engine refuses is kept as text with a notice, applying a cell
// format to an area, and collecting the load report.
#pragma once

#include "core/Utf8.h"
#include "core/Workbook.h"
#include "spreadsheet/files/SheetRenames.h"
#include "spreadsheet/files/WorkbookFiles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vello::files {

struct SheetEntry {
    std::string name;
    bool chart = false;
};

class WorkbookBuilder {
public:
    WorkbookBuilder(const std::string& path, Workbook& book, LoadReport& report);

    // Creates every sheet before any formula is entered, so formulas can refer to later sheets.
    // Returns the worksheets in entry order (null for chart sheets). A name other programs allow but
    // a sheet here cannot have (longer than 31 characters, "History", one of : \ / ? * [ ]) is made
    // valid, with a notice, and the formulas entered afterwards follow the new name.
    std::vector<std::shared_ptr<Worksheet>> createSheets(const std::vector<SheetEntry>& entries);

    // Enters "=" + text, its references to renamed sheets following their new names; a formula the
    // engine refuses is kept as written (showing #NAME?), with a notice.
    bool enterFormula(Worksheet& sheet, int row, int column, const std::string& text);
    // A formula's text (with or without "=") with its references to renamed sheets following them.
    std::string followRenames(const std::string& text) const;
    // Adds a defined name as a file has it, its text following renamed sheets; a name the engine
    // refuses is left out with a notice.
    void addName(NameDefinition name);
    // Enters an array formula (text without "=") over an area; one the engine refuses is entered as
    // an ordinary formula at the area's top-left cell, or kept as text there, with a notice. Array
    // areas over more cells together than kMaxArrayFormulaCells refuse the whole file.
    void enterArrayFormula(Worksheet& sheet, const CellArea& area, const std::string& text);
    // Fills a formula over an area; a refusal becomes a notice.
    void autoFill(Worksheet& sheet, const CellArea& source, const CellArea& destination);

    void notice(const std::string& text);
    void dropped(const std::string& kind);
    const std::string& path() const { return m_path; }

private:
    void nameSheet(Sheet& sheet, const std::string& name);

    std::string m_path;
    Workbook& m_book;
    LoadReport& m_report;
    std::size_t m_suppressedNotices = 0;
    std::int64_t m_arrayCells = 0; // cells under array formulas so far
    SheetRenames m_renames; // name in the file -> name given
    std::string m_entry;    // the formula text being entered
};

// `name` made into a sheet name: none of : \ / ? * [ ] (each becomes "_"), no apostrophe at either end,
// at most 31 characters (cut without splitting a UTF-8 sequence). Empty when nothing is left.
std::string validSheetName(std::string name);

// "Sheet1!B3", with the sheet name quoted where a reference would need it.
std::string cellLabel(const std::string& sheetName, int row, int column);

} // namespace vello::files
