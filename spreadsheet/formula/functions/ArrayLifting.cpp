// Calling a function whose single-value arguments were given arrays: the function is applied to each
// element and the results form an array. An array of one row is stretched down, one of one column
// across, a single value everywhere; positions beyond a smaller array give #N/A, as the spreadsheet
// does when arrays of different sizes meet.
#include "spreadsheet/formula/FunctionTable.h"

#include "core/HostError.h"

#include <algorithm>
#include <exception>
#include <new>
#include <vector>

namespace vello::engine {

namespace {

const EvalValue& elementOf(const EvalValue& v, int row, int column, EvalValue& missing) {
    const Matrix& m = *v.array;
    int r = m.rows == 1 ? 0 : row, c = m.columns == 1 ? 0 : column;
    if (r >= m.rows || c >= m.columns) {
        missing = EvalValue::makeError(ErrorCode::NA);
        return missing;
    }
    return m.at(r, c);
}

// The handler's answer. A numerical library that gives up inside (Boost's root finders throw where
// their iterations fail, whatever the policy) gives #NUM!, the error of a number there is none of;
// the host's own errors and a lack of memory go on to the caller.
EvalValue invoke(const FunctionInfo& info, FunctionContext& ctx, std::span<const EvalValue> args) {
    try {
        return info.handler(ctx, args);
    } catch (const HostError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return EvalValue::makeError(ErrorCode::Num);
    }
}

} // namespace

EvalValue callFunction(const FunctionInfo& info, FunctionContext& ctx, std::span<const EvalValue> args) {
    int rows = 0, columns = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const EvalValue& a = args[i];
        if (!a.isArray() || !a.array || argumentKind(info, static_cast<int>(i)) != ArgKind::Value) continue;
        rows = std::max(rows, a.array->rows);
        columns = std::max(columns, a.array->columns);
    }
    if (rows == 0 || columns == 0) return invoke(info, ctx, args);

    auto result = std::make_shared<Matrix>(rows, columns);
    std::vector<EvalValue> call(args.begin(), args.end());
    EvalValue missing;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            for (size_t i = 0; i < args.size(); ++i)
                if (args[i].isArray() && args[i].array && argumentKind(info, static_cast<int>(i)) == ArgKind::Value)
                    call[i] = elementOf(args[i], r, c, missing);
            EvalValue v = invoke(info, ctx, call);
            if (v.isRef()) v = ctx.scalar(v);
            if (v.isArray()) v = v.array && !v.array->cells.empty() ? v.array->cells.front() : EvalValue::makeError(ErrorCode::Value);
            if (v.isEmpty() || v.isMissing()) v = EvalValue::makeNumber(0);
            result->at(r, c) = std::move(v);
        }
    }
    return EvalValue::makeArray(std::move(result));
}

} // namespace vello::engine
