// Finding and changing text: FIND (letter case counts), SEARCH (letter case ignored, wildcards ? and *,
// ~ escaping them), SUBSTITUTE, REPLACE, REPT and EXACT. Positions count characters from 1.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
#include "spreadsheet/formula/functions/Utf8.h"
#include "spreadsheet/formula/functions/Wildcards.h"

namespace vello::engine {

namespace {

// FIND and SEARCH: the 1-based position of needle in haystack from character `start` on.
EvalValue position(const FunctionContext& ctx, std::span<const EvalValue> args, bool search) {
    std::string needleText, haystackText;
    if (auto error = textArgument(ctx, args[0], needleText)) return *error;
    if (auto error = textArgument(ctx, args[1], haystackText)) return *error;
    size_t start = 1;
    if (args.size() > 2)
        if (auto error = countArgument(ctx, args[2], 1, start)) return *error;
    std::u32string needle = decodeUtf8(search ? upperCase(needleText) : needleText);
    std::u32string haystack = decodeUtf8(search ? upperCase(haystackText) : haystackText);
    // Empty text is found at the start, which may sit just past the end.
    if (needle.empty()) {
        if (start > haystack.size() + 1) return valueError();
        return EvalValue::makeNumber(static_cast<double>(start));
    }
    if (start > haystack.size()) return valueError();
    if (!search) {
        size_t at = haystack.find(needle, start - 1);
        if (at == std::u32string::npos) return valueError();
        return EvalValue::makeNumber(static_cast<double>(at + 1));
    }
    WildcardPattern pattern(needleText);
    for (size_t i = start - 1; i < haystack.size(); ++i)
        if (pattern.matchesAt(haystack, i, false)) return EvalValue::makeNumber(static_cast<double>(i + 1));
    return valueError();
}

} // namespace

EvalValue fnFind(FunctionContext& ctx, std::span<const EvalValue> args) { return position(ctx, args, false); }

EvalValue fnSearch(FunctionContext& ctx, std::span<const EvalValue> args) { return position(ctx, args, true); }

EvalValue fnSubstitute(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string text, from, to;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    if (auto error = textArgument(ctx, args[1], from)) return *error;
    if (auto error = textArgument(ctx, args[2], to)) return *error;
    size_t instance = 0; // 0: every one
    if (args.size() > 3)
        if (auto error = countArgument(ctx, args[3], 1, instance)) return *error;
    if (from.empty()) return EvalValue::makeText(std::move(text));
    std::string out;
    size_t at = 0, seen = 0;
    while (true) {
        size_t next = text.find(from, at);
        if (next == std::string::npos) break;
        ++seen;
        out.append(text, at, next - at);
        out += instance == 0 || seen == instance ? to : from;
        at = next + from.size();
        if (instance != 0 && seen == instance) break;
        if (out.size() > kMaxTextBytes) return valueError();
    }
    out.append(text, at);
    return textResult(std::move(out));
}

EvalValue fnReplace(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string text, with;
    size_t start = 0, count = 0;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    if (auto error = countArgument(ctx, args[1], 1, start)) return *error;
    if (auto error = countArgument(ctx, args[2], 0, count)) return *error;
    if (auto error = textArgument(ctx, args[3], with)) return *error;
    std::u32string chars = decodeUtf8(text);
    size_t from = std::min(start - 1, chars.size());
    size_t length = std::min(count, chars.size() - from);
    chars.replace(from, length, decodeUtf8(with));
    return textResult(encodeUtf8(chars));
}

EvalValue fnRept(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string text;
    size_t times = 0;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    if (auto error = countArgument(ctx, args[1], 0, times)) return *error;
    size_t characters = decodeUtf8(text).size();
    if (characters > 0 && times > kMaxTextLength / characters) return valueError();
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) out += text;
    return EvalValue::makeText(std::move(out));
}

EvalValue fnExact(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string a, b;
    if (auto error = textArgument(ctx, args[0], a)) return *error;
    if (auto error = textArgument(ctx, args[1], b)) return *error;
    return EvalValue::makeBoolean(a == b);
}

} // namespace vello::engine
