// Searching a workbook's cells row by row within each sheet's used area.
#include "spreadsheet/window/CellSearch.h"

#include "core/CellValue.h"
#include "core/HostError.h"
#include "core/Sheet.h"
#include "core/Workbook.h"

#include <vector>

namespace vello::window {

QString searchedText(const Worksheet& sheet, int row, int column, bool inFormulas) {
    if (inFormulas) return QString::fromStdString(sheet.formula(row, column));
    return QString::fromStdString(sheet.value(row, column).toDisplayText());
}

bool matches(const QString& cellText, const SearchOptions& o) {
    if (o.text.isEmpty() || cellText.isEmpty()) return false;
    const Qt::CaseSensitivity cs = o.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return o.wholeCell ? cellText.compare(o.text, cs) == 0 : cellText.contains(o.text, cs);
}

QString replaceMatches(const QString& cellText, const SearchOptions& o) {
    if (!matches(cellText, o)) return cellText;
    if (o.wholeCell) return o.replacement;
    QString result = cellText;
    return result.replace(o.text, o.replacement, o.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

namespace {
// The first match on a sheet at or after (row, column) in reading order, before `until` when given.
std::optional<CellRef> findOnSheet(const Worksheet& sheet, CellRef start, std::optional<CellRef> until,
                                   const SearchOptions& o) {
    const std::optional<CellArea> used = sheet.usedArea();
    if (!used) return std::nullopt;
    for (int r = std::max(start.row, used->firstRow); r <= used->lastRow; ++r) {
        if (until && r > until->row) return std::nullopt;
        const int first = r == start.row ? std::max(start.column, used->firstColumn) : used->firstColumn;
        for (int c = first; c <= used->lastColumn; ++c) {
            if (until && r == until->row && c >= until->column) return std::nullopt;
            if (matches(searchedText(sheet, r, c, o.inFormulas), o)) return CellRef{r, c};
        }
    }
    return std::nullopt;
}

CellRef after(const CellRef& c) {
    return c.column < kMaxColumns ? CellRef{c.row, c.column + 1} : CellRef{c.row + 1, 1};
}
} // namespace

std::optional<SearchHit> findNext(const Workbook& workbook, int sheet, const CellRef& from, const SearchOptions& o) {
    if (o.text.isEmpty()) return std::nullopt;
    const int count = workbook.sheetCount();
    auto worksheetAt = [&](int i) { return std::dynamic_pointer_cast<Worksheet>(workbook.sheet(i)); };
    // This sheet from the cell after `from`, then the other sheets in order, then this sheet's start.
    if (auto ws = worksheetAt(sheet))
        if (auto hit = findOnSheet(*ws, after(from), std::nullopt, o)) return SearchHit{sheet, *hit};
    if (o.allSheets)
        for (int step = 1; step < count; ++step) {
            const int i = (sheet - 1 + step) % count + 1;
            auto ws = worksheetAt(i);
            if (!ws || !ws->visible()) continue;
            if (auto hit = findOnSheet(*ws, {1, 1}, std::nullopt, o)) return SearchHit{i, *hit};
        }
    if (auto ws = worksheetAt(sheet))
        if (auto hit = findOnSheet(*ws, {1, 1}, after(from), o)) return SearchHit{sheet, *hit};
    return std::nullopt;
}

} // namespace vello::window
