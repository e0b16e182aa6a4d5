// TEXTBEFORE and TEXTAFTER: the text before or after the n-th delimiter (from the end for a negative
// n), the match of the delimiter with or without regard to case, and the end of the text taken as a
// delimiter when match_end asks it. Not found: if_not_found, else #N/A; n of 0 or beyond the text's
// length: #VALUE!.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
#include "spreadsheet/formula/functions/Utf8.h"

namespace vello::engine {

namespace {

EvalValue textPart(FunctionContext& ctx, std::span<const EvalValue> args, bool before) {
    std::string text, delimiter;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    if (auto error = textArgument(ctx, args[1], delimiter)) return *error;
    EvalValue n = defaultedNumber(ctx, args, 2, 1);
    if (n.isError()) return n;
    EvalValue mode = defaultedNumber(ctx, args, 3, 0);
    if (mode.isError()) return mode;
    EvalValue matchEnd = optionalBoolean(ctx, args, 4, false);
    if (matchEnd.isError()) return matchEnd;
    const double instance = std::trunc(n.number);
    if (instance == 0 || std::fabs(instance) > static_cast<double>(text.size()) + 1 || (mode.number != 0 && mode.number != 1))
        return valueError();
    // Positions are found in the text as compared (upper-cased for mode 1, which keeps its length
    // for ASCII letters and is compared byte for byte otherwise).
    const std::string haystack = mode.number == 1 ? upperCase(text) : text;
    const std::string needle = mode.number == 1 ? upperCase(delimiter) : delimiter;
    const bool sameLength = haystack.size() == text.size() && needle.size() == delimiter.size();
    std::vector<size_t> starts; // where each delimiter begins, in order
    if (sameLength && !needle.empty()) {
        for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + needle.size()))
            starts.push_back(at);
    }
    // An empty delimiter matches at the start (and, counted from the end, at the end).
    size_t cutStart = 0, cutEnd = 0;
    bool found = false;
    const size_t want = static_cast<size_t>(std::fabs(instance));
    if (needle.empty()) {
        found = true;
        cutStart = cutEnd = instance > 0 ? 0 : text.size();
    } else if (instance > 0) {
        if (want <= starts.size()) {
            found = true;
            cutStart = starts[want - 1];
            cutEnd = cutStart + delimiter.size();
        } else if (matchEnd.number != 0 && want == starts.size() + 1) {
            found = true;
            cutStart = cutEnd = text.size();
        }
    } else {
        if (want <= starts.size()) {
            found = true;
            cutStart = starts[starts.size() - want];
            cutEnd = cutStart + delimiter.size();
        } else if (matchEnd.number != 0 && want == starts.size() + 1) {
            found = true;
            cutStart = cutEnd = 0;
        }
    }
    if (!found) {
        if (args.size() > 5 && !args[5].isMissing()) return plainResult(ctx, scalarArgument(ctx, args[5]));
        return naError();
    }
    return EvalValue::makeText(before ? text.substr(0, cutStart) : text.substr(cutEnd));
}

} // namespace

EvalValue fnTextBefore(FunctionContext& ctx, std::span<const EvalValue> args) { return textPart(ctx, args, true); }
EvalValue fnTextAfter(FunctionContext& ctx, std::span<const EvalValue> args) { return textPart(ctx, args, false); }

} // namespace vello::engine
