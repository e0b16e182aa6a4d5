// Functions of paired data: CORREL (= PEARSON), RSQ, SLOPE, INTERCEPT, COVAR, and FISHER.
// A pair counts only when both cells hold numbers; the sums run in two passes around the means so that
// data far from zero (1e13 + small spreads) keep their precision.
#include "spreadsheet/formula/functions/CompensatedSum.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <algorithm>

namespace vello::engine {

namespace {

struct PairSums {
    std::optional<ErrorCode> error;
    long long count = 0;
    double meanX = 0, meanY = 0;
    double sxx = 0, syy = 0, sxy = 0; // sums of products of deviations
};

PairSums pairSums(const FunctionContext& ctx, const EvalValue& xs, const EvalValue& ys) {
    PairSums p;
    CompensatedSum sumX, sumY;
    p.error = forEachPair(ctx, xs, ys, [&](double x, double y) {
        sumX.add(x);
        sumY.add(y);
        ++p.count;
    });
    if (p.error || p.count == 0) return p;
    double n = static_cast<double>(p.count);
    p.meanX = sumX.value() / n;
    p.meanY = sumY.value() / n;
    CompensatedSum xx, yy, xy, dx, dy;
    forEachPair(ctx, xs, ys, [&](double x, double y) {
        double a = x - p.meanX, b = y - p.meanY;
        xx.add(a * a);
        yy.add(b * b);
        xy.add(a * b);
        dx.add(a);
        dy.add(b);
    });
    // The deviations' own sums correct the rounding left in the means.
    p.sxx = std::max(0.0, xx.value() - dx.value() * dx.value() / n);
    p.syy = std::max(0.0, yy.value() - dy.value() * dy.value() / n);
    p.sxy = xy.value() - dx.value() * dy.value() / n;
    return p;
}

EvalValue correlation(const FunctionContext& ctx, std::span<const EvalValue> args, bool squared) {
    PairSums p = pairSums(ctx, args[0], args[1]);
    if (p.error) return EvalValue::makeError(*p.error);
    if (p.count == 0 || p.sxx == 0 || p.syy == 0) return EvalValue::makeError(ErrorCode::Div0);
    double r = p.sxy / std::sqrt(p.sxx * p.syy);
    r = std::clamp(r, -1.0, 1.0);
    return numberResult(squared ? r * r : r);
}

} // namespace

EvalValue fnCorrel(FunctionContext& ctx, std::span<const EvalValue> args) { return correlation(ctx, args, false); }

EvalValue fnRsq(FunctionContext& ctx, std::span<const EvalValue> args) { return correlation(ctx, args, true); }

// SLOPE and INTERCEPT take the y values first.
EvalValue fnSlope(FunctionContext& ctx, std::span<const EvalValue> args) {
    PairSums p = pairSums(ctx, args[1], args[0]);
    if (p.error) return EvalValue::makeError(*p.error);
    if (p.count == 0 || p.sxx == 0) return EvalValue::makeError(ErrorCode::Div0);
    return numberResult(p.sxy / p.sxx);
}

EvalValue fnIntercept(FunctionContext& ctx, std::span<const EvalValue> args) {
    PairSums p = pairSums(ctx, args[1], args[0]);
    if (p.error) return EvalValue::makeError(*p.error);
    if (p.count == 0 || p.sxx == 0) return EvalValue::makeError(ErrorCode::Div0);
    return numberResult(p.meanY - p.sxy / p.sxx * p.meanX);
}

EvalValue fnCovar(FunctionContext& ctx, std::span<const EvalValue> args) {
    PairSums p = pairSums(ctx, args[0], args[1]);
    if (p.error) return EvalValue::makeError(*p.error);
    if (p.count == 0) return EvalValue::makeError(ErrorCode::Div0);
    return numberResult(p.sxy / static_cast<double>(p.count));
}

EvalValue fnFisher(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue x = numberArgument(ctx, args[0]);
    if (x.isError()) return x;
    if (x.number <= -1 || x.number >= 1) return EvalValue::makeError(ErrorCode::Num);
    return numberResult(std::atanh(x.number));
}

} // namespace vello::engine
