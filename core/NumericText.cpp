// Numeric-text rules shared by the variable tests and the analysis dialogs.
#include "core/NumericText.h"

#include <cctype>
#include <charconv>
#include <string>

namespace vello {

// Decides whether a cell value counts as a number and which number it is. The value's kind settles
// the answer, except for text, which is trimmed of blanks and copied without its thousands
// separators into a plain string that std::from_chars converts. Each character must be accounted
// for, so "12 kg" gives nothing. The yes-or-no test runs the same conversion, so the two cannot
// disagree.
std::optional<double> parseNumericText(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b == e) return std::nullopt;
    std::string clean;
    clean.reserve(e - b);
    size_t i = b;
    if (text[i] == '+' || text[i] == '-') clean += text[i++];
    // These flags settle where a comma may stand: after a digit, before the point and with a digit
    // next, so "1,234.5" becomes 1234.5. Group sizes go unchecked: "1,2" reads as 12.
    bool digits = false, point = false;
    for (; i < e; ++i) {
        char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            clean += c;
            digits = true;
        } else if (c == ',' && !point && digits) {
            // A thousands separator between digits of the integer part.
            if (i + 1 >= e || !std::isdigit(static_cast<unsigned char>(text[i + 1]))) return std::nullopt;
        } else if (c == '.' && !point) {
            clean += c;
            point = true;
        } else {
            break;
        }
    }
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
    // std::from_chars takes a leading minus but not a plus.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, clean.data() + clean.size(), v);
    if (ptr != clean.data() + clean.size()) return std::nullopt;
    // "1e999" is well formed but too large for a double.
    if (ec == std::errc::result_out_of_range) return std::nullopt;
    return v;
}

std::optional<double> numericValue(const CellValue& value) {
    switch (value.kind()) {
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
