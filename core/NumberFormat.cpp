// Number format codes (see NumberFormat.h). A code is split into up to four sections (positive;
// negative; zero; text), each read into a list of items (digit placeholders, date and time parts,
// literal text), and the chosen section is laid out over the number's decimal digits.
#include "core/NumberFormat.h"

#include "core/CalendarDate.h"
#include "core/CellValue.h"
#include "core/Formats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vello {

namespace {

enum class Kind {
    Literal,
    Digit,      // 0 # ? (the placeholder is in `symbol`)
    Point,
    Comma,
    Percent,
    Exponent,   // E+ E- e+ e-: `symbol` is the sign character
    Slash,      // between a fraction's numerator and denominator
    Text,       // @
    General,
    Year, Month, Day, Hour, Minute, Second, SubSecond, // `count` letters
    ElapsedHours, ElapsedMinutes, ElapsedSeconds,       // [h] [mm] [ss]
    AmPm,       // `text` holds the code as written: AM/PM, am/pm, A/P, a/p
};

struct Item {
    Kind kind;
    std::string text;   // Literal, AmPm
    char symbol = 0;    // Digit, Exponent
    int count = 1;      // date and time parts, SubSecond digits
};

struct Condition {
    bool present = false;
    std::string op;
    double value = 0;
    bool holds(double v) const {
        if (op == "<") return v < value;
        if (op == "<=") return v <= value;
        if (op == ">") return v > value;
        if (op == ">=") return v >= value;
        if (op == "=") return v == value;
        if (op == "<>") return v != value;
        return false;
    }
};

struct Section {
    std::vector<Item> items;
    Condition condition;
    std::optional<unsigned> color; // 0xRRGGBB of [Red] or [Color10]
    bool isDate = false;
    bool hasText = false;
    bool empty = true;
};

bool isLetter(char c, char lower) { return c == lower || c == lower - 32; }

std::string upperCaseAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

// The colour a bracketed name gives: one of the eight colour names or COLORn of the 56-colour palette,
// in any case; nothing for anything else.
std::optional<unsigned> bracketColor(std::string_view inside) {
    static const std::pair<std::string_view, unsigned> kNames[] = {
        {"BLACK", 0x000000}, {"BLUE", 0x0000FF},    {"CYAN", 0x00FFFF},  {"GREEN", 0x00FF00},
        {"MAGENTA", 0xFF00FF}, {"RED", 0xFF0000}, {"WHITE", 0xFFFFFF}, {"YELLOW", 0xFFFF00}};
    const std::string name = upperCaseAscii(inside);
    for (const auto& [known, rgb] : kNames)
        if (name == known) return rgb;
    if (name.size() < 6 || name.size() > 7 || name.compare(0, 5, "COLOR") != 0) return std::nullopt;
    int index = 0;
    for (size_t k = 5; k < name.size(); ++k) {
        if (name[k] < '0' || name[k] > '9') return std::nullopt;
        index = index * 10 + (name[k] - '0');
    }
    if (index < 1 || index > 56) return std::nullopt;
    return paletteColor(index);
}

// Splits a code at the semicolons that are not quoted, escaped or bracketed.
std::vector<std::string_view> splitSections(std::string_view code) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    bool quoted = false, bracket = false;
    for (size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        if (quoted) {
            if (c == '"') quoted = false;
        } else if (bracket) {
            if (c == ']') bracket = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[') {
            bracket = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == ';') {
            parts.push_back(code.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(code.substr(start));
    return parts;
}

void addLiteral(Section& s, std::string_view text) {
    if (!s.items.empty() && s.items.back().kind == Kind::Literal) s.items.back().text += text;
    else s.items.push_back({Kind::Literal, std::string(text)});
}

// Reads one section; false when it cannot be read.
bool parseSection(std::string_view code, Section& s) {
    s.empty = code.empty();
    size_t i = 0;
    auto run = [&](char lower) {
        size_t n = 0;
        while (i + n < code.size() && isLetter(code[i + n], lower)) ++n;
        return static_cast<int>(n);
    };
    while (i < code.size()) {
        char c = code[i];
        if (c == '"') {
            size_t end = code.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            addLiteral(s, code.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '\\') {
            if (i + 1 >= code.size()) return false;
            // One character, which may take several bytes in UTF-8.
            size_t n = 1;
            while (i + 1 + n < code.size() && (static_cast<unsigned char>(code[i + 1 + n]) & 0xC0) == 0x80) ++n;
            addLiteral(s, code.substr(i + 1, n));
            i += 1 + n;
        } else if (c == '_') {
            // Space as wide as the next character: a plain space in text.
            if (i + 1 >= code.size()) return false;
            addLiteral(s, " ");
            i += 2;
        } else if (c == '*') {
            // Fill to the cell's width: nothing in text.
            i += 2;
        } else if (c == '[') {
            size_t end = code.find(']', i);
            if (end == std::string_view::npos) return false;
            std::string_view inside = code.substr(i + 1, end - i - 1);
            i = end + 1;
            if (inside.empty()) return false;
            char first = inside[0];
            auto all = [&](char lower) {
                return std::all_of(inside.begin(), inside.end(), [&](char x) { return isLetter(x, lower); });
            };
            if (all('h')) {
                s.items.push_back({Kind::ElapsedHours, {}, 0, static_cast<int>(inside.size())});
                s.isDate = true;
            } else if (all('m')) {
                s.items.push_back({Kind::ElapsedMinutes, {}, 0, static_cast<int>(inside.size())});
                s.isDate = true;
            } else if (all('s')) {
                s.items.push_back({Kind::ElapsedSeconds, {}, 0, static_cast<int>(inside.size())});
                s.isDate = true;
            } else if (first == '<' || first == '>' || first == '=') {
                size_t opLength = inside.size() > 1 && (inside[1] == '=' || inside[1] == '>') ? 2 : 1;
                std::string number(inside.substr(opLength));
                char* endp = nullptr;
                double v = std::strtod(number.c_str(), &endp);
                if (number.empty() || *endp != '\0') return false;
                s.condition = {true, std::string(inside.substr(0, opLength)), v};
            } else if (first == '$') {
                // Currency and locale: "[$€-407]" shows "€", "[$-409]" nothing.
                size_t dash = inside.find('-');
                addLiteral(s, inside.substr(1, dash == std::string_view::npos ? std::string_view::npos : dash - 1));
            } else if (auto color = bracketColor(inside)) {
                // Shown by the grid as the text's colour; the text itself has none of it.
                s.color = color;
            }
        } else if (c == '0' || c == '#' || c == '?') {
            s.items.push_back({Kind::Digit, {}, c});
            ++i;
        } else if (c == '.') {
            // After seconds, ".00" are fractions of a second.
            size_t n = 0;
            while (i + 1 + n < code.size() && code[i + 1 + n] == '0') ++n;
            bool afterSeconds = false;
            for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
                if (it->kind == Kind::Literal) continue;
                afterSeconds = it->kind == Kind::Second || it->kind == Kind::ElapsedSeconds;
                break;
            }
            if (afterSeconds && n > 0) {
                s.items.push_back({Kind::SubSecond, {}, 0, static_cast<int>(n)});
                i += 1 + n;
            } else {
                s.items.push_back({Kind::Point});
                ++i;
            }
        } else if (c == ',') {
            s.items.push_back({Kind::Comma});
            ++i;
        } else if (c == '%') {
            s.items.push_back({Kind::Percent});
            ++i;
        } else if (c == '@') {
            s.items.push_back({Kind::Text});
            s.hasText = true;
            ++i;
        } else if ((c == 'E' || c == 'e') && i + 1 < code.size() && (code[i + 1] == '+' || code[i + 1] == '-')) {
            s.items.push_back({Kind::Exponent, {}, code[i + 1]});
            i += 2;
        } else if (c == '/') {
            s.items.push_back({Kind::Slash});
            ++i;
        } else if (isLetter(c, 'g') && code.size() - i >= 7 && upperCaseAscii(code.substr(i, 7)) == "GENERAL") {
            s.items.push_back({Kind::General});
            i += 7;
        } else if (isLetter(c, 'y') || isLetter(c, 'e')) {
            int n = isLetter(c, 'e') ? run('e') : run('y');
            s.items.push_back({Kind::Year, {}, 0, isLetter(c, 'e') ? 4 : n});
            s.isDate = true;
            i += static_cast<size_t>(n);
        } else if (isLetter(c, 'm')) {
            int n = run('m');
            s.items.push_back({Kind::Month, {}, 0, n});
            s.isDate = true;
            i += static_cast<size_t>(n);
        } else if (isLetter(c, 'd')) {
            int n = run('d');
            s.items.push_back({Kind::Day, {}, 0, n});
            s.isDate = true;
            i += static_cast<size_t>(n);
        } else if (isLetter(c, 'h')) {
            int n = run('h');
            s.items.push_back({Kind::Hour, {}, 0, n});
            s.isDate = true;
            i += static_cast<size_t>(n);
        } else if (isLetter(c, 's')) {
            int n = run('s');
            s.items.push_back({Kind::Second, {}, 0, n});
            s.isDate = true;
            i += static_cast<size_t>(n);
        } else if (isLetter(c, 'a') && (upperCaseAscii(code.substr(i, 5)) == "AM/PM" || upperCaseAscii(code.substr(i, 3)) == "A/P")) {
            size_t n = upperCaseAscii(code.substr(i, 5)) == "AM/PM" ? 5 : 3;
            s.items.push_back({Kind::AmPm, std::string(code.substr(i, n))});
            s.isDate = true;
            i += n;
        } else {
            size_t n = 1;
            while (i + n < code.size() && (static_cast<unsigned char>(code[i + n]) & 0xC0) == 0x80) ++n;
            addLiteral(s, code.substr(i, n));
            i += n;
        }
    }
    if (!s.isDate) return true;
    // "m" is minutes right after hours or right before seconds, months otherwise.
    for (size_t k = 0; k < s.items.size(); ++k) {
        if (s.items[k].kind != Kind::Month || s.items[k].count > 2) continue;
        auto neighbour = [&](int step) -> const Item* {
            for (long j = static_cast<long>(k) + step; j >= 0 && j < static_cast<long>(s.items.size()); j += step) {
                const Item& it = s.items[static_cast<size_t>(j)];
                if (it.kind != Kind::Literal) return &it;
            }
            return nullptr;
        };
        const Item* before = neighbour(-1);
        const Item* after = neighbour(1);
        if ((before && (before->kind == Kind::Hour || before->kind == Kind::ElapsedHours)) ||
            (after && (after->kind == Kind::Second || after->kind == Kind::ElapsedSeconds)))
            s.items[k].kind = Kind::Minute;
    }
    return true;
}

// ---- decimal digits ---------------------------------------------------------------------------------

// |v| as decimal digits rounded half away from zero to `decimals` places, on the number's
// 15-significant-digit form (as the spreadsheet shows numbers): integer digits without leading zeros
// ("" for none) and exactly `decimals` fraction digits.
struct Decimal {
    std::string integer;
    std::string fraction;
};

Decimal toDecimal(double v, int decimals) {
    Decimal d;
    v = std::fabs(v);
    if (v == 0 || !std::isfinite(v)) {
        d.fraction.assign(static_cast<size_t>(decimals), '0');
        return d;
    }
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", v);
    std::string digits;
    digits += buffer[0];
    digits.append(buffer + 2, 14);
    int exponent = std::atoi(buffer + 17);
    // digits[0] is worth 10^exponent; keep those worth at least 10^-decimals.
    int keep = exponent + 1 + decimals;
    if (keep < 0) {
        d.fraction.assign(static_cast<size_t>(decimals), '0');
        return d;
    }
    if (keep < static_cast<int>(digits.size())) {
        bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
            if (i >= 0) ++digits[static_cast<size_t>(i)];
            else {
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
    } else {
        digits.append(static_cast<size_t>(keep) - digits.size(), '0');
    }
    // digits now hold every digit from 10^exponent down to 10^-decimals.
    int integerDigits = exponent + 1;
    if (integerDigits > 0) {
        d.integer = digits.substr(0, static_cast<size_t>(integerDigits));
        d.fraction = digits.substr(static_cast<size_t>(integerDigits));
    } else {
        d.fraction = std::string(static_cast<size_t>(-integerDigits), '0') + digits;
    }
    d.fraction.resize(static_cast<size_t>(decimals), '0');
    size_t nonzero = d.integer.find_first_not_of('0');
    d.integer = nonzero == std::string::npos ? std::string() : d.integer.substr(nonzero);
    return d;
}

// ---- number sections --------------------------------------------------------------------------------

struct Layout {
    int integerPlaces = 0, fractionPlaces = 0, exponentPlaces = 0;
    int percents = 0, scaling = 0;
    bool grouping = false, scientific = false, hasPoint = false, fraction = false;
    bool integerHasHash = false;
};

Layout measure(const std::vector<Item>& items) {
    Layout l;
    bool afterPoint = false, afterExponent = false;
    int lastDigit = -1;
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& it = items[k];
        switch (it.kind) {
        case Kind::Digit:
            if (afterExponent) ++l.exponentPlaces;
            else if (afterPoint) ++l.fractionPlaces;
            else {
                ++l.integerPlaces;
                l.integerHasHash |= it.symbol == '#';
            }
            lastDigit = static_cast<int>(k);
            break;
        case Kind::Point:
            if (!afterExponent) afterPoint = l.hasPoint = true;
            break;
        case Kind::Exponent: afterExponent = l.scientific = true; break;
        case Kind::Percent: ++l.percents; break;
        case Kind::Slash: l.fraction = true; break;
        default: break;
        }
    }
    // Commas between integer placeholders group thousands; commas right after the last placeholder
    // divide by a thousand each.
    bool seenDigit = false;
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& it = items[k];
        if (it.kind == Kind::Point || it.kind == Kind::Exponent) break;
        if (it.kind == Kind::Digit) seenDigit = true;
        if (it.kind == Kind::Comma && seenDigit) {
            bool digitFollows = false;
            for (size_t j = k + 1; j < items.size() && items[j].kind != Kind::Point && items[j].kind != Kind::Exponent; ++j)
                if (items[j].kind == Kind::Digit) digitFollows = true;
            if (digitFollows) l.grouping = true;
        }
    }
    for (int k = lastDigit + 1; k < static_cast<int>(items.size()) && items[static_cast<size_t>(k)].kind == Kind::Comma; ++k)
        ++l.scaling;
    return l;
}

// Lays out integer digits over the integer placeholders, right-aligned: extra digits go before the first
// placeholder, missing ones become "0", " " or nothing as the placeholder says.
class IntegerWriter {
public:
    IntegerWriter(std::string digits, int places, bool grouping)
        : m_digits(std::move(digits)), m_places(places), m_grouping(grouping) {}

    void placeholder(char symbol, std::string& out) {
        int length = static_cast<int>(m_digits.size());
        if (m_index == 0) {
            for (int k = 0; k < length - m_places; ++k) emit(m_digits[static_cast<size_t>(k)], length - 1 - k, out);
        }
        int position = m_places - 1 - m_index; // from the right
        ++m_index;
        if (position < length) emit(m_digits[static_cast<size_t>(length - 1 - position)], position, out);
        else if (symbol == '0') emit('0', position, out);
        else if (symbol == '?') out += ' ';
    }

private:
    void emit(char digit, int position, std::string& out) const {
        out += digit;
        if (m_grouping && position > 0 && position % 3 == 0) out += ',';
    }
    std::string m_digits;
    int m_places;
    bool m_grouping;
    int m_index = 0;
};

std::string fractionDigits(const std::vector<Item>& items, size_t from, const std::string& digits) {
    // The placeholders after the point take the digits in order; trailing zeros under # vanish and
    // under ? turn into spaces.
    std::string out;
    size_t last = digits.find_last_not_of('0');
    size_t index = 0;
    for (size_t k = from; k < items.size(); ++k) {
        const Item& it = items[k];
        if (it.kind == Kind::Exponent) break;
        if (it.kind == Kind::Digit) {
            char d = index < digits.size() ? digits[index] : '0';
            bool trailing = last == std::string::npos || index > last;
            ++index;
            if (!trailing || it.symbol == '0') out += d;
            else if (it.symbol == '?') out += ' ';
        } else if (it.kind == Kind::Literal) {
            out += it.text;
        } else if (it.kind == Kind::Percent) {
            out += '%';
        }
    }
    return out;
}

// A fraction code such as "# ?/?", "# ??/??" or "?/8".
std::string formatFraction(double v, const std::vector<Item>& items) {
    // Placeholder groups: [whole] numerator / denominator (digits, or a fixed number as literal text).
    size_t slash = 0;
    while (items[slash].kind != Kind::Slash) ++slash;
    // The numerator is the run of placeholders just before the slash; placeholders before a literal
    // that precedes it are the whole part.
    size_t numeratorStart = slash;
    while (numeratorStart > 0 && items[numeratorStart - 1].kind == Kind::Digit) --numeratorStart;
    bool hasWhole = false;
    for (size_t k = 0; k < numeratorStart; ++k) hasWhole |= items[k].kind == Kind::Digit;
    int denominatorPlaces = 0;
    long long fixedDenominator = 0;
    size_t k = slash + 1;
    for (; k < items.size() && items[k].kind == Kind::Digit; ++k) ++denominatorPlaces;
    if (denominatorPlaces == 0 && k < items.size() && items[k].kind == Kind::Literal)
        fixedDenominator = std::atoll(items[k].text.c_str());

    double whole = hasWhole ? std::floor(v) : 0;
    double part = v - whole;
    long long numerator = 0, denominator = 1;
    if (fixedDenominator > 0) {
        denominator = fixedDenominator;
        numerator = std::llround(part * static_cast<double>(denominator));
    } else {
        long long maxDenominator = 1;
        for (int d = 0; d < std::max(1, denominatorPlaces); ++d) maxDenominator *= 10;
        --maxDenominator;
        // Best approximation with a bounded denominator (continued fractions, then the best semiconvergent).
        long long p0 = 0, q0 = 1, p1 = 1, q1 = 0;
        double x = part;
        for (int step = 0; step < 64; ++step) {
            double a = std::floor(x);
            long long ai = static_cast<long long>(a);
            long long q2 = q0 + ai * q1;
            if (q2 > maxDenominator) {
                long long t = (maxDenominator - q0) / q1;
                long long pt = p0 + t * p1, qt = q0 + t * q1;
                if (std::fabs(part - static_cast<double>(pt) / qt) < std::fabs(part - static_cast<double>(p1) / q1)) {
                    p1 = pt;
                    q1 = qt;
                }
                break;
            }
            long long p2 = p0 + ai * p1;
            p0 = p1, q0 = q1, p1 = p2, q1 = q2;
            if (x - a < 1e-12) break;
            x = 1 / (x - a);
        }
        numerator = p1;
        denominator = std::max<long long>(q1, 1);
    }
    if (numerator == denominator && hasWhole) {
        whole += 1;
        numerator = 0;
    }
    std::string out;
    int wholePlaces = 0;
    for (size_t j = 0; j < numeratorStart; ++j) wholePlaces += items[j].kind == Kind::Digit;
    IntegerWriter wholeWriter(hasWhole && whole > 0 ? toDecimal(whole, 0).integer : std::string(), wholePlaces, false);
    std::string numeratorText = std::to_string(numerator), denominatorText = std::to_string(denominator);
    bool blankFraction = numerator == 0 && hasWhole;
    for (size_t j = 0; j < items.size(); ++j) {
        const Item& it = items[j];
        if (j < numeratorStart) {
            if (it.kind == Kind::Digit) wholeWriter.placeholder(blankFraction && whole == 0 ? '0' : it.symbol, out);
            else if (it.kind == Kind::Literal) out += it.text;
        } else if (j < slash) {
            if (j == numeratorStart) {
                int places = static_cast<int>(slash - numeratorStart);
                std::string text = blankFraction ? std::string() : numeratorText;
                out += std::string(static_cast<size_t>(std::max(0, places - static_cast<int>(text.size()))), ' ') + text;
            }
        } else if (j == slash) {
            out += blankFraction ? ' ' : '/';
        } else if (it.kind == Kind::Digit) {
            if (j == slash + 1) {
                std::string text = blankFraction ? std::string() : denominatorText;
                text += std::string(static_cast<size_t>(std::max(0, denominatorPlaces - static_cast<int>(text.size()))), ' ');
                out += text;
            }
        } else if (it.kind == Kind::Literal) {
            out += blankFraction && j == slash + 1 && fixedDenominator > 0 ? std::string(it.text.size(), ' ') : it.text;
        }
    }
    return out;
}

std::string formatNumberSection(double v, const Section& s, bool withSign, const NumberFormatOptions& options) {
    const std::vector<Item>& items = s.items;
    Layout l = measure(items);
    bool negative = v < 0;
    double a = std::fabs(v);
    for (int k = 0; k < l.percents; ++k) a *= 100;
    for (int k = 0; k < l.scaling; ++k) a /= 1000;

    std::string out;
    bool anyDigits = l.integerPlaces + l.fractionPlaces > 0;
    if (l.fraction && anyDigits) {
        out = formatFraction(a, items);
    } else if (!anyDigits) {
        for (const Item& it : items) {
            if (it.kind == Kind::General) out += options.gridGeneral ? generalDisplayText(a) : generalNumberText(a);
            else if (it.kind == Kind::Literal) out += it.text;
            else if (it.kind == Kind::Percent) out += '%';
            else if (it.kind == Kind::Point) out += '.';
            else if (it.kind == Kind::Comma) out += ',';
        }
    } else {
        std::string integerDigits, fraction;
        int exponent = 0;
        if (l.scientific) {
            int places = std::max(1, l.integerPlaces);
            if (a != 0) {
                int e10 = static_cast<int>(std::floor(std::log10(a)));
                if (l.integerHasHash && places > 1) {
                    exponent = static_cast<int>(std::floor(static_cast<double>(e10) / places)) * places;
                } else {
                    exponent = e10 - (places - 1);
                }
                Decimal m = toDecimal(a / std::pow(10.0, exponent), l.fractionPlaces);
                // Rounding may carry into one digit more than the placeholders allow.
                if (static_cast<int>(m.integer.size()) > places && !(l.integerHasHash && places > 1)) {
                    ++exponent;
                    m = toDecimal(a / std::pow(10.0, exponent), l.fractionPlaces);
                }
                integerDigits = m.integer;
                fraction = m.fraction;
            } else {
                fraction.assign(static_cast<size_t>(l.fractionPlaces), '0');
            }
        } else {
            Decimal d = toDecimal(a, l.fractionPlaces);
            integerDigits = d.integer;
            fraction = d.fraction;
        }
        bool zeroShown = integerDigits.empty() && fraction.find_first_not_of('0') == std::string::npos;
        if (zeroShown) negative = false; // nothing of the number is left to be negative
        IntegerWriter writer(integerDigits, l.integerPlaces, l.grouping);
        bool afterPoint = false, afterExponent = false;
        for (size_t k = 0; k < items.size(); ++k) {
            const Item& it = items[k];
            if (afterExponent) {
                if (it.kind == Kind::Digit) {
                    // All exponent placeholders at once.
                    std::string e = std::to_string(std::abs(exponent));
                    int places = 0;
                    for (size_t j = k; j < items.size() && items[j].kind == Kind::Digit; ++j) ++places;
                    if (static_cast<int>(e.size()) < places) e.insert(0, static_cast<size_t>(places) - e.size(), '0');
                    out += e;
                    k += static_cast<size_t>(places) - 1;
                } else if (it.kind == Kind::Literal) {
                    out += it.text;
                } else if (it.kind == Kind::Percent) {
                    out += '%';
                }
                continue;
            }
            if (afterPoint) {
                if (it.kind == Kind::Exponent) {
                    afterExponent = true;
                    out += 'E';
                    if (exponent < 0) out += '-';
                    else if (it.symbol == '+') out += '+';
                    continue;
                }
                if (it.kind == Kind::Digit || it.kind == Kind::Literal || it.kind == Kind::Percent) {
                    // Emit the run of fraction items up to the exponent at once.
                    size_t end = k;
                    while (end < items.size() && items[end].kind != Kind::Exponent) ++end;
                    out += fractionDigits(items, k, fraction);
                    k = end - 1;
                }
                continue;
            }
            switch (it.kind) {
            case Kind::Digit: writer.placeholder(it.symbol, out); break;
            case Kind::Point:
                // An integer part without any placeholder still shows its digits before the point.
                if (l.integerPlaces == 0) out += integerDigits;
                out += '.';
                afterPoint = true;
                break;
            case Kind::Exponent:
                afterExponent = true;
                out += 'E';
                if (exponent < 0) out += '-';
                else if (it.symbol == '+') out += '+';
                break;
            case Kind::Literal: out += it.text; break;
            case Kind::Percent: out += '%'; break;
            case Kind::General: out += generalNumberText(a); break;
            default: break;
            }
        }
    }
    if (withSign && negative) out.insert(0, "-");
    return out;
}

// ---- date and time sections -------------------------------------------------------------------------

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string padded(long long v, int width) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

std::optional<std::string> formatDateSection(double v, const Section& s, const NumberFormatOptions& options) {
    if (v < 0 || v >= (options.system1904 ? kMaxSerial1904 : kMaxSerial1900) + 1) return std::nullopt;
    int subDigits = 0;
    bool hasAmPm = false;
    for (const Item& it : s.items) {
        if (it.kind == Kind::SubSecond) subDigits = std::max(subDigits, it.count);
        if (it.kind == Kind::AmPm) hasAmPm = true;
    }
    // Cut to the finest unit shown (a second, or its tenths...), as LibreOffice shows times: 23:59:59.9
    // is 23:59:59. A time within rounding noise of a whole unit counts as that unit.
    long long perSecond = 1;
    for (int k = 0; k < subDigits; ++k) perSecond *= 10;
    const long long perDay = 86400 * perSecond;
    double wholeDays = std::floor(v);
    long long days = static_cast<long long>(wholeDays);
    double exact = (v - wholeDays) * static_cast<double>(perDay);
    double nearest = std::round(exact);
    long long ticks = static_cast<long long>(std::fabs(exact - nearest) < 1e-6 * static_cast<double>(perSecond) ? nearest : std::floor(exact));
    if (ticks >= perDay) {
        ++days;
        ticks -= perDay;
    }
    long long seconds = ticks / perSecond, sub = ticks % perSecond;
    long long hour = seconds / 3600, minute = seconds / 60 % 60, second = seconds % 60;
    CalendarDate date = dateFromSerial(days, options.system1904);
    int weekday = weekdayOfSerial(days, options.system1904);

    std::string out;
    for (const Item& it : s.items) {
        switch (it.kind) {
        case Kind::Year:
            out += it.count <= 2 ? padded(date.year % 100, 2) : padded(date.year, 4);
            break;
        case Kind::Month:
            if (it.count == 1) out += std::to_string(date.month);
            else if (it.count == 2) out += padded(date.month, 2);
            else if (it.count == 3) out += std::string(kMonths[date.month - 1]).substr(0, 3);
            else if (it.count == 5) out += kMonths[date.month - 1][0];
            else out += kMonths[date.month - 1];
            break;
        case Kind::Day:
            if (it.count == 1) out += std::to_string(date.day);
            else if (it.count == 2) out += padded(date.day, 2);
            else if (it.count == 3) out += std::string(kDays[weekday]).substr(0, 3);
            else out += kDays[weekday];
            break;
        case Kind::Hour: {
            long long h = hour;
            if (hasAmPm) h = h % 12 == 0 ? 12 : h % 12;
            out += padded(h, std::min(it.count, 2));
            break;
        }
        case Kind::Minute: out += padded(minute, std::min(it.count, 2)); break;
        case Kind::Second: out += padded(second, std::min(it.count, 2)); break;
        case Kind::SubSecond: {
            std::string digits = padded(sub, subDigits);
            out += '.';
            out += digits.substr(0, static_cast<size_t>(it.count));
            break;
        }
        case Kind::ElapsedHours: out += padded(days * 24 + hour, it.count); break;
        case Kind::ElapsedMinutes: out += padded((days * 24 + hour) * 60 + minute, it.count); break;
        case Kind::ElapsedSeconds: out += padded(((days * 24 + hour) * 60 + minute) * 60 + second, it.count); break;
        case Kind::AmPm: {
            bool pm = hour >= 12;
            const std::string& t = it.text;
            if (t.size() == 5) out += pm ? t.substr(3, 2) : t.substr(0, 2);
            else out += pm ? t.substr(2, 1) : t.substr(0, 1);
            break;
        }
        case Kind::Literal: out += it.text; break;
        case Kind::Digit: out += it.symbol == '0' ? "0" : ""; break;
        case Kind::Point: out += '.'; break;
        case Kind::Comma: out += ','; break;
        case Kind::Percent: out += '%'; break;
        case Kind::Slash: out += '/'; break;
        case Kind::General: out += generalNumberText(v); break;
        default: break;
        }
    }
    return out;
}

// Reads every section of a code; false when there are more than four or one cannot be read.
bool parseSections(std::string_view code, std::vector<Section>& sections) {
    std::vector<std::string_view> parts = splitSections(code);
    if (parts.size() > 4) return false;
    sections.assign(parts.size(), Section{});
    for (size_t i = 0; i < parts.size(); ++i)
        if (!parseSection(parts[i], sections[i])) return false;
    return true;
}

bool isGeneralCode(const std::vector<Section>& sections) {
    return sections.size() == 1 &&
           (sections[0].empty || (sections[0].items.size() == 1 && sections[0].items[0].kind == Kind::General));
}

struct Choice {
    const Section* section;
    bool withSign; // false when the section writes the number's sign itself
};

// The section for a number: by the conditions written in the code, else positive;negative;zero.
Choice chooseSection(const std::vector<Section>& sections, double value) {
    size_t numberSections = sections.size();
    if (numberSections == 4 || (numberSections > 1 && sections.back().hasText)) --numberSections;
    const Section* chosen = &sections[0];
    bool withSign = true;
    bool conditional = sections[0].condition.present || (numberSections > 1 && sections[1].condition.present);
    if (conditional) {
        if (sections[0].condition.present && sections[0].condition.holds(value)) chosen = &sections[0];
        else if (numberSections > 1 && (!sections[1].condition.present || sections[1].condition.holds(value)))
            chosen = &sections[1];
        else if (numberSections > 2) chosen = &sections[2];
        else chosen = &sections[numberSections > 1 ? 1 : 0];
        // A section that only shows negative numbers writes its own sign.
        withSign = !(chosen->condition.present && chosen->condition.value <= 0 &&
                     (chosen->condition.op == "<" || chosen->condition.op == "<="));
    } else if (value < 0 && numberSections >= 2) {
        chosen = &sections[1];
        withSign = false;
    } else if (value == 0 && numberSections >= 3) {
        chosen = &sections[2];
    }
    return {chosen, withSign};
}

// The section that shows a text value: the fourth, else one with "@"; none when the code has neither.
const Section* textSection(const std::vector<Section>& sections) {
    if (sections.size() == 4) return &sections[3];
    const Section* chosen = nullptr;
    for (const Section& s : sections)
        if (s.hasText) chosen = &s;
    return chosen;
}

} // namespace

std::optional<std::string> formatNumber(double value, std::string_view code, const NumberFormatOptions& options) {
    if (!std::isfinite(value)) return std::nullopt;
    std::vector<Section> sections;
    if (!parseSections(code, sections)) return std::nullopt;
    // A lone "General" (or an empty code) is the General format.
    if (isGeneralCode(sections)) return options.gridGeneral ? generalDisplayText(value) : generalNumberText(value);

    const auto [chosen, withSign] = chooseSection(sections, value);
    if (chosen->empty) return std::string();
    // A code for text only ("@") leaves numbers in their General form, as LibreOffice shows them.
    if (chosen->hasText) return options.gridGeneral ? generalDisplayText(value) : generalNumberText(value);
    if (chosen->isDate) {
        if (value < 0 && withSign) return std::nullopt;
        return formatDateSection(std::fabs(value), *chosen, options);
    }
    return formatNumberSection(value, *chosen, withSign, options);
}

std::optional<unsigned> numberFormatColor(double value, std::string_view code) {
    std::vector<Section> sections;
    if (!std::isfinite(value) || !parseSections(code, sections)) return std::nullopt;
    return chooseSection(sections, value).section->color;
}

std::optional<unsigned> textFormatColor(std::string_view code) {
    std::vector<Section> sections;
    if (!parseSections(code, sections)) return std::nullopt;
    const Section* chosen = textSection(sections);
    return chosen ? chosen->color : std::nullopt;
}

std::string formatText(std::string_view text, std::string_view code) {
    std::vector<Section> sections;
    if (!parseSections(code, sections)) return std::string(text);
    const Section* chosen = textSection(sections);
    if (!chosen) return std::string(text);
    std::string out;
    for (const Item& it : chosen->items) {
        if (it.kind == Kind::Text) out += text;
        else if (it.kind == Kind::Literal) out += it.text;
    }
    return out;
}

} // namespace vello
