// Building the engine's workbook from what a reader found.
#include "spreadsheet/files/WorkbookBuilder.h"

#include "core/HostError.h"
#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/ResourceLimits.h"

#include <algorithm>
#include <string_view>

namespace vello::files {

std::string cellLabel(const std::string& sheetName, int row, int column) {
    bool plain = !sheetName.empty() && std::all_of(sheetName.begin(), sheetName.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
    return (plain ? sheetName : quotedSheetName(sheetName)) + "!" + cellAddress(row, column, false);
}

WorkbookBuilder::WorkbookBuilder(const std::string& path, Workbook& book, LoadReport& report)
    : m_path(path), m_book(book), m_report(report) {}

std::vector<std::shared_ptr<Worksheet>> WorkbookBuilder::createSheets(const std::vector<SheetEntry>& entries) {
    std::vector<std::shared_ptr<Worksheet>> sheets;
    std::shared_ptr<Worksheet> initial = m_book.worksheet(1);
    bool initialUsed = false;
    int position = 1;
    try {
        for (const auto& e : entries) {
            if (e.chart) {
                // Before the first worksheet is placed, charts go in front of the initial worksheet.
                auto chart = m_book.addChartAt(initialUsed ? m_book.sheetCount() + 1 : position);
                nameSheet(*chart, e.name);
                sheets.push_back(nullptr);
            } else if (!initialUsed) {
                nameSheet(*initial, e.name);
                initialUsed = true;
                sheets.push_back(initial);
            } else {
                auto sheet = m_book.addWorksheetAt(m_book.sheetCount() + 1);
                nameSheet(*sheet, e.name);
                sheets.push_back(sheet);
            }
            ++position;
        }
        if (!initialUsed && !entries.empty()) initial->remove();
    } catch (const FileError&) {
        throw;
    } catch (const HostError& e) {
        throw openError(m_path, std::string("one of its sheets cannot be created (") + e.what() + ")");
    }
    return sheets;
}

void WorkbookBuilder::nameSheet(Sheet& sheet, const std::string& name) {
    std::string problem;
    try {
        sheet.setName(name);
        return;
    } catch (const HostError& e) {
        problem = e.what();
    }
    // Another program's name for the sheet: the nearest one a sheet here may have, numbered when
    // that is taken ("History" always is).
    std::string base = validSheetName(name);
    if (base.empty()) base = "Sheet";
    for (int n = 1;; ++n) {
        std::string suffix = n == 1 ? "" : " (" + std::to_string(n) + ")";
        try {
            sheet.setName(firstCharacters(base, 31 - suffix.size()) + suffix);
            break;
        } catch (const HostError&) {
            if (n >= 1000) throw;
        }
    }
    m_renames.emplace_back(name, sheet.name());
    notice("The sheet \"" + name + "\" is named \"" + sheet.name() + "\" here: " + problem);
}

bool WorkbookBuilder::enterFormula(Worksheet& sheet, int row, int column, const std::string& written) {
    // Built in one reused string: a sheet of per-cell formulas comes through here for every cell.
    m_entry.assign(1, '=');
    if (m_renames.empty()) m_entry += written;
    else m_entry += renameSheetReferencesInFormula(written, m_renames);
    try {
        sheet.setFormula(row, column, m_entry);
        return true;
    } catch (const HostError& e) {
        const std::string text = m_entry.substr(1);
        sheet.keepUnreadFormula(row, column, text);
        notice("The formula at " + cellLabel(sheet.name(), row, column) + " could not be read (" + e.what() +
               "); it is kept as written and shows #NAME?.");
        return false;
    }
}

std::string WorkbookBuilder::followRenames(const std::string& text) const {
    return m_renames.empty() ? text : renameSheetReferencesInFormula(text, m_renames);
}

void WorkbookBuilder::addName(NameDefinition name) {
    name.refersTo = followRenames(name.refersTo);
    try {
        m_book.addName(name, true);
    } catch (const HostError& e) {
        notice("The name \"" + name.name + "\" was left out: " + e.what());
    }
}

void WorkbookBuilder::enterArrayFormula(Worksheet& sheet, const CellArea& area, const std::string& text) {
    m_arrayCells += area.cellCount();
    if (m_arrayCells > kMaxArrayFormulaCells)
        throw openError(m_path, "its array formulas cover more cells than any workbook does (the sheet \"" + sheet.name() +
                                    "\" has one over " + areaAddress(area, false) + ")");
    try {
        sheet.setArrayFormula(area, "=" + text);
    } catch (const HostError& e) {
        if (enterFormula(sheet, area.firstRow, area.firstColumn, text))
            notice("The array formula at " + cellLabel(sheet.name(), area.firstRow, area.firstColumn) +
                   " could not be entered over " + areaAddress(area, false) + " (" + e.what() +
                   ") and was kept in its first cell.");
    }
}

void WorkbookBuilder::autoFill(Worksheet& sheet, const CellArea& source, const CellArea& destination) {
    try {
        sheet.autoFill(source, destination);
    } catch (const HostError& e) {
        notice("The formula at " + cellLabel(sheet.name(), source.firstRow, source.firstColumn) +
               " could not be filled over " + areaAddress(destination, false) + " (" + e.what() + ").");
    }
}

std::string validSheetName(std::string name) {
    for (char& c : name)
        if (std::string_view(":\\/?*[]").find(c) != std::string_view::npos) c = '_';
    name = firstCharacters(name, 31);
    while (!name.empty() && name.front() == '\'') name.erase(0, 1);
    while (!name.empty() && name.back() == '\'') name.pop_back();
    return name;
}

void WorkbookBuilder::notice(const std::string& text) {
    if (m_report.notices.size() < kMaxNotices) {
        m_report.notices.push_back(text);
        return;
    }
    ++m_suppressedNotices;
    std::string summary = "... and " + std::to_string(m_suppressedNotices) + " more.";
    if (m_suppressedNotices == 1) m_report.notices.push_back(summary);
    else m_report.notices.back() = summary;
}

void WorkbookBuilder::dropped(const std::string& kind) {
    if (std::find(m_report.droppedKinds.begin(), m_report.droppedKinds.end(), kind) == m_report.droppedKinds.end())
        m_report.droppedKinds.push_back(kind);
}

} // namespace vello::files
