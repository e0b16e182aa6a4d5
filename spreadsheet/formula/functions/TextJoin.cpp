// Joining text: CONCATENATE (single values), CONCAT and TEXTJOIN (ranges too, cell by cell along each
// row). Numbers join in their General form. A join stops growing once it is longer than a cell holds
// (the result is #VALUE! then), so a whole column of long texts costs no more than one cell's worth.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
#include "spreadsheet/formula/functions/Utf8.h"

namespace vello::engine {

namespace {

// Calls piece(text) for every value of the arguments: references and arrays row by row (blank cells
// give ""), single values as they are. The first error value met is returned.
template <class Piece> std::optional<EvalValue> forEachText(const FunctionContext& ctx, std::span<const EvalValue> args, Piece&& piece) {
    for (const EvalValue& a : args) {
        if (a.isRef() || a.isArray()) {
            EvalValue m = ctx.toMatrix(a);
            if (m.isError()) return m;
            for (const EvalValue& e : m.array->cells) {
                if (e.isError()) return e;
                piece(toText(e));
            }
        } else {
            if (a.isError()) return a;
            piece(toText(a));
        }
    }
    return std::nullopt;
}

} // namespace

EvalValue fnConcatenate(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string result, part;
    for (const EvalValue& a : args) {
        if (auto error = textArgument(ctx, a, part)) return *error;
        if (result.size() <= kMaxTextBytes) result += part;
    }
    return textResult(std::move(result));
}

EvalValue fnConcat(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string out;
    if (auto error = forEachText(ctx, args, [&](const std::string& t) {
            if (out.size() <= kMaxTextBytes) out += t;
        })) return *error;
    return textResult(std::move(out));
}

EvalValue fnTextJoin(FunctionContext& ctx, std::span<const EvalValue> args) {
    // The delimiters, used in turn when there are several.
    std::vector<std::string> delimiters;
    if (auto error = forEachText(ctx, args.subspan(0, 1), [&](const std::string& t) { delimiters.push_back(t); })) return *error;
    if (delimiters.empty()) delimiters.emplace_back();
    EvalValue ignoreEmpty = booleanArgument(ctx, args[1]);
    if (ignoreEmpty.isError()) return ignoreEmpty;
    std::string out;
    size_t joined = 0;
    auto error = forEachText(ctx, args.subspan(2), [&](const std::string& t) {
        if (t.empty() && ignoreEmpty.number != 0) return;
        if (out.size() <= kMaxTextBytes) {
            if (joined > 0) out += delimiters[(joined - 1) % delimiters.size()];
            out += t;
        }
        ++joined;
    });
    if (error) return *error;
    return textResult(std::move(out));
}

} // namespace vello::engine
