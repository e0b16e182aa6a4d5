// The missing values of a portable file's text variables, which ReadStat reads past without reporting
// them: a walk over the dictionary records of an SPSS portable file (.por).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vello::files {

// One text variable's missing values: single values (first == second) and ranges, without the blanks
// that pad them.
using TextMissingValues = std::vector<std::pair<std::string, std::string>>;

// Per variable in file order (empty for numeric variables and texts without missing values). A file
// whose character table is not plain ASCII, or a damaged dictionary, gives what was found before.
std::vector<TextMissingValues> portableTextMissingValues(std::string_view bytes);

} // namespace vello::files
