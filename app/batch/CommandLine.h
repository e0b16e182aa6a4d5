// vello-batch's one command-line parser: what a command accepts (its CommandSyntax), the words of one
// command line read against it (Arguments), and the two ways a command line is turned down: a usage
// mistake (UsageError: the message and the command's usage, exit status 2) and a refused choice
// (Refusal: the analysis dialog's message, exit status 2).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vello::batch {

// A mistake in the command line: an unknown option, a missing value, input or output, an unknown sheet.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A choice the analysis refuses, with the message its dialog shows.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OptionSyntax {
    enum class Use {
        Optional, // [--name VALUE] or [--flag]
        Expected, // --name VALUE: the analysis refuses its absence with its dialog's message
        Required, // --name VALUE: its absence is a usage mistake
        Repeated, // --name VALUE [--name VALUE ...]: as Expected, and may be given more than once
        Unlisted, // accepted and not shown in the usage
    };
    std::string name;  // without the dashes
    std::string value; // what the value is in the usage ("VAR", "A1:L10"); empty for a flag
    Use use = Use::Optional;
};

struct CommandSyntax {
    std::string name;
    std::vector<OptionSyntax> options;
    bool writes = true; // takes -o OUT.xlsx (also --output), and needs it
    std::string outputKind = "xlsx"; // what the output file is: "xlsx", or "pdf" for a printed sheet

    // The usage line: "sdt IN [--sheet NAME] --criterion VAR ... -o OUT.xlsx".
    std::string usage() const;
};

// The words of one command line: the input file, the output file and the options by name.
class Arguments {
public:
    std::string input;
    std::string output;

    bool has(const std::string& name) const { return m_values.count(name) > 0; }
    // The value given last, or nothing.
    std::optional<std::string> value(const std::string& name) const;
    // The value given last; UsageError when the option is absent.
    std::string required(const std::string& name) const;
    // The value given last, or an empty text.
    std::string text(const std::string& name) const { return value(name).value_or(std::string()); }
    std::vector<std::string> all(const std::string& name) const;
    bool flag(const std::string& name) const { return m_flags.count(name) > 0; }

private:
    friend Arguments parseArguments(const CommandSyntax& syntax, const std::vector<std::string>& words);
    std::map<std::string, std::vector<std::string>> m_values;
    std::set<std::string> m_flags;
};

// Reads `words` (what follows the command's name) against `syntax`. Throws UsageError for an unknown option,
// an option without its value, a second input file, a missing input or output file, an output name that
// is not .xlsx, and a missing Required option.
Arguments parseArguments(const CommandSyntax& syntax, const std::vector<std::string>& words);

// True when the words ask for the command's usage (--help or -h anywhere).
bool asksForHelp(const std::vector<std::string>& words);

// The refusal of an output name that does not end as `kind` says (letter case ignored), or nothing; the
// kind "xlsx" stands for a workbook.
// A workbook is written as xlsx, xlsm or ods as the name says: under a name such as IN.csv it would put
// bytes into a file that other programs, and the user, take for another kind. (Whether an .xlsm fits the
// workbook is known only once it is open: Session::save.) Other kinds ("pdf") need their own ending.
std::optional<std::string> outputNameProblem(const std::string& path, const std::string& kind = "xlsx");

} // namespace vello::batch
