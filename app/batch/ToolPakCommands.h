// The statistics-procedure commands of vello-batch: a quick regression or summary on ranges of a
// workbook file, saved as xlsx. A procedure's refusal is a refused choice (exit status 2, its message).
#pragma once

#include "app/batch/Commands.h"

#include <string>
#include <vector>

namespace vello::batch {

// regress IN [--sheet NAME] --y RANGE --x RANGE [--labels] [--zero-intercept] -o OUT.xlsx
int runRegressCommand(const std::vector<std::string>& words);
// descr IN [--sheet NAME] --input RANGE -o OUT.xlsx
int runDescrCommand(const std::vector<std::string>& words);

std::vector<Command> toolPakCommands();

} // namespace vello::batch
