// The engine worksheet's structural edits: insert and delete rows, columns and cells, move, copy,
// fill and sort, each recorded as one step of the workbook's undo history.
#include "spreadsheet/host/EngineWorksheet.h"

#include "core/HostError.h"
#include "spreadsheet/files/FormulaTextEdits.h"
#include "spreadsheet/files/KeptPackage.h"
#include "spreadsheet/files/XmlText.h"
#include "core/WorkbookTables.h"
#include "spreadsheet/host/EngineWorkbook.h"
#include "spreadsheet/host/SeriesFill.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

namespace vello::engine {

namespace {
// The parts of a sheet's file that VELLO keeps as they were written (conditional formats, validation,
// the autofilter) follow shifted cells where only their ranges refer to cells: their sqref and ref
// attributes are rewritten. Those whose formulas refer to cells cannot follow safely: they are left out,
// and the next save says so, rather than written pointing at other cells.
struct KeptState {
    // The edits below change a copy of the kept content, so holding the old pointer is enough for
    // undo to put it back.
    std::shared_ptr<const KeptContent> kept;
    // The sheet's loss messages from before the edit. Undo writes this list back, which takes away
    // just the messages the edit added.
    std::vector<std::string> losses;
    // Table parts live in the workbook's package rather than in the sheet, and their rewriting
    // also works on a copy, so the old package is held here beside the sheet's own content.
    std::shared_ptr<const KeptContent> package;
};

// Whether a formula of a kept part holds anything that reads as a cell reference (a letter then a digit).
bool mayReferToCells(std::string_view formula) {
    // The test looks at neighbouring characters and does not parse the formula, so it leans
    // towards yes: a function name such as LOG10 also counts, because its G is followed by a 1.
    // The price of such a match is a part left out and reported.
    for (size_t i = 0; i + 1 < formula.size(); ++i) {
        const auto c = static_cast<unsigned char>(formula[i]);
        size_t j = i + 1;
        // A $ between the column letters and the row number is stepped over: in AB$12 the match
        // comes at B, where j moves from the $ to the 1. The bound on j keeps a trailing $ from
        // being read past.
        if (formula[j] == '$' && j + 1 < formula.size()) ++j;
        if (std::isalpha(c) && std::isdigit(static_cast<unsigned char>(formula[j]))) return true;
        if (formula[i] == '"')
            while (i + 1 < formula.size() && formula[i + 1] != '"') ++i;
    }
    return false;
}

// The text between each <tag...> and </tag> of the xml.
std::vector<std::string> elementTexts(const std::string& xml, const std::string& tag) {
    std::vector<std::string> out;
    // The search goes by prefix, so asking for "formula" also stops at <formula1>. Such a hit is
    // passed over when no </formula> follows it.
    for (size_t at = xml.find("<" + tag); at != std::string::npos; at = xml.find("<" + tag, at + 1)) {
        const size_t open = xml.find('>', at);
        const size_t close = xml.find("</" + tag + ">", at);
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        out.push_back(xml.substr(open + 1, close - open - 1));
    }
    return out;
}

// Rewrites every sqref="..." and ref="..." of the xml after the shift; false when an area cannot be read.
// `deleted` tells that every cell of a range went with deleted rows or columns.
bool shiftRangeAttributes(std::string& xml, const LineShift& shift, bool& deleted) {
    // The leading space is part of each key: without it, ref=" would also be found inside sqref="
    // and the same ranges would be shifted twice.
    for (const char* attribute : {" sqref=\"", " ref=\""}) {
        const std::string key = attribute;
        for (size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1)) {
            const size_t begin = at + key.size(), end = xml.find('"', begin);
            if (end == std::string::npos) return false;
            std::string shifted;
            std::stringstream list(xml.substr(begin, end - begin));
            std::string item;
            // An sqref may list several areas parted by spaces. Each is shifted on its own and the
            // survivors are joined again: with row 3 deleted, "A1:A5 C3" keeps its first area, one
            // row shorter, and loses the second.
            while (list >> item) {
                auto area = parseAreaAddress(item);
                if (!area) return false;
                // Cells shifted within part of a range would split it: no safe way to follow.
                if (!shift.wholeBand() && shift.area(shift.sheetId, *area) == area &&
                    shift.changesCells(shift.sheetId, *area))
                    return false;
                if (auto moved = shift.area(shift.sheetId, *area)) {
                    if (!shifted.empty()) shifted += ' ';
                    shifted += areaAddress(*moved, false);
                }
            }
            if (shifted.empty()) {
                deleted = true;
                return true;
            }
            // The replacement may be longer or shorter than the old text, but it begins after
            // `at`, so searching on from at + 1 stays correct.
            xml.replace(begin, end - begin, shifted);
        }
    }
    return true;
}

// Swaps the sheet's kept content for another copy, both when an edit changes it and when undo
// brings the old one back.
void keepInstead(EngineWorkbook& workbook, SheetData& sheet, std::shared_ptr<const KeptContent> kept) {
    // The package's record of the sheet's kept content follows the new copy (it tells a deleted sheet).
    if (auto package = std::dynamic_pointer_cast<const files::KeptPackage>(workbook.keptContent()))
        for (auto& record : package->sheets)
            if (record.sheet.lock() == sheet.kept)
                record.sheet = std::dynamic_pointer_cast<const files::KeptSheet>(kept);
    // This comes last: the loop above recognises the package's record by comparing it with the
    // pointer the sheet still holds, so replacing that pointer first would leave the record
    // unmatched.
    sheet.kept = std::move(kept);
}

// The <tableColumns> of a table part after columns were inserted into or deleted from the table (its
// area `was` before, `now` after); false when the part does not read as expected.
bool rewriteTableColumns(std::string& bytes, const CellArea& was, const TableDefinition& now, const LineShift& shift) {
    // Nothing is written to the bytes until the checks on the column counts have passed, so a
    // false result leaves the part as it was.
    const size_t open = bytes.find("<tableColumns");
    const size_t close = bytes.find("</tableColumns>");
    if (open == std::string::npos || close == std::string::npos) return false;
    const size_t first = bytes.find('>', open) + 1;
    std::vector<std::string> columns;
    int maxId = 0;
    // The space after the tag name keeps the search from stopping at <tableColumns, which begins
    // with the same letters.
    for (size_t at = bytes.find("<tableColumn ", first); at != std::string::npos && at < close;
         at = bytes.find("<tableColumn ", at + 1)) {
        const size_t tagEnd = bytes.find('>', at);
        // A column is either one self-closed tag or an element with children. In the second case
        // its text runs to the end of </tableColumn>, which is 14 characters long.
        size_t end = bytes[tagEnd - 1] == '/' ? tagEnd + 1 : bytes.find("</tableColumn>", at) + 14;
        columns.push_back(bytes.substr(at, end - at));
        const size_t id = bytes.find(" id=\"", at);
        // The highest id in use is remembered so that inserted columns can be numbered after it
        // without repeating one.
        if (id != std::string::npos && id < tagEnd) maxId = std::max(maxId, std::atoi(bytes.c_str() + id + 5));
    }
    // The columns are picked by position below, so the list must hold exactly one entry for each
    // column of the old area.
    if (static_cast<int>(columns.size()) != was.columnCount()) return false;
    std::string list;
    int count = 0;
    // Walks the old columns and builds the new list from them. For a table over B:D with one
    // column inserted at C, B's entry is kept, then at c = 3 a new entry named now.columns[1] is
    // written ahead of C's old one, and D's follows, so count ends at 4.
    for (int c = was.firstColumn; c <= was.lastColumn; ++c) {
        if (shift.insert && c == shift.at)
            for (int k = 0; k < shift.count; ++k, ++count) {
                list += "<tableColumn";
                files::appendAttribute(list, "id", std::to_string(++maxId));
                files::appendAttribute(list, "name", now.columns[static_cast<size_t>(c - was.firstColumn + k)]);
                list += "/>";
            }
        // shift.line gives nothing for a deleted column, so its entry is left out. The others keep
        // their text unchanged, with their ids and any child elements.
        if (shift.line(c)) {
            list += columns[static_cast<size_t>(c - was.firstColumn)];
            ++count;
        }
    }
    // The list must agree with the area the workbook now gives the table; otherwise the part would
    // state one width in its ref and another in its columns.
    if (count != now.area.columnCount()) return false;
    // The replaced stretch stops just before </tableColumns>, so the closing tag already in the
    // part also closes the new list.
    bytes.replace(open, close - open, "<tableColumns count=\"" + std::to_string(count) + "\">" + list);
    return true;
}

// Must run after Book::shiftLines: the kept XML still holds the old addresses, while the table
// areas read below have to be the new ones. The state returned is the one from before any change
// made here, for undo to put back.
KeptState followShiftInKeptParts(EngineWorkbook& workbook, SheetData& sheet, const LineShift& shift) {
    KeptState before{sheet.kept, workbook.editLosses()[sheet.id()], workbook.keptContent()};
    auto kept = std::dynamic_pointer_cast<const files::KeptSheet>(sheet.kept);
    if (kept) {
        static const std::pair<const char*, const char*> kinds[] = {
            {"conditionalFormatting", "conditional formats"}, {"dataValidation", "data validation"},
            {"autoFilter", "the autofilter"}, {"sortState", "the sort state"}, {"sparkline", "sparklines"}};
        auto copy = std::make_shared<files::KeptSheet>(*kept);
        std::vector<std::string>& losses = workbook.editLosses()[sheet.id()];
        bool changed = false;
        // Works through the copy's elements: returning true drops the element, returning false
        // keeps it, with its ranges already rewritten where they had to be.
        std::erase_if(copy->elements, [&](files::KeptElement& e) {
            const char* kind = nullptr;
            for (auto [tag, name] : kinds)
                if (e.xml.find(tag) != std::string::npos) kind = name;
            // An element with none of the listed tags is not tied to cells in a way this code
            // follows, so it stays as it is.
            if (!kind) return false;
            // Extension elements write their ranges as the text of child elements, not as sqref or
            // ref attributes, so shiftRangeAttributes would find nothing to shift there. They are
            // treated as unable to follow.
            bool safe = e.xml.rfind("<extLst", 0) != 0 && e.xml.find("<x14:") == std::string::npos;
            // An autofilter's filter columns count from its first column.
            if (!shift.rows && e.xml.find("<filterColumn") != std::string::npos) safe = false;
            // One formula that may refer to cells is enough to give up the whole element, since
            // only range attributes are rewritten and the formula would go on naming the old
            // cells.
            for (const char* tag : {"formula", "formula1", "formula2"})
                for (const std::string& f : elementTexts(e.xml, tag)) safe = safe && !mayReferToCells(f);
            // The shift is tried on a copy of the text, because shiftRangeAttributes can fail
            // after it has already rewritten some of the ranges.
            std::string xml = e.xml;
            bool deleted = false;
            if (safe && shiftRangeAttributes(xml, shift, deleted)) {
                if (deleted) {
                    changed = true; // it goes with its cells
                    return true;
                }
                // An element whose text comes out the same does not count as a change, so an edit
                // below or beside the kept ranges leaves the sheet's content pointer alone.
                changed = changed || xml != e.xml;
                e.xml = std::move(xml);
                return false;
            }
            std::string message = std::string(kind) + " (sheet \"" + sheet.name() +
                                  "\": its rows or columns were inserted or deleted, which they cannot follow)";
            // The same message is kept once, however many elements of that kind are lost and
            // however often the sheet is edited.
            if (std::find(losses.begin(), losses.end(), message) == losses.end()) losses.push_back(message);
            changed = true;
            return true;
        });
        if (changed) keepInstead(workbook, sheet, copy);
    }
    // Tables are parts of the package: their ref follows the table's area.
    if (auto package = std::dynamic_pointer_cast<const files::KeptPackage>(workbook.keptContent())) {
        // Made only when the first table part needs a change. The loop goes on reading the old
        // package while the new bytes go into this copy, so the package held for undo keeps its
        // old table parts.
        std::shared_ptr<files::KeptPackage> copy;
        for (const TableDefinition& t : workbook.tables()) {
            if (t.sheet != sheet.name()) continue;
            for (const auto& [partName, part] : package->parts) {
                if (part.contentType.find("table+xml") == std::string::npos) continue;
                // A table part is matched to the workbook's table by its displayName, since the
                // parts are keyed by part name and not by table.
                if (part.bytes.find("displayName=\"" + t.name + "\"") == std::string::npos) continue;
                // The table element is the root of its part, so the first ref is the table's own
                // area. The 6 added below is the length of the key, with its leading space and
                // opening quote.
                const size_t at = part.bytes.find(" ref=\"");
                if (at == std::string::npos) continue;
                const size_t end = part.bytes.find('"', at + 6);
                const std::string old = part.bytes.substr(at + 6, end - at - 6);
                const std::string now = areaAddress(t.area, false);
                // Equal addresses mean that the shift passed the table by, for example when rows
                // were inserted below it.
                if (old == now) continue;
                if (!copy) copy = std::make_shared<files::KeptPackage>(*package);
                std::string& bytes = copy->parts[partName].bytes;
                // Columns inserted or deleted inside the table: its list of columns follows, new ones
                // named as the table names them, with their names in the header row.
                if (auto was = parseAreaAddress(old); !was || was->columnCount() != t.area.columnCount()) {
                    if (!was || !rewriteTableColumns(bytes, *was, t, shift)) {
                        std::vector<std::string>& losses = workbook.editLosses()[sheet.id()];
                        std::string message = "the table " + t.name + " (sheet \"" + sheet.name() +
                                              "\": columns were inserted or deleted inside it, which its part cannot follow)";
                        if (std::find(losses.begin(), losses.end(), message) == losses.end()) losses.push_back(message);
                        // The part is left with its old ref and its old columns together, so the
                        // two still agree with each other, and the message tells the user about
                        // it.
                        continue;
                    }
                    // Only empty header cells are given a name, which are those of newly inserted
                    // columns; a caption already in the header row is not overwritten.
                    if (t.headerRow)
                        for (int c = t.area.firstColumn; c <= t.area.lastColumn; ++c)
                            if (workbook.book().value(sheet, t.area.firstRow, c).isEmpty())
                                workbook.book().setValue(sheet, t.area.firstRow, c,
                                                         CellValue::text(t.columns[static_cast<size_t>(c - t.area.firstColumn)]));
                }
                // The old address can stand more than once in the part, for instance in the
                // table's autofilter when it covers the same cells, so every attribute holding
                // exactly that address is changed. The 5 is the length of ref=" without a leading
                // space.
                for (size_t p = bytes.find("ref=\"" + old + "\""); p != std::string::npos; p = bytes.find("ref=\"" + old + "\"", p + 1))
                    bytes.replace(p + 5, old.size(), now);
            }
        }
        // Set once after all tables have been handled, so that several tables on the sheet share
        // one new package.
        if (copy) workbook.setKeptContent(copy);
    }
    return before;
}

// After a move: kept conditional formats and validation over the moved or overwritten cells cannot
// follow them; they are left out and the next save says so.
KeptState dropMovedKeptParts(EngineWorkbook& workbook, SheetData& sheet, const std::vector<CellArea>& touched) {
    KeptState before{sheet.kept, workbook.editLosses()[sheet.id()], workbook.keptContent()};
    auto kept = std::dynamic_pointer_cast<const files::KeptSheet>(sheet.kept);
    // Without kept parts read from a file there is nothing to drop, but the caller still gets a
    // state it can hand to undo.
    if (!kept) return before;
    static const std::pair<const char*, const char*> kinds[] = {
        {"conditionalFormatting", "conditional formats"}, {"dataValidation", "data validation"},
        {"autoFilter", "the autofilter"}, {"sparkline", "sparklines"}};
    auto copy = std::make_shared<files::KeptSheet>(*kept);
    std::vector<std::string>& losses = workbook.editLosses()[sheet.id()];
    bool changed = false;
    std::erase_if(copy->elements, [&](const files::KeptElement& e) {
        const char* kind = nullptr;
        for (auto [tag, name] : kinds)
            if (e.xml.find(tag) != std::string::npos) kind = name;
        if (!kind) return false;
        // An extension list counts as hit whatever was moved, because its ranges are not in the
        // attributes read below.
        bool hit = e.xml.rfind("<extLst", 0) == 0;
        for (const char* attribute : {" sqref=\"", " ref=\""})
            for (size_t at = e.xml.find(attribute); at != std::string::npos && !hit; at = e.xml.find(attribute, at + 1)) {
                const size_t begin = at + std::strlen(attribute), end = e.xml.find('"', begin);
                std::stringstream list(e.xml.substr(begin, end - begin));
                std::string item;
                while (list >> item) {
                    // An address that cannot be read counts as hit too: it might cover the moved
                    // cells, and losing the part with a message is preferred to keeping it over
                    // the wrong ones.
                    auto a = parseAreaAddress(item);
                    // Two areas overlap when each starts no later than the other ends, in rows and
                    // in columns. A format on B2:C5 is hit by a move of C5:D9, as they share C5; a
                    // move of D5:D9 misses it, since column C ends before D.
                    for (const CellArea& t : touched)
                        hit = hit || !a || (a->firstRow <= t.lastRow && a->lastRow >= t.firstRow &&
                                            a->firstColumn <= t.lastColumn && a->lastColumn >= t.firstColumn);
                }
            }
        if (!hit) return false;
        std::string message = std::string(kind) + " (sheet \"" + sheet.name() + "\": cells they cover were moved)";
        if (std::find(losses.begin(), losses.end(), message) == losses.end()) losses.push_back(message);
        changed = true;
        return true;
    });
    if (changed) keepInstead(workbook, sheet, copy);
    return before;
}

// Runs a shift and records it as one undo step of the workbook.
void shiftAndRecord(EngineWorkbook& workbook, const LineShift& shift, const std::string& stepName) {
    // Filled by shiftLines with what undo needs. It is shared because the undo and redo functions
    // both use it: each redo fills it again for the undo that may follow.
    auto record = std::make_shared<Book::ShiftRecord>();
    // The cells are shifted before the kept parts, because followShiftInKeptParts reads the
    // tables' new areas and fills header cells at their new places.
    workbook.book().shiftLines(shift, record.get());
    auto keptBefore =
        std::make_shared<KeptState>(followShiftInKeptParts(workbook, *workbook.book().sheetById(shift.sheetId), shift));
    workbook.touch();
    // The workbook holds its undo history, so a strong pointer inside a step would make the
    // workbook keep itself alive.
    std::weak_ptr<EngineWorkbook> weak = std::static_pointer_cast<EngineWorkbook>(workbook.shared_from_this());
    // Run at the start of each undo and redo. The sheet is found again by its id, since it may
    // have been deleted since the edit, and each check throws before any cell is changed.
    auto book = [weak, id = shift.sheetId]() -> Book& {
        auto wb = weak.lock();
        if (!wb || !wb->isOpen()) throw HostError("The workbook has been closed.");
        SheetData* s = wb->book().sheetById(id);
        if (!s) throw HostError("The worksheet has been deleted.");
        if (s->isProtected)
            throw HostError("The cell or chart you're trying to change is on a protected sheet. To make a change, "
                            "unprotect the sheet.");
        wb->touch();
        return wb->book();
    };
    // Gives the kept-parts step the workbook and sheet if they still exist and otherwise does
    // nothing. The errors for a closed workbook or a deleted sheet have already been thrown by
    // book(), which is called first.
    auto keptOf = [weak, id = shift.sheetId](const std::function<void(EngineWorkbook&, SheetData&)>& f) {
        if (auto wb = weak.lock())
            if (SheetData* s = wb->book().sheetById(id)) f(*wb, *s);
    };
    workbook.addUndoStep({stepName,
                          [book, record, keptBefore, keptOf] {
                              book().undoShift(*record);
                              keptOf([&](EngineWorkbook& wb, SheetData& s) {
                                  keepInstead(wb, s, keptBefore->kept);
                                  wb.editLosses()[s.id()] = keptBefore->losses;
                                  wb.setKeptContent(keptBefore->package);
                              });
                          },
                          [book, record, shift, keptOf] {
                              book().shiftLines(shift, record.get());
                              // The returned state is not needed here: undo has put the kept parts
                              // back as they were before the edit, and keptBefore still holds that
                              // state.
                              keptOf([shift](EngineWorkbook& wb, SheetData& s) { followShiftInKeptParts(wb, s, shift); });
                          }});
}

void checkLines(int first, int count, int limit, const char* what) {
    // The sum is taken in long long so that a huge count cannot overflow int and slip under the
    // limit. With first equal to limit, a count of 1 passes and a count of 2 is refused.
    if (count < 1 || first < 1 || first > limit || first + static_cast<long long>(count) - 1 > limit)
        throw HostError(std::string("The ") + what + " to insert or delete are not on the sheet.");
}
} // namespace

