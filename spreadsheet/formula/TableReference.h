// Structured references to tables: Sales[Total], Sales[[#Headers],[Total]], Sales[@Total],
// Sales[#All], Sales[[Q1]:[Q4]] and, inside a table, [@Total]. What the brackets say is read into a
// selection of the table's rows and columns; the table itself is looked up when the formula is
// evaluated, so a formula read before its table was defined finds it then.
#pragma once

#include "core/CellArea.h"
#include "core/CellValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vello::engine {

// A table: an area of one sheet with named columns, a header row above its data (the column names)
// unless it has none, and a totals row below it when it has one.
struct Table {
    std::string name;
    int sheetId = 0;
    CellArea area; // header and totals rows included
    bool headerRow = true;
    bool totalsRow = false;
    std::vector<std::string> columns; // one per column of the area
};

// The parts a structured reference names. No part written means the data rows.
struct TableSelection {
    bool headers = false, data = false, totals = false;
    bool thisRow = false; // "@" or [#This Row]: the data row of the formula's cell
    std::string firstColumn, lastColumn; // "": every column; lastColumn "" when one column
};

// Reads the text between a structured reference's outer brackets (for Sales[[#Headers],[Total]]:
// "[#Headers],[Total]"); nothing when it is not a structured reference's.
std::optional<TableSelection> readTableSelection(std::string_view inside);

// The cells a selection names in the table, seen from a cell in `row`: #REF! for a part the table
// has not or a column it lacks, #VALUE! for "this row" from a row outside the data rows.
struct TableArea {
    CellArea area;
    ErrorCode error = ErrorCode::Null;
    bool ok = false;
};
TableArea tableArea(const Table& table, const TableSelection& selection, int row);

// The whole text of a structured reference as an xlsx file writes it: "@" becomes [#This Row].
std::string tableReferenceFileText(std::string_view table, std::string_view inside);

} // namespace vello::engine
