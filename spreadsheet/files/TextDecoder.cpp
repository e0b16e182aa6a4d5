// Decoding text files to UTF-8.
#include "spreadsheet/files/TextDecoder.h"

#include "core/Windows1252.h"

#include <algorithm>
#include <cctype>

namespace vello::files {

namespace {

// ISO-8859-15 differs from ISO-8859-1 in eight places (the euro sign among them).
char32_t iso885915(unsigned char b) {
    switch (b) {
    case 0xA4: return 0x20AC;
    case 0xA6: return 0x0160;
    case 0xA8: return 0x0161;
    case 0xB4: return 0x017D;
    case 0xB8: return 0x017E;
    case 0xBC: return 0x0152;
    case 0xBD: return 0x0153;
    case 0xBE: return 0x0178;
    default: return b;
    }
}

size_t lineOf(std::string_view bytes, size_t offset, size_t unit) {
    size_t lines = 1;
    for (size_t i = 0; i < offset && i < bytes.size(); i += unit)
        if (bytes[i] == '\n' || (unit == 2 && i + 1 < bytes.size() && bytes[i + 1] == '\n')) ++lines;
    return lines;
}

} // namespace

const std::vector<std::string>& TextDecoder::encodings() {
    static const std::vector<std::string> list = {"UTF-8",      "UTF-16LE",   "UTF-16BE",
                                                  "Windows-1252", "ISO-8859-1", "ISO-8859-15"};
    return list;
}

bool TextDecoder::isKnownEncoding(const std::string& e) {
    const auto& list = encodings();
    return std::find(list.begin(), list.end(), e) != list.end();
}

std::optional<std::string> TextDecoder::canonicalName(std::string_view name) {
    std::string key;
    for (char c : name)
        if (c != '-' && c != '_' && c != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& e : encodings()) {
        std::string k;
        for (char c : e)
            if (c != '-') k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (k == key) return e;
    }
    if (key == "cp1252") return std::string("Windows-1252");
    if (key == "latin1") return std::string("ISO-8859-1");
    if (key == "latin9") return std::string("ISO-8859-15");
    return std::nullopt;
}

std::optional<std::string> TextDecoder::utf16ByZeroBytes(std::string_view sample) {
    size_t evenZeros = 0, oddZeros = 0;
    for (size_t i = 0; i < sample.size(); ++i)
        if (sample[i] == '\0') (i % 2 ? oddZeros : evenZeros)++;
    // Latin letters, digits and punctuation have a zero high byte; a few characters such as U+0100
    // have a zero low byte, so the other place may hold some zeros too, but far fewer.
    const size_t units = sample.size() / 2;
    if (oddZeros * 2 > units && evenZeros * 8 < oddZeros) return std::string("UTF-16LE");
    if (evenZeros * 2 > units && oddZeros * 8 < evenZeros) return std::string("UTF-16BE");
    return std::nullopt;
}

std::string TextDecoder::detect(std::string_view sample) {
    if (auto bom = encodingOfBom(sample)) return *bom;
    // Before UTF-8: text of UTF-16 with zero bytes is valid UTF-8 too.
    if (auto utf16 = utf16ByZeroBytes(sample)) return *utf16;
    if (isValidUtf8(sample, true)) return "UTF-8";
    return "Windows-1252";
}

std::optional<std::string> TextDecoder::encodingOfBom(std::string_view b) {
    if (b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF") return "UTF-8";
    if (b.size() >= 2 && b.substr(0, 2) == "\xFF\xFE") return "UTF-16LE";
    if (b.size() >= 2 && b.substr(0, 2) == "\xFE\xFF") return "UTF-16BE";
    return std::nullopt;
}

bool TextDecoder::isValidUtf8(std::string_view b, bool allowCutEnd, size_t* badOffset) {
    size_t i = 0;
    while (i < b.size()) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t n;
        char32_t cp, min;
        if ((c & 0xE0) == 0xC0) n = 1, cp = c & 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0) n = 2, cp = c & 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0) n = 3, cp = c & 0x07, min = 0x10000;
        else {
            if (badOffset) *badOffset = i;
            return false;
        }
        if (i + n >= b.size()) { // the sequence runs past the end
            if (allowCutEnd) return true;
            if (badOffset) *badOffset = i;
            return false;
        }
        for (size_t k = 1; k <= n; ++k) {
            unsigned char cc = static_cast<unsigned char>(b[i + k]);
            if ((cc & 0xC0) != 0x80) {
                if (badOffset) *badOffset = i;
                return false;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            if (badOffset) *badOffset = i;
            return false;
        }
        i += n + 1;
    }
    return true;
}

std::optional<std::string> TextDecoder::decode(std::string_view b, const std::string& encoding, std::string* problem) {
    auto bad = [&](const std::string& what) -> std::optional<std::string> {
        if (problem) *problem = what;
        return std::nullopt;
    };
    if (encoding == "UTF-8") {
        if (b.substr(0, 3) == "\xEF\xBB\xBF") b.remove_prefix(3);
        size_t offset = 0;
        if (!isValidUtf8(b, false, &offset))
            return bad("its bytes are not valid UTF-8 text (line " + std::to_string(lineOf(b, offset, 1)) + ")");
        return std::string(b);
    }
    if (encoding == "ISO-8859-1" || encoding == "ISO-8859-15" || encoding == "Windows-1252") {
        std::string out;
        out.reserve(b.size() + b.size() / 8);
        if (encoding == "ISO-8859-1") {
            for (char c : b) appendUtf8(out, static_cast<unsigned char>(c));
        } else if (encoding == "ISO-8859-15") {
            for (char c : b) appendUtf8(out, iso885915(static_cast<unsigned char>(c)));
        } else {
            for (char c : b) {
                if (static_cast<unsigned char>(c) < 0x80) out += c;
                else appendUtf8(out, fromWindows1252(static_cast<unsigned char>(c)));
            }
        }
        return out;
    }
    if (encoding == "UTF-16LE" || encoding == "UTF-16BE") {
        bool little = encoding == "UTF-16LE";
        if (b.size() >= 2 && (little ? b.substr(0, 2) == "\xFF\xFE" : b.substr(0, 2) == "\xFE\xFF")) b.remove_prefix(2);
        if (b.size() % 2) return bad("its bytes are not valid " + encoding + " text (an odd number of bytes)");
        std::string out;
        out.reserve(b.size() / 2 + b.size() / 8);
        auto unit = [&](size_t i) -> char32_t {
            unsigned char lo = static_cast<unsigned char>(b[little ? i : i + 1]);
            unsigned char hi = static_cast<unsigned char>(b[little ? i + 1 : i]);
            return static_cast<char32_t>(hi << 8 | lo);
        };
        for (size_t i = 0; i < b.size(); i += 2) {
            char32_t u = unit(i);
            if (u >= 0xD800 && u <= 0xDBFF) {
                if (i + 2 >= b.size() || unit(i + 2) < 0xDC00 || unit(i + 2) > 0xDFFF)
                    return bad("its bytes are not valid " + encoding + " text (line " +
                               std::to_string(lineOf(b, i, 2)) + ")");
                u = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
                i += 2;
            } else if (u >= 0xDC00 && u <= 0xDFFF) {
                return bad("its bytes are not valid " + encoding + " text (line " + std::to_string(lineOf(b, i, 2)) +
                           ")");
            }
            appendUtf8(out, u);
        }
        return out;
    }
    return bad("the encoding \"" + encoding + "\" is not one VELLO reads");
}

} // namespace vello::files
