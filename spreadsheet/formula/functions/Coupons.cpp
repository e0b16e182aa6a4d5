// Bonds that pay coupons: the COUP functions (coupon dates, their number and the days of the coupon
// period around settlement), PRICE and YIELD, ACCRINT (the interest accrued since issue) and
// ACCRINTM (accrued by a security that pays at maturity). Coupon dates count back from maturity in steps of 12/frequency months, keeping
// to the last day of the month when maturity falls on one. Frequency is 1, 2 or 4 and the basis 0
// to 4; settlement must come before maturity (#NUM! otherwise).
#include "spreadsheet/formula/functions/DateSupport.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include "core/CalendarDate.h"

namespace vello::engine {

namespace {

struct Bond {
    long long settlement = 0, maturity = 0;
    int frequency = 0, basis = 0;
    bool system1904 = false;
};

// The dates and the frequency, then the basis at `basisIndex` (left out: 0).
std::optional<EvalValue> readBond(const FunctionContext& ctx, std::span<const EvalValue> args, size_t frequencyIndex,
                                  Bond& out) {
    if (auto error = wholeDate(ctx, args[0], out.settlement)) return *error;
    if (auto error = wholeDate(ctx, args[1], out.maturity)) return *error;
    EvalValue f = numberArgument(ctx, args[frequencyIndex]);
    if (f.isError()) return f;
    EvalValue b = optionalNumber(ctx, args, frequencyIndex + 1, 0);
    if (b.isError()) return b;
    const double frequency = std::trunc(f.number), basis = std::trunc(b.number);
    if ((frequency != 1 && frequency != 2 && frequency != 4) || basis < 0 || basis > 4) return numError();
    if (out.settlement >= out.maturity) return numError();
    out.frequency = static_cast<int>(frequency);
    out.basis = static_cast<int>(basis);
    out.system1904 = ctx.dateSystem1904();
    return std::nullopt;
}

// The coupon date `periods` coupons before maturity.
long long couponBefore(const Bond& b, long long periods) {
    const CalendarDate m = dateFromSerial(b.maturity, b.system1904);
    const bool monthEnd = m.day == daysInMonth(m.year, m.month);
    long long months = m.year * 12 + (m.month - 1) - periods * (12 / b.frequency);
    const long long year = months / 12;
    const int month = static_cast<int>(months % 12) + 1;
    const int last = daysInMonth(static_cast<int>(year), month);
    const int day = monthEnd ? last : std::min(m.day, last);
    return static_cast<long long>(serialFromDate(year, month, day, b.system1904));
}

// The number of coupons after settlement up to maturity, and the coupon dates around settlement.
struct CouponPeriod {
    long long count = 0;
    long long previous = 0, next = 0;
};

CouponPeriod couponPeriod(const Bond& b) {
    CouponPeriod p;
    // Whole years first: a bond of decades needs no date-by-date walk.
    const double years = static_cast<double>(b.maturity - b.settlement) / 366;
    long long n = std::max(0LL, static_cast<long long>(years) * b.frequency - b.frequency);
    while (couponBefore(b, n + 1) > b.settlement) ++n;
    p.count = n + 1;
    p.next = couponBefore(b, n);
    p.previous = couponBefore(b, n + 1);
    return p;
}

bool thirty360(int basis) { return basis == 0 || basis == 4; }

double days360Between(long long from, long long to, bool european, bool system1904) {
    const CalendarDate a = dateFromSerial(from, system1904), e = dateFromSerial(to, system1904);
    int d1 = a.day, d2 = e.day;
    if (european) {
        d1 = std::min(d1, 30);
        d2 = std::min(d2, 30);
    } else {
        const bool aLastOfFebruary = a.month == 2 && a.day == daysInMonth(a.year, 2);
        const bool eLastOfFebruary = e.month == 2 && e.day == daysInMonth(e.year, 2);
        if (aLastOfFebruary && eLastOfFebruary) d2 = 30;
        if (aLastOfFebruary) d1 = 30;
        if (d2 == 31 && d1 >= 30) d2 = 30;
        if (d1 == 31) d1 = 30;
    }
    return (e.year - a.year) * 360.0 + (e.month - a.month) * 30.0 + (d2 - d1);
}

// Days from the start of the coupon period to settlement.
double daysBeforeSettlement(const Bond& b, const CouponPeriod& p) {
    if (thirty360(b.basis)) return days360Between(p.previous, b.settlement, b.basis == 4, b.system1904);
    return static_cast<double>(b.settlement - p.previous);
}

// Days of the coupon period that holds settlement.
double periodDays(const Bond& b, const CouponPeriod& p) {
    switch (b.basis) {
    case 1: return static_cast<double>(p.next - p.previous);
    case 3: return 365.0 / b.frequency;
    default: return 360.0 / b.frequency;
    }
}

// Days from settlement to the next coupon: on the 30/360 bases the period's days less those before
// settlement.
double daysAfterSettlement(const Bond& b, const CouponPeriod& p) {
    if (thirty360(b.basis)) return periodDays(b, p) - daysBeforeSettlement(b, p);
    return static_cast<double>(p.next - b.settlement);
}

double bondPrice(const Bond& b, const CouponPeriod& p, double rate, double yield, double redemption) {
    const double f = b.frequency, coupon = 100 * rate / f;
    const double e = periodDays(b, p), a = daysBeforeSettlement(b, p), dsc = daysAfterSettlement(b, p);
    const double n = static_cast<double>(p.count);
    const double base = 1 + yield / f;
    double price = redemption / std::pow(base, n - 1 + dsc / e);
    for (long long k = 1; k <= p.count; ++k) price += coupon / std::pow(base, static_cast<double>(k) - 1 + dsc / e);
    return price - coupon * a / e;
}

template <class F> EvalValue coupon(FunctionContext& ctx, std::span<const EvalValue> args, F&& f) {
    Bond b;
    if (auto error = readBond(ctx, args, 2, b)) return *error;
    return f(b, couponPeriod(b));
}

} // namespace

EvalValue fnCoupPcd(FunctionContext& ctx, std::span<const EvalValue> args) {
    return coupon(ctx, args, [&](const Bond& b, const CouponPeriod& p) { return serialResult(ctx, static_cast<double>(p.previous)); });
}
EvalValue fnCoupNcd(FunctionContext& ctx, std::span<const EvalValue> args) {
    return coupon(ctx, args, [&](const Bond&, const CouponPeriod& p) { return serialResult(ctx, static_cast<double>(p.next)); });
}
EvalValue fnCoupNum(FunctionContext& ctx, std::span<const EvalValue> args) {
    return coupon(ctx, args, [](const Bond&, const CouponPeriod& p) { return EvalValue::makeNumber(static_cast<double>(p.count)); });
}
EvalValue fnCoupDayBs(FunctionContext& ctx, std::span<const EvalValue> args) {
    return coupon(ctx, args, [](const Bond& b, const CouponPeriod& p) { return EvalValue::makeNumber(daysBeforeSettlement(b, p)); });
}
EvalValue fnCoupDays(FunctionContext& ctx, std::span<const EvalValue> args) {
    return coupon(ctx, args, [](const Bond& b, const CouponPeriod& p) { return EvalValue::makeNumber(periodDays(b, p)); });
}
EvalValue fnCoupDaysNc(FunctionContext& ctx, std::span<const EvalValue> args) {
    return coupon(ctx, args, [](const Bond& b, const CouponPeriod& p) { return EvalValue::makeNumber(daysAfterSettlement(b, p)); });
}

EvalValue fnPrice(FunctionContext& ctx, std::span<const EvalValue> args) {
    // PRICE(settlement, maturity, rate, yld, redemption, frequency, [basis]): per 100 of face value.
    Bond b;
    if (auto error = readBond(ctx, args, 5, b)) return *error;
    double v[3];
    if (auto error = readNumbers(ctx, args.subspan(2, 3), v)) return *error;
    const double rate = v[0], yield = v[1], redemption = v[2];
    if (rate < 0 || yield < 0 || redemption <= 0) return numError();
    return numberResult(bondPrice(b, couponPeriod(b), rate, yield, redemption));
}

EvalValue fnYield(FunctionContext& ctx, std::span<const EvalValue> args) {
    // YIELD(settlement, maturity, rate, pr, redemption, frequency, [basis]): the yield at which PRICE
    // gives pr; with one coupon period left it has a closed form, else it is found by bisection on
    // the price, which falls as the yield rises.
    Bond b;
    if (auto error = readBond(ctx, args, 5, b)) return *error;
    double v[3];
    if (auto error = readNumbers(ctx, args.subspan(2, 3), v)) return *error;
    const double rate = v[0], price = v[1], redemption = v[2];
    if (rate < 0 || price <= 0 || redemption <= 0) return numError();
    const CouponPeriod p = couponPeriod(b);
    const double f = b.frequency;
    if (p.count == 1) {
        const double e = periodDays(b, p), a = daysBeforeSettlement(b, p), dsc = daysAfterSettlement(b, p);
        const double paid = price / 100 + a / e * rate / f;
        return numberResult((redemption / 100 + rate / f - paid) / paid * f * e / dsc);
    }
    double low = 0, high = 1;
    while (bondPrice(b, p, rate, high, redemption) > price) {
        high *= 2;
        if (high > 1e6) return numError();
    }
    if (bondPrice(b, p, rate, low, redemption) < price) {
        // A price above the undiscounted payments needs a negative yield.
        low = -f + 1e-10;
        if (bondPrice(b, p, rate, low, redemption) < price) return numError();
    }
    for (int i = 0; i < 200 && high - low > 1e-16 * std::max(1.0, std::fabs(high)); ++i) {
        const double mid = 0.5 * (low + high);
        (bondPrice(b, p, rate, mid, redemption) > price ? low : high) = mid;
    }
    return numberResult(0.5 * (low + high));
}

EvalValue fnAccrInt(FunctionContext& ctx, std::span<const EvalValue> args) {
    // ACCRINT(issue, first_interest, settlement, rate, par, frequency, [basis], [calc_method]):
    // par * rate / frequency * the sum, over the coupon periods (counted back from first_interest)
    // that the accrual spans, of the days accrued in each over the period's days. The accrual runs
    // from issue, or with calc_method FALSE from first_interest once settlement is past it.
    long long issue = 0, first = 0, settlement = 0;
    if (auto error = wholeDate(ctx, args[0], issue)) return *error;
    if (auto error = wholeDate(ctx, args[1], first)) return *error;
    if (auto error = wholeDate(ctx, args[2], settlement)) return *error;
    double v[3];
    if (auto error = readNumbers(ctx, args.subspan(3, 3), v)) return *error;
    EvalValue b = optionalNumber(ctx, args, 6, 0);
    if (b.isError()) return b;
    EvalValue method = optionalBoolean(ctx, args, 7, true);
    if (method.isError()) return method;
    const double rate = v[0], par = v[1], frequency = std::trunc(v[2]), basis = std::trunc(b.number);
    if (rate <= 0 || par <= 0 || (frequency != 1 && frequency != 2 && frequency != 4) || basis < 0 || basis > 4 ||
        issue >= settlement)
        return numError();
    Bond bond;
    bond.maturity = first;
    bond.frequency = static_cast<int>(frequency);
    bond.basis = static_cast<int>(basis);
    bond.system1904 = ctx.dateSystem1904();
    const long long from = method.number == 0 && settlement > first ? first : issue;
    auto days = [&](long long a, long long e) {
        return thirty360(bond.basis) ? days360Between(a, e, bond.basis == 4, bond.system1904) : static_cast<double>(e - a);
    };
    // The coupon dates around the accrual: from the period holding `from` to the one holding settlement.
    long long k = 0;
    while (couponBefore(bond, k) > from) ++k;
    while (k > -100000 && couponBefore(bond, k - 1) <= from) --k;
    double sum = 0;
    for (long long i = k; couponBefore(bond, i) < settlement; --i) {
        const long long start = couponBefore(bond, i), end = couponBefore(bond, i - 1);
        CouponPeriod period;
        period.previous = start;
        period.next = end;
        const double length = periodDays(bond, period);
        const double accrued = days(std::max(start, from), std::min(end, settlement));
        if (accrued > 0) sum += accrued / length;
    }
    return numberResult(par * rate / frequency * sum);
}

EvalValue fnAccrIntM(FunctionContext& ctx, std::span<const EvalValue> args) {
    // ACCRINTM(issue, settlement, rate, [par], [basis]): par * rate * the years from issue to
    // settlement; par is 1000 when left out.
    long long issue = 0, settlement = 0;
    if (auto error = wholeDate(ctx, args[0], issue)) return *error;
    if (auto error = wholeDate(ctx, args[1], settlement)) return *error;
    EvalValue rate = numberArgument(ctx, args[2]);
    if (rate.isError()) return rate;
    EvalValue par = optionalNumber(ctx, args, 3, 1000);
    if (par.isError()) return par;
    EvalValue b = optionalNumber(ctx, args, 4, 0);
    if (b.isError()) return b;
    const double basis = std::trunc(b.number);
    if (rate.number <= 0 || par.number <= 0 || basis < 0 || basis > 4 || issue >= settlement) return numError();
    return numberResult(par.number * rate.number * yearFraction(ctx, issue, settlement, static_cast<int>(basis)));
}

} // namespace vello::engine
