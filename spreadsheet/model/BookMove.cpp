// A block of cells moved (cut and pasted), and every reference to it following.
#include "spreadsheet/model/Book.h"

#include "core/HostError.h"
#include "core/TextCase.h"
#include "spreadsheet/formula/evaluation/Recalculation.h"

#include <algorithm>
#include <map>
#include <set>

namespace vello::engine {

namespace {
// Both areas count their last row and column, so an area equal to the block lies within it: rows
// 2..4 are within a block of rows 2..4, rows 2..5 are not.
bool within(const CellArea& a, const CellArea& block) {
    return a.firstRow >= block.firstRow && a.lastRow <= block.lastRow && a.firstColumn >= block.firstColumn &&
           a.lastColumn <= block.lastColumn;
}
// One shared cell is enough. Rows 1..3 and 3..5 meet if their columns do too, while rows 1..2 and
// 3..5 do not.
bool meets(const CellArea& a, const CellArea& b) {
    return a.firstRow <= b.lastRow && a.lastRow >= b.firstRow && a.firstColumn <= b.lastColumn && a.lastColumn >= b.firstColumn;
}
} // namespace

// Works out first where each formula group goes, while groups and cells still stand at their old
// places, then rewrites the cells, builds the new groups and lets names, charts, formats, notes,
// links and merges follow. The checks throw before any cell, group or name is changed. With a
// record, the old state is saved for undoMove; with null, nothing is saved.
void Book::moveBlock(const BlockMove& m, MoveRecord* record) {
    m_recalc->cellsMoved();
    SheetData* fromSheet = sheetById(m.fromSheet);
    SheetData* toSheet = sheetById(m.toSheet);
    if (!fromSheet || !toSheet) throw HostError("The sheet has been deleted.");
    const CellArea target = m.target();
    if (!target.isValid()) throw HostError("The cells would be moved off the sheet.");
    // An array may not touch the source at all, not even when it lies wholly inside it. On the
    // target, one that is wholly covered is accepted and dropped later: with a target of rows
    // 1..5, an array on rows 2..4 goes, one on rows 4..6 throws.
    for (const auto& [id, block] : m_arrayBlocks)
        if ((block.sheetId == m.fromSheet && meets(block.area, m.source)) ||
            (block.sheetId == m.toSheet && meets(block.area, target) && !within(block.area, target)))
            throw HostError("You can't change part of an array.");
    // Added to a source cell these give its target cell. A block starting in row 10 and moved to
    // row 4 has dr = -6.
    const int dr = m.to.row - m.source.firstRow, dc = m.to.column - m.source.firstColumn;
    m_recent.clear();
    if (record) {
        *record = MoveRecord{};
        // Source and target are both captured before anything changes, since the move empties the
        // one and overwrites the other. Where they overlap, both hold the same old cells.
        record->source = captureArea(*fromSheet, m.source, true);
        record->target = captureArea(*toSheet, target, true);
        record->names = m_names.all();
        // Series on a sheet that takes no part in the move can still refer to the moved cells, so
        // the charts of all sheets that have some are saved.
        for (const auto& other : m_sheets)
            if (!other->charts.empty()) record->charts.emplace_back(other->id(), other->charts);
    }

    // 1. Where every formula group goes, in pieces the move treats alike.
    struct Piece {
        // The place after the move, not before it: a piece out of the block already carries the
        // target's sheet, column and rows.
        int sheetId, column, first, last;
        FormulaPtr formula;
        bool cellsChanged;
    };
    // What becomes of one group. A plan without pieces belongs to a group that was wholly
    // overwritten: it is removed and nothing takes its place.
    struct Plan {
        int groupId;
        std::vector<Piece> pieces;
        bool keep;
    };
    std::vector<Plan> plans;
    auto involved = [&](int sheetId) { return sheetId == m.fromSheet || sheetId == m.toSheet; };
    for (auto& [id, g] : m_groups) {
        if (g.arrayBlock) continue; // those on the target are dropped below, none is in the block
        // A group matters when it stands on one of the two sheets or refers to one of them. A
        // negative sheet id in a reference means the formula's own sheet.
        bool reads = involved(g.sheetId);
        for (const Reference& r : g.formula->refs) reads = reads || involved(r.sheetId < 0 ? g.sheetId : r.sheetId);
        if (!reads) continue;
        Plan plan{id, {}, false};
        std::vector<int> starts = movePieces(*g.formula, g.sheetId, g.column, g.firstRow, g.lastRow, m);
        for (size_t i = 0; i < starts.size(); ++i) {
            // A piece ends one row before the next one starts, and the last ends with the group.
            // For a group on rows 2..10, starts of 2, 5 and 8 give 2..4, 5..7 and 8..10.
            const int a = starts[i], b = i + 1 < starts.size() ? starts[i + 1] - 1 : g.lastRow;
            int sheetId = g.sheetId, row = a, column = g.column;
            // The source is tested before the target, so where the two overlap a formula of the
            // block moves along and is not taken for an overwritten one. Testing the first row is
            // enough, as the move treats all rows of a piece alike.
            if (g.sheetId == m.fromSheet && m.source.contains(a, g.column)) {
                sheetId = m.toSheet;
                row += dr;
                column += dc;
            } else if (g.sheetId == m.toSheet && target.contains(a, g.column)) {
                continue; // overwritten
            }
            ShiftedFormula sf = moveFormula(g.formula, g.sheetId, {a, g.column}, sheetId, {row, column}, m);
            Piece p{sheetId, column, row, row + (b - a), sf.formula, sf.cellsChanged};
            if (!plan.pieces.empty()) {
                Piece& prev = plan.pieces.back();
                // Pieces that touch again after the move and hold equal formulas are joined, so
                // that a group is not left split for nothing. The pointers are compared first,
                // which spares the full comparison when the formula is shared. If either piece has
                // to be evaluated, the joined one has to be.
                if (prev.sheetId == p.sheetId && prev.column == p.column && prev.last + 1 == p.first &&
                    (prev.formula == p.formula || *prev.formula == *p.formula)) {
                    prev.last = p.last;
                    prev.cellsChanged = prev.cellsChanged || p.cellsChanged;
                    continue;
                }
            }
            plan.pieces.push_back(std::move(p));
        }
        // Kept means the same sheet, column and rows. A group that moves as a whole is still
        // replaced by a new one.
        plan.keep = plan.pieces.size() == 1 && plan.pieces[0].sheetId == g.sheetId && plan.pieces[0].column == g.column &&
                    plan.pieces[0].first == g.firstRow && plan.pieces[0].last == g.lastRow;
        // Neither place, formula nor the cells read have changed, so the group needs no plan and
        // keeps its results.
        if (plan.keep && plan.pieces[0].formula == g.formula && !plan.pieces[0].cellsChanged) continue;
        // A kept group with its old formula needs evaluating at most, so there is nothing to give
        // back. Others are saved with their old place and formula.
        if (record && !(plan.keep && plan.pieces[0].formula == g.formula))
            record->groups.push_back({g.sheetId, g.column, g.firstRow, g.lastRow, g.formula});
        plans.push_back(std::move(plan));
    }

    // 2. The cells: read the block, empty it and the target, write the block at the target.
    std::vector<std::vector<std::uint8_t>> kinds;
    std::vector<std::vector<double>> numbers;
    // The whole block is copied before anything is cleared or written, because source and target
    // may overlap. The copies are indexed by column and row offset within the block; a missing
    // column or a row past the stored ones stays 0, which is an empty cell.
    for (int c = m.source.firstColumn; c <= m.source.lastColumn; ++c) {
        const Column* col = fromSheet->findColumn(c);
        std::vector<std::uint8_t> k(static_cast<size_t>(m.source.rowCount()), 0);
        std::vector<double> n(static_cast<size_t>(m.source.rowCount()), 0);
        for (int r = m.source.firstRow; col && r <= std::min(m.source.lastRow, col->storedRows()); ++r) {
            // The Formula bit is not copied. Cells that hold a formula at the target get it again
            // when their group is created below.
            k[static_cast<size_t>(r - m.source.firstRow)] = static_cast<std::uint8_t>(col->kinds[r - 1] & ~cellbits::Formula);
            n[static_cast<size_t>(r - m.source.firstRow)] = col->numbers[r - 1];
        }
        kinds.push_back(std::move(k));
        numbers.push_back(std::move(n));
    }
    std::set<std::pair<int, int>> respan;
    std::vector<int> toEvaluate;
    std::vector<std::pair<int, Piece>> created;
    for (Plan& plan : plans) {
        FormulaGroup& g = m_groups.at(plan.groupId);
        // The column a group leaves needs its spans rebuilt too, or it would go on naming a group
        // that is gone.
        respan.insert({g.sheetId, g.column});
        if (plan.keep) {
            if (plan.pieces[0].formula != g.formula) replaceGroupFormula(g, plan.pieces[0].formula);
            if (plan.pieces[0].cellsChanged) toEvaluate.push_back(g.id);
            continue;
        }
        // The recalculation must be told while the group still exists: after the erase, g refers
        // to nothing.
        m_recalc->groupRemoved(g);
        m_groups.erase(plan.groupId);
        for (Piece& p : plan.pieces) created.emplace_back(0, std::move(p));
    }
    // Array formulas on the target go with the cells they stood on.
    for (auto it = m_arrayBlocks.begin(); it != m_arrayBlocks.end();) {
        // Arrays that stick out of the target were refused at the start, so what is left here is
        // either wholly covered or not concerned.
        if (it->second.sheetId != m.toSheet || !within(it->second.area, target)) {
            ++it;
            continue;
        }
        for (auto g = m_groups.begin(); g != m_groups.end();)
            if (g->second.arrayBlock == it->first) {
                respan.insert({g->second.sheetId, g->second.column});
                m_recalc->groupRemoved(g->second);
                g = m_groups.erase(g);
            } else {
                ++g;
            }
        it = m_arrayBlocks.erase(it);
    }
    // Stops at the columns and rows that are stored, so clearing does not make the sheet grow.
    // Rows count from 1 and the vectors from 0, hence r - 1.
    auto clearArea = [&](SheetData& sheet, const CellArea& a) {
        for (int c = a.firstColumn; c <= std::min(a.lastColumn, sheet.columnCount()); ++c) {
            Column& col = sheet.column(c);
            for (int r = a.firstRow; r <= std::min(a.lastRow, col.storedRows()); ++r) {
                col.kinds[r - 1] = 0;
                col.numbers[r - 1] = 0;
            }
        }
    };
    // Both areas are emptied after the block was read and before it is written. Clearing later
    // would wipe moved cells where the areas overlap.
    clearArea(*fromSheet, m.source);
    clearArea(*toSheet, target);
    for (int i = 0; i < m.source.columnCount(); ++i) {
        Column& col = toSheet->column(target.firstColumn + i);
        for (int r = 0; r < m.source.rowCount(); ++r) {
            const std::uint8_t k = kinds[static_cast<size_t>(i)][static_cast<size_t>(r)];
            // The target was just cleared, so an empty cell needs no writing and does not lengthen
            // the column.
            if (k == 0) continue;
            col.ensureRows(target.firstRow + r);
            col.kinds[static_cast<size_t>(target.firstRow + r - 1)] = k;
            col.numbers[static_cast<size_t>(target.firstRow + r - 1)] = numbers[static_cast<size_t>(i)][static_cast<size_t>(r)];
        }
    }
    // These columns are listed even if no group stood in them, because the loop that rebuilds the
    // spans also trims the columns, and cells were emptied here.
    for (int c = m.source.firstColumn; c <= m.source.lastColumn; ++c) respan.insert({m.fromSheet, c});
    for (int c = target.firstColumn; c <= target.lastColumn; ++c) respan.insert({m.toSheet, c});
    for (auto& [unused, p] : created) {
        FormulaGroup g;
        g.id = m_nextGroupId++;
        g.sheetId = p.sheetId;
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
        Column& col = sheetById(p.sheetId)->column(p.column);
        col.ensureRows(g.lastRow);
        for (int r = g.firstRow; r <= g.lastRow; ++r) {
            // The cells start unmarked although the copied kind may have carried a mark; the whole
            // group is marked in step 4 through toEvaluate.
            col.kinds[r - 1] = static_cast<std::uint8_t>((col.kinds[r - 1] & ~cellbits::Dirty) | cellbits::Formula);
        }
        auto [it, ok] = m_groups.emplace(g.id, std::move(g));
        m_recalc->groupAdded(it->second);
        respan.insert({p.sheetId, p.column});
        toEvaluate.push_back(it->first); // cheap for a block; its marks were not carried
    }
    {
        std::map<std::pair<int, int>, std::vector<GroupSpan>> spans;
        for (auto& [id, g] : m_groups)
            if (respan.count({g.sheetId, g.column})) spans[{g.sheetId, g.column}].push_back({g.firstRow, g.lastRow, id});
        for (const auto& key : respan) {
            SheetData* sd = sheetById(key.first);
            // A column past the end of the sheet that holds no group is passed over, so it is not
            // created just to receive an empty list.
            if (!sd || (key.second > sd->columnCount() && !spans.count(key))) continue;
            auto& v = spans[key];
            // The spans were collected in the order of the groups, not of their rows, so they are
            // sorted here.
            std::sort(v.begin(), v.end(), [](const GroupSpan& a, const GroupSpan& b) { return a.firstRow < b.firstRow; });
            Column& col = sd->column(key.second);
            col.spans = std::move(v);
            col.trim();
        }
    }

    // 3. What else refers to the cells: names, chart series, and the block's formats, notes, links, merges.
    std::vector<std::string> changedNames;
    for (DefinedName& n : m_names.all()) {
        if (!n.formula) continue;
        // Relative references in a name count from the cell using it and point at no fixed cell
        // that could have moved. One relative part holds back the whole name, except in references
        // to whole rows or columns.
        bool relative = false;
        for (const Reference& r : n.formula->refs)
            relative = relative || ((!r.first.rowAbsolute || !r.first.columnAbsolute || !r.last.rowAbsolute ||
                                     !r.last.columnAbsolute) && !(r.wholeColumns || r.wholeRows));
        if (relative) continue;
        // The formula is given the same place before and after, A1, so its references change only
        // for the cells they point at.
        ShiftedFormula sf = moveFormula(n.formula, -2, {1, 1}, -2, {1, 1}, m);
        if (!sf.changed) continue;
        n.formula = sf.formula;
        n.text = printFormula(*n.formula, 1, 1, m_sheetNames, true);
        if (!n.text.empty() && n.text.front() == '=') n.text.erase(0, 1);
        changedNames.push_back(upperCase(n.name));
    }
    for (auto& other : m_sheets)
        for (Chart& chart : other->charts)
            for (ChartSeries& series : chart.series)
                for (std::string* text : {&series.x, &series.y}) {
                    if (text->empty()) continue;
                    // A text that cannot be read as a formula stays as written. Letting the
                    // exception out would leave the move half done, with cells moved and nothing
                    // evaluated.
                    try {
                        FormulaPtr f = std::make_shared<const Formula>(parseFormula(*text, 1, 1, m_sheetNames));
                        ShiftedFormula sf = moveFormula(f, -2, {1, 1}, -2, {1, 1}, m);
                        if (!sf.changed) continue;
                        *text = printFormula(*sf.formula, 1, 1, m_sheetNames);
                        if (!text->empty() && text->front() == '=') text->erase(0, 1);
                    } catch (const std::exception&) {
                    }
                }
    {
        // The formats are copied cell by cell before either area is reset, for overlapping areas
        // again. The target is reset even when the source sheet has no formats, so its old ones do
        // not show on the moved cells.
        std::vector<std::pair<CellArea, CellFormat>> formats;
        if (!fromSheet->formats.empty())
            for (int r = m.source.firstRow; r <= m.source.lastRow; ++r)
                for (int c = m.source.firstColumn; c <= m.source.lastColumn; ++c)
                    formats.emplace_back(CellArea::cell(r + dr, c + dc), fromSheet->formats.formatAt(r, c));
        if (!fromSheet->formats.empty()) fromSheet->formats.setWhole(m.source, CellFormat{});
        if (!formats.empty() || !toSheet->formats.empty()) toSheet->formats.setWhole(target, CellFormat{});
        for (const auto& [cell, format] : formats) toSheet->formats.setWhole(cell, format);
    }
    {
        std::vector<CellNote> moved;
        for (auto it = fromSheet->notes.begin(); it != fromSheet->notes.end();)
            if (m.source.contains(it->first.first, it->first.second)) {
                CellNote n = it->second;
                // The note holds its cell as well as being filed under it, so both have to change
                // together.
                n.cell = {n.cell.row + dr, n.cell.column + dc};
                moved.push_back(std::move(n));
                it = fromSheet->notes.erase(it);
            } else {
                ++it;
            }
        // The target's old notes go after the block's were lifted out and before those are put
        // down. In another order, an overlap would lose moved notes.
        for (auto it = toSheet->notes.begin(); it != toSheet->notes.end();)
            it = target.contains(it->first.first, it->first.second) ? toSheet->notes.erase(it) : std::next(it);
        for (CellNote& n : moved) toSheet->notes[{n.cell.row, n.cell.column}] = std::move(n);
    }
    // Moves the items whose area lies wholly in the block and drops those wholly covered by the
    // target. Items that are only partly in either stay where they are. The moved ones are
    // appended last, so the clean-up of the target does not catch them.
    auto moveAreas = [&](auto& fromList, auto& toList, auto areaOf) {
        using Item = std::decay_t<decltype(fromList.front())>;
        std::vector<Item> moved;
        std::erase_if(fromList, [&](Item& item) {
            CellArea& a = areaOf(item);
            if (!within(a, m.source)) return false;
            a = {a.firstRow + dr, a.firstColumn + dc, a.lastRow + dr, a.lastColumn + dc};
            moved.push_back(item);
            return true;
        });
        std::erase_if(toList, [&](Item& item) { return within(areaOf(item), target); });
        for (Item& item : moved) toList.push_back(std::move(item));
    };
    moveAreas(fromSheet->hyperlinks, toSheet->hyperlinks, [](Hyperlink& h) -> CellArea& { return h.area; });
    moveAreas(fromSheet->merges, toSheet->merges, [](CellArea& a) -> CellArea& { return a; });

    // 4. Evaluate what reads other cells now.
    if (m_loading) return;
    if (!changedNames.empty()) m_recalc->namesChanged(changedNames, true);
    for (int id : toEvaluate)
        if (FormulaGroup* g = group(id)) m_recalc->markRows(*g, g->firstRow, g->lastRow);
    // Both areas are reported: the source because it is now empty, the target because it holds
    // other cells.
    m_recalc->changed(m.fromSheet, m.source);
    m_recalc->changed(m.toSheet, target);
    if (onCellsChanged) {
        onCellsChanged(m.fromSheet, m.source);
        onCellsChanged(m.toSheet, target);
    }
    if (!m_manual) m_recalc->recalculate();
}

// Puts the saved state back instead of moving the block the other way, since what the target held
// before cannot be had from the moved cells. Cells come first, then the formula groups, names and
// charts, and evaluation last.
void Book::undoMove(const MoveRecord& r) {
    m_recalc->cellsMoved();
    restoreArea(r.target);
    restoreArea(r.source);
    std::vector<int> restored;
    for (const MoveRecord::SavedGroup& g : r.groups) {
        SheetData* gs = sheetById(g.sheetId);
        if (!gs) continue;
        // Whatever formulas the move left in these rows are removed before the old group is built
        // on them.
        removeFormulas(*gs, g.column, g.firstRow, g.lastRow);
        restored.push_back(newGroup(*gs, g.column, g.firstRow, g.lastRow, g.formula));
    }
    m_names.all() = r.names;
    // The list was replaced behind the index's back, so the index has to be rebuilt before a name
    // is looked up.
    m_names.reindex();
    for (const auto& [id, charts] : r.charts)
        if (SheetData* cs = sheetById(id)) cs->charts = charts;
    if (m_loading) return;
    // The record does not say which names the move had changed, so all of them are reported.
    std::vector<std::string> names;
    for (const DefinedName& n : m_names.all()) names.push_back(upperCase(n.name));
    if (!names.empty()) m_recalc->namesChanged(names, true);
    for (int id : restored)
        if (FormulaGroup* g = group(id)) m_recalc->markRows(*g, g->firstRow, g->lastRow);
    if (!m_manual) m_recalc->recalculate();
}

} // namespace vello::engine
