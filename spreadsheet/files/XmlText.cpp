// XML escaping for the xlsx writer and the reverse of xlsx's own character escapes.
#include "spreadsheet/files/XmlText.h"

#include "core/Utf8.h"

#include <cctype>
#include <cstdio>

namespace vello::files {

namespace {
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool startsEscape(std::string_view text, size_t i) {
    return i + 6 < text.size() && text[i] == '_' && text[i + 1] == 'x' && isHex(text[i + 2]) &&
           isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]) && text[i + 6] == '_';
}

// The XML form of a character that cannot stand as itself in text or an attribute, or nothing.
const char* entityOf(char c) {
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\t': return "&#9;";
    case '\n': return "&#10;";
    case '\r': return "&#13;";
    default: return nullptr;
    }
}
} // namespace

void appendXml(std::string& out, std::string_view text) {
    for (char c : text) {
        if (const char* entity = entityOf(c))
            out += entity;
        else
            out += c;
    }
}

void appendAttribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    appendXml(out, value);
    out += '"';
}

void appendEscaped(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (const char* entity = entityOf(c)) {
            out += entity;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "_x%04X_", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += buf;
        } else if (c == '_' && startsEscape(text, i)) {
            out += "_x005F_"; // a literal underscore before text that would read as an escape
        } else {
            out += c;
        }
    }
}

std::string decodeXlsxEscapes(std::string_view text) {
    if (text.find("_x") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (startsEscape(text, i)) {
            unsigned cp = static_cast<unsigned>(std::stoul(std::string(text.substr(i + 2, 4)), nullptr, 16));
            appendUtf8(out, cp);
            i += 6;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace vello::files