void EngineWorksheet::insertRows(int firstRow, int count) {
    checkLines(firstRow, count, kMaxRows, "rows");
    writable();
    // The last two values are the span of the shift across the sheet. Covering every column makes
    // it a shift of whole rows, where insertCells and deleteCells pass only the columns of their
    // area.
    shiftAndRecord(owner(), {m_id, true, firstRow, count, true, 1, kMaxColumns}, "Insert Rows");
}

void EngineWorksheet::deleteRows(int firstRow, int count) {
    checkLines(firstRow, count, kMaxRows, "rows");
    writable();
    shiftAndRecord(owner(), {m_id, true, firstRow, count, false, 1, kMaxColumns}, "Delete Rows");
}

void EngineWorksheet::insertColumns(int firstColumn, int count) {
    checkLines(firstColumn, count, kMaxColumns, "columns");
    writable();
    // For columns the span runs over rows, so the bounds are 1 to kMaxRows.
    shiftAndRecord(owner(), {m_id, false, firstColumn, count, true, 1, kMaxRows}, "Insert Columns");
}

void EngineWorksheet::deleteColumns(int firstColumn, int count) {
    checkLines(firstColumn, count, kMaxColumns, "columns");
    writable();
    shiftAndRecord(owner(), {m_id, false, firstColumn, count, false, 1, kMaxRows}, "Delete Columns");
}

