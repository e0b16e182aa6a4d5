// The parts of a loan's payments and simple rate conversions: IPMT, PPMT, CUMIPMT, CUMPRINC, SLN,
// EFFECT and NOMINAL, with the spreadsheet's sign convention (money paid out is negative) and `type` 1
// for payments at the start of each period.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

namespace vello::engine {

namespace {

double growthMinusOne(double r, double n) { return std::expm1(n * std::log1p(r)); }

// The payment of every period (PMT).
double payment(double r, double n, double pv, double fv, bool start) {
    if (r == 0) return -(pv + fv) / n;
    return -(pv * (1 + growthMinusOne(r, n)) + fv) * r / ((start ? 1 + r : 1) * growthMinusOne(r, n));
}

// The future value after k periods (FV): the balance, with the spreadsheet's sign.
double futureValue(double r, double k, double pmt, double pv, bool start) {
    if (r == 0) return -(pv + pmt * k);
    return -(pv * (1 + growthMinusOne(r, k)) + pmt * (start ? 1 + r : 1) * growthMinusOne(r, k) / r);
}

// The interest part of the payment of period `per` (1-based). With payments at the start, the first
// payment carries no interest and each later one pays the interest of the period before.
double interestPart(double r, double per, double n, double pv, double fv, bool start) {
    double pmt = payment(r, n, pv, fv, start);
    if (start) return per == 1 ? 0 : (futureValue(r, per - 2, pmt, pv, true) - pmt) * r;
    return futureValue(r, per - 1, pmt, pv, false) * r;
}

// The balance right after the payment of period k (k = 0: the loan itself), with the spreadsheet's sign;
// with payments at the start that payment is made before the period's interest accrues.
double balanceAfterPayment(double r, double k, double pmt, double pv, bool start) {
    if (!start) return futureValue(r, k, pmt, pv, false);
    return k == 0 ? -pv : futureValue(r, k - 1, pmt, pv, true) - pmt;
}

// IPMT and PPMT: rate, per, nper, pv, [fv], [type].
std::optional<EvalValue> periodArguments(const FunctionContext& ctx, std::span<const EvalValue> args, double (&v)[4],
                                         double& fv, bool& start) {
    if (auto error = readNumbers(ctx, args, v)) return error;
    EvalValue f = optionalNumber(ctx, args, 4, 0);
    if (f.isError()) return f;
    EvalValue t = optionalNumber(ctx, args, 5, 0);
    if (t.isError()) return t;
    fv = f.number;
    start = t.number != 0;
    double per = v[1], n = v[2];
    if (per < 1 || per > n) return numError();
    return std::nullopt;
}

// CUMIPMT and CUMPRINC: rate, nper, pv, start_period, end_period, type, each required; the periods and
// type are whole numbers (truncated).
EvalValue cumulative(const FunctionContext& ctx, std::span<const EvalValue> args, bool interest) {
    double v[6];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    double r = v[0], n = std::trunc(v[1]), pv = v[2], first = std::trunc(v[3]), last = std::trunc(v[4]), type = std::trunc(v[5]);
    if (r <= 0 || n <= 0 || pv <= 0) return numError();
    if (first < 1 || last < first || last > n) return numError();
    if (type != 0 && type != 1) return numError();
    bool start = type == 1;
    double pmt = payment(r, n, pv, 0, start);
    // The principal paid over the periods is what the balance fell by, so any number of periods costs
    // two balances; the interest is the rest of the payments.
    const double principal = balanceAfterPayment(r, first - 1, pmt, pv, start) - balanceAfterPayment(r, last, pmt, pv, start);
    return numberResult(interest ? (last - first + 1) * pmt - principal : principal);
}

// EFFECT and NOMINAL: a rate and the number of compounding periods a year (truncated, at least 1).
std::optional<EvalValue> rateArguments(const FunctionContext& ctx, std::span<const EvalValue> args, double& rate, double& periods) {
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return error;
    rate = v[0];
    periods = std::trunc(v[1]);
    if (rate <= 0 || periods < 1) return numError();
    return std::nullopt;
}

} // namespace

EvalValue fnIpmt(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[4], fv = 0;
    bool start = false;
    if (auto error = periodArguments(ctx, args, v, fv, start)) return *error;
    return numberResult(interestPart(v[0], v[1], v[2], v[3], fv, start));
}

EvalValue fnPpmt(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[4], fv = 0;
    bool start = false;
    if (auto error = periodArguments(ctx, args, v, fv, start)) return *error;
    return numberResult(payment(v[0], v[2], v[3], fv, start) - interestPart(v[0], v[1], v[2], v[3], fv, start));
}

EvalValue fnCumIpmt(FunctionContext& ctx, std::span<const EvalValue> args) { return cumulative(ctx, args, true); }

EvalValue fnCumPrinc(FunctionContext& ctx, std::span<const EvalValue> args) { return cumulative(ctx, args, false); }

EvalValue fnSln(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    if (v[2] == 0) return divZeroError();
    return numberResult((v[0] - v[1]) / v[2]);
}

EvalValue fnEffect(FunctionContext& ctx, std::span<const EvalValue> args) {
    double rate = 0, periods = 0;
    if (auto error = rateArguments(ctx, args, rate, periods)) return *error;
    return numberResult(std::expm1(periods * std::log1p(rate / periods)));
}

EvalValue fnNominal(FunctionContext& ctx, std::span<const EvalValue> args) {
    double rate = 0, periods = 0;
    if (auto error = rateArguments(ctx, args, rate, periods)) return *error;
    return numberResult(periods * std::expm1(std::log1p(rate) / periods));
}

} // namespace vello::engine
