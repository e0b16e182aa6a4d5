// Sums and products over the numbers of the arguments: SUM, SUMSQ, PRODUCT, SUMPRODUCT, and the sums
// over pairs of arrays SUMX2MY2, SUMX2PY2, SUMXMY2.
#include "spreadsheet/formula/functions/CompensatedSum.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
#include "spreadsheet/formula/functions/RangeAggregates.h"

namespace vello::engine {

namespace {

template <class Term> EvalValue pairSum(const FunctionContext& ctx, std::span<const EvalValue> args, Term&& term) {
    CompensatedSum sum;
    if (auto error = forEachPair(ctx, args[0], args[1], [&](double x, double y) { sum.add(term(x, y)); }))
        return EvalValue::makeError(*error);
    return numberResult(sum.value());
}

} // namespace

EvalValue fnSum(FunctionContext& ctx, std::span<const EvalValue> args) {
    if (args.size() == 1)
        if (auto kept = keptSum(ctx, args[0])) return *kept;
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

EvalValue fnProduct(FunctionContext& ctx, std::span<const EvalValue> args) {
    // No numbers at all give 0, not the empty product 1.
    double product = 1;
    bool any = false;
    auto error = forEachNumber(ctx, args, [&](double x) {
        product *= x;
        any = true;
    });
    if (error) return EvalValue::makeError(*error);
    return numberResult(any ? product : 0);
}

EvalValue fnSumX2MY2(FunctionContext& ctx, std::span<const EvalValue> args) {
    return pairSum(ctx, args, [](double x, double y) { return (x - y) * (x + y); });
}

EvalValue fnSumX2PY2(FunctionContext& ctx, std::span<const EvalValue> args) {
    return pairSum(ctx, args, [](double x, double y) { return x * x + y * y; });
}

EvalValue fnSumXMY2(FunctionContext& ctx, std::span<const EvalValue> args) {
    return pairSum(ctx, args, [](double x, double y) { return (x - y) * (x - y); });
}

} // namespace vello::engine
