// Gnumeric's expression syntax, as its files store formulas, turned into the A1 text an xlsx file
// holds: function names in capitals, strings with doubled quotes instead of backslash escapes, and
// whole columns and rows (written as A$1:A$1048576 and $A1:$XFD1) as A:A and 1:1.
#pragma once

#include <string>
#include <string_view>

namespace vello::files {

// `text` with or without its leading "="; the result has none.
std::string translateGnumericFormula(std::string_view text);

} // namespace vello::files
