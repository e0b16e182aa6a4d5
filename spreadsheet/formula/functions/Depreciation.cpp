// Depreciation of an asset: the fixed-declining balance (DB), double-declining balance (DDB) and
// sum-of-years' digits (SYD); and ISPMT, the interest of one period of a loan repaid in equal parts.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <algorithm>

namespace vello::engine {

namespace {

// The declining-balance depreciation of period `period` (which may be fractional) at `factor`/life
// a period, never taking the book value below salvage.
double decliningBalance(double cost, double salvage, double life, double period, double factor) {
    double rate = factor / life;
    double before;
    if (rate >= 1) {
        rate = 1;
        before = period == 1 ? cost : 0;
    } else {
        before = cost * std::pow(1 - rate, period - 1);
    }
    const double after = cost * std::pow(1 - rate, period);
    return std::max(0.0, after < salvage ? before - salvage : before - after);
}

} // namespace

EvalValue fnDb(FunctionContext& ctx, std::span<const EvalValue> args) {
    // DB(cost, salvage, life, period, [month]): the rate is 1 - (salvage/cost)^(1/life) rounded to
    // three places; the first year counts `month` months, and a year life + 1 takes the rest.
    double v[4];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    EvalValue m = optionalNumber(ctx, args, 4, 12);
    if (m.isError()) return m;
    const double cost = v[0], salvage = v[1], life = v[2], period = std::trunc(v[3]), month = std::trunc(m.number);
    if (cost < 0 || salvage < 0 || life <= 0 || period <= 0 || month < 1 || month > 12) return numError();
    if (period > life + 1) return numError();
    if (cost == 0) return EvalValue::makeNumber(0);
    const double rate = roundHalfAway(1 - std::pow(salvage / cost, 1 / life), 3);
    double total = cost * rate * month / 12;
    if (period == 1) return numberResult(total);
    double depreciation = 0;
    for (int p = 2; p <= static_cast<int>(period); ++p) {
        depreciation = (cost - total) * rate;
        if (p > life) depreciation = (cost - total) * rate * (12 - month) / 12;
        total += depreciation;
    }
    return numberResult(depreciation);
}

EvalValue fnDdb(FunctionContext& ctx, std::span<const EvalValue> args) {
    // DDB(cost, salvage, life, period, [factor]): factor 2 unless given.
    double v[4];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    EvalValue f = optionalNumber(ctx, args, 4, 2);
    if (f.isError()) return f;
    const double cost = v[0], salvage = v[1], life = v[2], period = v[3], factor = f.number;
    if (cost < 0 || salvage < 0 || life <= 0 || period <= 0 || period > life || factor <= 0) return numError();
    return numberResult(decliningBalance(cost, salvage, life, period, factor));
}

EvalValue fnSyd(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[4];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    const double cost = v[0], salvage = v[1], life = v[2], period = v[3];
    if (life <= 0 || period <= 0) return numError();
    return numberResult((cost - salvage) * (life - period + 1) * 2 / (life * (life + 1)));
}

EvalValue fnIsPmt(FunctionContext& ctx, std::span<const EvalValue> args) {
    // ISPMT(rate, per, nper, pv): per counts from 0, the principal is repaid in equal parts.
    double v[4];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    if (v[2] == 0) return divZeroError();
    return numberResult(v[3] * v[0] * (v[1] / v[2] - 1));
}

} // namespace vello::engine
