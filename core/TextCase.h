// Letter case of UTF-8 text as the spreadsheet treats it: comparisons that ignore case (sheet names,
// defined names, function names, text criteria, file names of add-ins) and the upper- and lower-case
// forms of text.
//
// The folding covers ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic, the scripts of the study
// data seen so far; other characters compare as they are.
#pragma once

#include <string>
#include <string_view>

namespace vello {

char32_t foldUpper(char32_t c);
char32_t foldLower(char32_t c);
std::string upperCase(std::string_view text);
std::string lowerCase(std::string_view text);

// Negative, zero or positive as `a` sorts before, with or after `b` when letter case is ignored.
int compareTextIgnoreCase(std::string_view a, std::string_view b);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

} // namespace vello
