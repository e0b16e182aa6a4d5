// Numeric-text rules shared by the variable tests and the analysis dialogs.
#include "core/NumericText.h"

#include <cctype>
#include <charconv>
#include <clocale>
#include <string>

namespace vello {

// Reads the C library's current LC_NUMERIC setting at each call. A decimal separator longer than
// one byte leaves the default '.' in place. The group separator must differ from the decimal one,
// because the parser tests for the group first and would take a decimal separator for it.
NumberSeparators localeNumberSeparators() {
    NumberSeparators s;
    const std::lconv* conventions = std::localeconv();
    if (conventions && conventions->decimal_point && conventions->decimal_point[0] &&
        !conventions->decimal_point[1])
        s.decimal = conventions->decimal_point[0];
    const char* group = conventions ? conventions->thousands_sep : nullptr;
    // A group separator of one byte only (a no-break space in UTF-8 is two): else the usual one.
    if (group && group[0] && !group[1] && group[0] != s.decimal) s.group = group[0];
    else s.group = s.decimal == ',' ? '.' : ',';
    return s;
}

std::optional<double> parseNumericText(std::string_view text) { return parseNumericText(text, localeNumberSeparators()); }

// Copies the accepted characters into a plain form without group separators and with '.' as the
// decimal separator, then converts that. With '.' grouping and ',' as decimal, "1.234,5" becomes
// "1234.5", while "1.5" gives nothing because three digits must follow the '.'.
std::optional<double> parseNumericText(std::string_view text, NumberSeparators separators) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b == e) return std::nullopt;
    std::string clean;
    clean.reserve(e - b);
    size_t i = b;
    if (text[i] == '+' || text[i] == '-') clean += text[i++];
    bool digits = false, point = false, grouped = false;
    size_t run = 0; // digits since the last group separator (or the start)
    // The bound check lets the group test look up to four characters ahead without reading past
    // the trimmed text.
    auto isDigit = [&](size_t at) { return at < e && std::isdigit(static_cast<unsigned char>(text[at])); };
    for (; i < e; ++i) {
        char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            clean += c;
            digits = true;
            ++run;
        } else if (c == separators.group && !point && digits) {
            // A group separator between digits of the integer part, three digits to each group.
            if ((grouped && run != 3) || run > 3 || !isDigit(i + 1) || !isDigit(i + 2) || !isDigit(i + 3) || isDigit(i + 4))
                return std::nullopt;
            // At the comma in "1,234" run is 1 and exactly three digits follow, so it passes;
            // "1234,567" fails with run 4, and "1,2345" on its fourth digit.
            grouped = true;
            run = 0;
        } else if (c == separators.decimal && !point) {
            if (grouped && run != 3) return std::nullopt;
            clean += '.';
            point = true;
        } else {
            // Leaves i on the first unread character, which must begin an exponent or the text is
            // refused below.
            break;
        }
    }
    if (grouped && !point && run != 3) return std::nullopt;
    // Refuses a lone sign or separator, yet ".5" and "5." pass.
    if (!digits) return std::nullopt;
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        clean += 'e';
        ++i;
        if (i < e && (text[i] == '+' || text[i] == '-')) clean += text[i++];
        bool expDigits = false;
        while (i < e && std::isdigit(static_cast<unsigned char>(text[i]))) {
            clean += text[i++];
            expDigits = true;
        }
        if (!expDigits) return std::nullopt;
    }
    if (i != e) return std::nullopt;
    double v = 0;
    const char* first = clean.data();
    // std::from_chars accepts a leading minus but no leading plus.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, clean.data() + clean.size(), v);
    if (ptr != clean.data() + clean.size()) return std::nullopt;
    // A well-formed number too large for a double, such as "1e999", gives nothing rather than
    // infinity.
    if (ec == std::errc::result_out_of_range) return std::nullopt;
    return v;
}

std::optional<double> numericValue(const CellValue& value) {
    switch (value.kind()) {
    // Only a truly empty cell counts as 0; a text value that is empty or blank goes through the
    // parser and gives nothing.
    case CellValue::Kind::Empty: return 0.0;
    case CellValue::Kind::Number: return value.asNumber();
    case CellValue::Kind::Boolean: return value.asBoolean() ? -1.0 : 0.0;
    case CellValue::Kind::Text: return parseNumericText(value.asText());
    case CellValue::Kind::Date:
    case CellValue::Kind::Error: return std::nullopt;
    }
    return std::nullopt;
}

bool isNumericValue(const CellValue& value) { return numericValue(value).has_value(); }

} // namespace vello
