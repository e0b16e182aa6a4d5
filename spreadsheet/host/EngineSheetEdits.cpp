// The engine worksheet's structural edits: insert and delete rows, columns and cells, move, copy,
// fill and sort, each recorded as one step of the workbook's undo history.
#include "spreadsheet/host/EngineWorksheet.h"

#include "core/HostError.h"
#include "spreadsheet/host/EngineWorkbook.h"

namespace vello::engine {

namespace {
[[noreturn]] void notYet(const char* what) {
    throw HostError(std::string(what) + " is not available yet.");
}
} // namespace

namespace {
// Runs a shift and records it as one undo step of the workbook.
void shiftAndRecord(EngineWorkbook& workbook, const LineShift& shift, const std::string& stepName) {
    auto record = std::make_shared<Book::ShiftRecord>();
    workbook.book().shiftLines(shift, record.get());
    workbook.touch();
    std::weak_ptr<EngineWorkbook> weak = std::static_pointer_cast<EngineWorkbook>(workbook.shared_from_this());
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
    workbook.addUndoStep({stepName, [book, record] { book().undoShift(*record); },
                          [book, record, shift] { book().shiftLines(shift, record.get()); }});
}

void checkLines(int first, int count, int limit, const char* what) {
    if (count < 1 || first < 1 || first > limit || first + static_cast<long long>(count) - 1 > limit)
        throw HostError(std::string("The ") + what + " to insert or delete are not on the sheet.");
}
} // namespace

void EngineWorksheet::insertRows(int firstRow, int count) {
    checkLines(firstRow, count, kMaxRows, "rows");
    writable();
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
    shiftAndRecord(owner(), {m_id, false, firstColumn, count, true, 1, kMaxRows}, "Insert Columns");
}

void EngineWorksheet::deleteColumns(int firstColumn, int count) {
    checkLines(firstColumn, count, kMaxColumns, "columns");
    writable();
    shiftAndRecord(owner(), {m_id, false, firstColumn, count, false, 1, kMaxRows}, "Delete Columns");
}

namespace {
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
    if (shift == CellShift::Up || shift == CellShift::Left)
        throw HostError("Inserted cells shift the others down or right.");
    LineShift s = cellShift(m_id, area, shift);
    writable();
    shiftAndRecord(owner(), s, "Insert Cells");
}

void EngineWorksheet::deleteCells(const CellArea& area, CellShift shift) {
    if (shift == CellShift::Down || shift == CellShift::Right)
        throw HostError("Deleted cells are replaced by those below or to the right.");
    LineShift s = cellShift(m_id, area, shift);
    writable();
    shiftAndRecord(owner(), s, "Delete Cells");
}

void EngineWorksheet::moveCells(const CellArea&, Worksheet&, const CellRef&) { notYet("Moving cells"); }
void EngineWorksheet::copyCells(const CellArea&, Worksheet&, const CellRef&, const PasteOptions&) {
    notYet("Pasting cells");
}
void EngineWorksheet::fillDown(const CellArea&) { notYet("Filling down"); }
void EngineWorksheet::fillRight(const CellArea&) { notYet("Filling right"); }
void EngineWorksheet::fillSeries(const CellArea&, const CellArea&, const SeriesOptions&) { notYet("A series fill"); }
void EngineWorksheet::sort(const CellArea&, const SortOptions&) { notYet("Sorting"); }

} // namespace vello::engine
