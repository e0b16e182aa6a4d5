// The analysis commands of vello-batch: each opens a workbook file, finds the named variables on a
// worksheet, runs the same builder the analysis dialog runs, saves the result as xlsx and prints the
// name of the sheet it added. `words` are the words after the command's name: the input file, then the
// options; the exit status is that of Commands.h.
#pragma once

#include "app/batch/Commands.h"

#include <string>
#include <vector>

namespace vello::batch {

// sdt IN [--sheet NAME] --criterion VAR --criterion-threshold TEXT --judgment VAR --relation REL
//     --judgment-threshold TEXT -o OUT.xlsx
int runSdtCommand(const std::vector<std::string>& words);
// roc IN [--sheet NAME] --criterion VAR --criterion-threshold TEXT --rating VAR [--lower-means-signal]
//     -o OUT.xlsx
int runRocCommand(const std::vector<std::string>& words);
// fuzzy-sdt IN [--sheet NAME] --s VAR --r VAR -o OUT.xlsx
int runFuzzySdtCommand(const std::vector<std::string>& words);
// descriptive IN [--sheet NAME] --variable VAR [--variable VAR ...] -o OUT.xlsx
int runDescriptiveCommand(const std::vector<std::string>& words);
// skill-score IN [--sheet NAME] --judgment VAR --criterion VAR -o OUT.xlsx
int runSkillScoreCommand(const std::vector<std::string>& words);
// cue-correlations IN [--sheet NAME] --cue VAR [--cue VAR ...] -o OUT.xlsx
//   (--criterion, --judgment and --zero-intercept are accepted and not needed)
int runCueCorrelationsCommand(const std::vector<std::string>& words);
// lens-model IN [--sheet NAME] --criterion VAR --judgment VAR --cue VAR [--cue VAR ...] [--zero-intercept]
//     -o OUT.xlsx
int runLensModelCommand(const std::vector<std::string>& words);
// subset-regression IN [--sheet NAME] --criterion VAR --judgment VAR --cue VAR [...] [--zero-intercept]
//     -o OUT.xlsx
int runSubsetRegressionCommand(const std::vector<std::string>& words);
// lens-judges IN [--sheet NAME] --criterion VAR --judgment VAR [--judgment VAR ...] --cue VAR [...]
//     [--judge-id VAR] [--zero-intercept] -o OUT.xlsx
//   One lens model per judge: a judgment variable per judge, or with --judge-id one judgment variable
//   whose rows belong to the judge the Judge ID variable names.
int runLensJudgesCommand(const std::vector<std::string>& words);

// The commands above with their options, for the command table.
std::vector<Command> analysisCommands();

} // namespace vello::batch