namespace {
// Turns an area and a direction into a shift along one axis, bounded on the other. B2:C4 shifted
// Down gives 3 rows inserted at row 2 within columns 2 to 3, so column D stays put; shifted Right
// it gives 2 columns inserted at column 2 within rows 2 to 4.
LineShift cellShift(int sheetId, const CellArea& area, CellShift shift) {
    if (!area.isValid()) throw HostError("The cells to insert or delete are not on the sheet.");
    const bool rows = shift == CellShift::Down || shift == CellShift::Up;
    const bool insert = shift == CellShift::Down || shift == CellShift::Right;
    if (rows)
        return {sheetId, true, area.firstRow, area.rowCount(), insert, area.firstColumn, area.lastColumn};
    return {sheetId, false, area.firstColumn, area.columnCount(), insert, area.firstRow, area.lastRow};
}
} // namespace

void EngineWorksheet::insertCells(const CellArea& area, CellShift shift) {
    // cellShift reads Up and Left as deletions, so without this check a call to insert cells would
    // delete them.
    if (shift == CellShift::Up || shift == CellShift::Left)
        throw HostError("Inserted cells shift the others down or right.");
    LineShift s = cellShift(m_id, area, shift);
    writable();
    shiftAndRecord(owner(), s, "Insert Cells");
}

