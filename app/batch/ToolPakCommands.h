// The statistics-procedure subcommands of vello-batch: a quick regression or summary on ranges of a
// workbook file, saved as xlsx. Exit status: 0 done; 2 a usage mistake or a procedure's refusal (its
// message on standard error); 1 a file problem.
#pragma once

#include <string>
#include <vector>

namespace vello {

// regress IN [--sheet NAME] --y RANGE --x RANGE [--labels] [--zero-intercept] -o OUT.xlsx
int runRegressCommand(const std::vector<std::string>& args);
// descr IN [--sheet NAME] --input RANGE -o OUT.xlsx
int runDescrCommand(const std::vector<std::string>& args);

} // namespace vello
