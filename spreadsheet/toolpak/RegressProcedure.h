// "Regress": the add-in's regression report.
#pragma once

#include "core/Application.h"

#include <vector>

namespace vello::toolpak {

// Arguments: 1 Y range (one column); 2 X range (1 to 64 adjacent columns, as many rows as Y);
// 3 constant is zero; 4 labels in the first row; 5 confidence level in percent (missing: 95); 6 output
// anchor (a range whose top-left cell becomes row 1, column 1 of the report; missing or "" puts the
// report on a new worksheet of Y's workbook); 7 residuals; 8 standardized residuals, 9 residual plots,
// 10 line-fit plots, 12 normal-probability plots: must be missing or FALSE; 11 and 13 are ignored.
// The report (k X columns, n observations): rows 1 to 17 + k the summary, the analysis of variance and the
// coefficient table (nine columns); with residuals, "RESIDUAL OUTPUT" in row 21 + k, the headers in row
// 23 + k and one row per observation (number, prediction, residual) from row 24 + k. All constants;
// statistics that cannot be formed show #NUM!, those of a constant forced to zero #N/A.
// Refused with a HostError: ranges of different lengths, blank or non-numeric cells, fewer observations
// than coefficients, no X column, more than 64 X columns, overlapping Y and X ranges.
void runRegress(Application& app, const std::vector<RunArgument>& arguments);

} // namespace vello::toolpak
