// Text read as a number (see the header).
#include "spreadsheet/formula/functions/TextValue.h"

#include "spreadsheet/formula/ValueOps.h"
#include "spreadsheet/formula/functions/DateSupport.h"
#include "spreadsheet/formula/functions/DateText.h"

#include <string>

namespace vello::engine {

EvalValue textValue(const FunctionContext& ctx, std::string_view text) {
    EvalValue n = toNumber(EvalValue::makeText(std::string(text)));
    if (n.isNumber()) return n;
    // Amounts of money ("$1,234.50", "($12)", "-$5") and dates or times ("2024-01-15", "10:30 PM").
    std::string_view t = text;
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    bool negative = t.size() > 2 && t.front() == '(' && t.back() == ')';
    if (negative) t = t.substr(1, t.size() - 2);
    if (t.size() > 1 && t[0] == '-' && t[1] == '$') {
        negative = !negative;
        t.remove_prefix(1);
    }
    if (!t.empty() && t[0] == '$') {
        EvalValue amount = toNumber(EvalValue::makeText(std::string(t.substr(1))));
        if (amount.isNumber()) return EvalValue::makeNumber(negative ? -amount.number : amount.number);
        return EvalValue::makeError(ErrorCode::Value);
    }
    if (negative) return EvalValue::makeError(ErrorCode::Value);
    if (auto parsed = parseDateTimeText(text, ctx.dateSystem1904(), currentYear(ctx)))
        return EvalValue::makeNumber(parsed->days + parsed->time);
    return EvalValue::makeError(ErrorCode::Value);
}

EvalValue arithmeticNumber(const FunctionContext& ctx, const EvalValue& v) {
    if (v.isText()) return textValue(ctx, v.text);
    return toNumber(v);
}

} // namespace vello::engine
