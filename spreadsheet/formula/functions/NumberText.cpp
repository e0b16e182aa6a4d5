// Numbers to text and back: TEXT (through the number-format engine the grid uses), FIXED, DOLLAR,
// VALUE and NUMBERVALUE.
#include "core/NumberFormat.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
#include "spreadsheet/formula/functions/TextValue.h"

#include <cctype>

namespace vello::engine {

namespace {

// FIXED and DOLLAR: the number rounded to `decimals` places (left of the point when negative) and
// shown with that many decimals under `pattern` ("#,##0" grouping or "0").
EvalValue fixedText(const FunctionContext& ctx, std::span<const EvalValue> args, bool currency) {
    EvalValue x = numberArgument(ctx, args[0]);
    if (x.isError()) return x;
    EvalValue decimals = optionalNumber(ctx, args, 1, 2);
    if (decimals.isError()) return decimals;
    bool grouping = true;
    if (!currency) {
        EvalValue noCommas = optionalBoolean(ctx, args, 2, false);
        if (noCommas.isError()) return noCommas;
        grouping = noCommas.number == 0;
    }
    double d = std::trunc(decimals.number);
    if (d > 127) return valueError();
    double rounded = roundHalfAway(x.number, d);
    std::string digits = grouping ? "#,##0" : "0";
    if (d > 0) digits += "." + std::string(static_cast<size_t>(d), '0');
    // Negative amounts of money in parentheses, as the currency format of an English (United States)
    // setting shows them.
    std::string code = currency ? "$" + digits + ";($" + digits + ")" : digits;
    auto text = formatNumber(rounded, code);
    if (!text) return valueError();
    return EvalValue::makeText(std::move(*text));
}

} // namespace

EvalValue fnText(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue v = scalarArgument(ctx, args[0]);
    if (v.isError()) return v;
    std::string code;
    if (auto error = textArgument(ctx, args[1], code)) return *error;
    if (v.isBoolean()) return EvalValue::makeText(toText(v));
    // Text that reads as a number or a date is formatted as that; other text goes to the text section.
    EvalValue n = arithmeticNumber(ctx, v);
    if (n.isError() && v.isText()) return EvalValue::makeText(formatText(v.text, code));
    NumberFormatOptions options;
    options.system1904 = ctx.dateSystem1904();
    auto text = formatNumber(n.number, code, options);
    if (!text) return valueError();
    return textResult(std::move(*text));
}

EvalValue fnFixed(FunctionContext& ctx, std::span<const EvalValue> args) { return fixedText(ctx, args, false); }

EvalValue fnDollar(FunctionContext& ctx, std::span<const EvalValue> args) { return fixedText(ctx, args, true); }

EvalValue fnValue(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue v = scalarArgument(ctx, args[0]);
    switch (v.type) {
    case EvalValue::Type::Error:
    case EvalValue::Type::Number: return v;
    case EvalValue::Type::Boolean: return valueError();
    case EvalValue::Type::Text: break;
    default: return EvalValue::makeNumber(0);
    }
    return textValue(ctx, v.text);
}

EvalValue fnNumberValue(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string text, decimal = ".", group = ",";
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    if (args.size() > 1 && !args[1].isMissing())
        if (auto error = textArgument(ctx, args[1], decimal)) return *error;
    if (args.size() > 2 && !args[2].isMissing())
        if (auto error = textArgument(ctx, args[2], group)) return *error;
    if (decimal.empty() || (args.size() > 2 && !args[2].isMissing() && group.empty())) return valueError();
    char point = decimal[0];
    char separator = group.empty() ? '\0' : group[0];
    // Blanks go; group separators go before the decimal point (after it they are an error); each
    // trailing % divides by 100.
    std::string plain;
    int percents = 0;
    bool afterPoint = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (percents > 0 && c != '%') return valueError();
        if (c == '%') {
            ++percents;
        } else if (c == point) {
            if (afterPoint) return valueError();
            afterPoint = true;
            plain += '.';
        } else if (c == separator && separator != point) {
            if (afterPoint) return valueError();
        } else {
            plain += c;
        }
    }
    if (plain.empty()) return EvalValue::makeNumber(0);
    char* end = nullptr;
    double v = std::strtod(plain.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v) ||
        plain.find_first_not_of("0123456789.+-eE") != std::string::npos || plain == "." ) return valueError();
    for (int i = 0; i < percents; ++i) v /= 100;
    return EvalValue::makeNumber(v);
}

} // namespace vello::engine
