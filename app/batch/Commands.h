// vello-batch's commands: the table main() dispatches on, and the frame every command runs in, so that
// each one reads its command line, refuses and fails in the same way.
//
// Exit status: 0 done; 2 a usage mistake (the message and the command's usage) or a refused choice (the
// analysis dialog's message, or the statistics procedure's); 1 a file problem or a failed build. Every
// message goes to standard error as "vello-batch: " and the text.
#pragma once

#include "app/batch/CommandLine.h"

#include <functional>
#include <string>
#include <vector>

namespace vello::batch {

inline constexpr int kDone = 0, kFileProblem = 1, kRefused = 2;

struct Command {
    CommandSyntax syntax;
    int (*run)(const std::vector<std::string>& words);
};

// Every command, in the order the usage lists them.
const std::vector<Command>& commands();

// The whole program: `words` are the command line after the program's name.
int runBatch(const std::vector<std::string>& words);

// Runs one command: --help (or -h) prints its usage on standard output; otherwise the words are read
// against `syntax` and handed to `body`, whose UsageError, Refusal and other exceptions become the exit
// status and the message above. `body` returns the exit status of a run that did not throw.
int runCommand(const CommandSyntax& syntax, const std::vector<std::string>& words,
               const std::function<int(const Arguments&)>& body);

} // namespace vello::batch
