// References following shifted cells.
#include "spreadsheet/formula/ReferenceShift.h"

#include <algorithm>

namespace vello::engine {

std::optional<int> LineShift::line(int x) const {
    if (insert) {
        if (x < at) return x;
        if (x + count > lineLimit()) return std::nullopt;
        return x + count;
    }
    if (x < at) return x;
    if (x < at + count) return std::nullopt;
    return x - count;
}

std::optional<CellRef> LineShift::cell(int sheet, int row, int column) const {
    if (sheet != sheetId) return CellRef{row, column};
    const int other = rows ? column : row;
    if (other < bandFirst || other > bandLast) return CellRef{row, column};
    auto moved = line(rows ? row : column);
    if (!moved) return std::nullopt;
    return rows ? CellRef{*moved, column} : CellRef{row, *moved};
}

namespace {
// The span first..last along the shifting direction; nothing when all of it is deleted.
std::optional<std::pair<int, int>> shiftSpan(const LineShift& s, int first, int last) {
    if (s.insert) {
        int f = first >= s.at ? first + s.count : first;
        int l = last >= s.at ? last + s.count : last;
        if (f > s.lineLimit()) return std::nullopt;
        return std::pair{f, std::min(l, s.lineLimit())};
    }
    const int end = s.at + s.count - 1; // the last deleted line
    if (first >= s.at && last <= end) return std::nullopt;
    int f = first < s.at ? first : (first <= end ? s.at : first - s.count);
    int l = last < s.at ? last : (last <= end ? s.at - 1 : last - s.count);
    return std::pair{f, l};
}

bool acrossBand(const LineShift& s, const CellArea& a) {
    if (s.wholeBand()) return false;
    const int f = s.rows ? a.firstColumn : a.firstRow, l = s.rows ? a.lastColumn : a.lastRow;
    return f < s.bandFirst || l > s.bandLast;
}
bool outsideBand(const LineShift& s, const CellArea& a) {
    const int f = s.rows ? a.firstColumn : a.firstRow, l = s.rows ? a.lastColumn : a.lastRow;
    return l < s.bandFirst || f > s.bandLast;
}
} // namespace

std::optional<CellArea> LineShift::area(int sheet, const CellArea& a) const {
    if (sheet != sheetId || outsideBand(*this, a) || acrossBand(*this, a)) return a;
    auto span = shiftSpan(*this, rows ? a.firstRow : a.firstColumn, rows ? a.lastRow : a.lastColumn);
    if (!span) return std::nullopt;
    CellArea out = a;
    (rows ? out.firstRow : out.firstColumn) = span->first;
    (rows ? out.lastRow : out.lastColumn) = span->second;
    return out;
}

bool LineShift::changesCells(int sheet, const CellArea& a) const {
    if (sheet != sheetId || outsideBand(*this, a)) return false;
    const int f = rows ? a.firstRow : a.firstColumn, l = rows ? a.lastRow : a.lastColumn;
    if (acrossBand(*this, a)) return l >= at; // cells shift through it
    if (insert) return f < at && at <= l;
    return f < at + count && l >= at;
}

namespace {
struct Absolute {
    CellArea area;
    bool wholeColumns, wholeRows;
};

int absoluteRow(const RefEnd& e, int originRow) { return e.rowAbsolute ? e.row : originRow + e.row; }
int absoluteColumn(const RefEnd& e, int originColumn) { return e.columnAbsolute ? e.column : originColumn + e.column; }
} // namespace

namespace {
// LineShift as the mapping of mapFormula: cells stay on their sheet.
struct LineMapping {
    const LineShift& s;
    std::optional<CellRef> cell(int sheet, int row, int column) const { return s.cell(sheet, row, column); }
    std::optional<CellArea> area(int sheet, const CellArea& a) const { return s.area(sheet, a); }
    bool changesCells(int sheet, const CellArea& a) const { return s.changesCells(sheet, a); }
    int sheetOf(int sheet, const CellArea&) const { return sheet; }
};

bool inside(const CellArea& a, const CellArea& block) {
    return a.firstRow >= block.firstRow && a.lastRow <= block.lastRow && a.firstColumn >= block.firstColumn &&
           a.lastColumn <= block.lastColumn;
}
bool overlaps(const CellArea& a, const CellArea& b) {
    return a.firstRow <= b.lastRow && a.lastRow >= b.firstRow && a.firstColumn <= b.lastColumn && a.lastColumn >= b.firstColumn;
}

struct MoveMapping {
    const BlockMove& m;
    CellArea target = m.target();
    int dr = m.to.row - m.source.firstRow, dc = m.to.column - m.source.firstColumn;
    std::optional<CellArea> area(int sheet, const CellArea& a) const {
        if (sheet == m.fromSheet && inside(a, m.source))
            return CellArea{a.firstRow + dr, a.firstColumn + dc, a.lastRow + dr, a.lastColumn + dc};
        if (sheet == m.toSheet && inside(a, target)) return std::nullopt;
        return a;
    }
    std::optional<CellRef> cell(int sheet, int row, int column) const {
        auto a = area(sheet, CellArea::cell(row, column));
        if (!a) return std::nullopt;
        return CellRef{a->firstRow, a->firstColumn};
    }
    int sheetOf(int sheet, const CellArea& a) const {
        return sheet == m.fromSheet && inside(a, m.source) ? m.toSheet : sheet;
    }
    bool changesCells(int sheet, const CellArea& a) const {
        if (sheet == m.fromSheet && inside(a, m.source)) return false;
        return (sheet == m.fromSheet && overlaps(a, m.source)) || (sheet == m.toSheet && overlaps(a, target));
    }
};
} // namespace

template <class Mapping>
ShiftedFormula mapFormula(const FormulaPtr& formula, int formulaSheet, CellRef from, int toSheet, CellRef to,
                          const Mapping& shift) {
    ShiftedFormula out;
    out.formula = formula;
    if (!formula || (formula->refs.empty())) return out;
    std::vector<std::optional<Reference>> refs;
    refs.reserve(formula->refs.size());
    for (const Reference& r : formula->refs) {
        const int target = r.sheetId < 0 ? formulaSheet : r.sheetId;
        CellArea a;
        a.firstRow = r.wholeColumns ? 1 : absoluteRow(r.first, from.row);
        a.lastRow = r.wholeColumns ? kMaxRows : absoluteRow(r.last, from.row);
        a.firstColumn = r.wholeRows ? 1 : absoluteColumn(r.first, from.column);
        a.lastColumn = r.wholeRows ? kMaxColumns : absoluteColumn(r.last, from.column);
        // A reference already off the sheet (an earlier #REF! in a moved formula) stays as written.
        bool normal = a.firstRow <= a.lastRow && a.firstColumn <= a.lastColumn;
        CellArea sorted = a;
        if (!normal) {
            sorted.firstRow = std::min(a.firstRow, a.lastRow);
            sorted.lastRow = std::max(a.firstRow, a.lastRow);
            sorted.firstColumn = std::min(a.firstColumn, a.lastColumn);
            sorted.lastColumn = std::max(a.firstColumn, a.lastColumn);
        }
        std::optional<CellArea> moved;
        int movedSheet = target;
        if (!r.isArea && !r.wholeColumns && !r.wholeRows) {
            if (auto c = shift.cell(target, a.firstRow, a.firstColumn)) moved = CellArea::cell(c->row, c->column);
            movedSheet = shift.sheetOf(target, sorted);
        } else {
            moved = shift.area(target, sorted);
            movedSheet = shift.sheetOf(target, sorted);
            if (moved && !normal) {
                // Keep the ends in the order they were written.
                CellArea m = *moved;
                if (a.firstRow > a.lastRow) std::swap(m.firstRow, m.lastRow);
                if (a.firstColumn > a.lastColumn) std::swap(m.firstColumn, m.lastColumn);
                moved = m;
            }
        }
        if (r.isArea || r.wholeColumns || r.wholeRows) {
            if (shift.changesCells(target, sorted)) out.cellsChanged = true;
        }
        if (!moved) {
            refs.push_back(std::nullopt);
            out.cellsChanged = true;
            continue;
        }
        Reference n = r;
        // A reference written without a sheet keeps that form while it reads the formula's own sheet.
        if (r.sheetId >= 0 || movedSheet != toSheet) n.sheetId = movedSheet;
        auto place = [&](RefEnd& e, int row, int column) {
            if (!r.wholeColumns) e.row = e.rowAbsolute ? row : row - to.row;
            if (!r.wholeRows) e.column = e.columnAbsolute ? column : column - to.column;
        };
        place(n.first, moved->firstRow, moved->firstColumn);
        place(n.last, moved->lastRow, moved->lastColumn);
        refs.push_back(n);
    }
    bool same = true;
    for (size_t i = 0; i < refs.size() && same; ++i) same = refs[i] && *refs[i] == formula->refs[i];
    if (same) return out; // most formulas: nothing they read moved relative to them
    Formula f = *formula;
    // Rebuild the code: a reference to deleted cells becomes the #REF! error.
    f.refs.clear();
    std::vector<int> newIndex(refs.size(), -1);
    for (size_t i = 0; i < refs.size(); ++i)
        if (refs[i]) {
            newIndex[i] = static_cast<int>(f.refs.size());
            f.refs.push_back(*refs[i]);
        }
    for (Token& t : f.code)
        if (t.op == Op::Reference) {
            int n = newIndex[t.index];
            if (n < 0) {
                t.op = Op::Error;
                t.index = static_cast<std::uint32_t>(ErrorCode::Ref);
            } else {
                t.index = static_cast<std::uint32_t>(n);
            }
        }
    if (f == *formula) return out;
    out.changed = true;
    out.formula = std::make_shared<const Formula>(std::move(f));
    return out;
}

ShiftedFormula shiftFormula(const FormulaPtr& formula, int formulaSheet, CellRef from, CellRef to,
                            const LineShift& shift) {
    return mapFormula(formula, formulaSheet, from, formulaSheet, to, LineMapping{shift});
}

ShiftedFormula moveFormula(const FormulaPtr& formula, int formulaSheet, CellRef from, int toSheet, CellRef to,
                           const BlockMove& move) {
    return mapFormula(formula, formulaSheet, from, toSheet, to, MoveMapping{move});
}

std::vector<int> movePieces(const Formula& formula, int formulaSheet, int column, int first, int last,
                            const BlockMove& move) {
    const CellArea target = move.target();
    std::vector<int> starts{first};
    auto add = [&](int sheet, int offset) {
        auto edges = [&](const CellArea& block) {
            for (int e : {block.firstRow, block.lastRow + 1}) {
                long long r = static_cast<long long>(e) - offset;
                if (r > first && r <= last) starts.push_back(static_cast<int>(r));
            }
        };
        if (sheet == move.fromSheet) edges(move.source);
        if (sheet == move.toSheet) edges(target);
    };
    add(formulaSheet, 0);
    for (const Reference& r : formula.refs) {
        const int sheet = r.sheetId < 0 ? formulaSheet : r.sheetId;
        if (r.wholeColumns) continue;
        if (!r.first.rowAbsolute) add(sheet, r.first.row);
        if (!r.last.rowAbsolute) add(sheet, r.last.row);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

std::vector<int> shiftPieces(const Formula& formula, int formulaSheet, int column, int first, int last,
                             const LineShift& shift) {
    // The rows at which a cell, or a relative reference's end, passes a line where the shift starts or
    // stops treating cells alike: the inserted or deleted lines for a row shift, the band's edges for a
    // column shift.
    std::vector<int> edges;
    if (shift.rows) {
        edges.push_back(shift.at);
        if (!shift.insert) edges.push_back(shift.at + shift.count);
    } else if (!shift.wholeBand()) {
        edges.push_back(shift.bandFirst);
        edges.push_back(shift.bandLast + 1);
    }
    std::vector<int> starts{first};
    auto addEdges = [&](int offset) {
        for (int e : edges) {
            long long r = static_cast<long long>(e) - offset;
            if (r > first && r <= last) starts.push_back(static_cast<int>(r));
        }
    };
    if (formulaSheet == shift.sheetId && (!shift.rows || (column >= shift.bandFirst && column <= shift.bandLast)))
        addEdges(0);
    for (const Reference& r : formula.refs) {
        const int target = r.sheetId < 0 ? formulaSheet : r.sheetId;
        if (target != shift.sheetId || r.wholeColumns) continue;
        if (!r.first.rowAbsolute) addEdges(r.first.row);
        if (!r.last.rowAbsolute) addEdges(r.last.row);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

} // namespace vello::engine
