// How references follow cells that shift: rows or columns inserted or deleted, whole or within a band
// of the other direction (cells inserted with the rest shifted down or right). A reference to a
// deleted cell, or a range all of whose cells were deleted, becomes #REF!; a range loses its deleted
// part and grows with lines inserted inside it (not at its first line, where it moves instead).
#pragma once

#include "core/CellArea.h"
#include "spreadsheet/formula/Formula.h"

#include <optional>
#include <vector>

namespace vello::engine {

struct LineShift {
    int sheetId = 0;
    bool rows = true; // rows shift (insert/delete rows, cells shifted down/up), else columns
    int at = 1;       // the first inserted or deleted line
    int count = 1;
    bool insert = true;
    // The lines of the other direction that shift (whole rows or columns: all of them).
    int bandFirst = 1, bandLast = kMaxColumns;

    int lineLimit() const { return rows ? kMaxRows : kMaxColumns; }
    bool wholeBand() const { return bandFirst == 1 && bandLast == (rows ? kMaxColumns : kMaxRows); }
    // Where line x goes; nothing when it is deleted (or pushed off the sheet).
    std::optional<int> line(int x) const;
    // Where a cell of `sheetId` goes.
    std::optional<CellRef> cell(int sheetId, int row, int column) const;
    // Where an area of `sheetId` goes: nothing when every cell of it is deleted. An area across the
    // band's edge stays as it is.
    std::optional<CellArea> area(int sheetId, const CellArea& a) const;
    // Whether the cells an area holds change (it grows, shrinks, or loses cells).
    bool changesCells(int sheetId, const CellArea& a) const;
};

// A block of cells moved (cut and pasted): references to its cells follow them, to another sheet too;
// references to the cells it lands on become #REF!. A range only partly inside the block stays.
struct BlockMove {
    int fromSheet = 0;
    CellArea source;
    int toSheet = 0;
    CellRef to; // the top-left cell it lands on

    CellArea target() const {
        return {to.row, to.column, to.row + source.rowCount() - 1, to.column + source.columnCount() - 1};
    }
};

// A formula at `from` (its sheet `formulaSheet`) after the shift, written at `to`: each reference
// points at the cells it pointed at (see above). `cellsChanged` tells whether a reference now reads
// other cells than before (a range grew or shrank, a reference became #REF!), `changed` whether the
// formula differs at all.
struct ShiftedFormula {
    FormulaPtr formula;
    bool changed = false;
    bool cellsChanged = false;
};
ShiftedFormula shiftFormula(const FormulaPtr& formula, int formulaSheet, CellRef from, CellRef to,
                            const LineShift& shift);

// The same for a moved block: the formula stands on `toSheet` at `to` afterwards.
ShiftedFormula moveFormula(const FormulaPtr& formula, int formulaSheet, CellRef from, int toSheet, CellRef to,
                           const BlockMove& move);
std::vector<int> movePieces(const Formula& formula, int formulaSheet, int column, int first, int last,
                            const BlockMove& move);

// The rows of a formula group (rows first..last of one column of `formulaSheet`) split where the
// shift treats its rows differently: the first row of each piece, ascending, first included.
std::vector<int> shiftPieces(const Formula& formula, int formulaSheet, int column, int first, int last,
                             const LineShift& shift);

} // namespace vello::engine
