// Writing number format codes as ods data styles.
#include "spreadsheet/files/OdsDataStyleWriter.h"

#include "spreadsheet/files/XmlText.h"

#include <cctype>
#include <vector>

namespace vello::files {

namespace {

// The sections of a code, split at ";" outside quotes, brackets and escapes.
std::vector<std::string> sections(std::string_view code) {
    std::vector<std::string> out(1);
    bool quoted = false, bracket = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '\\' && !quoted && i + 1 < code.size()) {
            out.back() += c;
            out.back() += code[++i];
            continue;
        }
        if (c == '"') quoted = !quoted;
        else if (!quoted && c == '[') bracket = true;
        else if (!quoted && c == ']') bracket = false;
        if (c == ';' && !quoted && !bracket) {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

// One piece of a section: a literal text, or a run of format characters.
struct Piece {
    bool literal;
    std::string text;
};

// The pieces of a section: quoted and escaped text, and the bracketed parts that name a currency
// ("[$€-407]" is "€"), become literals; colours, locales and conditions are dropped; "[h]" stays.
std::vector<Piece> pieces(std::string_view s) {
    std::vector<Piece> out;
    auto literal = [&](std::string_view t) {
        if (t.empty()) return;
        if (!out.empty() && out.back().literal) out.back().text += t;
        else out.push_back({true, std::string(t)});
    };
    auto format = [&](char c) {
        if (!out.empty() && !out.back().literal) out.back().text += c;
        else out.push_back({false, std::string(1, c)});
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            size_t end = s.find('"', i + 1);
            if (end == std::string_view::npos) end = s.size();
            literal(s.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '\\' && i + 1 < s.size()) {
            literal(s.substr(++i, 1));
        } else if (c == '_' && i + 1 < s.size()) {
            literal(" "); // a space as wide as the next character
            ++i;
        } else if (c == '*' && i + 1 < s.size()) {
            ++i; // filling with a character: nothing a data style says
        } else if (c == '[') {
            size_t end = s.find(']', i);
            if (end == std::string_view::npos) end = s.size();
            std::string_view inside = s.substr(i + 1, end - i - 1);
            if (!inside.empty() && inside.front() == '$') {
                std::string_view symbol = inside.substr(1, inside.find('-') == std::string_view::npos ? std::string_view::npos
                                                                                                      : inside.find('-') - 1);
                literal(symbol);
            } else if (inside == "h" || inside == "hh" || inside == "m" || inside == "mm" || inside == "s" || inside == "ss") {
                for (char x : "[" + std::string(inside) + "]") format(x);
            }
            i = end;
        } else if (std::string_view("0#?.,%Ee+-/@yYmMdDhHsSaApP: ").find(c) != std::string_view::npos) {
            // Signs and blanks are format characters only next to an exponent or inside dates.
            if ((c == '+' || c == '-' || c == ' ' || c == '/' || c == ':') &&
                !(c != ' ' && !out.empty() && !out.back().literal && !out.back().text.empty() &&
                  (out.back().text.back() == 'E' || out.back().text.back() == 'e' ||
                   std::isalpha(static_cast<unsigned char>(out.back().text.back())) ||
                   std::isdigit(static_cast<unsigned char>(out.back().text.back())))))
                literal(std::string_view(&s[i], 1));
            else format(c);
        } else {
            literal(std::string_view(&s[i], 1));
        }
    }
    return out;
}

bool hasAny(const std::vector<Piece>& ps, std::string_view chars) {
    for (const Piece& p : ps)
        if (!p.literal)
            for (char c : p.text)
                if (chars.find(c) != std::string_view::npos) return true;
    return false;
}

std::string textElement(std::string_view t) {
    std::string out = "<number:text>";
    appendEscaped(out, t);
    return out + "</number:text>";
}

// "#,##0.00" as a number element.
std::string numberElement(std::string_view digits, bool scientific) {
    int integerZeros = 0, decimals = 0, decimalZeros = 0, exponentDigits = 0;
    bool grouping = false, afterPoint = false, inExponent = false;
    for (size_t i = 0; i < digits.size(); ++i) {
        const char c = digits[i];
        if (inExponent) {
            if (c == '0' || c == '#') ++exponentDigits;
        } else if (c == 'E' || c == 'e') {
            inExponent = true;
        } else if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            if (!afterPoint && i + 1 < digits.size() && (digits[i + 1] == '#' || digits[i + 1] == '0')) grouping = true;
        } else if (c == '0' || c == '#' || c == '?') {
            if (afterPoint) {
                ++decimals;
                if (c == '0') ++decimalZeros;
            } else if (c == '0') {
                ++integerZeros;
            }
        }
    }
    std::string out = scientific ? "<number:scientific-number" : "<number:number";
    out += " number:decimal-places=\"" + std::to_string(decimals) + "\"";
    if (!scientific) out += " number:min-decimal-places=\"" + std::to_string(decimalZeros) + "\"";
    out += " number:min-integer-digits=\"" + std::to_string(integerZeros) + "\"";
    if (grouping) out += " number:grouping=\"true\"";
    if (scientific) out += " number:min-exponent-digits=\"" + std::to_string(std::max(exponentDigits, 1)) + "\"";
    return out + "/>";
}

// The date and time parts of a section: "yyyy", "mm" (a month unless hours or seconds are next to
// it), "dd", "hh", "ss.00", "AM/PM".
std::string dateElements(const std::vector<Piece>& ps, bool& elapsed) {
    std::string out;
    // Flatten to one string of format characters with literals marked, to see neighbours.
    struct Token {
        bool literal;
        std::string text;
    };
    std::vector<Token> tokens;
    for (const Piece& p : ps) {
        if (p.literal) {
            tokens.push_back({true, p.text});
            continue;
        }
        const std::string& t = p.text;
        for (size_t i = 0; i < t.size();) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i])));
            if (t.compare(i, 5, "AM/PM") == 0 || t.compare(i, 5, "am/pm") == 0) {
                tokens.push_back({false, "ampm"});
                i += 5;
                continue;
            }
            if (c == '[') {
                size_t end = t.find(']', i);
                tokens.push_back({false, "[" + std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(t[i + 1]))))});
                i = end == std::string::npos ? t.size() : end + 1;
                continue;
            }
            size_t j = i;
            while (j < t.size() && std::tolower(static_cast<unsigned char>(t[j])) == c) ++j;
            if (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 's') {
                std::string run(j - i, c);
                if (c == 's' && j < t.size() && t[j] == '.') {
                    size_t k = j + 1;
                    while (k < t.size() && t[k] == '0') ++k;
                    run += "." + std::string(k - j - 1, '0');
                    j = k;
                }
                tokens.push_back({false, run});
            } else {
                tokens.push_back({true, std::string(t.substr(i, j - i))});
            }
            i = j;
        }
    }
    auto isHourOrSecond = [&](size_t k, int step) {
        for (size_t n = k + step; n < tokens.size(); n += step) {
            if (tokens[n].literal) continue;
            const char c = tokens[n].text[0] == '[' ? tokens[n].text[1] : tokens[n].text[0];
            return c == 'h' || c == 's';
        }
        return false;
    };
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token& tk = tokens[k];
        if (tk.literal) {
            out += textElement(tk.text);
            continue;
        }
        const std::string& t = tk.text;
        const bool longForm = t.size() >= 2;
        const std::string style = longForm ? " number:style=\"long\"" : "";
        if (t == "ampm") out += "<number:am-pm/>";
        else if (t[0] == '[') {
            elapsed = true;
            out += t[1] == 'h' ? "<number:hours/>" : t[1] == 'm' ? "<number:minutes/>" : "<number:seconds/>";
        } else if (t[0] == 'y') out += t.size() >= 3 ? "<number:year number:style=\"long\"/>" : "<number:year/>";
        else if (t[0] == 'd') {
            if (t.size() >= 4) out += "<number:day-of-week number:style=\"long\"/>";
            else if (t.size() == 3) out += "<number:day-of-week/>";
            else out += "<number:day" + style + "/>";
        } else if (t[0] == 'h') out += "<number:hours" + style + "/>";
        else if (t[0] == 's') {
            const size_t point = t.find('.');
            const std::string places = point == std::string::npos ? "" : " number:decimal-places=\"" + std::to_string(t.size() - point - 1) + "\"";
            out += "<number:seconds" + std::string(point == std::string::npos ? (longForm ? " number:style=\"long\"" : "") : (point >= 2 ? " number:style=\"long\"" : "")) + places + "/>";
        } else if (t[0] == 'm') {
            if ((k > 0 && isHourOrSecond(k, -1)) || isHourOrSecond(k, 1)) {
                out += "<number:minutes" + style + "/>";
            } else if (t.size() >= 4) {
                out += "<number:month number:style=\"long\" number:textual=\"true\"/>";
            } else if (t.size() == 3) {
                out += "<number:month number:textual=\"true\"/>";
            } else {
                out += "<number:month" + style + "/>";
            }
        }
    }
    return out;
}

