// Windows-1252, the 8-bit character set of text files from older programs and of the spreadsheet's
// character codes (CHAR and CODE): the one table of its bytes 0x80 to 0x9F, for the text file reader
// and the formula functions alike. Its other bytes are the code points of the same number.
#pragma once

#include <optional>

namespace vello {

// The code point of a byte. The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) keep their own number, so that every byte reads as something.
char32_t fromWindows1252(unsigned char byte);
// The byte of a code point, or nothing where the code page has none (the five unassigned bytes included).
std::optional<unsigned char> toWindows1252(char32_t c);

} // namespace vello
