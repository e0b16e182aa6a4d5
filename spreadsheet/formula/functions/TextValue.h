// The number a text stands for where a number is needed: in arithmetic ("2023-03-05" + 1,
// "14:30" * 24), in the number arguments of functions and in VALUE. One reader for all of them, so that
// text converts the same everywhere: plain numbers with the locale's separators ("1,234.5", "1E3"),
// percentages ("12%"), amounts of money ("$1,234", "($12)"), and dates and times as DATEVALUE and
// TIMEVALUE read them.
#pragma once

#include "spreadsheet/formula/FunctionContext.h"

#include <string_view>

namespace vello::engine {

// The number of the text, or #VALUE! when it reads as none.
EvalValue textValue(const FunctionContext& ctx, std::string_view text);
// toNumber for a scalar, with text read by textValue.
EvalValue arithmeticNumber(const FunctionContext& ctx, const EvalValue& v);

} // namespace vello::engine