void EngineWorksheet::deleteCells(const CellArea& area, CellShift shift) {
    // The mirror of the check in insertCells: Down or Right would turn this deletion into an
    // insertion.
    if (shift == CellShift::Down || shift == CellShift::Right)
        throw HostError("Deleted cells are replaced by those below or to the right.");
    LineShift s = cellShift(m_id, area, shift);
    writable();
    shiftAndRecord(owner(), s, "Delete Cells");
}

namespace {
// Runs an edit of an area and records it as one undo step: undo puts the area back as it was, redo runs
// the edit again. An edit that fails half-way is undone at once and its error passed on.
void editAndRecord(EngineWorkbook& workbook, int sheetId, const CellArea& area, bool withParts,
                   const std::string& stepName, std::function<void(Book&, SheetData&)> edit) {
    Book& book = workbook.book();
    // Undo restores this area and nothing else, so an edit passed in must not write outside it.
    auto before = std::make_shared<Book::AreaRecord>(book.captureArea(*book.sheetById(sheetId), area, withParts));
    try {
        edit(book, *book.sheetById(sheetId));
    } catch (...) {
        // The cells written before the failure go back to their old contents, and no undo step is
        // added for an edit that did not complete.
        book.restoreArea(*before);
        throw;
    }
    workbook.touch();
    std::weak_ptr<EngineWorkbook> weak = std::static_pointer_cast<EngineWorkbook>(workbook.shared_from_this());
    // Both functions of the step go through this, so undo and redo refuse a closed workbook or a
    // deleted sheet before they change anything.
    auto open = [weak, sheetId]() -> std::pair<Book*, SheetData*> {
        auto wb = weak.lock();
        if (!wb || !wb->isOpen()) throw HostError("The workbook has been closed.");
        SheetData* s = wb->book().sheetById(sheetId);
        if (!s) throw HostError("The worksheet has been deleted.");
        wb->touch();
        return {&wb->book(), s};
    };
    workbook.addUndoStep({stepName, [open, before] { open().first->restoreArea(*before); },
                          [open, edit] {
                              // Redo calls the same function again, possibly long after the caller
                              // has returned, so an edit has to capture by value or by shared
                              // pointer whatever it uses.
                              auto [b, s] = open();
                              edit(*b, *s);
                          }});
}

void checkArea(const CellArea& area) {
    if (!area.isValid()) throw HostError("The cells are not on the sheet.");
}

// A block of `rows` x `columns` cells from `to`, refused when it passes the sheet's edge.
CellArea blockAt(const CellRef& to, int rows, int columns) {
    // Rows and columns count from 1 and the end is inclusive, hence the - 1: a block of 3 rows
    // placed at row 5 ends at row 7.
    CellArea a{to.row, to.column, to.row + rows - 1, to.column + columns - 1};
    if (to.row < 1 || to.column < 1 || a.lastRow > kMaxRows || a.lastColumn > kMaxColumns)
        throw HostError("The paste area does not fit on the sheet: it would pass the last row or column.");
    return a;
}

// Refuses a paste or move over part of an array formula or of a merged area.
void checkPasteArea(const Worksheet& sheet, const CellArea& area) {
    for (const CellArea& m : sheet.mergedAreas()) {
        const bool overlaps = m.lastRow >= area.firstRow && m.firstRow <= area.lastRow && m.lastColumn >= area.firstColumn &&
                              m.firstColumn <= area.lastColumn;
        const bool inside = m.firstRow >= area.firstRow && m.lastRow <= area.lastRow && m.firstColumn >= area.firstColumn &&
                            m.lastColumn <= area.lastColumn;
        // A merged area may lie wholly inside the block or wholly outside it; only one cut by the
        // block's border is refused.
        if (overlaps && !inside) throw HostError("We can't do that to a merged cell.");
    }
    // An array formula that reaches into the area reaches one of its edge cells.
    auto check = [&](int r, int c) {
        if (auto a = sheet.arrayArea(r, c))
            if (a->firstRow < area.firstRow || a->lastRow > area.lastRow || a->firstColumn < area.firstColumn ||
                a->lastColumn > area.lastColumn)
                throw HostError("You can't change part of an array.");
    };
    // Walking the border takes about two lookups per row and per column instead of one for each
    // cell of the block. Corners are checked twice, which changes nothing.
    for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
        check(area.firstRow, c);
        check(area.lastRow, c);
    }
    for (int r = area.firstRow; r <= area.lastRow; ++r) {
        check(r, area.firstColumn);
        check(r, area.lastColumn);
    }
}

