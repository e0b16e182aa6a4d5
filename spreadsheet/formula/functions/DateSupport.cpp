// Argument rules of the date functions (see DateSupport.h).
#include "spreadsheet/formula/functions/DateSupport.h"

#include "spreadsheet/formula/functions/FunctionSupport.h"

namespace vello::engine {

double maxSerial(const FunctionContext& ctx) { return ctx.dateSystem1904() ? kMaxSerial1904 : kMaxSerial1900; }

int currentYear(const FunctionContext& ctx) {
    return dateFromSerial(static_cast<long long>(ctx.currentDateTime()), ctx.dateSystem1904()).year;
}

EvalValue dateArgument(const FunctionContext& ctx, const EvalValue& arg) {
    EvalValue n = numberArgument(ctx, arg);
    if (n.isError()) return n;
    if (n.number < 0 || n.number >= maxSerial(ctx) + 1) return numError();
    return n;
}

std::optional<EvalValue> wholeDate(const FunctionContext& ctx, const EvalValue& arg, long long& out) {
    EvalValue v = dateArgument(ctx, arg);
    if (v.isError()) return v;
    out = static_cast<long long>(std::floor(v.number));
    return std::nullopt;
}

EvalValue serialResult(const FunctionContext& ctx, double serial) {
    if (!(serial >= 0) || serial >= maxSerial(ctx) + 1) return numError();
    return EvalValue::makeNumber(serial);
}

} // namespace vello::engine
