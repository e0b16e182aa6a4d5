// Series fill values.
#include "spreadsheet/host/SeriesFill.h"

#include "core/CalendarDate.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <string>

namespace vello::engine {

namespace {
// "Trial 12": the text before the trailing number, the number and its digits' count.
struct NumberedText {
    std::string prefix;
    long long number;
    size_t digits;
};
// Scans back from the end, so digits earlier in the text stay in the prefix: "Trial 007" gives
// "Trial ", 7 and 3 digits. A minus sign stays there too: "T-5" is "T-" and 5.
std::optional<NumberedText> numberedText(const std::string& text) {
    size_t end = text.size(), begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(text[begin - 1]))) --begin;
    // At most fifteen digits keep std::stoll within long long, where a longer run could make it
    // throw.
    if (begin == end || end - begin > 15) return std::nullopt;
    return NumberedText{text.substr(0, begin), std::stoll(text.substr(begin)), end - begin};
}

// The serial number `months` months after `serial`, the day kept where the month has it (else its last day).
double addMonths(double serial, long long months, bool date1904) {
    const double whole = std::floor(serial);
    CalendarDate d = dateFromSerial(static_cast<long long>(whole), date1904);
    // Months counted from year 0 with January as 0, so year ends need no special case: November
    // 2023 is 2023 * 12 + 10 = 24286, and 3 months more is 24289, which reads back as year 2024,
    // month 2.
    long long m = d.year * 12 + (d.month - 1) + months;
    // Rounds down for negative counts too, where plain division rounds towards zero: -1 gives year
    // -1, month 12.
    const long long year = m >= 0 ? m / 12 : (m - 11) / 12;
    const int month = static_cast<int>(m - year * 12) + 1;
    const int day = std::min(d.day, daysInMonth(year, month));
    return serialFromDate(year, month, day, date1904) + (serial - whole);
}

// Whether dates step by whole months (same day of the month): the step in months, else nothing.
std::optional<long long> monthStep(const std::vector<CellValue>& start, bool date1904) {
    if (start.size() < 2) return std::nullopt;
    std::optional<long long> step;
    for (size_t i = 1; i < start.size(); ++i) {
        CalendarDate a = dateFromSerial(static_cast<long long>(start[i - 1].asNumber()), date1904);
        CalendarDate b = dateFromSerial(static_cast<long long>(start[i].asNumber()), date1904);
        // Dates on different days, such as 31 January and 28 February, have no month step;
        // seriesValues then continues them by days.
        if (a.day != b.day) return std::nullopt;
        long long s = (b.year * 12 + b.month) - (a.year * 12 + a.month);
        if (s == 0 || (step && *step != s)) return std::nullopt;
        step = s;
    }
    return step;
}
} // namespace

std::vector<CellValue> seriesValues(const std::vector<CellValue>& start,
                                    const std::vector<std::pair<CellRef, long long>>& places,
                                    const SeriesOptions& options, bool date1904) {
    const auto n = static_cast<long long>(start.size());
    std::vector<CellValue> out;
    out.reserve(places.size());
    auto repeat = [&] {
        // Positions wrap both ways, the second modulo lifting a negative remainder: with n = 3,
        // position -1 gives 2, the last start cell.
        for (const auto& [cell, at] : places) out.push_back(start[static_cast<size_t>(((at % n) + n) % n)]);
        return out;
    };
    if (n == 0 || options.kind == SeriesKind::Copy) return repeat();
    bool numbers = true, dates = true;
    for (const CellValue& v : start) {
        numbers = numbers && v.isNumber();
        dates = dates && v.isDate();
    }
    if (numbers || dates) {
        const double first = start.front().asNumber();
        // The average step from first to last cell: 1, 2, 6 gives 2.5. A single cell counts up by
        // 1.
        const double linearStep = n == 1 ? 1 : (start.back().asNumber() - first) / static_cast<double>(n - 1);
        std::optional<long long> months;
        if (dates && options.kind == SeriesKind::Date) {
            if (options.dateUnit != DateUnit::Day) {
                const long long per = options.dateUnit == DateUnit::Year ? 12 : 1;
                months = static_cast<long long>(options.step.value_or(1)) * per;
            }
        } else if (dates && options.kind == SeriesKind::Auto) {
            months = monthStep(start, date1904);
        }
        for (const auto& [cell, at] : places) {
            if (months) {
                // Each date is counted from the first start date, not the one before it, so a day
                // cut to a short month's end comes back: 31 January, 28 February, 31 March.
                double v = addMonths(first, *months * at, date1904);
                out.push_back(CellValue::date(v, date1904));
                continue;
            }
            const double step = options.kind == SeriesKind::Auto ? linearStep : options.step.value_or(linearStep);
            const double v = first + step * static_cast<double>(at);
            out.push_back(dates ? CellValue::date(v, date1904) : CellValue::number(v));
        }
        return out;
    }
    // Text with a trailing number, the same text before it in every start cell.
    std::vector<NumberedText> texts;
    for (const CellValue& v : start) {
        auto t = v.isText() ? numberedText(v.asText()) : std::nullopt;
        if (!t || (!texts.empty() && t->prefix != texts.front().prefix)) return repeat();
        texts.push_back(*t);
    }
    const long long step = n == 1 ? 1 : (texts.back().number - texts.front().number) / (n - 1);
    // The division above drops a remainder, which shows here: 1, 2, 4 gives step 1 and 1 + 1 * 2 =
    // 3, not 4, so the texts are repeated instead.
    if (n > 1 && texts.front().number + step * (n - 1) != texts.back().number) return repeat();
    for (const auto& [cell, at] : places) {
        long long number = texts.front().number + step * at;
        std::string digits = std::to_string(number < 0 ? -number : number);
        // Pads with zeros to the width of the first cell's number: "Trial 09" is followed by
        // "Trial 10".
        if (digits.size() < texts.front().digits) digits.insert(0, texts.front().digits - digits.size(), '0');
        out.push_back(CellValue::text(texts.front().prefix + (number < 0 ? "-" : "") + digits));
    }
    return out;
}

} // namespace vello::engine
