// The display formats of SPSS, Stata and SAS as number formats of the workbook.
#include "spreadsheet/files/StatisticsFormats.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <initializer_list>

namespace vello::files {

namespace {

// Serial numbers of the workbook count days from 1899-12-30 (for every date from 1900-03-01 on).
// SPSS counts seconds from 1582-10-14, Stata and SAS days (or milliseconds, or seconds) from 1960-01-01.
constexpr double kSecondsPerDay = 86400;
constexpr double kSerialOf1960 = 21916;
constexpr double kSerialOf1582 = -115859; // 1582-10-14, the first day of the Gregorian calendar

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The letters a format's name starts with ("DATETIME" of "DATETIME20.2").
std::string nameOf(const std::string& format) {
    std::size_t end = 0;
    while (end < format.size() && (std::isalpha(static_cast<unsigned char>(format[end])) || format[end] == '_')) ++end;
    return format.substr(0, end);
}

// The width and decimals of "F8.2", "COMMA10.2", "DATE9.": nothing when not written.
struct WidthDecimals {
    int width = -1, decimals = -1;
};
WidthDecimals widthDecimals(const std::string& format, std::size_t from) {
    WidthDecimals w;
    std::size_t i = from;
    if (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
        w.width = std::atoi(format.c_str() + i);
    while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i;
    if (i < format.size() && format[i] == '.' && i + 1 < format.size() &&
        std::isdigit(static_cast<unsigned char>(format[i + 1])))
        w.decimals = std::atoi(format.c_str() + i + 1);
    return w;
}

std::string fixed(int decimals, bool grouped) {
    std::string f = grouped ? "#,##0" : "0";
    if (decimals > 0) f += "." + std::string(static_cast<std::size_t>(std::min(decimals, 15)), '0');
    return f;
}

bool oneOf(const std::string& name, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

StatisticsFormat date(const char* numberFormat, double scale, double offset) {
    return {StatisticsFormat::Kind::Date, numberFormat, scale, offset};
}
StatisticsFormat dateTime(const char* numberFormat, double scale, double offset) {
    return {StatisticsFormat::Kind::DateTime, numberFormat, scale, offset};
}
StatisticsFormat time(const char* numberFormat, double scale) {
    return {StatisticsFormat::Kind::Time, numberFormat, scale, 0};
}
StatisticsFormat number(std::string numberFormat) {
    return {StatisticsFormat::Kind::Number, std::move(numberFormat), 1, 0};
}

StatisticsFormat spss(const std::string& format, int fileDecimals) {
    const std::string f = upper(format);
    const std::string name = nameOf(f);
    const double s = 1 / kSecondsPerDay;
    if (name == "DATE") return date("dd-mmm-yyyy", s, kSerialOf1582);
    if (name == "ADATE") return date("mm/dd/yyyy", s, kSerialOf1582);
    if (name == "EDATE") return date("dd.mm.yyyy", s, kSerialOf1582);
    if (name == "SDATE") return date("yyyy/mm/dd", s, kSerialOf1582);
    if (name == "JDATE") return date("yyyy-mm-dd", s, kSerialOf1582);
    if (name == "MOYR") return date("mmm yyyy", s, kSerialOf1582);
    if (name == "QYR" || name == "WKYR") return date("yyyy-mm-dd", s, kSerialOf1582);
    if (name == "DATETIME") return dateTime("dd-mmm-yyyy hh:mm:ss", s, kSerialOf1582);
    if (name == "YMDHMS") return dateTime("yyyy-mm-dd hh:mm:ss", s, kSerialOf1582);
    if (name == "TIME" || name == "DTIME" || name == "MTIME")
        return time(widthDecimals(f, name.size()).width == 5 ? "[h]:mm" : "[h]:mm:ss", s);
    WidthDecimals w = widthDecimals(f, name.size());
    const int decimals = w.decimals >= 0 ? w.decimals : fileDecimals;
    if (name == "F") return number(decimals > 0 ? fixed(decimals, false) : "");
    if (name == "COMMA" || name == "DOT") return number(fixed(std::max(decimals, 0), true));
    if (name == "DOLLAR") return number("$" + fixed(std::max(decimals, 0), true));
    if (name == "PCT") return number(fixed(std::max(decimals, 0), false) + "\"%\"");
    if (name == "E") return number(fixed(std::max(decimals, 1), false) + "E+00");
    if (name == "N" && w.width > 0 && w.width <= 40) return number(std::string(static_cast<std::size_t>(w.width), '0'));
    return {};
}

StatisticsFormat stata(const std::string& format) {
    // %td, %tdDD/NN/CCYY, %d (before Stata 10), %tc, %tC.
    if (startsWith(format, "%td") || startsWith(format, "%d")) return date("ddmmmyyyy", 1, kSerialOf1960);
    if (startsWith(format, "%tc") || startsWith(format, "%tC"))
        return dateTime("ddmmmyyyy hh:mm:ss", 1 / (kSecondsPerDay * 1000), kSerialOf1960);
    if (format.size() < 2 || format[0] != '%') return {};
    // %9.2f, %9.2fc, %10.0gc, %9.3e, %-9.2f, %09.2f
    std::size_t i = 1;
    while (i < format.size() && (format[i] == '-' || format[i] == '~')) ++i;
    bool zeros = i < format.size() && format[i] == '0';
    WidthDecimals w = widthDecimals(format, i);
    while (i < format.size() && (std::isdigit(static_cast<unsigned char>(format[i])) || format[i] == '.')) ++i;
    if (i >= format.size()) return {};
    const char kind = format[i];
    const bool grouped = i + 1 < format.size() && format[i + 1] == 'c';
    if (kind == 'f' && w.decimals >= 0) {
        if (zeros && w.width > 0 && w.decimals == 0 && w.width <= 40)
            return number(std::string(static_cast<std::size_t>(w.width), '0'));
        if (w.decimals > 0 || grouped) return number(fixed(w.decimals, grouped));
    }
    if (kind == 'e' && w.decimals >= 0) return number(fixed(std::max(w.decimals, 1), false) + "E+00");
    if (kind == 'g' && grouped) return number("#,##0.##########");
    return {};
}

StatisticsFormat sas(const std::string& format, int fileDecimals) {
    const std::string f = upper(format);
    const std::string name = nameOf(f);
    const double day = 1, second = 1 / kSecondsPerDay;
    if (oneOf(name, {"DATETIME", "DATEAMPM", "DTDATE", "MDYAMPM"}))
        return dateTime("ddmmmyyyy hh:mm:ss", second, kSerialOf1960);
    if (oneOf(name, {"E8601DT", "B8601DT", "IS8601DT", "E8601DN", "B8601DN", "E8601DZ", "B8601DZ"}))
        return dateTime("yyyy-mm-dd hh:mm:ss", second, kSerialOf1960);
    if (oneOf(name, {"TIME", "TIMEAMPM", "TOD", "E8601TM", "B8601TM", "IS8601TM", "E8601TZ", "B8601TZ"}))
        return time("[h]:mm:ss", second);
    if (oneOf(name, {"HHMM", "HOUR"})) return time("[h]:mm", second);
    if (name == "MMSS") return time("[mm]:ss", second);
    if (name == "DATE") return date("ddmmmyyyy", day, kSerialOf1960);
    if (name == "DDMMYY" || name == "DDMMYYB" || name == "DDMMYYC" || name == "DDMMYYD" || name == "DDMMYYN" ||
        name == "DDMMYYP" || name == "DDMMYYS")
        return date("dd/mm/yyyy", day, kSerialOf1960);
    if (startsWith(name, "MMDDYY")) return date("mm/dd/yyyy", day, kSerialOf1960);
    if (startsWith(name, "YYMMDD") || oneOf(name, {"E8601DA", "B8601DA", "IS8601DA"}))
        return date("yyyy-mm-dd", day, kSerialOf1960);
    if (name == "MONYY") return date("mmmyyyy", day, kSerialOf1960);
    if (name == "WORDDATE" || name == "WORDDATX") return date("mmmm d, yyyy", day, kSerialOf1960);
    if (name == "WEEKDATE" || name == "WEEKDATX") return date("dddd, mmmm d, yyyy", day, kSerialOf1960);
    if (name == "YEAR") return date("yyyy", day, kSerialOf1960);
    if (oneOf(name,
              {"DAY", "DOWNAME", "JULDAY", "JULIAN", "MONNAME", "MONTH", "QTR",  "QTRR",  "WEEKDAY", "WEEKV", "NENGO",
               "YYQ", "YYQC",    "YYQD",   "YYQN",   "YYQP",    "YYQS",  "YYQR", "YYMON", "MMYY",    "YYMM"}) ||
        startsWith(name, "MMYY") || startsWith(name, "YYMM") || startsWith(name, "YYQ"))
        return date("yyyy-mm-dd", day, kSerialOf1960);
    WidthDecimals w = widthDecimals(f, name.size());
    const int decimals = w.decimals >= 0 ? w.decimals : fileDecimals;
    if (name.empty() || name == "F" || name == "BEST")
        return number(decimals > 0 && name != "BEST" ? fixed(decimals, false) : "");
    if (name == "COMMA" || name == "COMMAX" || name == "NLNUM") return number(fixed(std::max(decimals, 0), true));
    if (name == "DOLLAR" || name == "NLMNY") return number("$" + fixed(std::max(decimals, 0), true));
    if (name == "PERCENT" || name == "NLPCT") return number(fixed(std::max(decimals, 0), false) + "%");
    if (name == "E") return number(fixed(std::max(w.width - 7, 1), false) + "E+00");
    if (name == "Z" && w.width > 0 && w.width <= 40) {
        std::string zeros(static_cast<std::size_t>(w.width), '0');
        if (decimals > 0 && decimals < w.width)
            zeros = std::string(static_cast<std::size_t>(w.width - decimals - 1), '0') + "." +
                    std::string(static_cast<std::size_t>(decimals), '0');
        return number(zeros);
    }
    return {};
}

} // namespace

StatisticsFormat statisticsFormat(StatisticsProgram program, const std::string& format, int decimals) {
    switch (program) {
    case StatisticsProgram::Spss: return spss(format, decimals);
    case StatisticsProgram::Stata: return stata(format);
    case StatisticsProgram::Sas: return sas(format, decimals);
    }
    return {};
}

} // namespace vello::files