struct CopiedCell {
    // False for a cell of an array formula as well, so such cells are pasted as their values.
    bool formula = false;
    std::string text; // the formula, "=..."
    CellValue value;
    CellFormat format;
    std::optional<CellNote> note;
};
} // namespace

void EngineWorksheet::copyCells(const CellArea& source, Worksheet& destination, const CellRef& to,
                                const PasteOptions& options) {
    checkArea(source);
    auto* dest = dynamic_cast<EngineWorksheet*>(&destination);
    if (!dest) throw HostError("Cells can only be pasted into a worksheet of this spreadsheet.");
    // A transposed paste swaps the sides: 2 rows by 3 columns need a target of 3 rows by 2
    // columns.
    const int rows = options.transpose ? source.columnCount() : source.rowCount();
    const int columns = options.transpose ? source.rowCount() : source.columnCount();
    const CellArea target = blockAt(to, rows, columns);
    // Only the destination is asked for write access, since the source sheet is just read.
    dest->writable();
    checkPasteArea(*dest, target);
    // The copy is read whole first: the source and the paste may overlap.
    std::vector<CopiedCell> cells;
    cells.reserve(static_cast<size_t>(source.cellCount()));
    std::map<std::pair<int, int>, CellNote> notes;
    // The notes are indexed by cell once, so the loop below does not search the whole list for
    // each source cell.
    for (const CellNote& n : this->notes()) notes[{n.cell.row, n.cell.column}] = n;
    for (int r = source.firstRow; r <= source.lastRow; ++r)
        for (int c = source.firstColumn; c <= source.lastColumn; ++c) {
            CopiedCell cell;
            cell.formula = hasFormula(r, c) && !arrayArea(r, c);
            if (cell.formula) cell.text = formula(r, c);
            cell.value = value(r, c);
            if (options.content == PasteContent::All || options.content == PasteContent::Formats) cell.format = format(r, c);
            if (auto n = notes.find({r, c}); n != notes.end()) cell.note = n->second;
            cells.push_back(std::move(cell));
        }
    const bool sameBook = &dest->owner() == &owner();
    const int sourceRow = source.firstRow, sourceColumn = source.firstColumn, sourceColumns = source.columnCount();
    // The closure holds the cells as they were read, so a redo pastes the same contents even if
    // the source was changed by the paste itself, as happens when the two overlap.
    auto edit = [cells, options, target, sourceRow, sourceColumn, sourceColumns, sameBook,
                 destination = std::static_pointer_cast<Worksheet>(dest->shared_from_this())](Book&, SheetData&) {
        for (size_t i = 0; i < cells.size(); ++i) {
            const int sr = sourceRow + static_cast<int>(i) / sourceColumns;
            const int sc = sourceColumn + static_cast<int>(i) % sourceColumns;
            // The cells were stored row by row, so dividing i by the source's width gives the row
            // and the remainder the column. For A1:C2, i = 4 is B2; pasted transposed at E1, its
            // row offset 1 becomes a column offset and the reverse, which gives F2.
            const int r = options.transpose ? target.firstRow + (sc - sourceColumn) : target.firstRow + (sr - sourceRow);
            const int c = options.transpose ? target.firstColumn + (sr - sourceRow) : target.firstColumn + (sc - sourceColumn);
            const CopiedCell& cell = cells[i];
            if (options.content != PasteContent::Formats) {
                if (cell.formula && options.content != PasteContent::Values) {
                    // References move by the distance between this cell and its own copy. =A1
                    // copied two rows down becomes =A3. In a transposed paste the distance differs
                    // from cell to cell, so it is worked out for each one.
                    std::string text = files::shiftReferences(cell.text, r - sr, c - sc);
                    try {
                        destination->setFormula(r, c, text);
                    } catch (const HostError&) {
                        // A formula naming a sheet the other workbook lacks: its value is pasted.
                        if (sameBook) throw;
                        destination->setValue(r, c, cell.value);
                    }
                } else if (cell.value.isEmpty()) {
                    // An empty source cell empties its target cell; it is not skipped.
                    destination->clearContents(CellArea::cell(r, c));
                } else {
                    destination->setValue(r, c, cell.value);
                }
            }
            if (options.content == PasteContent::All || options.content == PasteContent::Formats)
                destination->setFormat(CellArea::cell(r, c), cell.format);
            // Notes travel only with a full paste. A source cell without one leaves the note of
            // the target cell in place.
            if (options.content == PasteContent::All && cell.note) {
                CellNote n = *cell.note;
                n.cell = {r, c};
                destination->setNote(n);
            }
        }
    };
    editAndRecord(dest->owner(), dest->m_id, target, true, "Paste", edit);
    // Reached only after the paste has succeeded and been recorded, as editAndRecord passes errors
    // on.
    dest->notify(target);
}

