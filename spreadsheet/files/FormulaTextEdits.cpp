// Text-level formula edits for the readers; see the header for what each one does.
#include "spreadsheet/files/FormulaTextEdits.h"

#include "core/CellArea.h"
#include "spreadsheet/files/OdsFunctionNames.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace vello::files {

namespace {

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Copies a string literal starting at text[i] ('"'), doubled quotes included; returns the index after it.
size_t copyString(std::string_view text, size_t i, std::string& out) {
    out += text[i++];
    while (i < text.size()) {
        out += text[i];
        if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                out += text[++i];
            } else {
                return i + 1;
            }
        }
        ++i;
    }
    return i;
}

// "$B$2", "B2", "$B", "2" on the sheet (which parts are allowed is the caller's business).
std::optional<A1Part> parseRefPart(std::string_view w) {
    auto part = readA1Part(w);
    if (!part || !part->onSheet()) return std::nullopt;
    return part;
}

// Prints a moved part; nothing when it left the sheet.
std::optional<std::string> shiftedPart(A1Part p, int rows, int columns) {
    if (p.hasColumn && !p.columnAbsolute) p.column += columns;
    if (p.hasRow && !p.rowAbsolute) p.row += rows;
    if (!p.onSheet()) return std::nullopt;
    return printA1Part(p);
}

size_t wordEnd(std::string_view text, size_t i) {
    while (i < text.size() && isWordChar(text[i])) ++i;
    return i;
}

} // namespace

std::string shiftReferences(std::string_view f, int rows, int columns) {
    std::string out;
    out.reserve(f.size() + 8);
    size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        if (c == '"') {
            i = copyString(f, i, out);
            continue;
        }
        if (c == '\'') {
            // A quoted sheet name: copy through its closing apostrophe (doubled ones inside).
            out += f[i++];
            while (i < f.size()) {
                out += f[i];
                if (f[i] == '\'') {
                    if (i + 1 < f.size() && f[i + 1] == '\'') out += f[++i];
                    else {
                        ++i;
                        break;
                    }
                }
                ++i;
            }
            continue;
        }
        if (!isWordChar(c) || (i > 0 && f[i - 1] == '#')) {
            out += c;
            ++i;
            continue;
        }
        size_t end = wordEnd(f, i);
        std::string_view word = f.substr(i, end - i);
        char next = end < f.size() ? f[end] : '\0';
        if (next == '(' || next == '!') {
            out += word;
            i = end;
            continue;
        }
        auto part = parseRefPart(word);
        if (part && part->hasColumn && part->hasRow) {
            auto moved = shiftedPart(*part, rows, columns);
            out += moved ? *moved : "#REF!";
            i = end;
            continue;
        }
        // Whole columns (A:C) and whole rows (1:3) are references only as a pair around ':'.
        if (part && next == ':') {
            size_t end2 = wordEnd(f, end + 1);
            auto second = parseRefPart(f.substr(end + 1, end2 - end - 1));
            bool columnsOnly = !part->hasRow && second && !second->hasRow && second->hasColumn;
            bool rowsOnly = !part->hasColumn && second && !second->hasColumn && second->hasRow;
            if (columnsOnly || rowsOnly) {
                auto a = shiftedPart(*part, rows, columns), b = shiftedPart(*second, rows, columns);
                out += a && b ? *a + ":" + *b : "#REF!";
                i = end2;
                continue;
            }
        }
        out += word;
        i = end;
    }
    return out;
}

