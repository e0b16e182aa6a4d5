// Cash flows: MIRR over periodic flows, and XNPV and XIRR over flows on given dates (a year of 365
// days counted from the first date).
#include "spreadsheet/formula/functions/CompensatedSum.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <algorithm>

namespace vello::engine {

namespace {

// Every element of a data argument as a number, row-major: an error value as it is, anything else
// that is no number #VALUE!.
std::optional<EvalValue> allNumbers(const FunctionContext& ctx, const EvalValue& arg, std::vector<double>& out) {
    EvalValue m = ctx.toMatrix(arg, 10'000'000);
    if (m.isError()) return m;
    for (const EvalValue& e : m.array->cells) {
        if (e.isError()) return e;
        if (!e.isNumber()) return valueError();
        out.push_back(e.number);
    }
    return std::nullopt;
}

// XNPV's and XIRR's flows and their years from the first date. Dates are whole days; one before the
// first date, or a count that differs from the flows', is #NUM!.
struct DatedFlows {
    std::vector<double> values, years;
};

std::optional<EvalValue> datedFlows(const FunctionContext& ctx, const EvalValue& values, const EvalValue& dates, DatedFlows& out) {
    if (auto error = allNumbers(ctx, values, out.values)) return error;
    std::vector<double> days;
    if (auto error = allNumbers(ctx, dates, days)) return error;
    if (days.size() != out.values.size() || days.empty()) return numError();
    double first = std::trunc(days[0]);
    for (double d : days) {
        if (d < 0) return numError();
        double t = std::trunc(d) - first;
        if (t < 0) return numError();
        out.years.push_back(t / 365);
    }
    return std::nullopt;
}

double presentValue(const DatedFlows& f, double rate) {
    CompensatedSum sum;
    for (size_t i = 0; i < f.values.size(); ++i) sum.add(f.values[i] / std::exp(f.years[i] * std::log1p(rate)));
    return sum.value();
}

} // namespace

EvalValue fnMirr(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::vector<double> flows;
    if (auto error = forEachNumber(ctx, args.subspan(0, 1), [&](double x) { flows.push_back(x); }))
        return EvalValue::makeError(*error);
    double v[2];
    if (auto error = readNumbers(ctx, args.subspan(1), v)) return *error;
    double financeRate = v[0], reinvestRate = v[1];
    if (flows.size() < 2) return divZeroError();
    // Payments discounted to the start at the finance rate, receipts compounded to the end at the
    // reinvestment rate.
    const double last = static_cast<double>(flows.size() - 1);
    CompensatedSum paid, received;
    for (size_t i = 0; i < flows.size(); ++i) {
        double t = static_cast<double>(i);
        if (flows[i] < 0) paid.add(flows[i] / std::exp(t * std::log1p(financeRate)));
        else received.add(flows[i] * std::exp((last - t) * std::log1p(reinvestRate)));
    }
    if (paid.value() == 0 || received.value() == 0) return divZeroError();
    return numberResult(std::pow(received.value() / -paid.value(), 1 / last) - 1);
}

EvalValue fnXnpv(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue rate = numberArgument(ctx, args[0]);
    if (rate.isError()) return rate;
    if (rate.number <= -1) return numError();
    DatedFlows flows;
    if (auto error = datedFlows(ctx, args[1], args[2], flows)) return *error;
    return numberResult(presentValue(flows, rate.number));
}

EvalValue fnXirr(FunctionContext& ctx, std::span<const EvalValue> args) {
    DatedFlows flows;
    if (auto error = datedFlows(ctx, args[0], args[1], flows)) return *error;
    EvalValue guess = optionalNumber(ctx, args, 2, 0.1);
    if (guess.isError()) return guess;
    bool positive = std::any_of(flows.values.begin(), flows.values.end(), [](double x) { return x > 0; });
    bool negative = std::any_of(flows.values.begin(), flows.values.end(), [](double x) { return x < 0; });
    if (!positive || !negative || guess.number <= -1) return numError();
    // Newton's method on the present value; a step that would leave rates above -100% is halved.
    double r = guess.number;
    for (int i = 0; i < 100; ++i) {
        double value = 0, slope = 0;
        for (size_t k = 0; k < flows.values.size(); ++k) {
            double t = flows.years[k], discounted = flows.values[k] / std::exp(t * std::log1p(r));
            value += discounted;
            slope -= t * discounted / (1 + r);
        }
        if (!std::isfinite(value) || !std::isfinite(slope) || slope == 0) return numError();
        double next = r - value / slope;
        if (next <= -1) next = (r - 1) / 2;
        if (std::fabs(next - r) <= 1e-12 * std::max(1.0, std::fabs(next))) return numberResult(next);
        r = next;
    }
    return numError();
}

} // namespace vello::engine
