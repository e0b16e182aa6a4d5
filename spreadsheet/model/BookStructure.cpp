// Rows and columns inserted and deleted, and every reference of the book following its cells.
#include "spreadsheet/model/Book.h"

#include "core/HostError.h"
#include "core/TextCase.h"
#include "spreadsheet/formula/FunctionTable.h"
#include "spreadsheet/formula/evaluation/Recalculation.h"

#include <algorithm>
#include <map>
#include <set>

namespace vello::engine {

namespace {
// A formula whose value depends on where it stands or where its references point, not only on the
// cells it reads: it is evaluated again when it or its cells move.
bool readsPositions(const Formula& f) {
    // Walks the compiled formula, so a call counts however deep it is nested, and a text constant
    // that merely spells ROW does not.
    for (const Token& t : f.code) {
        if (t.op != Op::Call) continue;
        std::string_view name = functionAt(static_cast<int>(t.index)).name;
        if (name == "ROW" || name == "COLUMN" || name == "CELL" || name == "INDIRECT" || name == "ADDRESS")
            return true;
    }
    return false;
}

// The same pointer settles it at once, two nulls are equal, and a null differs from any formula.
bool sameFormula(const FormulaPtr& a, const FormulaPtr& b) { return a == b || (a && b && *a == *b); }

// The areas of an array formula, and of anything else kept as an area, when the shift would move a
// part of it and not the rest.
bool cutThrough(const LineShift& s, const CellArea& a) {
    // f..l runs along the direction of the shift and of..ol across it: for rows shifted, f..l are
    // the area's rows and of..ol its columns.
    const int f = s.rows ? a.firstRow : a.firstColumn, l = s.rows ? a.lastRow : a.lastColumn;
    const int of = s.rows ? a.firstColumn : a.firstRow, ol = s.rows ? a.lastColumn : a.lastRow;
    // An area wholly beside the band is not moved at all.
    if (ol < s.bandFirst || of > s.bandLast) return false;
    // An area that sticks out of the band keeps that part in place, so it is cut as soon as the
    // rest would move.
    const bool across = of < s.bandFirst || ol > s.bandLast;
    // Inserting cuts an area only behind its first line. For rows 2..5, inserting at 4 cuts, at 2
    // pushes the area down whole, and at 6 leaves it alone.
    if (s.insert) return (f < s.at && s.at <= l) || (across && l >= s.at);
    const int end = s.at + s.count - 1;
    const bool touches = f <= end && l >= s.at;
    // A deletion may take the area whole or miss it, but not take a part. For rows 4..6, deleting
    // 3..7 removes it and deleting 5 cuts it; deleting 1..2 moves it up whole, unless it sticks
    // out of the band.
    return (touches && !(f >= s.at && l <= end)) || (across && l >= s.at);
}
} // namespace

// Gives the reason why the shift cannot be done, or an empty text if it can. It changes nothing;
// shiftLines asks it first and throws the text.
std::string Book::shiftProblem(const LineShift& s) const {
    const SheetData* sheet = sheetById(s.sheetId);
    if (!sheet) return "The sheet has been deleted.";
    // An insertion needs only its first line on the sheet, whereas a deletion must also end on it.
    if (s.count < 1 || s.at < 1 || s.at > s.lineLimit() || (!s.insert && s.at + s.count - 1 > s.lineLimit()))
        return "The rows or columns to insert or delete are not on the sheet.";
    if (s.insert) {
        // Cells that would be pushed past the last row or column.
        const int keep = s.lineLimit() - s.count; // the last line that stays on the sheet
        bool filled = false;
        if (s.rows) {
            for (int c = s.bandFirst; c <= std::min(s.bandLast, sheet->columnCount()) && !filled; ++c) {
                const Column* col = sheet->findColumn(c);
                // Lines before the insertion do not move, so the search starts at the later of
                // keep + 1 and s.at: with a limit of 100, 3 rows inserted at 99 concern only rows
                // 99 and 100.
                for (int r = std::max(keep + 1, s.at); col && r <= col->storedRows() && !filled; ++r)
                    filled = col->kindAt(r) != 0;
            }
        } else {
            for (int c = std::max(keep + 1, s.at); c <= sheet->columnCount() && !filled; ++c) {
                const Column* col = sheet->findColumn(c);
                for (int r = s.bandFirst; col && r <= std::min(s.bandLast, col->storedRows()) && !filled; ++r)
                    filled = col->kindAt(r) != 0;
            }
        }
        if (filled)
            return std::string("To prevent possible loss of data, the spreadsheet cannot shift nonblank cells off "
                               "the worksheet. There are filled cells in the last ") +
                   (s.rows ? "rows" : "columns") + " that the insertion would push past the end of the sheet.";
    }
    for (const auto& [id, block] : m_arrayBlocks)
        if (block.sheetId == s.sheetId && cutThrough(s, block.area)) return "You can't change part of an array.";
    // Merges are checked only when part of the rows or columns shifts. A shift over the whole band
    // makes a merge grow or shrink instead, in shiftSheetParts.
    if (!s.wholeBand())
        for (const CellArea& m : sheet->merges)
            if (cutThrough(s, m)) return "This operation will cause some merged cells to unmerge. Unmerge the cells first.";
    return {};
}

// Gives a group another formula without touching its rows or marks. The recalculation drops the
// group while it still has the old formula and takes it up again once everything derived from the
// new one is in place; in another order it would work with a mixture of the two.
void Book::replaceGroupFormula(FormulaGroup& g, FormulaPtr formula) {
    m_recalc->groupRemoved(g);
    g.formula = std::move(formula);
    g.isVolatile = callsVolatileFunction(*g.formula);
    g.invariants.clear();
    for (const InvariantSpan& span : rowInvariantSpans(*g.formula)) {
        InvariantValue v;
        v.span = span;
        g.invariants.push_back(std::move(v));
    }
    // The kernel belongs to the replaced formula and must not outlive it.
    g.kernel.reset();
    m_recalc->groupAdded(g);
}

// Plans the new place of each group from the old positions, saves what the record needs, and only
// then moves cells, groups, names, tables and the other parts of the sheet. Evaluation comes last,
// when everything stands at its new place. Without a record nothing is saved, which is how
// undoShift calls it.
void Book::shiftLines(const LineShift& s, ShiftRecord* record) {
    if (std::string problem = shiftProblem(s); !problem.empty()) throw HostError(problem);
    // The sheet exists here: shiftProblem reports a missing one and the line above throws.
    SheetData& sheet = *sheetById(s.sheetId);
    m_recent.clear();
    m_recalc->cellsMoved();

    // 1. Where every formula group goes, in pieces that the shift treats alike.
    struct Piece {
        int first, last, column; // after the shift
        FormulaPtr formula;
        bool cellsChanged;
    };
    struct Plan {
        // A plan without pieces means that the group's cells are all deleted.
        int groupId;
        std::vector<Piece> pieces;
        bool keep; // one piece over all its rows: the group itself moves
    };
    std::vector<Plan> plans;
    std::vector<int> toEvaluate; // groups (kept) whose cells must be evaluated again
    // Array formulas move whole (shiftProblem refused cutting one): their formula counts from the
    // block's top-left cell.
    std::map<int, ShiftedFormula> arrays;
    for (auto& [id, block] : m_arrayBlocks) {
        // A block on another sheet that refers to nothing is not affected by the shift.
        if (block.sheetId != s.sheetId && block.formula->refs.empty()) continue;
        const CellRef from{block.area.firstRow, block.area.firstColumn};
        auto to = s.cell(block.sheetId, from.row, from.column);
        if (!to) continue; // deleted with its cells
        arrays[id] = shiftFormula(block.formula, block.sheetId, from, *to, s);
    }
    for (auto& [id, g] : m_groups) {
        Plan plan{id, {}, false};
        if (g.arrayBlock) {
            auto to = s.cell(g.sheetId, g.firstRow, g.column);
            // An array cannot be deleted in part, so when the first cell of the group is gone, the
            // whole group is. The empty plan removes it below.
            if (!to) {
                plans.push_back(std::move(plan));
                continue;
            }
            auto a = arrays.find(g.arrayBlock);
            // The formula was shifted once for the whole block, so all its groups take that result
            // and stay equal. Without an entry it did not change.
            FormulaPtr f = a == arrays.end() ? g.formula : a->second.formula;
            bool changed = a != arrays.end() && a->second.cellsChanged;
            plan.pieces.push_back({to->row, to->row + (g.lastRow - g.firstRow), to->column, f, changed});
            plan.keep = true;
            plans.push_back(std::move(plan));
            continue;
        }
        const bool onSheet = g.sheetId == s.sheetId;
        bool readsShifted = onSheet;
        for (const Reference& r : g.formula->refs)
            if ((r.sheetId < 0 ? g.sheetId : r.sheetId) == s.sheetId) readsShifted = true;
        if (!readsShifted) continue; // neither it nor what it reads moves
        std::vector<int> starts = shiftPieces(*g.formula, g.sheetId, g.column, g.firstRow, g.lastRow, s);
        for (size_t i = 0; i < starts.size(); ++i) {
            // If a group on rows 1..9 has starts 1, 4 and 6, its pieces are 1..3, 4..5 and 6..9.
            const int a = starts[i], b = i + 1 < starts.size() ? starts[i + 1] - 1 : g.lastRow;
            auto to = s.cell(g.sheetId, a, g.column);
            // The piece lies in the deleted lines and simply drops out.
            if (!to) continue;
            ShiftedFormula sf = shiftFormula(g.formula, g.sheetId, {a, g.column}, *to, s);
            Piece p{to->row, to->row + (b - a), to->column, sf.formula, sf.cellsChanged};
            if (!plan.pieces.empty()) {
                Piece& prev = plan.pieces.back();
                // Deleting rows 4..5 from that group moves 6..9 up to 4..7, right behind 1..3. If
                // the formulas are equal, the two become one piece on rows 1..7.
                if (prev.column == p.column && prev.last + 1 == p.first && sameFormula(prev.formula, p.formula)) {
                    prev.last = p.last;
                    prev.cellsChanged = prev.cellsChanged || p.cellsChanged;
                    continue;
                }
            }
            plan.pieces.push_back(std::move(p));
        }
        // Only the number of rows has to match, so a group that moved as a whole is kept. The
        // piece on rows 1..7 is shorter than the old 1..9, so there a new group is made.
        plan.keep = plan.pieces.size() == 1 && plan.pieces[0].last - plan.pieces[0].first == g.lastRow - g.firstRow;
        plans.push_back(std::move(plan));
    }

    // The record is filled before anything moves, so that places and formulas in it are the old
    // ones.
    if (record) {
        *record = ShiftRecord{};
        record->shift = s;
        for (const Plan& plan : plans) {
            const FormulaGroup& g = m_groups.at(plan.groupId);
            if (g.arrayBlock) continue;
            // A group that only moved comes back by itself when undoShift shifts the other way.
            if (plan.keep && sameFormula(plan.pieces[0].formula, g.formula)) continue;
            record->groups.push_back({g.sheetId, g.column, g.firstRow, g.lastRow, g.formula});
        }
        for (const auto& [id, block] : m_arrayBlocks) {
            auto a = arrays.find(id);
            // Arrays are saved as blocks, and only if they were deleted or their formula changed.
            // One that merely moved is brought back by the opposite shift.
            const bool deleted = block.sheetId == s.sheetId && !s.area(s.sheetId, block.area);
            if (deleted || (a != arrays.end() && a->second.changed)) record->arrays.push_back(block);
        }
        // Only a deletion loses cells. An insertion that would push filled ones off the sheet was
        // refused.
        if (!s.insert) {
            auto save = [&](int c, int firstRow, int lastRow) {
                const Column* col = sheet.findColumn(c);
                // Nothing is stored in these rows, so there is nothing to save for this column.
                if (!col || col->storedRows() < firstRow) return;
                lastRow = std::min(lastRow, col->storedRows());
                ShiftRecord::SavedColumn sc{c, firstRow, {}, {}};
                for (int r = firstRow; r <= lastRow; ++r) {
                    // Only the bits under KindMask are kept. Formulas are given back through the
                    // saved groups, not through their cells.
                    sc.kinds.push_back(static_cast<std::uint8_t>(col->kinds[r - 1] & cellbits::KindMask));
                    sc.numbers.push_back(col->numbers[r - 1]);
                }
                record->cells.push_back(std::move(sc));
            };
            if (s.rows)
                for (int c = s.bandFirst; c <= std::min(s.bandLast, sheet.columnCount()); ++c)
                    save(c, s.at, s.at + s.count - 1);
            else
                for (int c = s.at; c < s.at + s.count; ++c) save(c, s.bandFirst, s.bandLast);
        }
        // From here on whole lists are saved, not differences. Shifting back cannot bring back
        // what stood in deleted lines, such as a note or a merge.
        record->names = m_names.all();
        record->tables = m_tables;
        record->merges = sheet.merges;
        record->notes = sheet.notes;
        record->hyperlinks = sheet.hyperlinks;
        record->formats = sheet.formats;
        record->rows = sheet.rows;
        record->columns = sheet.columns;
        record->frozen = sheet.frozen;
        record->print = sheet.print;
        record->shapes = sheet.shapes;
        for (const auto& other : m_sheets)
            if (!other->charts.empty()) record->charts.emplace_back(other->id(), other->charts);
    }

    // 2. The cells of the sheet move.
    if (s.rows) {
        for (int c = s.bandFirst; c <= std::min(s.bandLast, sheet.columnCount()); ++c) {
            Column& col = sheet.column(c);
            // The column ends above the shifted rows, so nothing in it moves.
            if (col.storedRows() < s.at) continue;
            const auto at = static_cast<long>(s.at - 1);
            if (s.insert) {
                // kinds and numbers run side by side and must change alike. Inserting 2 rows at 4
                // puts two empty entries at index 3, and the old row 4 becomes row 6.
                col.kinds.insert(col.kinds.begin() + at, static_cast<size_t>(s.count), 0);
                col.numbers.insert(col.numbers.begin() + at, static_cast<size_t>(s.count), 0.0);
                // What is cut off past the last row is empty, as shiftProblem refused the shift
                // otherwise.
                if (col.storedRows() > kMaxRows) {
                    col.kinds.resize(kMaxRows);
                    col.numbers.resize(kMaxRows);
                }
            } else {
                // The column may end inside the deleted rows. Deleting 5 rows at 4 from 6 stored
                // ones removes indexes 3 to 5 and stops there.
                const long end = std::min<long>(at + s.count, col.storedRows());
                col.kinds.erase(col.kinds.begin() + at, col.kinds.begin() + end);
                col.numbers.erase(col.numbers.begin() + at, col.numbers.begin() + end);
            }
            col.trim();
        }
    } else if (s.wholeBand()) {
        if (s.insert) {
            sheet.insertColumns(s.at, s.count);
            if (sheet.columnCount() > kMaxColumns) sheet.deleteColumns(kMaxColumns + 1, sheet.columnCount() - kMaxColumns);
        } else {
            sheet.deleteColumns(s.at, s.count);
        }
    } else {
        // Cells shifted right or left within rows bandFirst..bandLast.
        const int lastRow = s.bandLast;
        // Copies one column over another within the rows of the band. A source column past the end
        // of the sheet reads as empty, so the same function also clears cells.
        auto moveCell = [&](int fromColumn, int toColumn) {
            Column* src = fromColumn <= sheet.columnCount() ? &sheet.column(fromColumn) : nullptr;
            const int stored = src ? std::min(src->storedRows(), lastRow) : 0;
            Column& dst = sheet.column(toColumn);
            for (int r = s.bandFirst; r <= lastRow; ++r) {
                // Looked up again because fetching the target column may have added columns to the
                // sheet since src was taken.
                src = fromColumn <= sheet.columnCount() ? &sheet.column(fromColumn) : nullptr;
                std::uint8_t k = src && r <= stored ? src->kinds[r - 1] : 0;
                double n = src && r <= stored ? src->numbers[r - 1] : 0;
                // Writing an empty cell past the stored rows would only lengthen the column.
                if (k == 0 && r > dst.storedRows()) continue;
                dst.ensureRows(r);
                dst.kinds[r - 1] = k;
                dst.numbers[r - 1] = n;
            }
        };
        // Taken before any cell moves, because an insertion adds columns while it runs.
        const int used = sheet.columnCount();
        if (s.insert) {
            // Goes from right to left so that each column is copied before it is overwritten. With
            // 5 columns in use and one inserted at 2, the copies are 5 to 6, 4 to 5, 3 to 4 and 2
            // to 3. The start is limited so that nothing lands past the last column.
            for (int c = std::min(used, kMaxColumns - s.count); c >= s.at; --c) moveCell(c, c + s.count);
            // Column kMaxColumns + 1 does not exist, so this empties the cells where the new ones
            // are inserted.
            for (int c = s.at; c < s.at + s.count && c <= used; ++c) moveCell(kMaxColumns + 1, c);
        } else {
            // Goes from left to right for the same reason. With 5 columns in use and 2 deleted at
            // 2, column 4 goes to 2 and 5 to 3, and then 4 and 5 are emptied from beyond the
            // sheet.
            for (int c = s.at; c <= used; ++c) moveCell(c + s.count, c);
        }
        for (int c = 1; c <= sheet.columnCount(); ++c) sheet.column(c).trim();
    }

    // 3. The groups follow: kept ones move (with a new formula where their references changed), the
    // others are replaced by their pieces, whose cells keep their results.
    std::set<std::pair<int, int>> respan; // (sheet, column) whose spans are rebuilt
    for (int c = 1; c <= sheet.columnCount(); ++c) respan.insert({s.sheetId, c});
    std::vector<std::pair<int, Piece>> created; // sheet id, piece
    for (Plan& plan : plans) {
        FormulaGroup& g = m_groups.at(plan.groupId);
        // The old column is noted before the group moves, and the new one after it, since both
        // lists of spans change.
        respan.insert({g.sheetId, g.column});
        if (plan.keep) {
            Piece& p = plan.pieces[0];
            if (!sameFormula(p.formula, g.formula)) replaceGroupFormula(g, p.formula);
            // Compared before the group's place is overwritten in the next lines.
            const bool moved = p.first != g.firstRow || p.column != g.column;
            g.firstRow = p.first;
            g.lastRow = p.last;
            g.column = p.column;
            // The marked cells moved with the group, so the old range no longer holds. It is
            // widened to all rows for now and counted exactly after step 4.
            if (g.dirtyCount > 0) {
                g.dirtyFirst = g.firstRow;
                g.dirtyLast = g.lastRow;
            }
            m_recalc->groupChanged(g);
            respan.insert({g.sheetId, g.column});
            // A group holding =ROW() gives other numbers at its new rows although its references
            // did not change, so moving alone is reason enough to evaluate it.
            if (p.cellsChanged || ((moved || p.formula != g.formula) && readsPositions(*g.formula)))
                toEvaluate.push_back(g.id);
            continue;
        }
        // Sheet and formula are read before the erase, which leaves g referring to nothing.
        const int sheetId = g.sheetId;
        const bool positions = readsPositions(*g.formula);
        m_recalc->groupRemoved(g);
        m_groups.erase(plan.groupId);
        for (Piece& p : plan.pieces) {
            if (positions) p.cellsChanged = true;
            created.emplace_back(sheetId, std::move(p));
        }
    }
    // Array blocks: their areas and anchors.
    for (auto it = m_arrayBlocks.begin(); it != m_arrayBlocks.end();) {
        ArrayBlock& block = it->second;
        if (block.sheetId == s.sheetId) {
            // No area means that the block was deleted with its cells. Its groups had plans
            // without pieces and are already gone.
            auto area = s.area(s.sheetId, block.area);
            if (!area) {
                it = m_arrayBlocks.erase(it);
                continue;
            }
            block.area = *area;
        }
        if (auto a = arrays.find(it->first); a != arrays.end()) block.formula = a->second.formula;
        ++it;
    }
    for (FormulaGroup* g : [&] {
             std::vector<FormulaGroup*> v;
             for (auto& [id, g] : m_groups)
                 if (g.arrayBlock && m_arrayBlocks.count(g.arrayBlock)) v.push_back(&g);
             return v;
         }()) {
        // The groups keep a copy of their block's top-left cell, so it is set again now that the
        // areas are final.
        const ArrayBlock& block = m_arrayBlocks.at(g->arrayBlock);
        g->arrayRow = block.area.firstRow;
        g->arrayColumn = block.area.firstColumn;
    }
    std::vector<int> createdIds;
    for (auto& [sheetId, p] : created) {
        FormulaGroup g;
        g.id = m_nextGroupId++;
        g.sheetId = sheetId;
        g.column = p.column;
        g.firstRow = p.first;
        g.lastRow = p.last;
        g.formula = p.formula;
        g.isVolatile = callsVolatileFunction(*g.formula);
        for (const InvariantSpan& span : rowInvariantSpans(*g.formula)) {
            InvariantValue v;
            v.span = span;
            g.invariants.push_back(std::move(v));
        }
        // The cells kept their results and marks while they moved.
        SheetData* gs = sheetById(sheetId);
        Column& col = gs->column(g.column);
        col.ensureRows(g.lastRow);
        for (int r = g.firstRow; r <= g.lastRow; ++r) {
            col.kinds[r - 1] |= cellbits::Formula;
            // Unlike a moved block, these cells keep their marks, and the group must count them to
            // match. With rows 6 and 8 marked in a group on rows 5..9, the count is 2 and the
            // range 6..8.
            if (col.kinds[r - 1] & cellbits::Dirty) {
                if (g.dirtyCount++ == 0) g.dirtyFirst = r;
                g.dirtyLast = r;
            }
        }
        auto [it, ok] = m_groups.emplace(g.id, std::move(g));
        m_recalc->groupAdded(it->second);
        m_recalc->holdsMarkedCells(it->second);
        respan.insert({sheetId, it->second.column});
        // Pieces whose cells read the same as before keep their results and are not evaluated.
        if (p.cellsChanged) toEvaluate.push_back(it->first);
        createdIds.push_back(it->first);
    }

    // 4. The spans of the columns whose groups moved.
    {
        std::map<std::pair<int, int>, std::vector<GroupSpan>> spans;
        for (auto& [id, g] : m_groups)
            if (respan.count({g.sheetId, g.column})) spans[{g.sheetId, g.column}].push_back({g.firstRow, g.lastRow, id});
        // A listed column without groups gets an empty list, which clears spans left over from
        // before. One past the end of the sheet is passed over so that it is not created.
        for (const auto& key : respan) {
            SheetData* sd = sheetById(key.first);
            if (!sd || (key.second > sd->columnCount() && !spans.count(key))) continue;
            Column& col = sd->column(key.second);
            auto& v = spans[key];
            std::sort(v.begin(), v.end(), [](const GroupSpan& a, const GroupSpan& b) { return a.firstRow < b.firstRow; });
            col.spans = std::move(v);
        }
    }
    // Groups that held marked cells count them again (some may have gone with deleted rows).
    for (auto& [id, g] : m_groups) {
        // Narrows the range widened in step 3 to the cells that are really marked. A group whose
        // marked cells are all gone ends with a count of 0 and is not reported.
        if (g.dirtyCount == 0) continue;
        const Column& col = sheetById(g.sheetId)->column(g.column);
        g.dirtyCount = 0;
        for (int r = g.firstRow; r <= g.lastRow; ++r)
            if (col.kindAt(r) & cellbits::Dirty) {
                if (g.dirtyCount++ == 0) g.dirtyFirst = r;
                g.dirtyLast = r;
            }
        if (g.dirtyCount > 0) m_recalc->holdsMarkedCells(g);
    }

    // 5. Names and tables.
    std::vector<std::string> changedNames;
    for (DefinedName& n : m_names.all()) {
        if (!n.formula) continue;
        // A name's relative references count from the cell that uses it: only its fixed parts can follow.
        bool relative = false;
        for (const Reference& r : n.formula->refs)
            if (!r.first.rowAbsolute || !r.first.columnAbsolute || !r.last.rowAbsolute || !r.last.columnAbsolute)
                relative = relative || !(r.wholeColumns || r.wholeRows);
        if (relative) continue;
        ShiftedFormula sf = shiftFormula(n.formula, n.sheetId > 0 ? n.sheetId : -2, {1, 1}, {1, 1}, s);
        // Cells shifted inside a range the name keeps (within part of its columns) change what it reads.
        if (sf.cellsChanged && !sf.changed) changedNames.push_back(upperCase(n.name));
        if (!sf.changed) continue;
        n.formula = sf.formula;
        n.text = printFormula(*n.formula, 1, 1, m_sheetNames, true);
        if (!n.text.empty() && n.text.front() == '=') n.text.erase(0, 1);
        changedNames.push_back(upperCase(n.name));
    }
    for (auto it = m_tables.begin(); it != m_tables.end();) {
        if (it->sheetId != s.sheetId) {
            ++it;
            continue;
        }
        auto area = s.area(s.sheetId, it->area);
        if (area == std::optional<CellArea>(it->area)) {
            ++it;
            continue;
        }
        // Noted before the table may be erased, so that formulas using a deleted table are told
        // too.
        changedNames.push_back(upperCase(it->name));
        if (!area) {
            it = m_tables.erase(it);
            continue;
        }
        if (!s.rows && area->columnCount() != it->area.columnCount()) {
            // Columns inserted or deleted inside the table: its column names follow.
            std::vector<std::string> columns;
            // Runs over the old columns, so that the list stays as long as the area is wide. For
            // columns 2..4 named A, B, C, inserting one at 3 gives A, Column2, B, C; a deleted
            // column has no new line and its name is left out.
            for (int c = it->area.firstColumn; c <= it->area.lastColumn; ++c) {
                if (s.insert && c == s.at)
                    for (int k = 0; k < s.count; ++k) columns.push_back("Column" + std::to_string(columns.size() + 1));
                if (s.line(c)) columns.push_back(it->columns[static_cast<size_t>(c - it->area.firstColumn)]);
            }
            it->columns = std::move(columns);
        }
        // Set only now, as the loop above needs the old area.
        it->area = *area;
        ++it;
    }

    // 6. What else of the sheet refers to its cells.
    shiftSheetParts(sheet, s);

    // 7. Evaluate what reads other cells now.
    if (!changedNames.empty()) m_recalc->namesChanged(changedNames, !m_loading);
    if (!m_loading) {
        for (int id : toEvaluate)
            if (FormulaGroup* g = group(id)) m_recalc->markRows(*g, g->firstRow, g->lastRow);
        // Deleted or pushed cells: what read them through a hull of another sheet's formula is marked
        // by its changed reference above; the sheet's own cells are reported to the window as a whole.
        if (onCellsChanged) {
            // Everything from the first shifted line to the end of the sheet may have moved,
            // within the band.
            CellArea all = s.rows ? CellArea{s.at, s.bandFirst, kMaxRows, s.bandLast}
                                  : CellArea{s.bandFirst, s.at, s.bandLast, kMaxColumns};
            onCellsChanged(s.sheetId, all);
        }
        if (!m_manual) m_recalc->recalculate();
    }
}

void Book::undoShift(const ShiftRecord& r) {
    // Shifting the other way brings back the places of cells and groups. What the shift lost or
    // rewrote is then laid over that from the record: first cells, then formulas, arrays and
    // lists.
    LineShift inverse = r.shift;
    inverse.insert = !inverse.insert;
    // Arrays the shift deleted or changed go first, so that the inverse shift does not meet them.
    shiftLines(inverse);
    SheetData& sheet = *sheetById(r.shift.sheetId);
    // The lines that were inserted or deleted, within the band.
    CellArea touched = r.shift.rows ? CellArea{r.shift.at, r.shift.bandFirst, r.shift.at + r.shift.count - 1, r.shift.bandLast}
                                    : CellArea{r.shift.bandFirst, r.shift.at, r.shift.bandLast, r.shift.at + r.shift.count - 1};
    // Empty after an insertion, which lost no cells. After a deletion the opposite shift has
    // opened empty lines, and the saved cells go into them.
    for (const ShiftRecord::SavedColumn& c : r.cells) {
        Column& col = sheet.column(c.column);
        const int last = c.firstRow + static_cast<int>(c.kinds.size()) - 1;
        col.ensureRows(last);
        for (int row = c.firstRow; row <= last; ++row) {
            if (col.kinds[row - 1] & cellbits::Formula) continue; // given back with its group below
            col.kinds[row - 1] = c.kinds[static_cast<size_t>(row - c.firstRow)];
            col.numbers[row - 1] = c.numbers[static_cast<size_t>(row - c.firstRow)];
        }
        col.trim();
    }
    m_recent.clear();
    std::vector<int> restored;
    for (const ShiftRecord::SavedGroup& g : r.groups) {
        SheetData* gs = sheetById(g.sheetId);
        if (!gs) continue;
        // The shift may have left other formulas in these rows; they go before the saved group is
        // built there.
        removeFormulas(*gs, g.column, g.firstRow, g.lastRow);
        restored.push_back(newGroup(*gs, g.column, g.firstRow, g.lastRow, g.formula));
    }
    for (const ArrayBlock& a : r.arrays) {
        SheetData* gs = sheetById(a.sheetId);
        if (!gs) continue;
        // Both the block with the saved id and one standing on the same area are dropped, so that
        // the array placed below does not share its cells with another.
        for (auto it = m_arrayBlocks.begin(); it != m_arrayBlocks.end();)
            it = it->first == a.id || (it->second.sheetId == a.sheetId && it->second.area == a.area) ? m_arrayBlocks.erase(it)
                                                                                                      : std::next(it);
        for (int c = a.area.firstColumn; c <= a.area.lastColumn; ++c) removeFormulas(*gs, c, a.area.firstRow, a.area.lastRow);
        placeArrayFormula(*gs, a.area, a.formula);
    }
    // The opposite shift has moved these lists as well, but without what was deleted, so the saved
    // ones replace them.
    m_names.all() = r.names;
    m_names.reindex();
    m_tables = r.tables;
    sheet.merges = r.merges;
    sheet.notes = r.notes;
    sheet.hyperlinks = r.hyperlinks;
    sheet.formats = r.formats;
    sheet.rows = r.rows;
    sheet.columns = r.columns;
    sheet.frozen = r.frozen;
    sheet.print = r.print;
    sheet.shapes = r.shapes;
    for (const auto& [id, charts] : r.charts)
        if (SheetData* cs = sheetById(id)) cs->charts = charts;
    if (m_loading) return;
    // Names and tables were replaced as a whole, so all of them are reported to the formulas using
    // them.
    std::vector<std::string> names;
    for (const DefinedName& n : m_names.all()) names.push_back(upperCase(n.name));
    for (const Table& t : m_tables) names.push_back(upperCase(t.name));
    if (!names.empty()) m_recalc->namesChanged(names, true);
    for (int id : restored)
        if (FormulaGroup* g = group(id)) m_recalc->markRows(*g, g->firstRow, g->lastRow);
    changed(sheet, touched);
}

namespace {
// An area that was deleted entirely is left out. The others keep their order.
template <class Shift> std::vector<CellArea> shiftAreas(const std::vector<CellArea>& areas, int sheetId, const Shift& s) {
    std::vector<CellArea> out;
    for (const CellArea& a : areas)
        if (auto m = s.area(sheetId, a)) out.push_back(*m);
    return out;
}

// A chart series reference ("'Data'!$B$2:$B$11") after the shift; it stays as written when it cannot be read.
std::string shiftSeriesText(const std::string& text, const LineShift& s, const SheetNames& names) {
    if (text.empty()) return text;
    try {
        FormulaPtr f = std::make_shared<const Formula>(parseFormula(text, 1, 1, names));
        ShiftedFormula sf = shiftFormula(f, -2, {1, 1}, {1, 1}, s);
        // An unchanged reference returns the text itself, so its spelling is not altered by
        // printing it anew.
        if (!sf.changed) return text;
        std::string out = printFormula(*sf.formula, 1, 1, names);
        if (!out.empty() && out.front() == '=') out.erase(0, 1);
        return out;
    } catch (const std::exception&) {
        return text;
    }
}
} // namespace

// Shifts what a sheet holds besides cells, and the chart series of all sheets. Shapes are placed
// first because their move is measured with the row heights from before the shift, which are
// themselves shifted further down.
void Book::shiftSheetParts(SheetData& sheet, const LineShift& s) {
    const int id = sheet.id();
    // Shapes sit at a place in points: below inserted or deleted rows they move by the rows' height
    // (a row without a height of its own is 15 points, a hidden one none), as they do with their cells.
    if (s.rows && s.wholeBand() && !sheet.shapes.empty()) {
        auto heightOf = [&](int first, int last) { // rows first..last, before the shift
            // Takes all rows as 15 points high and then corrects for each run of rows. For rows
            // 1..4 with rows 2..3 at 20 points that is 60 + 2 * 5 = 70; with those two hidden it
            // is 60 - 2 * 15 = 30.
            double h = 15.0 * (last - first + 1);
            for (const LineRun& run : sheet.rows.runs()) {
                const int a = std::max(first, run.first), b = std::min(last, run.last);
                if (a > b) continue;
                const double size = run.format.hidden ? 0 : (run.format.size > 0 ? run.format.size : 15.0);
                h += (size - 15.0) * (b - a + 1);
            }
            return h;
        };
        const double top = s.at > 1 ? heightOf(1, s.at - 1) : 0;
        const double moved = s.insert ? 15.0 * s.count : heightOf(s.at, s.at + s.count - 1);
        for (Shape& shape : sheet.shapes) {
            // Shapes starting above the shifted rows stay. The small tolerance keeps rounding from
            // leaving behind one that starts exactly at the edge.
            if (shape.top + 1e-9 < top) continue;
            // A shape in the deleted rows rises no further than their upper edge. With top at 45
            // and 30 points deleted, one at 60 goes to 45 and one at 100 to 70.
            shape.top = s.insert ? shape.top + moved : std::max(top, shape.top - moved);
        }
    }
    sheet.merges = shiftAreas(sheet.merges, id, s);
    // Deleting lines can shrink a merge to a single cell, which is no merge any more.
    std::erase_if(sheet.merges, [](const CellArea& a) { return a.cellCount() < 2; });
    {
        // A new map is built since the keys themselves change; moving a note in place could hit
        // one that has not moved yet. Notes on deleted cells are left out.
        std::map<std::pair<int, int>, CellNote> notes;
        for (auto& [key, note] : sheet.notes)
            if (auto c = s.cell(id, key.first, key.second)) {
                CellNote n = note;
                n.cell = *c;
                notes.emplace(std::pair{c->row, c->column}, std::move(n));
            }
        sheet.notes = std::move(notes);
    }
    {
        std::vector<Hyperlink> links;
        for (Hyperlink h : sheet.hyperlinks)
            if (auto a = s.area(id, h.area)) {
                h.area = *a;
                links.push_back(std::move(h));
            }
        sheet.hyperlinks = std::move(links);
    }
    sheet.formats.shift(s);
    // Sizes, frozen panes and print titles belong to whole rows or columns, so a shift of part of
    // them leaves these alone.
    if (s.wholeBand()) {
        (s.rows ? sheet.rows : sheet.columns).shift(s.at, s.count, s.insert, s.lineLimit());
        // Frozen panes keep the rows or columns they hold, growing with lines inserted inside them.
        int& frozen = s.rows ? sheet.frozen.rows : sheet.frozen.columns;
        if (frozen > 0) {
            if (auto a = s.area(id, s.rows ? CellArea{1, 1, frozen, 1} : CellArea{1, 1, 1, frozen}))
                frozen = s.rows ? a->lastRow : a->lastColumn;
            else
                frozen = 0;
        }
        // Print titles.
        int& firstTitle = s.rows ? sheet.print.firstTitleRow : sheet.print.firstTitleColumn;
        int& lastTitle = s.rows ? sheet.print.lastTitleRow : sheet.print.lastTitleColumn;
        // 0 means that no titles are set. If all title lines are deleted, both ends return to 0
        // together.
        if (firstTitle > 0) {
            CellArea t = s.rows ? CellArea{firstTitle, 1, lastTitle, 1} : CellArea{1, firstTitle, 1, lastTitle};
            if (auto a = s.area(id, t)) {
                firstTitle = s.rows ? a->firstRow : a->firstColumn;
                lastTitle = s.rows ? a->lastRow : a->lastColumn;
            } else {
                firstTitle = lastTitle = 0;
            }
        }
    }
    sheet.print.area = shiftAreas(sheet.print.area, id, s);

    // Charts of every sheet read cells by text; those on this sheet also sit on a cell.
    for (auto& other : m_sheets)
        for (Chart& chart : other->charts) {
            for (ChartSeries& series : chart.series) {
                series.x = shiftSeriesText(series.x, s, m_sheetNames);
                series.y = shiftSeriesText(series.y, s, m_sheetNames);
            }
            // If the cell under the chart's corner was deleted, the chart keeps its old position.
            if (other->id() == id)
                if (auto c = s.cell(id, chart.topLeft.row, chart.topLeft.column)) chart.topLeft = *c;
        }
}

} // namespace vello::engine
