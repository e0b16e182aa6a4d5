// Reading ods data styles into number format codes.
#include "spreadsheet/files/OdsNumberStyles.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace vello::files {

namespace {

int intAttribute(const XmlAttributes& a, std::string_view name, int fallback) {
    auto text = a.value(name);
    int v = fallback;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() ? std::clamp(v, 0, 30) : fallback;
}

bool isLong(const XmlAttributes& a) { return a.value("style") == "long"; }

// Characters a format code shows as themselves. A literal with any other character goes in quotes, so
// that a letter such as the "k" after a thousands factor is not read as a code; a quote is escaped.
bool plainLiteral(char c) { return std::string_view("$-+/():!^&'~{}<>= ").find(c) != std::string_view::npos; }

std::string literal(std::string_view text, bool percentStyle) {
    if (std::all_of(text.begin(), text.end(), [&](char c) { return plainLiteral(c) || (percentStyle && c == '%'); }))
        return std::string(text);
    std::string out;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            if (quoted) out += '"', quoted = false;
            out += "\\\"";
            continue;
        }
        if (!quoted) out += '"', quoted = true;
        out += c;
    }
    if (quoted) out += '"';
    return out;
}

// The colour names a format code knows, for the colours the file writes as #rrggbb.
std::string colorTag(std::string_view rgb) {
    std::string lower(rgb);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::pair<std::string_view, std::string_view> kNames[] = {
        {"#000000", "[Black]"}, {"#0000ff", "[Blue]"},    {"#00ffff", "[Cyan]"},  {"#00ff00", "[Green]"},
        {"#ff00ff", "[Magenta]"}, {"#ff0000", "[Red]"}, {"#ffffff", "[White]"}, {"#ffff00", "[Yellow]"}};
    for (const auto& [hex, tag] : kNames)
        if (lower == hex) return std::string(tag);
    return {};
}

// The digits of a number element: "#,##0.00", "0.0##", "#,##0," for thousands.
std::string numberCode(const XmlAttributes& a) {
    int minInteger = intAttribute(a, "min-integer-digits", 1);
    std::string integer;
    if (a.value("grouping") == "true") {
        integer = std::string(static_cast<size_t>(std::max(0, 4 - minInteger)), '#') +
                  std::string(static_cast<size_t>(minInteger), '0');
        integer.insert(integer.size() - 3, 1, ',');
    } else {
        integer = minInteger == 0 ? "#" : std::string(static_cast<size_t>(minInteger), '0');
    }
    int decimals = intAttribute(a, "decimal-places", 0);
    int minDecimals = std::min(decimals, intAttribute(a, "min-decimal-places", decimals));
    std::string code = integer;
    if (decimals > 0)
        code += "." + std::string(static_cast<size_t>(minDecimals), '0') +
                std::string(static_cast<size_t>(decimals - minDecimals), '#');
    auto factor = a.value("display-factor");
    if (factor == "1000") code += ",";
    else if (factor == "1000000") code += ",,";
    return code;
}

std::string scientificCode(const XmlAttributes& a) {
    std::string mantissa = numberCode(a);
    int exponent = std::max(1, intAttribute(a, "min-exponent-digits", 2));
    return mantissa + (a.value("forced-exponent-sign") == "false" ? "E-" : "E+") +
           std::string(static_cast<size_t>(exponent), '0');
}

std::string fractionCode(const XmlAttributes& a) {
    std::string code;
    if (a.has("min-integer-digits")) {
        int whole = intAttribute(a, "min-integer-digits", 0);
        code = (whole == 0 ? std::string("#") : std::string(static_cast<size_t>(whole), '0')) + " ";
    }
    code += std::string(static_cast<size_t>(std::max(1, intAttribute(a, "min-numerator-digits", 1))), '?') + "/";
    if (auto fixed = a.value("denominator-value"); !fixed.empty()) return code + std::string(fixed);
    int digits = std::max(1, intAttribute(a, "min-denominator-digits", 1));
    digits = std::max(digits, static_cast<int>(a.value("max-denominator-value").size()));
    return code + std::string(static_cast<size_t>(std::min(digits, 7)), '?');
}

