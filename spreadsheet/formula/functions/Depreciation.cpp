// Depreciation of an asset: the fixed-declining balance (DB), double-declining balance (DDB),
// sum-of-years' digits (SYD) and the declining balance with a switch to straight line (VDB);
// and ISPMT, the interest of one period of a loan repaid in equal parts.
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

EvalValue fnVdb(FunctionContext& ctx, std::span<const EvalValue> args) {
    // VDB(cost, salvage, life, start_period, end_period, [factor], [no_switch]): the depreciation
    // between two points of the life, which may fall within periods (a period counts for the part of
    // it that lies between them). Each period depreciates by the declining balance, or, unless
    // no_switch, by straight line over the rest of the life once that is more.
    double v[5];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    EvalValue f = optionalNumber(ctx, args, 5, 2);
    if (f.isError()) return f;
    EvalValue noSwitch = optionalBoolean(ctx, args, 6, false);
    if (noSwitch.isError()) return noSwitch;
    const double cost = v[0], salvage = v[1], life = v[2], start = v[3], end = v[4], factor = f.number;
    if (cost < 0 || salvage < 0 || life <= 0 || start < 0 || end < start || end > life || factor <= 0) return numError();
    // Each period is computed in turn; so many that this would take long are refused.
    if (end > 1e7) return numError();
    const int periods = static_cast<int>(std::ceil(end));
    double bookValue = cost, straight = 0, total = 0;
    bool straightLine = false;
    for (int i = 1; i <= periods; ++i) {
        double d;
        if (straightLine) {
            d = straight;
        } else {
            d = std::min(bookValue * factor / life, std::max(bookValue - salvage, 0.0));
            const double rest = (bookValue - salvage) / (life - i + 1);
            if (noSwitch.number == 0 && rest > d) {
                straightLine = true;
                straight = rest;
                d = rest;
            }
        }
        bookValue -= d;
        const double overlap = std::min(end, static_cast<double>(i)) - std::max(start, static_cast<double>(i - 1));
        if (overlap > 0) total += d * overlap;
    }
    return numberResult(total);
}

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
    // The years are computed in turn; so many that this would take long are refused.
    if (period > 1e7) return numError();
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
