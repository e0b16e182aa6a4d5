// Areas kept and put back (the undo of fills, pastes and sorts), and sorting the rows of an area.
#include "spreadsheet/model/Book.h"

#include "core/HostError.h"
#include "core/TextCase.h"
#include "spreadsheet/formula/evaluation/Recalculation.h"

#include <algorithm>
#include <numeric>

namespace vello::engine {

// Copies the cells of an area so that an edit can be undone, puts them back, and reorders rows by
// sort keys. The record made by captureArea before an edit is what restoreArea writes back later,
// and the two agree on layout: kinds and numbers run from the area's first row, formulas are kept
// apart as groups clipped to the area, and array formulas as whole blocks. Restoring and sorting
// both take the old formulas out before writing cells, then mark the formulas they placed and let
// changed() deal with whatever depends on the area.
Book::AreaRecord Book::captureArea(const SheetData& sheet, const CellArea& area, bool withParts) const {
    AreaRecord r;
    r.sheetId = sheet.id();
    r.area = area;
    for (int c = area.firstColumn; c <= std::min(area.lastColumn, sheet.columnCount()); ++c) {
        const Column* col = sheet.findColumn(c);
        // A column whose stored cells end above the area gets no entry, and restoreArea then
        // leaves it blank there.
        if (!col || col->storedRows() < area.firstRow) continue;
        AreaRecord::SavedColumn sc{c, {}, {}};
        // Only stored rows are copied: for rows 5 to 10 of a column that stores 7, last is 7 and
        // three cells are kept.
        const int last = std::min(area.lastRow, col->storedRows());
        sc.kinds.reserve(static_cast<size_t>(last - area.firstRow + 1));
        for (int row = area.firstRow; row <= last; ++row) {
            // The mask drops the formula mark, so a formula cell is kept here as its cached result
            // alone; its formula goes into r.groups.
            sc.kinds.push_back(static_cast<std::uint8_t>(col->kinds[row - 1] & cellbits::KindMask));
            sc.numbers.push_back(col->numbers[row - 1]);
        }
        for (const GroupSpan& span : col->spans) {
            if (span.lastRow < area.firstRow || span.firstRow > area.lastRow) continue;
            auto g = m_groups.find(span.groupId);
            // The columns of an array formula are groups too, but they come back through their
            // block in r.arrays, so saving them here would enter them twice.
            if (g == m_groups.end() || g->second.arrayBlock) continue;
            // Clipping keeps the rows outside the area out of the record: a group in rows 2 to 20
            // is saved as 5 to 10 for an area of those rows.
            r.groups.push_back({c, std::max(span.firstRow, area.firstRow), std::min(span.lastRow, area.lastRow),
                                g->second.formula});
        }
        r.cells.push_back(std::move(sc));
    }
    for (const auto& [id, block] : m_arrayBlocks)
        if (block.sheetId == sheet.id() && block.area.firstRow >= area.firstRow && block.area.lastRow <= area.lastRow &&
            block.area.firstColumn >= area.firstColumn && block.area.lastColumn <= area.lastColumn)
            r.arrays.push_back(block);
    r.withParts = withParts;
    if (withParts) {
        r.formats = sheet.formats;
        r.merges = sheet.merges;
        r.notes = sheet.notes;
        r.hyperlinks = sheet.hyperlinks;
    }
    return r;
}

void Book::restoreArea(const AreaRecord& r) {
    SheetData* sheet = sheetById(r.sheetId);
    if (!sheet) throw HostError("The worksheet has been deleted.");
    checkWritable(*sheet);
    const CellArea& a = r.area;
    // Array formulas inside the area go whole; those that reach outside were refused by the edit.
    for (auto it = m_arrayBlocks.begin(); it != m_arrayBlocks.end();) {
        const CellArea& b = it->second.area;
        const bool inside = it->second.sheetId == r.sheetId && b.firstRow >= a.firstRow && b.lastRow <= a.lastRow &&
                            b.firstColumn >= a.firstColumn && b.lastColumn <= a.lastColumn;
        it = inside ? m_arrayBlocks.erase(it) : std::next(it);
    }
    // The remembered formulas hold group ids and plain pointers to formulas, which must not
    // outlive the groups removed below.
    m_recent.clear();
    for (int c = a.firstColumn; c <= std::min(a.lastColumn, sheet->columnCount()); ++c) {
        removeFormulas(*sheet, c, a.firstRow, a.lastRow);
        Column& col = sheet->column(c);
        for (int row = a.firstRow; row <= std::min(a.lastRow, col.storedRows()); ++row) {
            // Everything is blanked first because the record holds nothing for columns or rows
            // that were not stored at capture; cells filled there since then must not survive.
            col.kinds[row - 1] = 0;
            col.numbers[row - 1] = 0;
        }
    }
    for (const AreaRecord::SavedColumn& sc : r.cells) {
        Column& col = sheet->column(sc.column);
        // Makes room up to the last saved row: with the area starting at row 5 and three saved
        // cells, 5 + 3 - 1 = 7.
        col.ensureRows(a.firstRow + static_cast<int>(sc.kinds.size()) - 1);
        for (size_t i = 0; i < sc.kinds.size(); ++i) {
            col.kinds[static_cast<size_t>(a.firstRow - 1) + i] = sc.kinds[i];
            col.numbers[static_cast<size_t>(a.firstRow - 1) + i] = sc.numbers[i];
        }
    }
    // newGroup leaves its cells unmarked, so the ids are collected to mark these groups once all
    // the contents are back.
    std::vector<int> restored;
    for (const AreaRecord::SavedGroup& g : r.groups) restored.push_back(newGroup(*sheet, g.column, g.firstRow, g.lastRow, g.formula));
    for (const ArrayBlock& b : r.arrays) placeArrayFormula(*sheet, b.area, b.formula);
    for (int c = a.firstColumn; c <= std::min(a.lastColumn, sheet->columnCount()); ++c) sheet->column(c).trim();
    if (r.withParts) {
        // These parts were captured for the whole sheet, not just the area, so they are replaced
        // sheet-wide; they must not have changed elsewhere since the capture.
        sheet->formats = r.formats;
        sheet->merges = r.merges;
        sheet->notes = r.notes;
        sheet->hyperlinks = r.hyperlinks;
    }
    // During a load nothing is marked here, since endLoad marks every formula.
    if (m_loading) return;
    // The restored formulas are marked themselves, because changed() marks what depends on the
    // area, and a formula inside it may read only cells outside.
    for (int id : restored)
        if (FormulaGroup* g = group(id)) m_recalc->markRows(*g, g->firstRow, g->lastRow);
    changed(*sheet, a);
}

namespace {
// Sort classes: numbers (dates too), text, Booleans, errors; blanks after all of them in either direction.
int sortClass(std::uint8_t kind) {
    // Masking out the formula mark makes a formula cell sort by the kind of its cached result.
    switch (static_cast<CellValue::Kind>(kind & cellbits::KindMask)) {
    case CellValue::Kind::Number:
    case CellValue::Kind::Date: return 0;
    case CellValue::Kind::Text: return 1;
    case CellValue::Kind::Boolean: return 2;
    case CellValue::Kind::Error: return 3;
    case CellValue::Kind::Empty: return 4;
    }
    return 4;
}
} // namespace

// Works out a permutation of the rows from the key columns, then applies it to cells, formulas,
// formats, notes and hyperlinks in turn. The refusals come before any write, so a throw leaves the
// sheet as it was.
void Book::sortRows(SheetData& sheet, const CellArea& area, const std::vector<std::pair<int, bool>>& keys) {
    checkWritable(sheet);
    // Any overlap refuses the sort, even with an array that lies wholly inside the area, since its
    // cells cannot be moved row by row.
    for (const auto& [id, block] : m_arrayBlocks)
        if (block.sheetId == sheet.id() && block.area.lastRow >= area.firstRow && block.area.firstRow <= area.lastRow &&
            block.area.lastColumn >= area.firstColumn && block.area.firstColumn <= area.lastColumn)
            throw HostError("You can't change part of an array.");
    for (const CellArea& m : sheet.merges)
        if (m.lastRow >= area.firstRow && m.firstRow <= area.lastRow && m.lastColumn >= area.firstColumn &&
            m.firstColumn <= area.lastColumn)
            throw HostError("To do this, all the merged cells need to be the same size.");
    const int n = area.rowCount();
    // Each key column's kinds and values, read once.
    struct KeyColumn {
        std::vector<std::uint8_t> kinds;
        std::vector<double> numbers;
        bool ascending;
    };
    std::vector<KeyColumn> keyColumns;
    for (const auto& [column, ascending] : keys) {
        KeyColumn k{std::vector<std::uint8_t>(static_cast<size_t>(n), 0), std::vector<double>(static_cast<size_t>(n), 0), ascending};
        // A key column that is not stored keeps kind 0 in every row, so all rows tie on it and the
        // next key decides.
        if (const Column* col = sheet.findColumn(column))
            for (int i = 0; i < n; ++i) {
                const int row = area.firstRow + i;
                k.kinds[static_cast<size_t>(i)] = col->kindAt(row);
                k.numbers[static_cast<size_t>(i)] = col->numberAt(row);
            }
        keyColumns.push_back(std::move(k));
    }
    // Text is compared in upper case, folded once per cell.
    std::vector<std::vector<std::string>> folded(keyColumns.size());
    for (size_t k = 0; k < keyColumns.size(); ++k)
        for (int i = 0; i < n; ++i)
            if (sortClass(keyColumns[k].kinds[static_cast<size_t>(i)]) == 1) {
                // A column gets its list of folded texts only once a text cell turns up; compare
                // reads the list only when both cells are text, so it is never read unsized. For
                // text, the number is the id in the string pool.
                folded[k].resize(static_cast<size_t>(n));
                folded[k][static_cast<size_t>(i)] =
                    upperCase(m_strings.text(static_cast<std::uint32_t>(keyColumns[k].numbers[static_cast<size_t>(i)])));
            }
    // order[i] is the old offset of the row that ends up at offset i.
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    auto compare = [&](int a, int b) {
        for (size_t k = 0; k < keyColumns.size(); ++k) {
            const KeyColumn& key = keyColumns[k];
            const auto ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
            const int ca = sortClass(key.kinds[ia]), cb = sortClass(key.kinds[ib]);
            // Blanks are settled before the direction is applied. Two blanks tie and pass to the
            // next key.
            if (ca == 4 || cb == 4) {
                if (ca != cb) return cb == 4; // blanks last either way
                continue;
            }
            int c = 0;
            // Different classes compare by class alone, and a descending key reverses that too: 5
            // against "a" gives -1, so the text comes first. Two errors leave c at 0 and count as
            // equal.
            if (ca != cb) c = ca < cb ? -1 : 1;
            else if (ca == 1) c = folded[k][ia].compare(folded[k][ib]);
            else if (ca != 3) c = key.numbers[ia] < key.numbers[ib] ? -1 : (key.numbers[ia] > key.numbers[ib] ? 1 : 0);
            if (c != 0) return key.ascending ? c < 0 : c > 0;
        }
        return false;
    };
    // Rows that tie on every key must keep their present order, hence the stable sort; an area
    // already in order then yields the identity and is left untouched below.
    std::stable_sort(order.begin(), order.end(), compare);
    bool moved = false;
    for (int i = 0; i < n; ++i) moved = moved || order[static_cast<size_t>(i)] != i;
    if (!moved) return;
    m_recent.clear();
    // Each column: its cells are read, then written in the new order; formulas keep their relative
    // form, so a reference to a cell of the same row stays in that row.
    std::vector<int> placedGroups;
    for (int c = area.firstColumn; c <= std::min(area.lastColumn, sheet.columnCount()); ++c) {
        Column& col = sheet.column(c);
        if (col.storedRows() < area.firstRow) continue;
        // The whole column is read before any of it is written, because a row's new contents may
        // come from a row already overwritten.
        std::vector<std::uint8_t> kinds(static_cast<size_t>(n));
        std::vector<double> numbers(static_cast<size_t>(n));
        std::vector<FormulaPtr> formulas(static_cast<size_t>(n));
        bool anyFormula = false;
        for (int i = 0; i < n; ++i) {
            const int row = area.firstRow + i;
            kinds[static_cast<size_t>(i)] = col.kindAt(row);
            numbers[static_cast<size_t>(i)] = col.numberAt(row);
            if (kinds[static_cast<size_t>(i)] & cellbits::Formula) {
                formulas[static_cast<size_t>(i)] = groupAt(sheet, row, c)->formula;
                anyFormula = true;
            }
        }
        // placeFormula needs a formula-free cell, so the old formulas of the column go first.
        if (anyFormula) removeFormulas(sheet, c, area.firstRow, area.lastRow);
        for (int i = 0; i < n; ++i) {
            const auto from = static_cast<size_t>(order[static_cast<size_t>(i)]);
            const int row = area.firstRow + i;
            if (formulas[from]) {
                FormulaGroup& g = placeFormula(sheet, row, c, formulas[from], groupEndingAt(sheet, c, row - 1));
                placedGroups.push_back(g.id);
                continue;
            }
            // A blank that lands past the stored rows needs no write, and skipping it avoids
            // growing the column.
            if (kinds[from] == 0 && row > sheet.column(c).storedRows()) continue;
            Column& dst = sheet.column(c);
            dst.ensureRows(row);
            dst.kinds[static_cast<size_t>(row - 1)] = static_cast<std::uint8_t>(kinds[from] & cellbits::KindMask);
            dst.numbers[static_cast<size_t>(row - 1)] = numbers[from];
        }
        sheet.column(c).trim();
    }
    // Formats go with their rows; a column formatted alike throughout needs no change.
    if (!sheet.formats.empty()) {
        // Runs to the area's last column, not the last stored one, since columns without cells can
        // still have formats.
        for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
            std::vector<CellFormat> formats;
            formats.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) formats.push_back(sheet.formats.formatAt(area.firstRow + i, c));
            for (int i = 0; i < n; ++i) {
                const CellFormat& moved = formats[static_cast<size_t>(order[static_cast<size_t>(i)])];
                if (!(moved == formats[static_cast<size_t>(i)])) sheet.formats.setWhole(CellArea::cell(area.firstRow + i, c), moved);
            }
        }
    }
    // Notes and hyperlinks of single cells go with their rows.
    std::vector<int> rowOf(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) rowOf[static_cast<size_t>(order[static_cast<size_t>(i)])] = area.firstRow + i;
    {
        // The notes are keyed by row and column, so a new map is built; moving them in place could
        // run into a note that has not moved yet.
        std::map<std::pair<int, int>, CellNote> notes;
        for (auto& [key, note] : sheet.notes) {
            CellNote moved = note;
            if (area.contains(key.first, key.second)) moved.cell.row = rowOf[static_cast<size_t>(key.first - area.firstRow)];
            notes.emplace(std::pair{moved.cell.row, moved.cell.column}, moved);
        }
        sheet.notes = std::move(notes);
    }
    // A link several columns wide moves as well if it is one row high and wholly inside the area;
    // one that spans rows stays, as its rows may be scattered.
    for (Hyperlink& h : sheet.hyperlinks)
        if (h.area.rowCount() == 1 && h.area.firstRow >= area.firstRow && h.area.lastRow <= area.lastRow &&
            h.area.firstColumn >= area.firstColumn && h.area.lastColumn <= area.lastColumn)
            h.area.firstRow = h.area.lastRow = rowOf[static_cast<size_t>(h.area.firstRow - area.firstRow)];
    if (m_loading) return;
    // Equal formulas can share a group, so an id may be listed once per row; without duplicates
    // each group is marked once, including any rows it has outside the area.
    std::sort(placedGroups.begin(), placedGroups.end());
    placedGroups.erase(std::unique(placedGroups.begin(), placedGroups.end()), placedGroups.end());
    for (int id : placedGroups)
        if (FormulaGroup* g = group(id)) m_recalc->markRows(*g, g->firstRow, g->lastRow);
    changed(sheet, area);
}

} // namespace vello::engine
