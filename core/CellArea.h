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

// Column letters at text[pos] (up to three, either case): their number, which may lie past XFD for the
// caller to refuse, with pos moved past them; 0, pos unmoved, when there are none or more than three.
int readColumnLetters(std::string_view text, std::size_t& pos);
// Row digits at text[pos]: their number, clamped to kMaxRows + 1 so that any number of digits reads
// without overflow, with pos moved past them; -1, pos unmoved, when there are none.
int readRowNumber(std::string_view text, std::size_t& pos);

// One side of an A1 reference: a cell ($B$2, B2), a column ($B, B) or a row ($2, 2).
struct A1Part {
    bool hasColumn = false, hasRow = false;
    bool columnAbsolute = false, rowAbsolute = false;
    int column = 0, row = 0;
    // Whether the column is within XFD and the row within 1048576.
    bool onSheet() const {
        return (!hasColumn || (column >= 1 && column <= kMaxColumns)) && (!hasRow || (row >= 1 && row <= kMaxRows));
    }
    bool operator==(const A1Part&) const = default;
};
// Reads the whole of `text` as one side, in either letter case; nothing for text of another shape. The
// numbers are not checked against the sheet's size (onSheet() does), so that a reader can tell a
// reference off the sheet from a name.
std::optional<A1Part> readA1Part(std::string_view text);
// "$B$2", "B2", "$B", "2": the part as read.
std::string printA1Part(const A1Part& part);

// "$B$2" (absolute) or "B2" (relative).
std::string cellAddress(int row, int column, bool absolute = true);
// "$B$2:$B$11"; a single cell prints as "$B$2"; whole rows as "$1:$1" and whole columns as "$A:$A".
std::string areaAddress(const CellArea& area, bool absolute = true);
// Reads "B2", "$B$2", "B2:C5", "A:A", "1:1" (dollar signs allowed anywhere, letter case ignored).
std::optional<CellArea> parseAreaAddress(std::string_view text);

// A sheet name quoted for use in a reference: always in apostrophes, apostrophes inside doubled.
std::string quotedSheetName(std::string_view name);

} // namespace vello
