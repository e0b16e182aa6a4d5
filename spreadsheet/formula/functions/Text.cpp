// Text functions: CONCATENATE, LEN, LEFT, RIGHT, MID, UPPER, LOWER, TRIM, VALUE. Lengths and positions
// count characters (UTF-8 code points), not bytes.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <limits>

namespace vello::engine {

namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t characterCount(std::string_view s) {
    size_t n = 0;
    for (char c : s) n += !isContinuation(c);
    return n;
}

// Byte offset of character `index` (0-based); the text's size when it has fewer characters.
size_t byteOffset(std::string_view s, size_t index) {
    size_t i = 0;
    while (i < s.size() && index > 0) {
        ++i;
        while (i < s.size() && isContinuation(s[i])) ++i;
        --index;
    }
    return i;
}

// The text form of a scalar argument, or its error.
std::optional<EvalValue> textArgument(const FunctionContext& ctx, const EvalValue& arg, std::string& out) {
    EvalValue v = scalarArgument(ctx, arg);
    if (v.isError()) return v;
    out = toText(v);
    return std::nullopt;
}

// A character count argument: truncated, at least `minimum`, else #VALUE!.
std::optional<EvalValue> countArgument(const FunctionContext& ctx, const EvalValue& arg, double minimum, size_t& out) {
    EvalValue v = numberArgument(ctx, arg);
    if (v.isError()) return v;
    double t = std::trunc(v.number);
    if (t < minimum) return EvalValue::makeError(ErrorCode::Value);
    out = t > 1e15 ? std::numeric_limits<size_t>::max() / 2 : static_cast<size_t>(t);
    return std::nullopt;
}

EvalValue leftOrRight(const FunctionContext& ctx, std::span<const EvalValue> args, bool left) {
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    size_t count = 1;
    if (args.size() > 1)
        if (auto error = countArgument(ctx, args[1], 0, count)) return *error;
    size_t length = characterCount(text);
    if (count >= length) return EvalValue::makeText(std::move(text));
    if (left) return EvalValue::makeText(text.substr(0, byteOffset(text, count)));
    return EvalValue::makeText(text.substr(byteOffset(text, length - count)));
}

} // namespace

EvalValue fnConcatenate(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string result, part;
    for (const EvalValue& a : args) {
        if (auto error = textArgument(ctx, a, part)) return *error;
        result += part;
    }
    return EvalValue::makeText(std::move(result));
}

EvalValue fnLen(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    return EvalValue::makeNumber(static_cast<double>(characterCount(text)));
}

EvalValue fnLeft(FunctionContext& ctx, std::span<const EvalValue> args) { return leftOrRight(ctx, args, true); }

EvalValue fnRight(FunctionContext& ctx, std::span<const EvalValue> args) { return leftOrRight(ctx, args, false); }

EvalValue fnMid(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    size_t start = 0, count = 0;
    if (auto error = countArgument(ctx, args[1], 1, start)) return *error;
    if (auto error = countArgument(ctx, args[2], 0, count)) return *error;
    size_t from = byteOffset(text, start - 1);
    size_t to = byteOffset(std::string_view(text).substr(from), count);
    return EvalValue::makeText(text.substr(from, to));
}

EvalValue fnUpper(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    return EvalValue::makeText(upperCase(text));
}

EvalValue fnLower(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    return EvalValue::makeText(lowerCase(text));
}

EvalValue fnTrim(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    // Leading and trailing spaces go; runs of spaces inside shrink to one.
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == ' ' && (result.empty() || result.back() == ' ')) continue;
        result += c;
    }
    if (!result.empty() && result.back() == ' ') result.pop_back();
    return EvalValue::makeText(std::move(result));
}

EvalValue fnValue(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue v = scalarArgument(ctx, args[0]);
    switch (v.type) {
    case EvalValue::Type::Error:
    case EvalValue::Type::Number: return v;
    case EvalValue::Type::Text: return toNumber(v);
    case EvalValue::Type::Boolean: return EvalValue::makeError(ErrorCode::Value);
    default: return EvalValue::makeNumber(0);
    }
}

} // namespace vello::engine