// One section as a data style element named `name`, with `extra` (maps) inside at its end.
std::string sectionStyle(const std::string& name, std::string_view section, const std::string& extra, bool isVolatile) {
    const auto ps = pieces(section);
    const std::string head = " style:name=\"" + name + "\"" + (isVolatile ? " style:volatile=\"true\"" : "");
    if (hasAny(ps, "@")) {
        std::string body;
        for (const Piece& p : ps) body += p.literal ? textElement(p.text) : "<number:text-content/>";
        return "<number:text-style" + head + ">" + body + extra + "</number:text-style>";
    }
    const bool dateLike = hasAny(ps, "yYdDhHsS[") || (hasAny(ps, "mM") && !hasAny(ps, "0#?"));
    if (dateLike) {
        bool elapsed = false;
        std::string body = dateElements(ps, elapsed);
        const bool time = !hasAny(ps, "yYdD") && (hasAny(ps, "hHsS[") || elapsed);
        const std::string kind = time ? "number:time-style" : "number:date-style";
        return "<" + kind + head + (elapsed ? " number:truncate-on-overflow=\"false\"" : "") + ">" + body + extra + "</" +
               kind + ">";
    }
    const bool percent = hasAny(ps, "%");
    std::string body;
    bool numberWritten = false;
    for (const Piece& p : ps) {
        if (p.literal) {
            body += textElement(p.text);
            continue;
        }
        // A run of format characters: the digits, then what follows them ("%").
        std::string digits, after;
        for (char c : p.text) {
            if (c == '%') after += '%';
            else if (after.empty()) digits += c;
            else after += c;
        }
        if (!digits.empty() && !numberWritten) {
            const bool scientific = digits.find_first_of("Ee") != std::string::npos;
            body += numberElement(digits, scientific);
            numberWritten = true;
        } else if (!digits.empty()) {
            body += textElement(digits);
        }
        if (!after.empty()) body += textElement(after);
    }
    const std::string kind = percent ? "number:percentage-style" : "number:number-style";
    return "<" + kind + head + ">" + body + extra + "</" + kind + ">";
}

} // namespace

std::string odsDataStyle(const std::string& name, std::string_view code) {
    if (code.empty() || code == "General" || code == "general") return "";
    const auto parts = sections(code);
    if (parts.size() == 1 || parts[1].empty()) return sectionStyle(name, parts[0], "", false);
    if (parts.size() >= 3 && !parts[2].empty()) {
        // Positive, negative and zero: the first two by condition, the third for what is left.
        const std::string positive = name + "P0", negative = name + "P1";
        return sectionStyle(positive, parts[0], "", true) + sectionStyle(negative, parts[1], "", true) +
               sectionStyle(name, parts[2],
                            "<style:map style:condition=\"value()&gt;0\" style:apply-style-name=\"" + positive +
                                "\"/><style:map style:condition=\"value()&lt;0\" style:apply-style-name=\"" + negative + "\"/>",
                            false);
    }
    // The first section for values from zero up, the second for the rest, as the format reads.
    const std::string positive = name + "P0";
    return sectionStyle(positive, parts[0], "", true) +
           sectionStyle(name, parts[1],
                        "<style:map style:condition=\"value()&gt;=0\" style:apply-style-name=\"" + positive + "\"/>", false);
}

} // namespace vello::files
