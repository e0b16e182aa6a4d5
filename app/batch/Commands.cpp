// The command table of vello-batch and the frame every command runs in.
#include "app/batch/Commands.h"

#include "app/batch/AnalysisCommands.h"
#include "app/batch/FileCommands.h"
#include "app/batch/TextImportArguments.h"
#include "app/batch/ToolPakCommands.h"

#include <cstdio>
#include <iostream>

namespace vello::batch {

namespace {

void printUsage(std::FILE* to) {
    std::fputs("usage: vello-batch COMMAND [ARGS]\n\n"
               "Runs VELLO's analyses and file operations on a workbook file (xlsx, xls, ods, Gnumeric or csv) or a\n"
               "data file of SPSS, Stata or SAS (sav, zsav, por, dta, sas7bdat, xpt) without windows.\n"
               "Exit status: 0 done, 1 a file problem, 2 a refused choice or a usage mistake.\n"
               "vello-batch COMMAND --help prints the usage of one command.\n\ncommands:\n",
               to);
    for (const Command& c : commands()) std::fprintf(to, "  vello-batch %s\n", c.syntax.usage().c_str());
    std::fprintf(to, "\nA csv or text IN is read with the options detected for it; these replace them:\n  %s\n",
                 kTextImportUsage);
}

} // namespace

const std::vector<Command>& commands() {
    static const std::vector<Command> all = [] {
        std::vector<Command> list;
        for (const auto& group : {fileCommands(), toolPakCommands(), analysisCommands()})
            list.insert(list.end(), group.begin(), group.end());
        return list;
    }();
    return all;
}

int runBatch(const std::vector<std::string>& words) {
    if (words.empty()) {
        printUsage(stderr);
        return kRefused;
    }
    const std::string& name = words.front();
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(stdout);
        return kDone;
    }
    for (const Command& c : commands())
        if (c.syntax.name == name) return c.run(std::vector<std::string>(words.begin() + 1, words.end()));
    std::fprintf(stderr, "vello-batch: unknown command \"%s\"\n\n", name.c_str());
    printUsage(stderr);
    return kRefused;
}

int runCommand(const CommandSyntax& syntax, const std::vector<std::string>& words,
               const std::function<int(const Arguments&)>& body) {
    if (asksForHelp(words)) {
        std::cout << "usage: vello-batch " << syntax.usage() << "\n";
        return kDone;
    }
    try {
        // The text-import options are every command's, beside those of its syntax.
        std::vector<std::string> own = words;
        takeTextImportArguments(own);
        return body(parseArguments(syntax, own));
    } catch (const UsageError& e) {
        std::cerr << "vello-batch: " << e.what() << "\nusage: vello-batch " << syntax.usage() << "\n";
        return kRefused;
    } catch (const Refusal& e) {
        std::cerr << "vello-batch: " << e.what() << "\n";
        return kRefused;
    } catch (const std::exception& e) {
        std::cerr << "vello-batch: " << e.what() << "\n";
        return kFileProblem;
    }
}

} // namespace vello::batch
