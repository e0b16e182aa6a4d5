// Find and Replace over a workbook's cells: in the values the cells show or in their formulas, with or
// without regard to letter case, matching the whole cell or a part of it, on one sheet or all.
#pragma once

#include "core/CellArea.h"

#include <QString>

#include <memory>
#include <optional>

namespace vello {
class Workbook;
class Worksheet;
} // namespace vello

namespace vello::window {

struct SearchOptions {
    QString text;
    QString replacement;
    bool inFormulas = false; // else in the values shown
    bool matchCase = false;
    bool wholeCell = false;
    bool allSheets = false;
};

struct SearchHit {
    int sheet = 1; // 1-based among the workbook's sheets
    CellRef cell;
};

// The cell's text that a search looks at.
QString searchedText(const Worksheet& sheet, int row, int column, bool inFormulas);
bool matches(const QString& cellText, const SearchOptions& options);
// The text with every match replaced (the whole text for a whole-cell match).
QString replaceMatches(const QString& cellText, const SearchOptions& options);

// The next matching cell after `from` on sheet `sheet`, row by row, going on to the next sheets and
// round to the start when searching all sheets; nothing when no cell matches.
std::optional<SearchHit> findNext(const Workbook& workbook, int sheet, const CellRef& from,
                                  const SearchOptions& options);

} // namespace vello::window
