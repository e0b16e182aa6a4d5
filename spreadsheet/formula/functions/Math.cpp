// Math functions: SUM, SUMSQ, SUMPRODUCT, SUMIF, ABS, SQRT, INT, MOD, POWER, EXP, LN, LOG, LOG10, PI.
#include "spreadsheet/formula/functions/CompensatedSum.h"
#include "spreadsheet/formula/functions/Criterion.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <numbers>

namespace vello::engine {

namespace {

// Applies `f` to the number of a one-argument function; errors pass through.
template <class F> EvalValue unary(const FunctionContext& ctx, const EvalValue& arg, F&& f) {
    EvalValue x = numberArgument(ctx, arg);
    if (x.isError()) return x;
    return f(x.number);
}

EvalValue numError() { return EvalValue::makeError(ErrorCode::Num); }

std::pair<int, int> dimensions(const EvalValue& v) {
    if (v.isRef()) return {v.area.rowCount(), v.area.columnCount()};
    if (v.isArray() && v.array) return {v.array->rows, v.array->columns};
    return {1, 1};
}

std::optional<ErrorCode> firstError(const FunctionContext& ctx, const EvalValue& v) {
    if (v.isError()) return v.error;
    if (v.isRef()) {
        if (!v.sheet) return ErrorCode::Ref;
        std::optional<ErrorCode> error;
        ctx.forEachNonEmpty(v, [&](const CellView& c) {
            if (c.kind == CellValue::Kind::Error) error = c.error;
            return !error;
        });
        return error;
    }
    if (v.isArray() && v.array)
        for (const EvalValue& e : v.array->cells)
            if (e.isError()) return e.error;
    return std::nullopt;
}

bool holdsNumber(const CellView& c) { return c.kind == CellValue::Kind::Number || c.kind == CellValue::Kind::Date; }

} // namespace

EvalValue fnSum(FunctionContext& ctx, std::span<const EvalValue> args) {
    CompensatedSum sum;
    if (auto error = forEachNumber(ctx, args, [&](double x) { sum.add(x); })) return EvalValue::makeError(*error);
    return numberResult(sum.value());
}

EvalValue fnSumSq(FunctionContext& ctx, std::span<const EvalValue> args) {
    CompensatedSum sum;
    if (auto error = forEachNumber(ctx, args, [&](double x) { sum.add(x * x); })) return EvalValue::makeError(*error);
    return numberResult(sum.value());
}

EvalValue fnSumProduct(FunctionContext& ctx, std::span<const EvalValue> args) {
    auto dims = dimensions(args[0]);
    for (const EvalValue& a : args) {
        if (auto error = firstError(ctx, a)) return EvalValue::makeError(*error);
        if (dimensions(a) != dims) return EvalValue::makeError(ErrorCode::Value);
    }
    // Entries that are not numbers count as 0, so only positions where the first argument holds a
    // number can add anything.
    CompensatedSum sum;
    auto addProduct = [&](double first, long long index) {
        double product = first;
        for (size_t k = 1; k < args.size() && product != 0; ++k) {
            CellView c = elementAt(ctx, args[k], index);
            product *= holdsNumber(c) ? c.number : 0;
        }
        sum.add(product);
    };
    const EvalValue& first = args[0];
    if (first.isRef()) {
        const CellArea& a = first.area;
        ctx.forEachNonEmpty(first, [&](const CellView& c) {
            if (holdsNumber(c))
                addProduct(c.number, static_cast<long long>(c.row - a.firstRow) * a.columnCount() + (c.column - a.firstColumn));
            return true;
        });
    } else if (first.isArray()) {
        long long n = elementCount(first);
        for (long long i = 0; i < n; ++i) {
            CellView c = elementAt(ctx, first, i);
            if (holdsNumber(c)) addProduct(c.number, i);
        }
    } else {
        EvalValue x = toNumber(first);
        if (x.isError()) return x;
        addProduct(x.number, 0);
    }
    return numberResult(sum.value());
}

EvalValue fnSumIf(FunctionContext& ctx, std::span<const EvalValue> args) {
    const EvalValue& range = args[0];
    if (!range.isRef()) return EvalValue::makeError(ErrorCode::Value);
    if (!range.sheet) return EvalValue::makeError(ErrorCode::Ref);
    Criterion criterion(scalarArgument(ctx, args[1]));
    CompensatedSum sum;
    std::optional<ErrorCode> error;

    if (args.size() < 3 || args[2].isMissing()) {
        ctx.forEachNonEmpty(range, [&](const CellView& c) {
            if (!criterion.matches(c)) return true;
            if (c.kind == CellValue::Kind::Error) error = c.error;
            else if (holdsNumber(c)) sum.add(c.number);
            return !error;
        });
    } else {
        if (!args[2].isRef()) return EvalValue::makeError(ErrorCode::Value);
        if (!args[2].sheet) return EvalValue::makeError(ErrorCode::Ref);
        // The sum range takes the criteria range's shape from its own top-left cell.
        const CellArea& r = range.area;
        CellArea s = args[2].area;
        s.lastRow = std::min(kMaxRows, s.firstRow + r.rowCount() - 1);
        s.lastColumn = std::min(kMaxColumns, s.firstColumn + r.columnCount() - 1);
        EvalValue sumRange = EvalValue::makeRef(args[2].sheet, s);
        ctx.forEachNonEmpty(sumRange, [&](const CellView& c) {
            if (!holdsNumber(c) && c.kind != CellValue::Kind::Error) return true;
            CellView key = ctx.cell(range, r.firstRow + (c.row - s.firstRow), r.firstColumn + (c.column - s.firstColumn));
            if (!criterion.matches(key)) return true;
            if (c.kind == CellValue::Kind::Error) error = c.error;
            else sum.add(c.number);
            return !error;
        });
    }
    if (error) return EvalValue::makeError(*error);
    return numberResult(sum.value());
}

EvalValue fnAbs(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unary(ctx, args[0], [](double x) { return EvalValue::makeNumber(std::fabs(x)); });
}

EvalValue fnSqrt(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unary(ctx, args[0], [](double x) { return x < 0 ? numError() : EvalValue::makeNumber(std::sqrt(x)); });
}

EvalValue fnInt(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unary(ctx, args[0], [](double x) { return EvalValue::makeNumber(std::floor(x)); });
}

EvalValue fnMod(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue n = numberArgument(ctx, args[0]);
    if (n.isError()) return n;
    EvalValue d = numberArgument(ctx, args[1]);
    if (d.isError()) return d;
    if (d.number == 0) return EvalValue::makeError(ErrorCode::Div0);
    // The result takes the divisor's sign.
    double r = std::fmod(n.number, d.number);
    if (r != 0 && (r < 0) != (d.number < 0)) r += d.number;
    return numberResult(r);
}

EvalValue fnPower(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue x = numberArgument(ctx, args[0]);
    if (x.isError()) return x;
    EvalValue y = numberArgument(ctx, args[1]);
    if (y.isError()) return y;
    if (x.number == 0) {
        if (y.number == 0) return numError();
        if (y.number < 0) return EvalValue::makeError(ErrorCode::Div0);
    }
    return numberResult(std::pow(x.number, y.number));
}

EvalValue fnExp(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unary(ctx, args[0], [](double x) { return numberResult(std::exp(x)); });
}

EvalValue fnLn(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unary(ctx, args[0], [](double x) { return x <= 0 ? numError() : numberResult(std::log(x)); });
}

EvalValue fnLog10(FunctionContext& ctx, std::span<const EvalValue> args) {
    return unary(ctx, args[0], [](double x) { return x <= 0 ? numError() : numberResult(std::log10(x)); });
}

EvalValue fnLog(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue x = numberArgument(ctx, args[0]);
    if (x.isError()) return x;
    double base = 10;
    if (args.size() > 1) {
        EvalValue b = numberArgument(ctx, args[1]);
        if (b.isError()) return b;
        base = b.number;
    }
    if (x.number <= 0 || base <= 0) return numError();
    if (base == 1) return EvalValue::makeError(ErrorCode::Div0);
    if (base == 10) return numberResult(std::log10(x.number));
    return numberResult(std::log(x.number) / std::log(base));
}

EvalValue fnPi(FunctionContext&, std::span<const EvalValue>) { return EvalValue::makeNumber(std::numbers::pi); }

} // namespace vello::engine
