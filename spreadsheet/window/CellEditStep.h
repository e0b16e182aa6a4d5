// One undoable change of a block of cells: their contents before and after, as the worksheet reported
// them, so that undo puts back exactly what was there (formulas as formulas, text that looks like a
// number as text). The step goes into the history of the worksheet's workbook.
#pragma once

#include "core/CellArea.h"
#include "core/CellValue.h"
#include "core/Workbook.h"

#include <memory>
#include <string>
#include <vector>

namespace vello {
class Worksheet;
}

namespace vello::window {

struct CellContent {
    bool isFormula = false;
    std::string formula; // "=..." when isFormula
    CellValue value;     // the constant otherwise
};

// The contents of an area, row by row.
std::vector<CellContent> snapshotCells(const Worksheet& sheet, const CellArea& area);
// Writes contents back, row by row; throws HostError when the worksheet refuses.
void restoreCells(Worksheet& sheet, const CellArea& area, const std::vector<CellContent>& contents);

// The undo step of a change already made: undo writes `before` back, redo `after`. Both throw
// HostError when the worksheet has gone or refuses (it was protected since).
Workbook::UndoStep cellEditStep(const std::shared_ptr<Worksheet>& sheet, const CellArea& area,
                                std::vector<CellContent> before, std::vector<CellContent> after, std::string name);

} // namespace vello::window
