// Securities bought at a discount and Treasury bills: DISC, INTRATE, RECEIVED, PRICEDISC,
// YIELDDISC, TBILLPRICE, TBILLYIELD and TBILLEQ. Dates are truncated to whole days; settlement must
// come before maturity and a basis lie from 0 to 4, else #NUM!.
#include "spreadsheet/formula/functions/DateSupport.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

namespace vello::engine {

namespace {

// Settlement, maturity, the numbers between them (`count` of them from index 2) and the basis after
// those: the arguments every function here starts with.
struct Security {
    long long settlement = 0, maturity = 0;
    double values[2] = {0, 0};
    int basis = 0;
};

std::optional<EvalValue> readSecurity(const FunctionContext& ctx, std::span<const EvalValue> args, int count,
                                      bool withBasis, Security& out) {
    if (auto error = wholeDate(ctx, args[0], out.settlement)) return *error;
    if (auto error = wholeDate(ctx, args[1], out.maturity)) return *error;
    for (int i = 0; i < count; ++i) {
        EvalValue v = numberArgument(ctx, args[static_cast<size_t>(2 + i)]);
        if (v.isError()) return v;
        out.values[i] = v.number;
    }
    if (withBasis) {
        EvalValue b = optionalNumber(ctx, args, static_cast<size_t>(2 + count), 0);
        if (b.isError()) return b;
        const double basis = std::trunc(b.number);
        if (basis < 0 || basis > 4) return numError();
        out.basis = static_cast<int>(basis);
    }
    if (out.settlement >= out.maturity) return numError();
    return std::nullopt;
}

} // namespace

EvalValue fnDisc(FunctionContext& ctx, std::span<const EvalValue> args) {
    // DISC(settlement, maturity, pr, redemption, [basis]).
    Security s;
    if (auto error = readSecurity(ctx, args, 2, true, s)) return *error;
    const double price = s.values[0], redemption = s.values[1];
    if (price <= 0 || redemption <= 0) return numError();
    return numberResult((redemption - price) / redemption / yearFraction(ctx, s.settlement, s.maturity, s.basis));
}

EvalValue fnIntRate(FunctionContext& ctx, std::span<const EvalValue> args) {
    // INTRATE(settlement, maturity, investment, redemption, [basis]).
    Security s;
    if (auto error = readSecurity(ctx, args, 2, true, s)) return *error;
    const double investment = s.values[0], redemption = s.values[1];
    if (investment <= 0 || redemption <= 0) return numError();
    return numberResult((redemption - investment) / investment / yearFraction(ctx, s.settlement, s.maturity, s.basis));
}

EvalValue fnReceived(FunctionContext& ctx, std::span<const EvalValue> args) {
    // RECEIVED(settlement, maturity, investment, discount, [basis]).
    Security s;
    if (auto error = readSecurity(ctx, args, 2, true, s)) return *error;
    const double investment = s.values[0], discount = s.values[1];
    if (investment <= 0 || discount <= 0) return numError();
    const double denominator = 1 - discount * yearFraction(ctx, s.settlement, s.maturity, s.basis);
    if (denominator <= 0) return numError();
    return numberResult(investment / denominator);
}

EvalValue fnPriceDisc(FunctionContext& ctx, std::span<const EvalValue> args) {
    // PRICEDISC(settlement, maturity, discount, redemption, [basis]): the price per 100 of face value.
    Security s;
    if (auto error = readSecurity(ctx, args, 2, true, s)) return *error;
    const double discount = s.values[0], redemption = s.values[1];
    if (discount <= 0 || redemption <= 0) return numError();
    return numberResult(redemption * (1 - discount * yearFraction(ctx, s.settlement, s.maturity, s.basis)));
}

EvalValue fnYieldDisc(FunctionContext& ctx, std::span<const EvalValue> args) {
    // YIELDDISC(settlement, maturity, pr, redemption, [basis]).
    Security s;
    if (auto error = readSecurity(ctx, args, 2, true, s)) return *error;
    const double price = s.values[0], redemption = s.values[1];
    if (price <= 0 || redemption <= 0) return numError();
    return numberResult((redemption - price) / price / yearFraction(ctx, s.settlement, s.maturity, s.basis));
}

namespace {

// A Treasury bill's days to maturity: more than a year after settlement is #NUM!.
std::optional<EvalValue> billDays(const FunctionContext& ctx, const Security& s, double& days) {
    days = static_cast<double>(s.maturity - s.settlement);
    const CalendarDate start = dateFromSerial(s.settlement, ctx.dateSystem1904());
    const double yearLater = serialFromDate(start.year + 1, start.month, start.day, ctx.dateSystem1904());
    if (static_cast<double>(s.maturity) > yearLater) return numError();
    return std::nullopt;
}

} // namespace

EvalValue fnTBillPrice(FunctionContext& ctx, std::span<const EvalValue> args) {
    // TBILLPRICE(settlement, maturity, discount): per 100 of face value, on an actual/360 basis.
    Security s;
    if (auto error = readSecurity(ctx, args, 1, false, s)) return *error;
    double days = 0;
    if (auto error = billDays(ctx, s, days)) return *error;
    const double discount = s.values[0];
    if (discount <= 0) return numError();
    const double price = 100 * (1 - discount * days / 360);
    if (price <= 0) return numError();
    return numberResult(price);
}

EvalValue fnTBillYield(FunctionContext& ctx, std::span<const EvalValue> args) {
    // TBILLYIELD(settlement, maturity, pr).
    Security s;
    if (auto error = readSecurity(ctx, args, 1, false, s)) return *error;
    double days = 0;
    if (auto error = billDays(ctx, s, days)) return *error;
    const double price = s.values[0];
    if (price <= 0) return numError();
    return numberResult((100 - price) / price * 360 / days);
}

EvalValue fnTBillEq(FunctionContext& ctx, std::span<const EvalValue> args) {
    // TBILLEQ(settlement, maturity, discount): the bond-equivalent yield, 365 * rate / (360 - rate *
    // days) as documented.
    Security s;
    if (auto error = readSecurity(ctx, args, 1, false, s)) return *error;
    double days = 0;
    if (auto error = billDays(ctx, s, days)) return *error;
    const double discount = s.values[0];
    if (discount <= 0) return numError();
    const double denominator = 360 - discount * days;
    if (denominator == 0) return numError();
    return numberResult(365 * discount / denominator);
}

EvalValue fnGetPivotData(FunctionContext&, std::span<const EvalValue> args) {
    // The workbook holds no pivot table: the reference cannot lie in one, which is #REF! as
    // documented (an error in the arguments is passed on).
    for (const EvalValue& a : args)
        if (a.isError()) return a;
    return EvalValue::makeError(ErrorCode::Ref);
}

} // namespace vello::engine
