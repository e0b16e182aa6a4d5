// UTF-8 encoding, decoding and counting.
#include "core/Utf8.h"

namespace vello {

// The lead byte carries the sequence length and the highest bits, and each following byte carries
// six more bits under the mark 0x80. For example, 0xE9 gives C3 A9, and 0x20AC gives E2 82 AC.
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

std::string utf8Of(char32_t cp) {
    std::string s;
    appendUtf8(s, cp);
    return s;
}

// The caller must make sure that i < s.size(), since the first byte is read unchecked. The
// position moves by at least one byte per call, which is what ends the loops that decode a whole
// text.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const auto cont = [&](std::size_t k) -> char32_t {
        return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) & 0x3F : 0;
    };
    // These values stand when no branch below matches, as for ASCII or a sequence cut short by the
    // end of the text: the byte itself becomes the character and only it is consumed.
    char32_t cp = c;
    std::size_t length = 1;
    if ((c >> 5) == 0x6 && i + 1 < s.size()) {
        cp = ((c & 0x1F) << 6) | cont(1);
        length = 2;
    } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
        // For E2 82 AC the parts are 0x2, 0x02 and 0x2C, which join to 0x20AC.
        cp = ((c & 0x0F) << 12) | (cont(1) << 6) | cont(2);
        length = 3;
    } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
        cp = ((c & 0x07) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
        length = 4;
    }
    i += length;
    return cp;
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    // The byte count is an upper bound on the characters, since each takes at least one byte.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) out += nextCodePoint(s, i);
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) appendUtf8(out, c);
    return out;
}

// Counts the bytes that start a character, without decoding them.
std::size_t utf8Length(std::string_view text) {
    std::size_t chars = 0;
    for (char c : text)
        if (!isUtf8Continuation(static_cast<unsigned char>(c))) ++chars;
    return chars;
}

// Cuts at the start of the character after the last one wanted, so a sequence is not split. With
// "aéb" and count 2, the starts are at bytes 0, 1 and 3; the third finds chars equal to 2 and
// returns the first 3 bytes. A count of 0 returns an empty string at the first start.
std::string firstCharacters(std::string_view text, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!isUtf8Continuation(static_cast<unsigned char>(text[i])) && chars++ == count)
            return std::string(text.substr(0, i));
    return std::string(text);
}

} // namespace vello
