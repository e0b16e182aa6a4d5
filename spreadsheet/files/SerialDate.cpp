// ISO date and duration texts to serial day numbers.
#include "spreadsheet/files/SerialDate.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace vello::files {

namespace {
long daysFromCivil(long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

bool readInt(std::string_view text, size_t& i, size_t digits, long& out) {
    if (i + digits > text.size()) return false;
    auto [p, ec] = std::from_chars(text.data() + i, text.data() + i + digits, out);
    if (ec != std::errc() || p != text.data() + i + digits) return false;
    i += digits;
    return true;
}
} // namespace

std::optional<double> isoDateToDayCount(std::string_view t) {
    size_t i = 0;
    long y, m, d;
    if (!readInt(t, i, 4, y) || i >= t.size() || t[i++] != '-' || !readInt(t, i, 2, m) || i >= t.size() ||
        t[i++] != '-' || !readInt(t, i, 2, d))
        return std::nullopt;
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    double fraction = 0;
    if (i < t.size() && (t[i] == 'T' || t[i] == ' ')) {
        ++i;
        long hh, mm, ss = 0;
        if (!readInt(t, i, 2, hh) || i >= t.size() || t[i++] != ':' || !readInt(t, i, 2, mm)) return std::nullopt;
        double seconds = 0;
        if (i < t.size() && t[i] == ':') {
            ++i;
            if (!readInt(t, i, 2, ss)) return std::nullopt;
            seconds = static_cast<double>(ss);
            if (i < t.size() && t[i] == '.') {
                size_t start = i;
                ++i;
                while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
                seconds += std::strtod(std::string(t.substr(start, i - start)).c_str(), nullptr);
            }
        }
        fraction = (static_cast<double>(hh) * 3600 + static_cast<double>(mm) * 60 + seconds) / 86400.0;
    }
    if (i < t.size() && t[i] == 'Z') ++i;
    if (i != t.size()) return std::nullopt;
    long days = daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - daysFromCivil(1899, 12, 30);
    return static_cast<double>(days) + fraction;
}

std::optional<double> isoDateToSerial(std::string_view t) {
    auto days = isoDateToDayCount(t);
    // Before 1900-03-01 the spreadsheet's count is one lower (it believes in 1900-02-29).
    if (days && *days < 61) *days -= 1;
    return days;
}

std::optional<double> isoDurationToDays(std::string_view t) {
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && t[i] == '-') negative = true, ++i;
    if (i >= t.size() || t[i++] != 'P') return std::nullopt;
    double days = 0;
    bool timePart = false, any = false;
    while (i < t.size()) {
        if (t[i] == 'T') {
            timePart = true;
            ++i;
            continue;
        }
        size_t start = i;
        while (i < t.size() && ((t[i] >= '0' && t[i] <= '9') || t[i] == '.')) ++i;
        if (i == start || i >= t.size()) return std::nullopt;
        double v = std::strtod(std::string(t.substr(start, i - start)).c_str(), nullptr);
        char unit = t[i++];
        any = true;
        if (unit == 'D' && !timePart) days += v;
        else if (unit == 'H' && timePart) days += v / 24;
        else if (unit == 'M' && timePart) days += v / 1440;
        else if (unit == 'S' && timePart) days += v / 86400;
        else return std::nullopt;
    }
    if (!any) return std::nullopt;
    return negative ? -days : days;
}

} // namespace vello::files
