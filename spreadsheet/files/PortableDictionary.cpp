// Reading the dictionary of a portable file: 80-character lines, each record a tag character followed
// by numbers in base 30 ending in "/" and texts given as a length and that many characters.
#include "spreadsheet/files/PortableDictionary.h"

#include <cstddef>
#include <optional>

namespace vello::files {

namespace {

constexpr std::size_t kLineLength = 80;
constexpr std::size_t kHeaderLength = 200 + 256 + 8; // vanity text, character table, "SPSSPORT"

// The file's characters with the line ends taken out, each short line filled with blanks to 80.
std::string logicalText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t column = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            if (column < kLineLength) text.append(kLineLength - column, ' ');
            column = 0;
            continue;
        }
        text += c;
        ++column;
    }
    return text;
}

// Whether the table places the digits and letters where ASCII has them, as the writers in use do.
bool plainTable(std::string_view text) {
    if (text.size() < kHeaderLength) return false;
    const std::string_view table = text.substr(200, 256);
    for (int i = 0; i < 10; ++i)
        if (table[static_cast<std::size_t>(64 + i)] != '0' + i) return false;
    for (int i = 0; i < 26; ++i)
        if (table[static_cast<std::size_t>(74 + i)] != 'A' + i || table[static_cast<std::size_t>(100 + i)] != 'a' + i)
            return false;
    return text.substr(456, 8) == "SPSSPORT";
}

class Records {
public:
    explicit Records(std::string_view text) : m_text(text), m_at(kHeaderLength) {}

    bool ok() const { return m_ok; }
    std::optional<char> tag() {
        if (m_at >= m_text.size()) return std::nullopt;
        return m_text[m_at++];
    }
    // A number: base-30 digits with an optional sign, point and exponent, ending in "/"; "*." is missing.
    double number() {
        if (m_text.compare(m_at, 2, "*.") == 0) {
            m_at += 2;
            return 0;
        }
        double value = 0, scale = 0;
        bool negative = false;
        int exponent = 0, exponentSign = 0;
        for (int length = 0; m_at < m_text.size() && length < 64; ++length) {
            const char c = m_text[m_at++];
            if (c == '/') {
                double result = value;
                if (scale) result /= scale;
                for (int e = 0; e < exponent; ++e) result = exponentSign < 0 ? result / 30 : result * 30;
                return negative ? -result : result;
            }
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'T' ? c - 'A' + 10 : -1;
            if (exponentSign) {
                if (digit < 0) break;
                exponent = exponent * 30 + digit;
                if (exponent > 400) break;
            } else if (c == '-' && value == 0 && !scale) {
                negative = true;
            } else if (c == '.') {
                scale = 1;
            } else if (c == '+' || c == '-') {
                exponentSign = c == '+' ? 1 : -1;
            } else if (digit >= 0) {
                value = value * 30 + digit;
                if (scale) scale *= 30;
            } else if (c != ' ') {
                break;
            }
        }
        m_ok = false;
        return 0;
    }
    std::string text() {
        const double length = number();
        if (!m_ok || length < 0 || length > 32767 || m_at + static_cast<std::size_t>(length) > m_text.size()) {
            m_ok = false;
            return {};
        }
        std::string s(m_text.substr(m_at, static_cast<std::size_t>(length)));
        m_at += static_cast<std::size_t>(length);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

private:
    std::string_view m_text;
    std::size_t m_at;
    bool m_ok = true;
};

} // namespace

std::vector<TextMissingValues> portableTextMissingValues(std::string_view bytes) {
    std::vector<TextMissingValues> variables;
    const std::string text = logicalText(bytes.substr(0, std::min<std::size_t>(bytes.size(), 64u << 20)));
    if (!plainTable(text)) return variables;
    Records r(text);
    // The version letter, then the date and time of writing.
    if (!r.tag()) return variables;
    r.text();
    r.text();
    std::vector<bool> isText;
    while (r.ok()) {
        const auto tag = r.tag();
        if (!tag || *tag == 'F') break;
        const bool current = !isText.empty() && isText.back();
        switch (*tag) {
        case '1':
        case '2':
        case '3':
        case '6':
        case 'C': r.text(); break;
        case '4':
        case '5': r.number(); break;
        case '7': {
            const double width = r.number();
            r.text();
            for (int i = 0; i < 6; ++i) r.number();
            isText.push_back(width > 0);
            variables.emplace_back();
            break;
        }
        case '8':
            if (current) {
                std::string v = r.text();
                variables.back().emplace_back(v, v);
            } else {
                r.number();
            }
            break;
        case '9':
        case 'A':
            if (current) r.text();
            else r.number();
            break;
        case 'B':
            if (current) {
                std::string lo = r.text(), hi = r.text();
                variables.back().emplace_back(lo, hi);
            } else {
                r.number();
                r.number();
            }
            break;
        case 'D': return variables; // value labels follow the last variable: nothing more to learn
        case 'E': {
            const double lines = r.number();
            for (int i = 0; r.ok() && i < lines && i < 100000; ++i) r.text();
            break;
        }
        default: return variables;
        }
    }
    return variables;
}

} // namespace vello::files
