// The numeric test the analyses apply to observations and typed thresholds.
#pragma once

#include "core/CellValue.h"

#include <optional>
#include <string_view>

namespace vello {

// The number a text reads as: optional surrounding blanks, an optional sign, digits with optional
// thousands separators (",") before an optional decimal point, an optional exponent. Empty text, words,
// and anything else give nothing.
std::optional<double> parseNumericText(std::string_view text);

// Numbers, Booleans, empty cells and text that reads as a number are numeric; dates, error values and
// other text are not.
bool isNumericValue(const CellValue& value);

// The number a numeric value compares as: empty 0, TRUE -1, FALSE 0, text by the number it reads as.
// Nothing for a value that is not numeric.
std::optional<double> numericValue(const CellValue& value);

} // namespace vello
