// How the spreadsheet coerces and compares scalar values: the rules shared by the operators and the
// functions. Inputs are scalars (never Ref or Array: apply FunctionContext::scalar first).
#pragma once

#include "core/TextCase.h"
#include "spreadsheet/formula/EvalValue.h"

#include <string>
#include <string_view>

namespace vello::engine {

// Number for numbers, Booleans (1/0), empty and left-out values (0) and text that reads as a number
// ("3", " 2.5 ", "1e3", "50%"); #VALUE! for other text; errors pass through.
EvalValue toNumber(const EvalValue& v);
// Boolean for Booleans, numbers (0 is FALSE), empty (FALSE) and the texts TRUE/FALSE (any case);
// #VALUE! for other text; errors pass through.
EvalValue toBoolean(const EvalValue& v);
// The text form used by & and text functions: General-format numbers, TRUE/FALSE, "" for empty.
// Errors must be handled by the caller (this gives their display text).
std::string toText(const EvalValue& v);

// Whether two numbers agree to 15 significant digits: they differ by at most half a unit in the 15th
// significant digit of the larger one. The spreadsheet compares numbers so, which makes 0.1+0.2 equal
// to 0.3; 0 equals only 0.
bool equalToFifteenDigits(double a, double b);
// -1, 0 or 1, with numbers that agree to 15 significant digits equal.
int compareNumbers(double a, double b);

// The comparison operators' order: numbers < text < FALSE < TRUE; numbers compared to 15 significant
// digits; text compared without regard to case; an empty value compares as 0, "" or FALSE against the
// other side's kind (two empties are equal). Returns -1, 0 or 1. Errors must be handled by the caller.
int compareValues(const EvalValue& a, const EvalValue& b);

// Letter case: the program's one folding (core/TextCase.h).
using vello::compareTextIgnoreCase;
using vello::equalsIgnoreCase;
using vello::lowerCase;
using vello::upperCase;

} // namespace vello::engine
