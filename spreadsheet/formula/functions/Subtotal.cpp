// SUBTOTAL and AGGREGATE: an aggregate chosen by number over references, leaving out cells whose own
// formulas are subtotals (so that a total over subtotals does not count twice) and, as asked, hidden
// rows and error values. The chosen aggregate is the same handler the named function uses.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <algorithm>
#include <tuple>

namespace vello::engine {

namespace {

struct Skip {
    bool nested = true;
    bool hidden = false;
    bool errors = false;
};

// The argument with the skipped cells taken out: the reference itself when nothing is skipped,
// otherwise an array of the kept values in row order.
EvalValue kept(const FunctionContext& ctx, const EvalValue& arg, Skip skip) {
    if (arg.isArray()) {
        if (!skip.errors || !arg.array) return arg;
        auto m = std::make_shared<Matrix>();
        for (const EvalValue& e : arg.array->cells)
            if (!e.isError()) m->cells.push_back(e);
        m->rows = static_cast<int>(m->cells.size());
        m->columns = 1;
        return EvalValue::makeArray(std::move(m));
    }
    if (!arg.isRef() || !arg.sheet) return arg;
    auto dropped = [&](const CellView& c) {
        return (skip.errors && c.kind == CellValue::Kind::Error) || (skip.hidden && ctx.rowHidden(arg, c.row)) ||
               (skip.nested && ctx.holdsSubtotal(arg, c.row, c.column));
    };
    bool any = false;
    ctx.forEachNonEmpty(arg, [&](const CellView& c) {
        any = dropped(c);
        return !any;
    });
    if (!any) return arg;
    std::vector<std::tuple<int, int, EvalValue>> cells;
    ctx.forEachNonEmpty(arg, [&](const CellView& c) {
        if (dropped(c)) return true;
        EvalValue v;
        switch (c.kind) {
        case CellValue::Kind::Number:
        case CellValue::Kind::Date: v = EvalValue::makeNumber(c.number); break;
        case CellValue::Kind::Boolean: v = EvalValue::makeBoolean(c.number != 0); break;
        case CellValue::Kind::Text: v = EvalValue::makeText(std::string(c.text)); break;
        case CellValue::Kind::Error: v = EvalValue::makeError(c.error); break;
        default: break;
        }
        cells.emplace_back(c.row, c.column, std::move(v));
        return true;
    });
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    auto m = std::make_shared<Matrix>(static_cast<int>(cells.size()), 1);
    for (size_t i = 0; i < cells.size(); ++i) m->cells[i] = std::move(std::get<2>(cells[i]));
    return EvalValue::makeArray(std::move(m));
}

// Aggregates 1 to 19 in AGGREGATE's numbering (SUBTOTAL uses 1 to 11).
FunctionHandler aggregateHandler(int number) {
    static constexpr FunctionHandler handlers[] = {
        fnAverage, fnCount, fnCountA, fnMax, fnMin, fnProduct, fnStdev, fnStdevP, fnSum, fnVar, fnVarP,
        fnMedian, fnMode, fnLarge, fnSmall, fnPercentileInc, fnQuartileInc, fnPercentileExc, fnQuartileExc};
    return number >= 1 && number <= 19 ? handlers[number - 1] : nullptr;
}

} // namespace

EvalValue fnSubtotal(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue number = numberArgument(ctx, args[0]);
    if (number.isError()) return number;
    int n = choiceCode(number.number);
    Skip skip;
    if (n >= 101 && n <= 111) {
        skip.hidden = true;
        n -= 100;
    }
    if (n < 1 || n > 11) return valueError();
    std::vector<EvalValue> data;
    for (const EvalValue& a : args.subspan(1)) {
        if (a.isError()) return a;
        if (!a.isRef()) return valueError();
        if (!a.sheet) return EvalValue::makeError(ErrorCode::Ref);
        data.push_back(kept(ctx, a, skip));
    }
    return aggregateHandler(n)(ctx, data);
}

EvalValue fnAggregate(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue number = numberArgument(ctx, args[0]);
    if (number.isError()) return number;
    EvalValue options = numberArgument(ctx, args[1]);
    if (options.isError()) return options;
    int n = choiceCode(number.number);
    int o = choiceCode(options.number);
    FunctionHandler handler = aggregateHandler(n);
    if (!handler || o < 0 || o > 7) return valueError();
    Skip skip;
    skip.nested = o <= 3;
    skip.hidden = o == 1 || o == 3 || o == 5 || o == 7;
    skip.errors = o == 2 || o == 3 || o == 6 || o == 7;

    std::vector<EvalValue> data;
    if (n >= 14) {
        // LARGE, SMALL, PERCENTILE and QUARTILE: one array or reference, then k.
        if (args.size() < 4) return valueError();
        if (args[2].isError()) return args[2];
        data.push_back(kept(ctx, args[2], skip));
        data.push_back(args[3]);
    } else {
        for (const EvalValue& a : args.subspan(2)) {
            if (a.isError()) return a;
            if (a.isRef() && !a.sheet) return EvalValue::makeError(ErrorCode::Ref);
            data.push_back(kept(ctx, a, skip));
        }
    }
    return handler(ctx, data);
}

} // namespace vello::engine