bool isDataStyle(std::string_view name) {
    return name == "number-style" || name == "percentage-style" || name == "currency-style" ||
           name == "date-style" || name == "time-style" || name == "text-style" || name == "boolean-style";
}

} // namespace

void OdsNumberStyles::startElement(std::string_view name, const XmlAttributes& a) {
    if (isDataStyle(name)) {
        m_name = a.value("name");
        m_kind = name;
        m_style = {};
        m_style.isText = name == "text-style";
        m_elapsedHours = a.value("truncate-on-overflow") == "false";
        return;
    }
    if (m_name.empty()) return;
    std::string& code = m_style.code;
    if (name == "number") code += numberCode(a);
    else if (name == "scientific-number") code += scientificCode(a);
    else if (name == "fraction") code += fractionCode(a);
    else if (name == "text" || name == "currency-symbol") m_inLiteral = true, m_literal.clear();
    else if (name == "text-content") code += "@";
    else if (name == "text-properties") code = colorTag(a.value("color")) + code;
    else if (name == "map") m_style.maps.emplace_back(a.value("condition"), a.value("apply-style-name"));
    else if (name == "year") code += isLong(a) ? "yyyy" : "yy";
    else if (name == "month") code += a.value("textual") == "true" ? (isLong(a) ? "mmmm" : "mmm") : (isLong(a) ? "mm" : "m");
    else if (name == "day") code += isLong(a) ? "dd" : "d";
    else if (name == "day-of-week") code += isLong(a) ? "dddd" : "ddd";
    else if (name == "hours") code += m_elapsedHours ? (isLong(a) ? "[hh]" : "[h]") : (isLong(a) ? "hh" : "h");
    else if (name == "minutes") code += isLong(a) ? "mm" : "m";
    else if (name == "am-pm") code += "AM/PM";
    else if (name == "seconds") {
        code += isLong(a) ? "ss" : "s";
        if (int decimals = intAttribute(a, "decimal-places", 0)) code += "." + std::string(static_cast<size_t>(decimals), '0');
    }
}

void OdsNumberStyles::characters(std::string_view text) {
    if (m_inLiteral && m_literal.size() < 256) m_literal += text;
}

void OdsNumberStyles::endElement(std::string_view name) {
    if (m_name.empty()) return;
    if (m_inLiteral && (name == "text" || name == "currency-symbol")) {
        m_inLiteral = false;
        m_style.code += literal(m_literal, m_kind == "percentage-style");
    } else if (isDataStyle(name)) {
        if (m_kind == "boolean-style") m_style.code.clear(); // TRUE and FALSE show as they are
        m_styles[m_name] = std::move(m_style);
        m_name.clear();
    }
}

std::string OdsNumberStyles::code(std::string_view styleName) const {
    auto it = m_styles.find(styleName);
    if (it == m_styles.end()) return {};
    const Style& self = it->second;
    if (self.maps.empty()) return self.code;
    // A style with conditions is the section for the values none of its conditions takes; the
    // conditions LibreOffice writes for the sections of a format code are these four.
    std::optional<std::string> positive, negative, zero;
    for (const auto& [condition, target] : self.maps) {
        std::string c;
        for (char ch : condition)
            if (ch != ' ') c += ch;
        auto applied = m_styles.find(target);
        std::string section = applied == m_styles.end() ? std::string("General") : applied->second.code;
        if (c == "value()>=0" || c == "value()>0") positive = section;
        else if (c == "value()<0") negative = section;
        else if (c == "value()=0") zero = section;
        else return self.code;
    }
    std::optional<std::string> text;
    if (self.isText) text = self.code;
    else if (!negative) negative = self.code;
    else if (!zero) zero = self.code;
    std::string code = positive.value_or("General") + ";" + negative.value_or("General");
    if (zero || text) code += ";" + zero.value_or("General");
    if (text) code += ";" + *text;
    return code;
}

} // namespace vello::files
