// Date and time functions: DATE, TIME, YEAR, MONTH, DAY, HOUR, MINUTE, SECOND, WEEKDAY, WEEKNUM,
// ISOWEEKNUM, DATEVALUE, TIMEVALUE, EDATE, EOMONTH, DATEDIF, DAYS, DAYS360, NOW and TODAY. Serial day
// numbers follow the workbook's date system (CalendarDate.h); times are fractions of a day.
#include "spreadsheet/formula/functions/DateSupport.h"
#include "spreadsheet/formula/functions/DateText.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <cmath>

namespace vello::engine {

namespace {

CalendarDate dateOf(const FunctionContext& ctx, long long serial) { return dateFromSerial(serial, ctx.dateSystem1904()); }

// The time of day of a serial in whole seconds, cut (not rounded) to the second: 23:59:59.9 is still
// 23:59:59. A time within rounding noise of a whole second counts as that second, so that
// TIME(1,2,3) gives back 3 seconds although 3723/86400 is not exact.
long long secondsOfDay(double serial) {
    double seconds = (serial - std::floor(serial)) * 86400;
    double nearest = std::round(seconds);
    if (std::fabs(seconds - nearest) < 1e-6) seconds = nearest;
    long long s = static_cast<long long>(std::floor(seconds));
    return s >= 86400 ? 0 : s;
}

EvalValue timePart(const FunctionContext& ctx, std::span<const EvalValue> args, int part) {
    EvalValue v = dateArgument(ctx, args[0]);
    if (v.isError()) return v;
    long long s = secondsOfDay(v.number);
    long long values[] = {s / 3600, s / 60 % 60, s % 60};
    return EvalValue::makeNumber(static_cast<double>(values[part]));
}

EvalValue datePart(const FunctionContext& ctx, std::span<const EvalValue> args, int part) {
    long long serial = 0;
    if (auto error = wholeDate(ctx, args[0], serial)) return *error;
    CalendarDate d = dateOf(ctx, serial);
    int values[] = {d.year, d.month, d.day};
    return EvalValue::makeNumber(values[part]);
}

// Monday-first day of the week: 0 Monday ... 6 Sunday.
int mondayIndex(const FunctionContext& ctx, long long serial) { return (weekdayOfSerial(serial, ctx.dateSystem1904()) + 6) % 7; }

// The ISO 8601 week number of a serial (weeks start on Monday; week 1 holds the year's first Thursday).
int isoWeek(const FunctionContext& ctx, long long serial) {
    long long thursday = serial - mondayIndex(ctx, serial) + 3;
    CalendarDate d = dateOf(ctx, thursday);
    double january1 = serialFromDate(d.year, 1, 1, ctx.dateSystem1904());
    return static_cast<int>((thursday - static_cast<long long>(january1)) / 7 + 1);
}

// The serial `months` months after a serial's date, on the same day of the month or the month's last
// day when it is shorter (`endOfMonth`: always the last day).
double addMonths(const FunctionContext& ctx, long long serial, long long months, bool endOfMonth) {
    CalendarDate d = dateOf(ctx, serial);
    long long total = static_cast<long long>(d.year) * 12 + (d.month - 1) + months;
    long long year = total / 12 - (total < 0 && total % 12 != 0);
    int month = static_cast<int>(total - year * 12) + 1;
    if (year < 1 || year > 9999) return -1;
    int last = daysInMonth(year, month);
    int day = endOfMonth ? last : std::min(d.day, last);
    return serialFromDate(year, month, day, ctx.dateSystem1904());
}

} // namespace

EvalValue fnDate(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    double year = std::trunc(v[0]), month = std::trunc(v[1]), day = std::trunc(v[2]);
    // Years 0 to 1899 count from 1900.
    if (year < 0 || year >= 10000) return numError();
    if (year < 1900) year += 1900;
    if (std::fabs(month) > 1e6 || std::fabs(day) > 1e8) return numError();
    double serial = serialFromDate(static_cast<long long>(year), static_cast<long long>(month), static_cast<long long>(day),
                                   ctx.dateSystem1904());
    return serialResult(ctx, serial);
}

EvalValue fnTime(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    double h = std::trunc(v[0]), m = std::trunc(v[1]), s = std::trunc(v[2]);
    if (h > 32767 || m > 32767 || s > 32767) return numError();
    double total = h * 3600 + m * 60 + s;
    if (total < 0) return numError();
    // Past 24 hours the time goes round the clock again.
    return EvalValue::makeNumber(std::fmod(total, 86400) / 86400);
}

EvalValue fnYear(FunctionContext& ctx, std::span<const EvalValue> args) { return datePart(ctx, args, 0); }
EvalValue fnMonth(FunctionContext& ctx, std::span<const EvalValue> args) { return datePart(ctx, args, 1); }
EvalValue fnDay(FunctionContext& ctx, std::span<const EvalValue> args) { return datePart(ctx, args, 2); }
EvalValue fnHour(FunctionContext& ctx, std::span<const EvalValue> args) { return timePart(ctx, args, 0); }
EvalValue fnMinute(FunctionContext& ctx, std::span<const EvalValue> args) { return timePart(ctx, args, 1); }
EvalValue fnSecond(FunctionContext& ctx, std::span<const EvalValue> args) { return timePart(ctx, args, 2); }

EvalValue fnWeekday(FunctionContext& ctx, std::span<const EvalValue> args) {
    long long serial = 0;
    if (auto error = wholeDate(ctx, args[0], serial)) return *error;
    EvalValue type = optionalNumber(ctx, args, 1, 1);
    if (type.isError()) return type;
    int t = choiceCode(type.number);
    int monday = mondayIndex(ctx, serial); // 0 Monday
    switch (t) {
    case 1:
    case 17: return EvalValue::makeNumber((monday + 1) % 7 + 1); // Sunday 1
    case 2:
    case 11: return EvalValue::makeNumber(monday + 1);           // Monday 1
    case 3: return EvalValue::makeNumber(monday);                // Monday 0
    case 12: case 13: case 14: case 15: case 16:
        return EvalValue::makeNumber((monday - (t - 11) + 7) % 7 + 1); // Tuesday ... Saturday 1
    default: return numError();
    }
}

EvalValue fnWeekNum(FunctionContext& ctx, std::span<const EvalValue> args) {
    long long serial = 0;
    if (auto error = wholeDate(ctx, args[0], serial)) return *error;
    EvalValue type = optionalNumber(ctx, args, 1, 1);
    if (type.isError()) return type;
    int t = choiceCode(type.number);
    if (t == 21) return EvalValue::makeNumber(isoWeek(ctx, serial));
    // The first day of the week, Monday = 0: 1 and 17 Sunday, 2 and 11 Monday, 12 to 16 Tuesday to Saturday.
    int first;
    if (t == 1 || t == 17) first = 6;
    else if (t == 2 || t == 11) first = 0;
    else if (t >= 12 && t <= 16) first = t - 11;
    else return numError();
    CalendarDate d = dateOf(ctx, serial);
    long long january1 = static_cast<long long>(serialFromDate(d.year, 1, 1, ctx.dateSystem1904()));
    // Week 1 is the week holding 1 January.
    long long offset = (mondayIndex(ctx, january1) - first + 7) % 7;
    return EvalValue::makeNumber(static_cast<double>((serial - january1 + offset) / 7 + 1));
}

EvalValue fnIsoWeekNum(FunctionContext& ctx, std::span<const EvalValue> args) {
    long long serial = 0;
    if (auto error = wholeDate(ctx, args[0], serial)) return *error;
    return EvalValue::makeNumber(isoWeek(ctx, serial));
}

EvalValue fnDateValue(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue v = scalarArgument(ctx, args[0]);
    if (v.isError()) return v;
    if (!v.isText()) return valueError();
    auto parsed = parseDateTimeText(v.text, ctx.dateSystem1904(), currentYear(ctx));
    if (!parsed || !parsed->hasDate) return valueError();
    return serialResult(ctx, parsed->days);
}

EvalValue fnTimeValue(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue v = scalarArgument(ctx, args[0]);
    if (v.isError()) return v;
    if (!v.isText()) return valueError();
    auto parsed = parseDateTimeText(v.text, ctx.dateSystem1904(), currentYear(ctx));
    if (!parsed || !parsed->hasTime) return valueError();
    return EvalValue::makeNumber(parsed->time - std::floor(parsed->time));
}

EvalValue fnEDate(FunctionContext& ctx, std::span<const EvalValue> args) {
    long long serial = 0;
    if (auto error = wholeDate(ctx, args[0], serial)) return *error;
    EvalValue months = numberArgument(ctx, args[1]);
    if (months.isError()) return months;
    if (std::fabs(months.number) > 120000) return numError();
    return serialResult(ctx, addMonths(ctx, serial, static_cast<long long>(std::trunc(months.number)), false));
}

EvalValue fnEOMonth(FunctionContext& ctx, std::span<const EvalValue> args) {
    long long serial = 0;
    if (auto error = wholeDate(ctx, args[0], serial)) return *error;
    EvalValue months = numberArgument(ctx, args[1]);
    if (months.isError()) return months;
    if (std::fabs(months.number) > 120000) return numError();
    return serialResult(ctx, addMonths(ctx, serial, static_cast<long long>(std::trunc(months.number)), true));
}

EvalValue fnDays(FunctionContext& ctx, std::span<const EvalValue> args) {
    long long end = 0, start = 0;
    if (auto error = wholeDate(ctx, args[0], end)) return *error;
    if (auto error = wholeDate(ctx, args[1], start)) return *error;
    return EvalValue::makeNumber(static_cast<double>(end - start));
}

EvalValue fnDateDif(FunctionContext& ctx, std::span<const EvalValue> args) {
    long long start = 0, end = 0;
    if (auto error = wholeDate(ctx, args[0], start)) return *error;
    if (auto error = wholeDate(ctx, args[1], end)) return *error;
    std::string unit;
    if (auto error = textArgument(ctx, args[2], unit)) return *error;
    unit = upperCase(unit);
    if (start > end) return numError();
    CalendarDate a = dateOf(ctx, start), b = dateOf(ctx, end);
    long long months = (b.year - a.year) * 12LL + (b.month - a.month) - (b.day < a.day ? 1 : 0);
    if (unit == "D") return EvalValue::makeNumber(static_cast<double>(end - start));
    if (unit == "M") return EvalValue::makeNumber(static_cast<double>(months));
    if (unit == "Y") return EvalValue::makeNumber(static_cast<double>(months / 12));
    if (unit == "YM") return EvalValue::makeNumber(static_cast<double>(months % 12));
    if (unit == "MD") {
        // Days past the last whole month: counted from the start's day in the month before the end.
        if (b.day >= a.day) return EvalValue::makeNumber(b.day - a.day);
        int previousMonth = b.month == 1 ? 12 : b.month - 1;
        int previousYear = b.month == 1 ? b.year - 1 : b.year;
        return EvalValue::makeNumber(daysInMonth(previousYear, previousMonth) - a.day + b.day);
    }
    if (unit == "YD") {
        // Days from the start's day and month in the end's year (or the year before) to the end.
        long long year = b.year;
        if (b.month < a.month || (b.month == a.month && b.day < a.day)) --year;
        double anniversary = serialFromDate(year, a.month, a.day, ctx.dateSystem1904());
        return EvalValue::makeNumber(static_cast<double>(end) - anniversary);
    }
    return numError();
}

EvalValue fnNow(FunctionContext& ctx, std::span<const EvalValue>) { return EvalValue::makeNumber(ctx.currentDateTime()); }

EvalValue fnToday(FunctionContext& ctx, std::span<const EvalValue>) {
    return EvalValue::makeNumber(std::floor(ctx.currentDateTime()));
}

// DAYS360: days between two dates in a year of twelve 30-day months. The US method (method FALSE or
// left out) moves a start on the month's last day to the 30th, and an end on the 31st to the 1st of
// the next month when the start is before the 30th, else to the 30th; the European method (TRUE)
// moves any 31st to the 30th.
EvalValue fnDays360(FunctionContext& ctx, std::span<const EvalValue> args) {
    long long start = 0, end = 0;
    if (auto error = wholeDate(ctx, args[0], start)) return *error;
    if (auto error = wholeDate(ctx, args[1], end)) return *error;
    EvalValue european = optionalBoolean(ctx, args, 2, false);
    if (european.isError()) return european;
    CalendarDate a = dateOf(ctx, start), b = dateOf(ctx, end);
    long long d1 = a.day, d2 = b.day, m2 = b.month;
    if (european.number != 0) {
        d1 = std::min(d1, 30LL);
        d2 = std::min(d2, 30LL);
    } else {
        if (d1 == 31 || (a.month == 2 && d1 == daysInMonth(a.year, 2))) d1 = 30;
        if (d2 == 31) {
            if (d1 < 30) {
                d2 = 1;
                ++m2;
            } else {
                d2 = 30;
            }
        }
    }
    return EvalValue::makeNumber(static_cast<double>((b.year - a.year) * 360LL + (m2 - a.month) * 30LL + d2 - d1));
}

} // namespace vello::engine