void EngineWorksheet::moveCells(const CellArea& source, Worksheet& destination, const CellRef& to) {
    checkArea(source);
    auto* dest = dynamic_cast<EngineWorksheet*>(&destination);
    if (!dest || &dest->owner() != &owner()) throw HostError("Cells can only be moved within their workbook.");
    const CellArea target = blockAt(to, source.rowCount(), source.columnCount());
    // A move empties its source, so unlike a copy it needs both sheets to be writable and both
    // blocks free of cut merged areas and arrays.
    writable();
    dest->writable();
    checkPasteArea(*this, source);
    checkPasteArea(*dest, target);
    // A move onto itself would change nothing, so it ends here without an undo step.
    if (target == source && dest == this) return;
    const BlockMove move{m_id, source, dest->m_id, to};
    auto record = std::make_shared<Book::MoveRecord>();
    owner().book().moveBlock(move, record.get());
    auto dropKept = [move, target](EngineWorkbook& wb) {
        std::vector<KeptState> states;
        Book& b = wb.book();
        // On a single sheet both areas go into one call. With two calls, the second state would be
        // taken after the first had already dropped parts, and undo would end by restoring that
        // one.
        if (move.fromSheet == move.toSheet) {
            states.push_back(dropMovedKeptParts(wb, *b.sheetById(move.fromSheet), {move.source, target}));
        } else {
            states.push_back(dropMovedKeptParts(wb, *b.sheetById(move.fromSheet), {move.source}));
            states.push_back(dropMovedKeptParts(wb, *b.sheetById(move.toSheet), {target}));
        }
        return states;
    };
    auto keptBefore = std::make_shared<std::vector<KeptState>>(dropKept(owner()));
    std::weak_ptr<EngineWorkbook> weak = std::static_pointer_cast<EngineWorkbook>(owner().shared_from_this());
    auto book = [weak]() -> Book& {
        auto wb = weak.lock();
        if (!wb || !wb->isOpen()) throw HostError("The workbook has been closed.");
        wb->touch();
        return wb->book();
    };
    // Listed in the same order as the states dropKept returns, source sheet first, because undo
    // pairs the two by index.
    const std::vector<int> sheets = move.fromSheet == move.toSheet ? std::vector<int>{move.fromSheet}
                                                                    : std::vector<int>{move.fromSheet, move.toSheet};
    owner().addUndoStep({"Move",
                         [weak, book, record, keptBefore, sheets] {
                             book().undoMove(*record);
                             auto wb = weak.lock();
                             for (size_t i = 0; i < sheets.size() && wb; ++i)
                                 if (SheetData* s = wb->book().sheetById(sheets[i])) {
                                     keepInstead(*wb, *s, (*keptBefore)[i].kept);
                                     wb->editLosses()[s->id()] = (*keptBefore)[i].losses;
                                 }
                         },
                         [weak, book, record, move, dropKept] {
                             // The record is filled anew for the next undo, and the kept parts are
                             // dropped again, as the undo before this had put them back.
                             book().moveBlock(move, record.get());
                             if (auto wb = weak.lock()) dropKept(*wb);
                         }});
    notify(source);
    dest->notify(target);
}

