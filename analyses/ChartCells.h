// The cells a chart's series read, as the chart model names them: one column of a sheet from one row to
// another, sheet-qualified and absolute ('SDT  1'!$V$2:$V$122), so that the reference stays right
// wherever the chart is and other programs reading the file follow it.
#pragma once

#include <string>

namespace vello {

std::string columnCells(const std::string& sheetName, int column, int firstRow, int lastRow);

} // namespace vello
