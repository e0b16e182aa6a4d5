// Tables of a workbook: named areas of one sheet whose first row holds the column names (unless the
// table has no header row) and whose last row may hold totals, as xlsx files define them. Formulas
// refer to them by name (Sales[Total], Sales[@Total]). A workbook that can hold tables offers this
// interface beside Workbook.
#pragma once

#include "core/CellArea.h"

#include <string>
#include <vector>

namespace vello {

struct TableDefinition {
    std::string name;
    std::string sheet; // the worksheet it lies on
    CellArea area;     // header and totals rows included
    bool headerRow = true;
    bool totalsRow = false;
    std::vector<std::string> columns; // the column names, one per column of the area
};

class WorkbookTables {
public:
    virtual ~WorkbookTables() = default;
    virtual std::vector<TableDefinition> tables() const = 0;
    // Adds a table, or replaces the one of the same name (letter case ignored); the formulas that
    // refer to it follow. Throws HostError for a sheet that is not a worksheet of the workbook, a
    // name that is not a valid name, or column names that do not match the area.
    virtual void addTable(const TableDefinition& table) = 0;
};

} // namespace vello
