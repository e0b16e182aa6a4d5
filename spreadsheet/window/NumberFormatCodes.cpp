// Number format codes by category, and adding or removing decimals.
#include "spreadsheet/window/NumberFormatCodes.h"

#include <algorithm>
#include <regex>

namespace vello::window {

namespace {

std::string zeros(int n) { return n > 0 ? "." + std::string(static_cast<std::size_t>(n), '0') : std::string(); }

bool equalsNoCase(const std::string& a, const char* b) {
    const std::string lower = [&] {
        std::string s = a;
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    }();
    return lower == b;
}

// Decimals of one section: the zeros after the decimal point of its first number; a section without
// digits (text, a date) stays.
std::string changeSection(const std::string& section, int delta) {
    // Quoted text and escaped characters are kept apart from the digits.
    std::size_t first = std::string::npos, last = std::string::npos;
    bool quoted = false;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '[') { // a colour or condition
            const std::size_t close = section.find(']', i);
            if (close == std::string::npos) break;
            i = close;
            continue;
        }
        if (c == 'E' || c == 'e') break; // the exponent's digits are not decimals
        if (c == '0' || c == '#' || c == '?' || c == '.' || c == ',') {
            if (first == std::string::npos) first = i;
            last = i;
        } else if (first != std::string::npos && c != ',') {
            break;
        }
    }
    if (first == std::string::npos) return section;
    std::string number = section.substr(first, last - first + 1);
    const std::size_t point = number.find('.');
    if (delta > 0) {
        number += point == std::string::npos ? ".0" : "0";
    } else if (point != std::string::npos) {
        number.pop_back();
        if (number.back() == '.') number.pop_back();
    }
    return section.substr(0, first) + number + section.substr(last + 1);
}

} // namespace

std::string numberFormatCode(const NumberChoice& c) {
    const int d = std::clamp(c.decimals, 0, 30);
    switch (c.category) {
    case NumberCategory::General: return "General";
    case NumberCategory::Number: return (c.thousands ? "#,##0" : "0") + zeros(d);
    case NumberCategory::Percent: return "0" + zeros(d) + "%";
    case NumberCategory::Scientific: return "0" + zeros(d) + "E+00";
    case NumberCategory::Date: return "yyyy-mm-dd";
    case NumberCategory::Time: return "hh:mm:ss";
    case NumberCategory::Text: return "@";
    case NumberCategory::Custom: return c.custom.empty() ? "General" : c.custom;
    }
    return "General";
}

NumberChoice numberChoice(const std::string& code) {
    NumberChoice c;
    c.custom = code;
    if (code.empty() || equalsNoCase(code, "general")) return c;
    static const std::regex number(R"((#,##)?0(\.(0+))?)"), percent(R"(0(\.(0+))?%)"), scientific(R"(0(\.(0+))?E\+00)");
    std::smatch m;
    auto decimals = [&](int group) { return static_cast<int>(m[group].length()); };
    if (std::regex_match(code, m, number)) {
        c.category = NumberCategory::Number;
        c.thousands = m[1].matched;
        c.decimals = decimals(3);
    } else if (std::regex_match(code, m, percent)) {
        c.category = NumberCategory::Percent;
        c.decimals = decimals(2);
    } else if (std::regex_match(code, m, scientific)) {
        c.category = NumberCategory::Scientific;
        c.decimals = decimals(2);
    } else if (code == "yyyy-mm-dd") {
        c.category = NumberCategory::Date;
    } else if (code == "hh:mm:ss") {
        c.category = NumberCategory::Time;
    } else if (code == "@") {
        c.category = NumberCategory::Text;
    } else {
        c.category = NumberCategory::Custom;
    }
    return c;
}

std::string changeDecimals(const std::string& code, int delta, const std::string& shown) {
    if (code.empty() || equalsNoCase(code, "general")) {
        // From what the value shows: 1.5 has one decimal, so one more is "0.00".
        const std::size_t point = shown.find('.');
        const std::size_t exponent = shown.find_first_of("Ee");
        if (exponent != std::string::npos) {
            const int mantissa =
                point == std::string::npos || point > exponent ? 0 : static_cast<int>(exponent - point - 1);
            return "0" + zeros(std::max(0, mantissa + delta)) + "E+00";
        }
        const int decimals = point == std::string::npos ? 0 : static_cast<int>(shown.size() - point - 1);
        return "0" + zeros(std::max(0, decimals + delta));
    }
    std::string result;
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i <= code.size(); ++i) {
        if (i < code.size() && code[i] == '"') quoted = !quoted;
        if (i == code.size() || (code[i] == ';' && !quoted)) {
            result += changeSection(code.substr(start, i - start), delta);
            if (i < code.size()) result += ';';
            start = i + 1;
        }
    }
    return result;
}

} // namespace vello::window