namespace {

std::string quoteSheet(std::string_view name) {
    std::string s = "'";
    for (char c : name) {
        s += c;
        if (c == '\'') s += '\'';
    }
    return s + "'";
}

// One side of an OpenDocument reference: "$Sheet1.A1", "$'My Sheet'.A1", ".A1", "Sheet1.A1".
void translateRefSide(std::string_view side, bool withSheet, std::string& out) {
    size_t i = 0;
    if (i < side.size() && side[i] == '$') ++i;
    std::string sheet;
    if (i < side.size() && side[i] == '\'') {
        ++i;
        while (i < side.size()) {
            if (side[i] == '\'') {
                if (i + 1 < side.size() && side[i + 1] == '\'') {
                    sheet += '\'';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            sheet += side[i++];
        }
    } else {
        size_t dot = side.rfind('.');
        if (dot != std::string_view::npos && dot >= i) {
            sheet = std::string(side.substr(i, dot - i));
            i = dot;
        }
    }
    if (i < side.size() && side[i] == '.') ++i;
    std::string_view cell = side.substr(i);
    if (withSheet && !sheet.empty()) out += quoteSheet(sheet) + "!";
    out += cell;
}

} // namespace

std::string translateOpenFormula(std::string_view f) {
    // Namespace prefix ("of:", "ooxml:", "msoxl:") and the leading "=".
    if (auto colon = f.find(':'); colon != std::string_view::npos && colon < f.find('=') && colon < 8)
        f.remove_prefix(colon + 1);
    if (!f.empty() && f.front() == '=') f.remove_prefix(1);
    std::string out;
    out.reserve(f.size());
    for (size_t i = 0; i < f.size();) {
        char c = f[i];
        if (c == '"') {
            i = copyString(f, i, out);
        } else if (c == '[') {
            // A reference up to the matching ']' outside quoted sheet names.
            size_t j = i + 1;
            bool quoted = false;
            for (; j < f.size(); ++j) {
                if (f[j] == '\'') quoted = !quoted;
                else if (f[j] == ']' && !quoted) break;
            }
            std::string_view ref = f.substr(i + 1, j - i - 1);
            // Split at the ':' that is outside quotes.
            size_t split = std::string_view::npos;
            quoted = false;
            for (size_t k = 0; k < ref.size(); ++k) {
                if (ref[k] == '\'') quoted = !quoted;
                else if (ref[k] == ':' && !quoted) {
                    split = k;
                    break;
                }
            }
            if (ref.find("#REF!") != std::string_view::npos) {
                out += "#REF!";
            } else if (split == std::string_view::npos) {
                translateRefSide(ref, true, out);
            } else {
                translateRefSide(ref.substr(0, split), true, out);
                out += ':';
                translateRefSide(ref.substr(split + 1), false, out);
            }
            i = j < f.size() ? j + 1 : j;
        } else if (c == ';') {
            out += ',';
            ++i;
        } else if (isWordChar(c) && (i == 0 || !isWordChar(f[i - 1]))) {
            size_t end = wordEnd(f, i);
            std::string_view word = f.substr(i, end - i);
            if (end < f.size() && f[end] == '(') out += xlsxFunctionName(word);
            else out += word;
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

namespace {

// A sheet name in an OpenDocument reference: bare when it is letters, digits and "_", quoted otherwise.
std::string openSheetName(std::string_view name) {
    bool bare = !name.empty() && !std::isdigit(static_cast<unsigned char>(name.front()));
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') bare = false;
    return bare ? std::string(name) : quoteSheet(name);
}

// A quoted sheet name in A1 syntax starting at text[i] ("'My ''x'' sheet'"), unquoted; i moves past it.
std::string readQuotedSheet(std::string_view f, size_t& i) {
    std::string name;
    ++i;
    while (i < f.size()) {
        if (f[i] == '\'') {
            if (i + 1 < f.size() && f[i + 1] == '\'') {
                name += '\'';
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        name += f[i++];
    }
    return name;
}

} // namespace

std::string openFormulaOf(std::string_view f) {
    std::string out = "of:=";
    out.reserve(f.size() + 16);
    // What each open parenthesis or brace is: a function's arguments, a group, an array constant.
    enum class Open { Call, Group, Array };
    std::vector<Open> open;
    for (size_t i = 0; i < f.size();) {
        const char c = f[i];
        if (c == '"') {
            i = copyString(f, i, out);
            continue;
        }
        if (c == '[') {
            // A table's structured reference ("Sales[[#This Row],[Units]]"): as written, since an
            // OpenDocument file has no tables to resolve it against.
            int depth = 0;
            size_t j = i;
            for (; j < f.size(); ++j) {
                if (f[j] == '[') ++depth;
                else if (f[j] == ']' && --depth == 0) break;
            }
            const size_t end = j < f.size() ? j + 1 : j;
            out.append(f.substr(i, end - i));
            i = end;
            continue;
        }
        if (c == '(') {
            open.push_back(Open::Group);
            out += c, ++i;
            continue;
        }
        if (c == '{') {
            open.push_back(Open::Array);
            out += c, ++i;
            continue;
        }
        if (c == ')' || c == '}') {
            if (!open.empty()) open.pop_back();
            out += c, ++i;
            continue;
        }
        if (c == ',') {
            const Open in = open.empty() ? Open::Group : open.back();
            out += in == Open::Call ? ';' : in == Open::Array ? ';' : '~';
            ++i;
            continue;
        }
        if (c == ';') {
            out += '|';
            ++i;
            continue;
        }
        if (c == '#') {
            // An error literal: "#REF!", "#N/A", "#DIV/0!".
            size_t end = i + 1;
            while (end < f.size() && (std::isalnum(static_cast<unsigned char>(f[end])) || f[end] == '/')) ++end;
            if (end < f.size() && (f[end] == '!' || f[end] == '?')) ++end;
            out.append(f.substr(i, end - i));
            i = end;
            continue;
        }
        // A reference may start with a sheet: "Data!", "'My sheet'!".
        std::string sheet;
        bool hasSheet = false;
        size_t start = i;
        if (c == '\'') {
            size_t j = i;
            std::string name = readQuotedSheet(f, j);
            if (j < f.size() && f[j] == '!') {
                sheet = std::move(name), hasSheet = true;
                start = j + 1;
            } else {
                out.append(f.substr(i, j - i));
                i = j;
                continue;
            }
        } else if (isWordChar(c)) {
            size_t end = wordEnd(f, i);
            if (end < f.size() && f[end] == '!') {
                sheet = std::string(f.substr(i, end - i)), hasSheet = true;
                start = end + 1;
            }
        } else {
            out += c, ++i;
            continue;
        }
        size_t end = wordEnd(f, start);
        std::string_view word = f.substr(start, end - start);
        const char next = end < f.size() ? f[end] : '\0';
        const std::string prefix = hasSheet ? "$" + openSheetName(sheet) + "." : ".";
        auto part = parseRefPart(word);
        if (!hasSheet && next == '(') {
            std::string_view name = word;
            // Functions kept for old workbooks carry their own prefix in OpenDocument.
            static const std::string_view legacy[] = {"CHIDIST", "CHIINV", "CHITEST", "FDIST",   "FINV",
                                                      "NORMSDIST", "NORMSINV", "TDIST", "TINV"};
            if (name.size() > 6 && (name.substr(0, 6) == "_xlfn." || name.substr(0, 6) == "_xlws.")) {
                name.remove_prefix(6);
                out += "COM.MICROSOFT.";
            } else if (std::find(std::begin(legacy), std::end(legacy), name) != std::end(legacy)) {
                out += "LEGACY.";
            }
            out += name;
            open.push_back(Open::Call);
            out += '(';
            i = end + 1;
            continue;
        }
        // "A1", "A1:B2", "A:C", "1:3", with the sheet on the first side only.
        if (part && next == ':') {
            size_t end2 = wordEnd(f, end + 1);
            auto second = parseRefPart(f.substr(end + 1, end2 - end - 1));
            const bool cells = part->hasColumn && part->hasRow && second && second->hasColumn && second->hasRow;
            const bool columnsOnly = !part->hasRow && second && !second->hasRow && second->hasColumn;
            const bool rowsOnly = !part->hasColumn && second && !second->hasColumn && second->hasRow;
            if (cells || columnsOnly || rowsOnly) {
                out += "[" + prefix + std::string(word) + ":." + std::string(f.substr(end + 1, end2 - end - 1)) + "]";
                i = end2;
                continue;
            }
        }
        if (part && part->hasColumn && part->hasRow) {
            out += "[" + prefix + std::string(word) + "]";
            i = end;
            continue;
        }
        if (hasSheet) {
            // A sheet's own name ("Data!Rate") or something unknown: as written.
            out.append(f.substr(i, end - i));
            i = end;
            continue;
        }
        if (word == "TRUE" || word == "FALSE") {
            out += std::string(word) + "()";
            i = end;
            continue;
        }
        if (word.empty()) {
            out += f[i++];
            continue;
        }
        // A number ("1.5E+10" reads as "1.5E", "+", "10"), a name: as written.
        out += word;
        i = end;
        if (!word.empty() && std::isdigit(static_cast<unsigned char>(word.front())) &&
            (word.back() == 'E' || word.back() == 'e') && i < f.size() && (f[i] == '+' || f[i] == '-'))
            out += f[i++];
    }
    return out;
}

} // namespace vello::files