void EngineWorksheet::fillDown(const CellArea& area) {
    checkArea(area);
    writable();
    // With a single row there is nothing below to fill, so no undo step is made.
    if (area.rowCount() < 2) return;
    editAndRecord(owner(), m_id, area, !data().formats.empty(), "Fill Down", [area](Book& b, SheetData& s) {
        // The top row is the source and the whole area the destination, so for B2:D6 the fill
        // starts from B2:D2 and each column continues from its own top cell.
        b.autoFill(s, {area.firstRow, area.firstColumn, area.firstRow, area.lastColumn}, area);
        // The formats of the top row go down with its contents.
        if (!s.formats.empty())
            for (int c = area.firstColumn; c <= area.lastColumn; ++c)
                s.formats.setWhole({area.firstRow + 1, c, area.lastRow, c}, s.formats.formatAt(area.firstRow, c));
    });
}

void EngineWorksheet::fillRight(const CellArea& area) {
    checkArea(area);
    writable();
    if (area.columnCount() < 2) return;
    editAndRecord(owner(), m_id, area, !data().formats.empty(), "Fill Right", [area](Book& b, SheetData& s) {
        b.autoFill(s, {area.firstRow, area.firstColumn, area.lastRow, area.firstColumn}, area);
        // The same as in fillDown, but by rows: each row takes the format of its own leftmost
        // cell.
        if (!s.formats.empty())
            for (int r = area.firstRow; r <= area.lastRow; ++r)
                s.formats.setWhole({r, area.firstColumn + 1, r, area.lastColumn}, s.formats.formatAt(r, area.firstColumn));
    });
}

void EngineWorksheet::sort(const CellArea& area, const SortOptions& options) {
    checkArea(area);
    if (options.keys.empty() || options.keys.size() > static_cast<size_t>(kMaxSortKeys))
        throw HostError("Sort by one, two or three columns.");
    std::vector<std::pair<int, bool>> keys;
    for (const SortKey& k : options.keys) {
        // The key's column is clamped for the message only, since a caller may pass a number that
        // is no column of the sheet and has no letters.
        if (k.column < area.firstColumn || k.column > area.lastColumn)
            throw HostError("The sort key " + columnLetters(std::clamp(k.column, 1, kMaxColumns)) +
                            " is not a column of the cells to sort.");
        keys.emplace_back(k.column, k.ascending);
    }
    writable();
    CellArea rows = area;
    // The header row is left out of both the sort and the undo record.
    if (options.hasHeader) ++rows.firstRow;
    // One row or none is already in order. A1:C2 with a header leaves only row 2 and ends here,
    // and a lone header row makes firstRow pass lastRow, which >= also catches.
    if (rows.firstRow >= rows.lastRow) return;
    editAndRecord(owner(), m_id, rows, true, "Sort", [rows, keys](Book& b, SheetData& s) { b.sortRows(s, rows, keys); });
    notify(rows);
}

