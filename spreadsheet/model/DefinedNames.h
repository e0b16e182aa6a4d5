// The workbook's defined names: names for cells, ranges, constants and formulas, each either of the
// whole workbook or of one sheet. A name's formula is compiled at row 1, column 1 of the sheet that uses
// it, so a relative reference in it counts from the cell whose formula uses the name.
#pragma once

#include "spreadsheet/formula/Formula.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vello::engine {

struct DefinedName {
    std::string name;
    int sheetId = 0;          // 0: the workbook's; otherwise the id of the sheet it belongs to
    FormulaPtr formula;       // null when the text could not be read: the name then gives #NAME?
    std::string text;         // what it refers to, as written (without "="); printed from `formula` when set
    bool hidden = false;
    std::string comment;
};

class DefinedNames {
public:
    // The name of exactly that scope (letter case ignored), or null.
    const DefinedName* find(std::string_view name, int sheetId) const;
    // The name a formula on sheet `formulaSheetId` means: written with a sheet (Data!rate) the name of
    // that sheet, else the name of the formula's own sheet; then the workbook's.
    const DefinedName* resolve(std::string_view name, int formulaSheetId, int writtenSheetId) const;

    // Adds a name, or replaces the one of the same name and scope.
    void define(DefinedName name);
    // Removes the name of that scope; false when there is none.
    bool remove(std::string_view name, int sheetId);
    // Removes the names of a sheet that is deleted.
    void removeSheet(int sheetId);
    // Every name, in the order they were defined.
    const std::vector<DefinedName>& all() const { return m_names; }
    std::vector<DefinedName>& all() { return m_names; }
    bool empty() const { return m_names.empty(); }
    // Rebuilds the lookup after names were changed in place through all().
    void reindex();

    // Why a text cannot be a name ("" when it can): names start with a letter, "_" or "\", hold letters,
    // digits, "_", "." and "\" only, are at most 255 characters and must not read as a cell reference
    // (A1, R1C1) or as TRUE/FALSE.
    static std::string problem(std::string_view name);

private:
    static std::string key(std::string_view name, int sheetId);

    std::vector<DefinedName> m_names;
    std::unordered_map<std::string, std::size_t> m_index;
};

} // namespace vello::engine
