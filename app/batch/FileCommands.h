// The file subcommands of vello-batch: list the sheets of a workbook, recalculate and save it, and
// print a sheet's values or formulas as CSV. Each returns the process exit status: 0 done, 1 a file
// problem (message on standard error), 2 bad usage.
#pragma once

#include <string>
#include <vector>

namespace vello::batch {

// sheets IN: the sheet names, one a line, in tab order (chart sheets included).
int runSheetsCommand(const std::vector<std::string>& args);
// recalc IN -o OUT.xlsx: opens, recalculates every formula and saves as xlsx.
int runRecalcCommand(const std::vector<std::string>& args);
// values IN [--sheet NAME] [--range A1:L10]: the values as CSV on standard output; numbers in the
// shortest form that reads back exactly, dates as yyyy-mm-dd, TRUE/FALSE, error values as shown.
int runValuesCommand(const std::vector<std::string>& args);
// formulas IN [--sheet NAME] [--range A1:L10]: formula texts, and the values of constants.
int runFormulasCommand(const std::vector<std::string>& args);

} // namespace vello::batch
