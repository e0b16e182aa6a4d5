// The numeric test the analyses apply to observations and typed thresholds.
#pragma once

#include "core/CellValue.h"

#include <optional>
#include <string_view>

namespace vello {

// The separators of the user's locale (LC_NUMERIC): the decimal separator and the group (thousands)
// separator, "," where the locale has none and "." is the decimal one, "." where "," is.
struct NumberSeparators {
    char decimal = '.';
    char group = ',';
};
NumberSeparators localeNumberSeparators();

// The number a text reads as: optional surrounding blanks, an optional sign, digits with optional
// group separators (each followed by exactly three digits) before an optional decimal separator, an
// optional exponent. "3,5" where "," groups thousands is no number, not 35. Empty text, words, and
// anything else give nothing.
std::optional<double> parseNumericText(std::string_view text, NumberSeparators separators);
// With the separators of the user's locale.
std::optional<double> parseNumericText(std::string_view text);

// Numbers, Booleans, empty cells and text that reads as a number are numeric; dates, error values and
// other text are not.
bool isNumericValue(const CellValue& value);

// The number a numeric value compares as: empty 0, TRUE -1, FALSE 0, text by the number it reads as.
// Nothing for a value that is not numeric.
std::optional<double> numericValue(const CellValue& value);

} // namespace vello
