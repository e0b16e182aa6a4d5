// The arguments Run hands an add-in procedure, read the way the add-in reads them: positions are 1-based,
// a position past the end, a left-out argument and an empty text all count as missing, and every refusal
// is a HostError whose message starts with the tool's title ("Regression - ...").
#pragma once

#include "core/Application.h"

#include <optional>
#include <string>
#include <vector>

namespace vello::toolpak {

class ProcedureArguments {
public:
    ProcedureArguments(std::string toolTitle, const std::vector<RunArgument>& arguments);

    bool isMissing(int position) const;
    // Missing, FALSE or 0: an option the caller did not ask for.
    bool isMissingOrFalse(int position) const;
    // The range at `position`, or nothing when the argument is not a range.
    std::optional<Range> range(int position) const;
    // A Boolean, or a number (non-zero is true); `fallback` when missing. Anything else is refused
    // with a message naming `what`.
    bool flag(int position, bool fallback, const std::string& what) const;
    // A number (or a Boolean as 1/0); nothing when missing. Text is refused, naming `what`.
    std::optional<double> number(int position, const std::string& what) const;
    // The text of a text argument; nothing when missing or not text.
    std::optional<std::string> text(int position) const;

    // Throws HostError("<tool title> - <message>").
    [[noreturn]] void refuse(const std::string& message) const;

private:
    const RunArgument* at(int position) const;

    std::string m_title;
    const std::vector<RunArgument>& m_arguments;
};

} // namespace vello::toolpak
