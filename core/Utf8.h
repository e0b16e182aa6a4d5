// UTF-8 text as the program counts and builds it: one character is one Unicode code point.
//
// Decoding is lenient on purpose: cell text and file contents reach here after their readers checked
// them, and a stray byte that does not start a well-formed sequence passes as the Latin-1 character of
// the same number, so nothing is dropped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vello {

// Appends the UTF-8 form of a code point (up to U+10FFFF).
void appendUtf8(std::string& out, char32_t codePoint);
std::string utf8Of(char32_t codePoint);

// The code point at text[pos], moving pos past it.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

// Whether a byte continues a sequence rather than starting a character.
constexpr bool isUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
// The number of characters of `text`.
std::size_t utf8Length(std::string_view text);
// The first `count` characters of `text` (all of it when it is shorter).
std::string firstCharacters(std::string_view text, std::size_t count);

} // namespace vello
