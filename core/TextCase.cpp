// Case folding and case-insensitive comparison of UTF-8 text.
#include "core/TextCase.h"

#include "core/Utf8.h"

#include <algorithm>

namespace vello {

namespace {

bool isAscii(std::string_view s) {
    // The cast matters where plain char is signed: bytes from 0x80 up would be negative there and
    // pass for ASCII. Empty text counts as ASCII.
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

} // namespace

char32_t foldUpper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c < 0x80) return c;
    // 0xF7 is the division sign; subtracting 32 would turn it into the multiplication sign 0xD7.
    // 0xDF and 0xFF stay outside the range because neither has a capital within Latin-1.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;   // Latin-1
    if (c >= 0x100 && c <= 0x17F && (c % 2) == 1 && c != 0x131 && c != 0x138 && c != 0x149) return c - 1; // Latin Extended-A pairs
    // 0x3C2, the final sigma, is left alone because 0x3C2 - 32 is 0x3A2, which is no letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;  // Greek
    if (c >= 0x430 && c <= 0x44F) return c - 32;                // Cyrillic
    // This Cyrillic row lies 80 above its capitals, not 32: 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

char32_t foldLower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c < 0x80) return c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c >= 0x100 && c <= 0x17F && (c % 2) == 0 && c != 0x130 && c != 0x138) return c + 1;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

// Maps one code point to one code point, so a letter whose capital form takes two letters stays as
// it is.
std::string upperCase(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) appendUtf8(out, foldUpper(nextCodePoint(s, i)));
    return out;
}

std::string lowerCase(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) appendUtf8(out, foldLower(nextCodePoint(s, i)));
    return out;
}

int compareTextIgnoreCase(std::string_view a, std::string_view b) {
    // Most names and criteria are ASCII: compare those byte by byte without decoding.
    if (isAscii(a) && isAscii(b)) {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
            // Folds up, as foldUpper does below, so that both paths sort alike. The direction
            // shows with "_" (0x5F): it sorts after "A" (0x41) but would sort before "a" (0x61).
            if (x >= 'a' && x <= 'z') x -= 32;
            if (y >= 'a' && y <= 'z') y -= 32;
            if (x != y) return x < y ? -1 : 1;
        }
        // The common part is equal here, so the shorter text sorts first: "Sheet" before "sheet1"
        // gives -1.
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    // The two positions advance separately, because matching characters may take different numbers
    // of bytes.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = foldUpper(nextCodePoint(a, i)), y = foldUpper(nextCodePoint(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) { return compareTextIgnoreCase(a, b) == 0; }

} // namespace vello
