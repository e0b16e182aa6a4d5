// Argument rules of the date functions: a date argument is a serial day number, or text that reads as
// a number or as a date ("2024-01-15"); serials before the date system's first day or after
// 9999-12-31 are #NUM!.
#pragma once

#include "core/CalendarDate.h"
#include "spreadsheet/formula/FunctionContext.h"

#include <optional>

namespace vello::engine {

// The serial of a date argument (fraction kept), or its error value.
EvalValue dateArgument(const FunctionContext& ctx, const EvalValue& arg);
// The same, truncated to whole days; `out` receives it.
std::optional<EvalValue> wholeDate(const FunctionContext& ctx, const EvalValue& arg, long long& out);
// The last serial of the context's date system.
double maxSerial(const FunctionContext& ctx);
// A serial as a result: #NUM! outside the date system's range.
EvalValue serialResult(const FunctionContext& ctx, double serial);
// The current year of the context's clock, for dates written without one.
int currentYear(const FunctionContext& ctx);
// The fraction of a year from `start` to `end` (start <= end) in day-count basis 0 to 4 (US 30/360,
// actual/actual, actual/360, actual/365, European 30/360), as YEARFRAC gives it (WorkingDays.cpp).
double yearFraction(const FunctionContext& ctx, long long start, long long end, int basis);

} // namespace vello::engine
