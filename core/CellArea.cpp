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

std::optional<int> parseColumnLetters(std::string_view letters) {
    if (letters.empty() || letters.size() > 3) return std::nullopt;
    int c = 0;
    for (char ch : letters) {
        if (!std::isalpha(static_cast<unsigned char>(ch))) return std::nullopt;
        c = c * 26 + (std::toupper(static_cast<unsigned char>(ch)) - 'A' + 1);
    }
    if (c > kMaxColumns) return std::nullopt;
    return c;
}

std::string cellAddress(int row, int column, bool absolute) {
    const char* d = absolute ? "$" : "";
    return d + columnLetters(column) + d + std::to_string(row);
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
// One side of an area: a cell (B2), a column (B) or a row (2), dollars allowed.
struct Part {
    std::optional<int> row, column;
};
std::optional<Part> parsePart(std::string_view t) {
    Part p;
    size_t i = 0;
    if (i < t.size() && t[i] == '$') ++i;
    size_t ls = i;
    while (i < t.size() && std::isalpha(static_cast<unsigned char>(t[i]))) ++i;
    if (i > ls) {
        p.column = parseColumnLetters(t.substr(ls, i - ls));
        if (!p.column) return std::nullopt;
    }
    if (i < t.size() && t[i] == '$') {
        if (!p.column) return std::nullopt;
        ++i;
    }
    size_t ds = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    if (i > ds) {
        if (i - ds > 7) return std::nullopt;
        int r = std::stoi(std::string(t.substr(ds, i - ds)));
        if (r < 1 || r > kMaxRows) return std::nullopt;
        p.row = r;
    }
    if (i != t.size() || (!p.row && !p.column)) return std::nullopt;
    return p;
}
} // namespace

std::optional<CellArea> parseAreaAddress(std::string_view text) {
    auto colon = text.find(':');
    auto first = parsePart(text.substr(0, colon));
    if (!first) return std::nullopt;
    Part second = *first;
    if (colon != std::string_view::npos) {
        auto s = parsePart(text.substr(colon + 1));
        if (!s) return std::nullopt;
        second = *s;
    }
    bool cells = first->row && first->column && second.row && second.column;
    bool cols = !first->row && !second.row && colon != std::string_view::npos;
    bool rows = !first->column && !second.column && colon != std::string_view::npos;
    CellArea a;
    if (cells) {
        a = {*first->row, *first->column, *second.row, *second.column};
    } else if (cols) {
        a = CellArea::wholeColumns(*first->column, *second.column);
    } else if (rows) {
        a = CellArea::wholeRows(*first->row, *second.row);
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
