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

void EngineWorksheet::insertRows(int, int) { notYet("Inserting rows"); }
void EngineWorksheet::deleteRows(int, int) { notYet("Deleting rows"); }
void EngineWorksheet::insertColumns(int, int) { notYet("Inserting columns"); }
void EngineWorksheet::deleteColumns(int, int) { notYet("Deleting columns"); }
void EngineWorksheet::insertCells(const CellArea&, CellShift) { notYet("Inserting cells"); }
void EngineWorksheet::deleteCells(const CellArea&, CellShift) { notYet("Deleting cells"); }
void EngineWorksheet::moveCells(const CellArea&, Worksheet&, const CellRef&) { notYet("Moving cells"); }
void EngineWorksheet::copyCells(const CellArea&, Worksheet&, const CellRef&, const PasteOptions&) {
    notYet("Pasting cells");
}
void EngineWorksheet::fillDown(const CellArea&) { notYet("Filling down"); }
void EngineWorksheet::fillRight(const CellArea&) { notYet("Filling right"); }
void EngineWorksheet::fillSeries(const CellArea&, const CellArea&, const SeriesOptions&) { notYet("A series fill"); }
void EngineWorksheet::sort(const CellArea&, const SortOptions&) { notYet("Sorting"); }

} // namespace vello::engine
