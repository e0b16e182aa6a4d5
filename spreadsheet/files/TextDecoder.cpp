// Decoding text files to UTF-8.
#include "spreadsheet/files/TextDecoder.h"

#include <algorithm>

namespace vello::files {

namespace {

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

size_t lineOf(std::string_view bytes, size_t offset, size_t unit) {
    size_t lines = 1;
    for (size_t i = 0; i < offset && i < bytes.size(); i += unit)
        if (bytes[i] == '\n' || (unit == 2 && i + 1 < bytes.size() && bytes[i + 1] == '\n')) ++lines;
    return lines;
}

} // namespace

bool TextDecoder::isKnownEncoding(const std::string& e) {
    return e == "UTF-8" || e == "UTF-16LE" || e == "UTF-16BE" || e == "ISO-8859-1";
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
    if (encoding == "ISO-8859-1") {
        std::string out;
        out.reserve(b.size() + b.size() / 8);
        for (char c : b) appendUtf8(out, static_cast<unsigned char>(c));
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
