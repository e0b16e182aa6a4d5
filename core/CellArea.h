// Rectangles of cells and their A1 addresses ($B$2, B2, $B$2:$B$11, 1:1, A:A).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vello {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

struct CellRef {
    int row = 1;    // 1-based
    int column = 1; // 1-based
    bool operator==(const CellRef&) const = default;
};

struct CellArea {
    int firstRow = 1, firstColumn = 1, lastRow = 1, lastColumn = 1; // 1-based, inclusive
    static CellArea cell(int row, int column) { return {row, column, row, column}; }
    static CellArea wholeColumns(int first, int last) { return {1, first, kMaxRows, last}; }
    static CellArea wholeRows(int first, int last) { return {first, 1, last, kMaxColumns}; }
    int rowCount() const { return lastRow - firstRow + 1; }
    int columnCount() const { return lastColumn - firstColumn + 1; }
    long long cellCount() const { return static_cast<long long>(rowCount()) * columnCount(); }
    bool contains(int row, int column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool isValid() const {
        return firstRow >= 1 && firstColumn >= 1 && lastRow <= kMaxRows && lastColumn <= kMaxColumns &&
               firstRow <= lastRow && firstColumn <= lastColumn;
    }
    bool operator==(const CellArea&) const = default;
};

// "A", "Z", "AA", "XFD". Column must be 1..16384.
std::string columnLetters(int column);
// 1 for "A" (letter case ignored); nothing for text that is not a column name within XFD.
std::optional<int> parseColumnLetters(std::string_view letters);

// "$B$2" (absolute) or "B2" (relative).
std::string cellAddress(int row, int column, bool absolute = true);
// "$B$2:$B$11"; a single cell prints as "$B$2"; whole rows as "$1:$1" and whole columns as "$A:$A".
std::string areaAddress(const CellArea& area, bool absolute = true);
// Reads "B2", "$B$2", "B2:C5", "A:A", "1:1" (dollar signs allowed anywhere, letter case ignored).
std::optional<CellArea> parseAreaAddress(std::string_view text);

// A sheet name quoted for use in a reference: always in apostrophes, apostrophes inside doubled.
std::string quotedSheetName(std::string_view name);

} // namespace vello
