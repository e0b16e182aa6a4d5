// Logical functions: AND, OR, NOT, IF, IFERROR, TRUE, FALSE.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

namespace vello::engine {

namespace {

// Walks the logical values of AND/OR's arguments: references and arrays contribute Booleans and
// numbers (text and blanks ignored), typed values are coerced. `seen` tells whether any value
// counted; with none the result is #VALUE!.
template <class Visit>
std::optional<ErrorCode> forEachLogical(const FunctionContext& ctx, std::span<const EvalValue> args, Visit&& visit,
                                        bool& seen) {
    for (const EvalValue& a : args) {
        if (a.isRef()) {
            if (!a.sheet) return ErrorCode::Ref;
            std::optional<ErrorCode> error;
            ctx.forEachNonEmpty(a, [&](const CellView& c) {
                switch (c.kind) {
                case CellValue::Kind::Error: error = c.error; return false;
                case CellValue::Kind::Boolean:
                case CellValue::Kind::Number:
                case CellValue::Kind::Date: seen = true; visit(c.number != 0); break;
                default: break;
                }
                return true;
            });
            if (error) return error;
        } else if (a.isArray()) {
            if (!a.array) continue;
            for (const EvalValue& e : a.array->cells) {
                if (e.isError()) return e.error;
                if (e.isBoolean() || e.isNumber()) {
                    seen = true;
                    visit(e.number != 0);
                }
            }
        } else {
            EvalValue b = toBoolean(a);
            if (b.isError()) return b.error;
            seen = true;
            visit(b.number != 0);
        }
    }
    return std::nullopt;
}

EvalValue logicalFold(const FunctionContext& ctx, std::span<const EvalValue> args, bool isAnd) {
    bool seen = false;
    bool result = isAnd;
    auto error = forEachLogical(ctx, args, [&](bool v) { result = isAnd ? (result && v) : (result || v); }, seen);
    if (error) return EvalValue::makeError(*error);
    if (!seen) return EvalValue::makeError(ErrorCode::Value);
    return EvalValue::makeBoolean(result);
}

} // namespace

EvalValue fnAnd(FunctionContext& ctx, std::span<const EvalValue> args) { return logicalFold(ctx, args, true); }

EvalValue fnOr(FunctionContext& ctx, std::span<const EvalValue> args) { return logicalFold(ctx, args, false); }

EvalValue fnNot(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue b = booleanArgument(ctx, args[0]);
    if (b.isError()) return b;
    return EvalValue::makeBoolean(b.number == 0);
}

EvalValue fnIf(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue test = booleanArgument(ctx, args[0]);
    if (test.isError()) return test;
    if (test.number != 0) return plainResult(ctx, args[1]);
    if (args.size() < 3) return EvalValue::makeBoolean(false);
    return plainResult(ctx, args[2]);
}

EvalValue fnIfError(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue v = scalarArgument(ctx, args[0]);
    if (v.isError()) return plainResult(ctx, args[1]);
    return plainResult(ctx, v);
}

EvalValue fnTrue(FunctionContext&, std::span<const EvalValue>) { return EvalValue::makeBoolean(true); }

EvalValue fnFalse(FunctionContext&, std::span<const EvalValue>) { return EvalValue::makeBoolean(false); }

} // namespace vello::engine
