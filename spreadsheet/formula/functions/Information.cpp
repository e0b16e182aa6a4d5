// Information functions: ISERROR, ISNA, ISNUMBER, ISTEXT, ISBLANK, NA.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

namespace vello::engine {

EvalValue fnIsError(FunctionContext& ctx, std::span<const EvalValue> args) {
    return EvalValue::makeBoolean(scalarArgument(ctx, args[0]).isError());
}

EvalValue fnIsNa(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue v = scalarArgument(ctx, args[0]);
    return EvalValue::makeBoolean(v.isError() && v.error == ErrorCode::NA);
}

EvalValue fnIsNumber(FunctionContext& ctx, std::span<const EvalValue> args) {
    return EvalValue::makeBoolean(scalarArgument(ctx, args[0]).isNumber());
}

EvalValue fnIsText(FunctionContext& ctx, std::span<const EvalValue> args) {
    return EvalValue::makeBoolean(scalarArgument(ctx, args[0]).isText());
}

EvalValue fnIsBlank(FunctionContext& ctx, std::span<const EvalValue> args) {
    // Only an empty cell is blank; a typed "" or a left-out argument is not a cell.
    if (!args[0].isRef()) return EvalValue::makeBoolean(false);
    return EvalValue::makeBoolean(scalarArgument(ctx, args[0]).isEmpty());
}

EvalValue fnNa(FunctionContext&, std::span<const EvalValue>) { return EvalValue::makeError(ErrorCode::NA); }

} // namespace vello::engine
