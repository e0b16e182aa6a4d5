// A1 addresses of cells and areas.
#include "core/CellArea.h"

#include <cctype>

namespace vello {

std::string columnLetters(int column) {
    std::string s;
    while (column > 0) {
        int r = (column - 1) % 26;
        s.insert(s.begin(), static_cast<char>('A' + r));
        column = (column - 1) / 26;
    }
    return s;
}

namespace {
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

int readColumnLetters(std::string_view text, std::size_t& pos) {
    std::size_t p = pos;
    int column = 0;
    while (p < text.size() && isLetter(text[p]) && p - pos < 4)
        column = column * 26 + (std::toupper(static_cast<unsigned char>(text[p++])) - 'A' + 1);
    if (p == pos || p - pos > 3) return 0;
    pos = p;
    return column;
}

int readRowNumber(std::string_view text, std::size_t& pos) {
    std::size_t p = pos;
    long long row = 0;
    while (p < text.size() && isDigit(text[p])) {
        row = row * 10 + (text[p++] - '0');
        if (row > kMaxRows) row = kMaxRows + 1;
    }
    if (p == pos) return -1;
    pos = p;
    return static_cast<int>(row);
}

std::optional<A1Part> readA1Part(std::string_view text) {
    A1Part part;
    std::size_t i = 0;
    const bool dollar = i < text.size() && text[i] == '$';
    if (dollar) ++i;
    if (const int column = readColumnLetters(text, i)) {
        part.hasColumn = true;
        part.column = column;
        part.columnAbsolute = dollar;
        if (i < text.size() && text[i] == '$') {
            part.rowAbsolute = true;
            ++i;
        }
    } else {
        part.rowAbsolute = dollar; // "$2" is an absolute row
    }
    if (const int row = readRowNumber(text, i); row >= 0) {
        part.hasRow = true;
        part.row = row;
    }
    if (i != text.size() || (part.rowAbsolute && !part.hasRow) || (!part.hasColumn && !part.hasRow))
        return std::nullopt;
    return part;
}

std::string printA1Part(const A1Part& p) {
    std::string s;
    if (p.hasColumn) s += (p.columnAbsolute ? "$" : "") + columnLetters(p.column);
    if (p.hasRow) s += (p.rowAbsolute ? "$" : "") + std::to_string(p.row);
    return s;
}

std::optional<int> parseColumnLetters(std::string_view letters) {
    std::size_t pos = 0;
    const int c = readColumnLetters(letters, pos);
    if (c == 0 || pos != letters.size() || c > kMaxColumns) return std::nullopt;
    return c;
}

std::string cellAddress(int row, int column, bool absolute) {
    return printA1Part({true, true, absolute, absolute, column, row});
}

std::string areaAddress(const CellArea& a, bool absolute) {
    const char* d = absolute ? "$" : "";
    if (a.firstColumn == 1 && a.lastColumn == kMaxColumns)
        return d + std::to_string(a.firstRow) + ":" + d + std::to_string(a.lastRow);
    if (a.firstRow == 1 && a.lastRow == kMaxRows)
        return d + columnLetters(a.firstColumn) + ":" + d + columnLetters(a.lastColumn);
    std::string s = cellAddress(a.firstRow, a.firstColumn, absolute);
    if (a.firstRow != a.lastRow || a.firstColumn != a.lastColumn)
        s += ":" + cellAddress(a.lastRow, a.lastColumn, absolute);
    return s;
}

namespace {
// One side of an area on the sheet.
std::optional<A1Part> readSide(std::string_view text) {
    auto part = readA1Part(text);
    if (!part || !part->onSheet()) return std::nullopt;
    return part;
}
} // namespace

std::optional<CellArea> parseAreaAddress(std::string_view text) {
    auto colon = text.find(':');
    auto first = readSide(text.substr(0, colon));
    if (!first) return std::nullopt;
    A1Part second = *first;
    if (colon != std::string_view::npos) {
        auto s = readSide(text.substr(colon + 1));
        if (!s) return std::nullopt;
        second = *s;
    }
    bool cells = first->hasRow && first->hasColumn && second.hasRow && second.hasColumn;
    bool cols = !first->hasRow && !second.hasRow && colon != std::string_view::npos;
    bool rows = !first->hasColumn && !second.hasColumn && colon != std::string_view::npos;
    CellArea a;
    if (cells) {
        a = {first->row, first->column, second.row, second.column};
    } else if (cols) {
        a = CellArea::wholeColumns(first->column, second.column);
    } else if (rows) {
        a = CellArea::wholeRows(first->row, second.row);
    } else {
        return std::nullopt;
    }
    if (a.firstRow > a.lastRow) std::swap(a.firstRow, a.lastRow);
    if (a.firstColumn > a.lastColumn) std::swap(a.firstColumn, a.lastColumn);
    return a;
}

std::string quotedSheetName(std::string_view name) {
    std::string s = "'";
    for (char c : name) {
        s += c;
        if (c == '\'') s += '\'';
    }
    s += '\'';
    return s;
}

} // namespace vello
