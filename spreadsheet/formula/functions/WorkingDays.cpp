// Counting working days and fractions of years: NETWORKDAYS and WORKDAY (Monday to Friday, less the
// holidays given), their .INTL forms with other weekends, and YEARFRAC with its five day-count bases.
#include "spreadsheet/formula/functions/DateSupport.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <algorithm>
#include <array>
#include <set>

namespace vello::engine {

namespace {

// The days of the week that are no working days, by weekday (0 Sunday).
using Weekend = std::array<bool, 7>;
constexpr Weekend kSaturdaySunday{true, false, false, false, false, false, true};

bool isWeekend(const FunctionContext& ctx, long long serial, const Weekend& weekend) {
    return weekend[static_cast<size_t>(weekdayOfSerial(serial, ctx.dateSystem1904()))];
}

// The weekend argument of the .INTL functions: 1 to 7 for two days (1 Saturday and Sunday, 2 Sunday
// and Monday, ... 7 Friday and Saturday), 11 to 17 for one (11 Sunday ... 17 Saturday), or seven
// characters 0 and 1 from Monday to Sunday, 1 for a day off ("0000011"). Another number is #NUM!,
// other text #VALUE!.
std::optional<EvalValue> weekendArgument(const FunctionContext& ctx, std::span<const EvalValue> args, size_t index,
                                         Weekend& out) {
    out = kSaturdaySunday;
    if (index >= args.size() || args[index].isMissing()) return std::nullopt;
    EvalValue v = scalarArgument(ctx, args[index]);
    if (v.isError()) return v;
    out.fill(false);
    if (v.isText()) {
        if (v.text.size() != 7 || v.text.find_first_not_of("01") != std::string::npos) return valueError();
        for (size_t i = 0; i < 7; ++i) out[(i + 1) % 7] = v.text[i] == '1';
        return std::nullopt;
    }
    EvalValue n = toNumber(v);
    if (n.isError()) return n;
    const double code = std::trunc(n.number);
    if (code >= 1 && code <= 7) {
        const int first = (static_cast<int>(code) + 5) % 7; // 1: Saturday (6)
        out[static_cast<size_t>(first)] = true;
        out[static_cast<size_t>((first + 1) % 7)] = true;
    } else if (code >= 11 && code <= 17) {
        out[static_cast<size_t>(code - 11)] = true;
    } else {
        return numError();
    }
    return std::nullopt;
}

// The holidays argument: whole serials of the dates it holds.
std::optional<EvalValue> holidays(const FunctionContext& ctx, std::span<const EvalValue> args, size_t index, std::set<long long>& out) {
    if (index >= args.size() || args[index].isMissing()) return std::nullopt;
    std::optional<EvalValue> bad;
    auto error = forEachNumber(ctx, args.subspan(index, 1), [&](double x) {
        if (!(x >= 0 && x < maxSerial(ctx) + 1)) bad = numError();
        else out.insert(static_cast<long long>(std::floor(x)));
    });
    if (error) return EvalValue::makeError(*error);
    return bad;
}

// Working days from `from` to `to`, both included (from <= to).
long long workingDaysBetween(const FunctionContext& ctx, long long from, long long to, const std::set<long long>& off,
                             const Weekend& weekend) {
    const long long perWeek = std::count(weekend.begin(), weekend.end(), false);
    long long days = to - from + 1;
    long long weeks = days / 7;
    long long count = weeks * perWeek;
    for (long long s = from + weeks * 7; s <= to; ++s) count += !isWeekend(ctx, s, weekend);
    for (long long h : off)
        if (h >= from && h <= to && !isWeekend(ctx, h, weekend)) --count;
    return count;
}

// The day count of US (NASD) 30/360 (`european`: the European method) between two dates.
double days360(const CalendarDate& a, const CalendarDate& b, bool european) {
    int d1 = a.day, d2 = b.day;
    if (european) {
        d1 = std::min(d1, 30);
        d2 = std::min(d2, 30);
    } else {
        bool aLastOfFebruary = a.month == 2 && a.day == daysInMonth(a.year, 2);
        bool bLastOfFebruary = b.month == 2 && b.day == daysInMonth(b.year, 2);
        if (aLastOfFebruary && bLastOfFebruary) d2 = 30;
        if (aLastOfFebruary) d1 = 30;
        if (d2 == 31 && d1 >= 30) d2 = 30;
        if (d1 == 31) d1 = 30;
    }
    return (b.year - a.year) * 360.0 + (b.month - a.month) * 30.0 + (d2 - d1);
}

bool isLeapDay(const CalendarDate& d) { return d.month == 2 && d.day == 29; }

// Actual/actual: days over the length of the year(s) the interval spans.
double actualActual(const FunctionContext& ctx, long long start, long long end) {
    CalendarDate a = dateFromSerial(start, ctx.dateSystem1904()), b = dateFromSerial(end, ctx.dateSystem1904());
    double days = static_cast<double>(end - start);
    double nextYear = serialFromDate(a.year + 1, a.month, a.day, ctx.dateSystem1904());
    if (a.year == b.year || static_cast<double>(end) <= nextYear) {
        bool leap;
        if (a.year == b.year) {
            leap = isLeapYear(a.year);
        } else {
            // Whether a 29 February lies within the interval.
            leap = (isLeapYear(a.year) && (a.month < 3 || isLeapDay(a))) ||
                   (isLeapYear(b.year) && (b.month > 2 || isLeapDay(b)));
        }
        return days / (leap ? 366 : 365);
    }
    double yearsDays = serialFromDate(b.year + 1, 1, 1, ctx.dateSystem1904()) - serialFromDate(a.year, 1, 1, ctx.dateSystem1904());
    return days / (yearsDays / (b.year - a.year + 1));
}

} // namespace

namespace {

EvalValue networkDays(FunctionContext& ctx, std::span<const EvalValue> args, bool intl) {
    long long start = 0, end = 0;
    if (auto error = wholeDate(ctx, args[0], start)) return *error;
    if (auto error = wholeDate(ctx, args[1], end)) return *error;
    Weekend weekend = kSaturdaySunday;
    if (intl)
        if (auto error = weekendArgument(ctx, args, 2, weekend)) return *error;
    std::set<long long> off;
    if (auto error = holidays(ctx, args, intl ? 3 : 2, off)) return *error;
    if (start <= end) return EvalValue::makeNumber(static_cast<double>(workingDaysBetween(ctx, start, end, off, weekend)));
    return EvalValue::makeNumber(-static_cast<double>(workingDaysBetween(ctx, end, start, off, weekend)));
}

EvalValue workday(FunctionContext& ctx, std::span<const EvalValue> args, bool intl) {
    long long start = 0;
    if (auto error = wholeDate(ctx, args[0], start)) return *error;
    EvalValue days = numberArgument(ctx, args[1]);
    if (days.isError()) return days;
    Weekend weekend = kSaturdaySunday;
    if (intl)
        if (auto error = weekendArgument(ctx, args, 2, weekend)) return *error;
    // A week without a working day has no working day to count to.
    const long long perWeek = std::count(weekend.begin(), weekend.end(), false);
    if (perWeek == 0) return valueError();
    std::set<long long> off;
    if (auto error = holidays(ctx, args, intl ? 3 : 2, off)) return *error;
    double n = std::trunc(days.number);
    if (std::fabs(n) > 1e7) return numError();
    long long remaining = static_cast<long long>(std::fabs(n));
    int step = n < 0 ? -1 : 1;
    long long serial = start;
    // Day by day, skipping ahead by whole weeks while nothing but weekends can be in the way.
    while (remaining > 0) {
        serial += step;
        if (serial < 0 || serial > static_cast<long long>(maxSerial(ctx))) return numError();
        if (!isWeekend(ctx, serial, weekend) && off.count(serial) == 0) --remaining;
        if (remaining > 2 * perWeek && off.empty() && !isWeekend(ctx, serial, weekend)) {
            long long weeks = (remaining - perWeek) / perWeek;
            serial += step * weeks * 7;
            remaining -= weeks * perWeek;
        }
    }
    return serialResult(ctx, static_cast<double>(serial));
}

} // namespace

EvalValue fnNetworkDays(FunctionContext& ctx, std::span<const EvalValue> args) { return networkDays(ctx, args, false); }
EvalValue fnNetworkDaysIntl(FunctionContext& ctx, std::span<const EvalValue> args) { return networkDays(ctx, args, true); }
EvalValue fnWorkday(FunctionContext& ctx, std::span<const EvalValue> args) { return workday(ctx, args, false); }
EvalValue fnWorkdayIntl(FunctionContext& ctx, std::span<const EvalValue> args) { return workday(ctx, args, true); }

EvalValue fnYearFrac(FunctionContext& ctx, std::span<const EvalValue> args) {
    long long start = 0, end = 0;
    if (auto error = wholeDate(ctx, args[0], start)) return *error;
    if (auto error = wholeDate(ctx, args[1], end)) return *error;
    EvalValue basis = optionalNumber(ctx, args, 2, 0);
    if (basis.isError()) return basis;
    int b = choiceCode(basis.number);
    if (b < 0 || b > 4) return numError();
    if (start > end) std::swap(start, end);
    return numberResult(yearFraction(ctx, start, end, b));
}

double yearFraction(const FunctionContext& ctx, long long start, long long end, int basis) {
    CalendarDate a = dateFromSerial(start, ctx.dateSystem1904()), e = dateFromSerial(end, ctx.dateSystem1904());
    double days = static_cast<double>(end - start);
    switch (basis) {
    case 0: return days360(a, e, false) / 360;
    case 1: return actualActual(ctx, start, end);
    case 2: return days / 360;
    case 3: return days / 365;
    default: return days360(a, e, true) / 360;
    }
}

} // namespace vello::engine