void EngineWorksheet::fillSeries(const CellArea& source, const CellArea& destination, const SeriesOptions& options) {
    checkArea(source);
    checkArea(destination);
    writable();
    // The destination must keep the source's width or its height, and share its first or its last
    // corner. From B5:B6, the area B5:B9 is a forward fill and B2:B6 a backward one, while B5:C9
    // grows both ways and is refused.
    const bool vertical = destination.firstColumn == source.firstColumn && destination.lastColumn == source.lastColumn;
    const bool horizontal = destination.firstRow == source.firstRow && destination.lastRow == source.lastRow;
    const bool forward = destination.firstRow == source.firstRow && destination.firstColumn == source.firstColumn;
    const bool backward = destination.lastRow == source.lastRow && destination.lastColumn == source.lastColumn;
    if (!(vertical || horizontal) || !(forward || backward))
        throw HostError("A series fills from its start cells down, up, right or left.");
    if (destination == source) return;
    // True for filling up as well as down: it tells that series run along columns. The direction
    // is in `forward`.
    const bool down = vertical && destination.rowCount() > source.rowCount();
    const bool date1904 = owner().book().date1904();
    auto edit = [source, destination, options, down, forward, date1904,
                 self = std::static_pointer_cast<EngineWorksheet>(shared_from_this())](Book&, SheetData&) {
        // Each column, or each row when filling sideways, is a line with a series of its own: n
        // start cells out of total places.
        const int lines = down ? source.columnCount() : source.rowCount();
        const int n = down ? source.rowCount() : source.columnCount();
        const int total = down ? destination.rowCount() : destination.columnCount();
        for (int line = 0; line < lines; ++line) {
            auto at = [&](int i) { // the cell of the line's i-th place, counted from the source's start
                const int first = down ? source.firstRow : source.firstColumn;
                // In a backward fill, place 0 is the destination's first cell and the source comes
                // last. From B5:B6 into B2:B6, total is 5 and n is 2, so the offset is i - 3:
                // place 0 is row 2 and place 3 is row 5.
                const int offset = forward ? i : i - (total - n);
                return down ? CellRef{first + offset, source.firstColumn + line}
                            : CellRef{source.firstRow + line, first + offset};
            };
            std::vector<CellValue> start;
            bool anyFormula = false;
            for (int i = 0; i < n; ++i) {
                // The start values are gathered from top to bottom or left to right in both
                // directions, so a series is read the same way whichever way it is filled.
                const CellRef c = forward ? at(i) : at(total - n + i);
                start.push_back(self->value(c.row, c.column));
                anyFormula = anyFormula || self->hasFormula(c.row, c.column);
            }
            // The places to fill, as steps from the start cells' first (negative before it).
            std::vector<std::pair<CellRef, long long>> places;
            // Places are listed from the source outwards. With 2 start cells, a forward fill takes
            // steps 2, 3, 4 and a backward one -1, -2, -3, so the first place is the one next to
            // the source.
            for (int k = 0; k < total - n; ++k) {
                const long long step = forward ? n + k : -(k + 1);
                CellRef c = forward ? at(n + k) : at(total - n - 1 - k);
                places.emplace_back(c, step);
            }
            // The second addition of n is for negative steps, whose remainder in C++ is negative.
            // With n = 3, step -1 gives -1, then 2, so filling upwards begins with the last start
            // cell and the pattern repeats without a break.
            auto patternIndex = [n](long long step) { return static_cast<int>(((step % n) + n) % n); };
            // A formula among the start cells has no series of values to continue, so the line is
            // then copied whatever kind was asked for.
            if (anyFormula || options.kind == SeriesKind::Copy) {
                for (auto [cell, step] : places) {
                    const int i = patternIndex(step);
                    const CellRef from = forward ? at(i) : at(total - n + i);
                    // A cell of an array formula is copied as its value; other formulas have their
                    // references moved by the distance from the start cell they repeat.
                    if (self->hasFormula(from.row, from.column) && !self->arrayArea(from.row, from.column))
                        self->setFormula(cell.row, cell.column,
                                         files::shiftReferences(self->formula(from.row, from.column), cell.row - from.row,
                                                                cell.column - from.column));
                    else if (start[static_cast<size_t>(i)].isEmpty())
                        self->clearContents(CellArea::cell(cell.row, cell.column));
                    else
                        self->setValue(cell.row, cell.column, start[static_cast<size_t>(i)]);
                }
                continue;
            }
            auto values = seriesValues(start, places, options, date1904);
            // Happens when the destination is smaller than the source: no place is left to fill,
            // and places.front() below needs at least one.
            if (places.empty()) continue;
            // The places of a line are one run of cells: written at once, in the run's order.
            CellArea run = CellArea::cell(places.front().first.row, places.front().first.column);
            for (const auto& [cell, step] : places) {
                run.firstRow = std::min(run.firstRow, cell.row);
                run.lastRow = std::max(run.lastRow, cell.row);
                run.firstColumn = std::min(run.firstColumn, cell.column);
                run.lastColumn = std::max(run.lastColumn, cell.column);
            }
            // A backward fill made its values from the source outwards, for example for rows 4, 3,
            // 2, while the run is written from its first cell on, so they are turned round to 2,
            // 3, 4.
            if (!forward) std::reverse(values.begin(), values.end());
            self->setValues(run, values);
        }
    };
    // The destination shares a corner with the source and takes in all the places written, so
    // recording it alone is enough for undo. The edit sets no formats itself, hence the false.
    editAndRecord(owner(), m_id, destination, false, "Fill Series", edit);
}

} // namespace vello::engine
