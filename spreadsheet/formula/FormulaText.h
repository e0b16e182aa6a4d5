// Reading formula text into the compiled form and printing it back, in the spreadsheet's A1 syntax.
#pragma once

#include "spreadsheet/formula/Formula.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vello::engine {

// A malformed formula: the message says what is wrong, in words for the user.
class FormulaSyntaxError : public std::runtime_error {
public:
    FormulaSyntaxError(const std::string& message, size_t position)
        : std::runtime_error(message), m_position(position) {}
    size_t position() const { return m_position; }

private:
    size_t m_position;
};

// Sheet ids by name (letter case ignored) and names by id (nothing for a deleted sheet).
struct SheetNames {
    std::function<std::optional<int>(std::string_view name)> idOf;
    std::function<std::optional<std::string>(int id)> nameOf;
};

// Limits on formula text, guarding the parser's recursion and memory.
constexpr size_t kMaxFormulaLength = 8192;
constexpr int kMaxFormulaNesting = 64;

// Compiles `text` (with or without the leading "=") as written in the cell at originRow, originColumn.
// Function names are matched without regard to case and a "_xlfn." prefix is dropped. Throws
// FormulaSyntaxError for text that is not a formula.
Formula parseFormula(std::string_view text, int originRow, int originColumn, const SheetNames& sheets);

// A formula kept as written because it cannot be read (Formula::unreadText); it evaluates to #NAME?.
Formula unreadFormula(std::string_view text);

// The formula's text as it stands in the cell at originRow, originColumn: "=" first, function names in
// upper case, sheet names quoted only where needed ('SDT  1'!E2, Data!B2, 'O''Brien'!A1).
// With xlfnPrefixes, functions newer than the 2007 set carry "_xlfn." (as xlsx files need); a
// reference to a deleted sheet prints as #REF!.
std::string printFormula(const Formula& formula, int originRow, int originColumn, const SheetNames& sheets,
                         bool xlfnPrefixes = false);

// Whether a sheet name must be quoted in a reference.
bool sheetNameNeedsQuotes(std::string_view name);

} // namespace vello::engine
