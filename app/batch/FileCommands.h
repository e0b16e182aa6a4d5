// The file commands of vello-batch: list the sheets of a workbook, recalculate and save it, and print a
// sheet's values or formulas as CSV. The exit status is that of Commands.h.
#pragma once

#include "app/batch/Commands.h"

#include <string>
#include <vector>

namespace vello::batch {

// sheets IN: the sheet names, one a line, in tab order (chart sheets included).
int runSheetsCommand(const std::vector<std::string>& words);
// recalc IN -o OUT.xlsx: opens, recalculates every formula and saves as xlsx.
int runRecalcCommand(const std::vector<std::string>& words);
// values IN [--sheet NAME] [--range A1:L10]: the values as CSV on standard output; numbers in the
// shortest form that reads back exactly, dates as yyyy-mm-dd, TRUE/FALSE, error values as shown.
int runValuesCommand(const std::vector<std::string>& words);

// formulas IN [--sheet NAME] [--range A1:L10]: formula texts, and the values of constants.
int runFormulasCommand(const std::vector<std::string>& words);

// With the window's printing built in, also pdf IN [--sheet NAME] [--no-grid] [--headings] [--landscape]
// [--fit-width] -o OUT.pdf: the sheet's pages as File > Export as PDF prints them.
std::vector<Command> fileCommands();

} // namespace vello::batch
