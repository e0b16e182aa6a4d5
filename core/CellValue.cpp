// Cell values, error texts and the number texts the spreadsheet shows.
#include "core/CellValue.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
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
CellValue CellValue::date(double serial) {
    CellValue c;
    c.m_kind = Kind::Date;
    c.m_number = serial;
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
    case Kind::Number:
    case Kind::Date:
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
    case Kind::Date: return serialToDateText(m_number);
    case Kind::Error: return std::string(errorText(m_error));
    }
    return {};
}

std::string CellValue::toGridText() const {
    return m_kind == Kind::Number ? generalDisplayText(m_number) : toDisplayText();
}

std::string generalDisplayText(double v) {
    if (v == 0 || !std::isfinite(v)) return generalNumberText(v);
    double a = std::fabs(v);
    char buf[64];
    if (a >= 99999999999.5 || a < 1e-9) {
        std::snprintf(buf, sizeof buf, "%.5E", v);
        std::string s(buf);
        auto epos = s.find('E');
        std::string mant = s.substr(0, epos);
        while (mant.back() == '0') mant.pop_back();
        if (mant.back() == '.') mant.pop_back();
        int e = std::atoi(s.c_str() + epos + 1);
        std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
        return mant + buf;
    }
    int intDigits = a < 1 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
    int decimals = std::max(0, 10 - intDigits);
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s(buf);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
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
    char buf[64];
    double a = std::fabs(v);
    if (a >= 1e15 || a < 1e-9) {
        std::snprintf(buf, sizeof buf, "%.14E", v);
        // Trim trailing zeros of the mantissa: 1.23000000000000E+20 -> 1.23E+20.
        std::string s(buf);
        auto epos = s.find('E');
        std::string mant = s.substr(0, epos), exp = s.substr(epos);
        while (!mant.empty() && mant.back() == '0') mant.pop_back();
        if (!mant.empty() && mant.back() == '.') mant.pop_back();
        // Exponent as E+20 / E-05.
        int e = std::atoi(exp.c_str() + 1);
        std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
        return mant + buf;
    }
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s(buf);
    if (s.find('e') != std::string::npos) {
        std::snprintf(buf, sizeof buf, "%.*f", 15, v);
        s = buf;
    }
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

std::string serialToDateText(double serial) {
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
