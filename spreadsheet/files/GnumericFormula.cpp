// Translating Gnumeric expressions.
#include "spreadsheet/files/GnumericFormula.h"

#include <cctype>
#include <regex>

namespace vello::files {

namespace {

// Whole columns and rows in the outside-of-strings parts of a formula.
std::string wholeLines(const std::string& part) {
    static const std::regex column(R"((\$?[A-Za-z]{1,3})\$1:(\$?[A-Za-z]{1,3})\$1048576(?![0-9]))"),
        row(R"((^|[^A-Za-z0-9_.])\$A(\$?[0-9]+):\$XFD(\$?[0-9]+))");
    if (part.find('$') == std::string::npos) return part;
    return std::regex_replace(std::regex_replace(part, column, "$1:$2"), row, "$1$2:$3");
}

} // namespace

std::string translateGnumericFormula(std::string_view text) {
    if (!text.empty() && text.front() == '=') text.remove_prefix(1);
    std::string out, plain;
    out.reserve(text.size());
    auto flushPlain = [&] {
        out += wholeLines(plain);
        plain.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            flushPlain();
            out += '"';
            for (++i; i < text.size(); ++i) {
                char s = text[i];
                if (s == '\\' && i + 1 < text.size()) {
                    char next = text[++i];
                    out += next == '"' ? std::string("\"\"") : std::string(1, next);
                } else if (s == '"') {
                    // Gnumeric also reads a doubled quote as one quote.
                    if (i + 1 < text.size() && text[i + 1] == '"') out += "\"\"", ++i;
                    else break;
                } else {
                    out += s;
                }
            }
            out += '"';
            continue;
        }
        if (c == '\'') {
            // A quoted sheet name, copied as it is.
            std::size_t end = i + 1;
            while (end < text.size() && !(text[end] == '\'' && (end + 1 >= text.size() || text[end + 1] != '\''))) {
                end += text[end] == '\'' ? 2 : 1;
            }
            plain.append(text.substr(i, end - i + 1));
            i = end;
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            // A word: a function name when a parenthesis follows.
            std::size_t end = i;
            while (end < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' || text[end] == '.'))
                ++end;
            std::string word(text.substr(i, end - i));
            bool call = end < text.size() && text[end] == '(';
            bool afterName =
                !plain.empty() && (std::isalnum(static_cast<unsigned char>(plain.back())) || plain.back() == '_');
            if (call && !afterName)
                for (char& w : word) w = static_cast<char>(std::toupper(static_cast<unsigned char>(w)));
            plain += word;
            i = end - 1;
            continue;
        }
        plain += c;
    }
    flushPlain();
    return out;
}

} // namespace vello::files
