// Reading the brackets of structured references and finding the cells they name.
#include "spreadsheet/formula/TableReference.h"

#include "spreadsheet/formula/ValueOps.h"

#include <algorithm>

namespace vello::engine {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Column names write [ ] # ' and @ with a ' before them.
std::string unescaped(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\'' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}

// A special item (#All, #Data, #Headers, #Totals, #This Row) added to the selection; false for
// another text.
bool addSpecialItem(std::string_view item, TableSelection& s) {
    const std::string word = upperCase(trimmed(item));
    if (word == "#ALL") s.headers = s.data = s.totals = true;
    else if (word == "#DATA") s.data = true;
    else if (word == "#HEADERS") s.headers = true;
    else if (word == "#TOTALS") s.totals = true;
    else if (word == "#THIS ROW") s.thisRow = true;
    else return false;
    return true;
}

// The bracketed item at text[pos] ("[...]", its ' escapes respected); its inside, pos moved past it.
std::optional<std::string_view> bracketed(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || text[pos] != '[') return std::nullopt;
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        if (text[i] == '\'') {
            ++i;
            continue;
        }
        if (text[i] == '[') return std::nullopt;
        if (text[i] == ']') {
            std::string_view inside = text.substr(pos + 1, i - pos - 1);
            pos = i + 1;
            return inside;
        }
    }
    return std::nullopt;
}

void skipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
}

// Items in brackets separated by ",": special items, and columns, one or a range [A]:[B].
bool readItems(std::string_view text, TableSelection& s) {
    std::size_t pos = 0;
    bool columns = false;
    for (;;) {
        skipBlanks(text, pos);
        auto item = bracketed(text, pos);
        if (!item) return false;
        if (!item->empty() && trimmed(*item).front() == '#') {
            if (!addSpecialItem(*item, s)) return false;
        } else {
            if (columns) return false; // one column or one range of them
            columns = true;
            s.firstColumn = unescaped(*item);
            skipBlanks(text, pos);
            if (pos < text.size() && text[pos] == ':') {
                ++pos;
                skipBlanks(text, pos);
                auto last = bracketed(text, pos);
                if (!last || (!last->empty() && trimmed(*last).front() == '#')) return false;
                s.lastColumn = unescaped(*last);
            }
        }
        skipBlanks(text, pos);
        if (pos == text.size()) return true;
        if (text[pos] != ',') return false;
        ++pos;
    }
}

} // namespace

std::optional<TableSelection> readTableSelection(std::string_view inside) {
    TableSelection s;
    std::string_view text = trimmed(inside);
    if (!text.empty() && text.front() == '@') {
        // [@Total], [@[Total sales]], [@]: this row.
        s.thisRow = true;
        text = trimmed(text.substr(1));
        if (text.empty()) return s;
        if (text.front() == '[') {
            TableSelection columns;
            if (!readItems(text, columns) || columns.headers || columns.data || columns.totals || columns.thisRow)
                return std::nullopt;
            s.firstColumn = columns.firstColumn;
            s.lastColumn = columns.lastColumn;
        } else {
            s.firstColumn = unescaped(text);
        }
        return s;
    }
    if (text.empty()) {
        s.data = true;
    } else if (text.front() == '#') {
        if (!addSpecialItem(text, s)) return std::nullopt;
    } else if (text.front() == '[') {
        if (!readItems(text, s)) return std::nullopt;
    } else {
        s.firstColumn = unescaped(text); // Sales[Total]
    }
    if (!s.headers && !s.data && !s.totals && !s.thisRow) s.data = true;
    return s;
}

TableArea tableArea(const Table& t, const TableSelection& s, int row) {
    TableArea out;
    auto fail = [&](ErrorCode e) {
        out.error = e;
        return out;
    };
    const int dataFirst = t.area.firstRow + (t.headerRow ? 1 : 0);
    const int dataLast = t.area.lastRow - (t.totalsRow ? 1 : 0);
    int first = kMaxRows + 1, last = 0;
    auto include = [&](int a, int b) {
        first = std::min(first, a);
        last = std::max(last, b);
    };
    if (s.thisRow) {
        // Combined with nothing else: a formula outside the data rows has no row of the table.
        if (s.headers || s.totals || row < dataFirst || row > dataLast) return fail(ErrorCode::Value);
        include(row, row);
    } else {
        if (s.headers) {
            if (!t.headerRow) return fail(ErrorCode::Ref);
            include(t.area.firstRow, t.area.firstRow);
        }
        if (s.data && dataFirst <= dataLast) include(dataFirst, dataLast);
        if (s.totals) {
            if (!t.totalsRow) return fail(ErrorCode::Ref);
            include(t.area.lastRow, t.area.lastRow);
        }
        if (first > last) return fail(ErrorCode::Ref);
    }
    int firstColumn = t.area.firstColumn, lastColumn = t.area.lastColumn;
    if (!s.firstColumn.empty()) {
        auto columnOf = [&](const std::string& name) -> int {
            for (std::size_t i = 0; i < t.columns.size(); ++i)
                if (equalsIgnoreCase(t.columns[i], name)) return t.area.firstColumn + static_cast<int>(i);
            return 0;
        };
        firstColumn = columnOf(s.firstColumn);
        lastColumn = s.lastColumn.empty() ? firstColumn : columnOf(s.lastColumn);
        if (firstColumn == 0 || lastColumn == 0) return fail(ErrorCode::Ref);
        if (firstColumn > lastColumn) std::swap(firstColumn, lastColumn);
    }
    out.area = CellArea{first, firstColumn, last, lastColumn};
    out.ok = true;
    return out;
}

std::string tableReferenceFileText(std::string_view table, std::string_view inside) {
    std::string_view text = trimmed(inside);
    if (text.empty() || text.front() != '@') return std::string(table) + "[" + std::string(inside) + "]";
    text = trimmed(text.substr(1));
    std::string out = std::string(table) + "[[#This Row]";
    if (!text.empty()) out += text.front() == '[' ? "," + std::string(text) : ",[" + std::string(text) + "]";
    return out + "]";
}

} // namespace vello::engine
