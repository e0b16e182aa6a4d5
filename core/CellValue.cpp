// Cell values, error texts and the number texts the spreadsheet shows.
#include "core/CellValue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vello {

namespace {
constexpr std::array<std::string_view, 7> kErrorTexts = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                                         "#NAME?", "#NUM!",   "#N/A"};
}

std::string_view errorText(ErrorCode code) { return kErrorTexts[static_cast<size_t>(code)]; }

std::optional<ErrorCode> parseErrorText(std::string_view text) {
    for (size_t i = 0; i < kErrorTexts.size(); ++i) {
        const auto& t = kErrorTexts[i];
        if (t.size() != text.size()) continue;
        bool same = true;
        for (size_t j = 0; j < t.size() && same; ++j)
            same = std::toupper(static_cast<unsigned char>(text[j])) == t[j];
        if (same) return static_cast<ErrorCode>(i);
    }
    return std::nullopt;
}

CellValue CellValue::number(double v) {
    CellValue c;
    c.m_kind = Kind::Number;
    c.m_number = v;
    return c;
}
CellValue CellValue::text(std::string v) {
    CellValue c;
    c.m_kind = Kind::Text;
    c.m_text = std::move(v);
    return c;
}
CellValue CellValue::boolean(bool v) {
    CellValue c;
    c.m_kind = Kind::Boolean;
    c.m_number = v ? 1 : 0;
    return c;
}
CellValue CellValue::date(double serial, bool date1904) {
    CellValue c;
    c.m_kind = Kind::Date;
    c.m_number = serial;
    c.m_date1904 = date1904;
    return c;
}
CellValue CellValue::error(ErrorCode code) {
    CellValue c;
    c.m_kind = Kind::Error;
    c.m_error = code;
    return c;
}

bool CellValue::operator==(const CellValue& o) const {
    if (m_kind != o.m_kind) return false;
    switch (m_kind) {
    case Kind::Empty: return true;
    case Kind::Date: return m_number == o.m_number && m_date1904 == o.m_date1904;
    case Kind::Number:
    case Kind::Boolean: return m_number == o.m_number;
    case Kind::Text: return m_text == o.m_text;
    case Kind::Error: return m_error == o.m_error;
    }
    return false;
}

std::string CellValue::toDisplayText() const {
    switch (m_kind) {
    case Kind::Empty: return {};
    case Kind::Number: return generalNumberText(m_number);
    case Kind::Text: return m_text;
    case Kind::Boolean: return m_number != 0 ? "TRUE" : "FALSE";
    case Kind::Date: return serialToDateText(m_number, m_date1904);
    case Kind::Error: return std::string(errorText(m_error));
    }
    return {};
}

std::string CellValue::toGridText() const {
    return m_kind == Kind::Number ? generalDisplayText(m_number) : toDisplayText();
}

namespace {
// The texts below are what printf's %E, %f and %g give; std::to_chars is specified to give the same
// digits and is several times faster, which matters when a column of a million numbers is measured
// for its width.

// The end of a number's digits without the zeros that end its fraction (and the point, if nothing
// is left after it).
char* withoutTrailingZeros(char* begin, char* end) {
    if (std::find(begin, end, '.') == end) return end;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    return end;
}

// Scientific form with `precision` decimals, the mantissa's trailing zeros trimmed and the exponent
// written with at least two digits: 1.23E+20, 5E-05.
std::string scientificText(double v, int precision) {
    char buf[64];
    char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision).ptr;
    char* e = std::find(buf, end, 'e');
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return std::string(buf, withoutTrailingZeros(buf, e)) + tail;
}

// Fixed form with `decimals` decimals, the fraction's trailing zeros trimmed.
std::string fixedText(double v, int decimals) {
    char buf[400]; // the largest double in full, with its fraction
    char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr;
    return std::string(buf, withoutTrailingZeros(buf, end));
}
} // namespace

std::string generalDisplayText(double v) {
    if (v == 0 || !std::isfinite(v)) return generalNumberText(v);
    double a = std::fabs(v);
    if (a >= 99999999999.5 || a < 1e-9) return scientificText(v, 5);
    int intDigits = a < 1 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
    std::string s = fixedText(v, std::max(0, 10 - intDigits));
    if (s == "-0") s = "0";
    return s;
}

std::string shortestNumberText(double v) {
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ptr);
}

std::string generalNumberText(double v) {
    if (v == 0) return "0";
    if (!std::isfinite(v)) return "#NUM!";
    double a = std::fabs(v);
    if (a >= 1e15 || a < 1e-9) return scientificText(v, 14);
    char buf[64];
    char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr;
    char* e = std::find(buf, end, 'e');
    if (e != end) {
        // Below 1e-4 (to 1e-9) the digits are written out in full: "0.0000123456789012345", the
        // 15 significant digits to_chars rounded to, not 15 decimals (which would keep only a few).
        int exponent = 0;
        std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
        std::string out = v < 0 ? "-0." : "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        for (char* p = buf; p != withoutTrailingZeros(buf, e); ++p)
            if (*p >= '0' && *p <= '9') out += *p;
        return out;
    }
    return std::string(buf, withoutTrailingZeros(buf, end));
}

std::string serialToDateText(double serial, bool date1904) {
    if (date1904) serial += kDate1904Offset;
    // Day 60 is the spreadsheet's phantom 1900-02-29; days after it are shifted by one.
    long day = static_cast<long>(std::floor(serial));
    double frac = serial - static_cast<double>(day);
    int y, m, d;
    if (day == 60) {
        y = 1900, m = 2, d = 29;
    } else {
        long n = day < 60 ? day : day - 1;
        // Days since 1899-12-31 -> civil date (algorithm on days from 1970-01-01).
        long z = n - 25568 + 719468;
        long era = (z >= 0 ? z : z - 146096) / 146097;
        unsigned doe = static_cast<unsigned>(z - era * 146097);
        unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        long yy = static_cast<long>(yoe) + era * 400;
        unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        unsigned mp = (5 * doy + 2) / 153;
        d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
        m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
        y = static_cast<int>(yy + (m <= 2));
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    std::string s(buf);
    long secs = std::lround(frac * 86400.0);
    if (secs > 0 && secs < 86400) {
        std::snprintf(buf, sizeof buf, " %02ld:%02ld:%02ld", secs / 3600, secs / 60 % 60, secs % 60);
        s += buf;
    }
    return s;
}

} // namespace vello
