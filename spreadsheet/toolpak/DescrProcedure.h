// "Descr": the add-in's descriptive statistics report.
#pragma once

#include "core/Application.h"

#include <vector>

namespace vello::toolpak {

// Arguments: 1 input range; 2 output anchor (a range; missing or "" puts the report on a new worksheet of
// the input's workbook, which becomes the active sheet); 3 "C" or "R" (grouped by columns or rows,
// missing: columns); 4 labels in the first row/column; 5 summary statistics (must be true); 6..8
// (confidence level, k-th largest, k-th smallest) must be missing or FALSE.
// The report has, for group j, a label column 2j - 1 and a value column 2j: the heading ("Column" + j,
// "Row" + j, or the group's label) in row 1, the thirteen statistics in rows 3 to 15, as constants.
// Blank cells are skipped; text, Booleans and error values are refused with a HostError, as are a group
// without numbers and an input without any.
void runDescr(Application& app, const std::vector<RunArgument>& arguments);

} // namespace vello::toolpak
