// The code pages of 8-bit text in BIFF5 workbooks (the CODEPAGE record): Windows' pages for Western,
// Central European, Cyrillic, Greek, Turkish, Hebrew, Arabic, Baltic and Vietnamese text, Mac Roman
// and the two DOS pages.
#pragma once

namespace vello::files {

// The character of `byte` in `codePage`; a code page not listed is read as Windows-1252.
char32_t codePageCharacter(unsigned codePage, unsigned char byte);
// Whether the code page is one codePageCharacter knows (367 is ASCII, 0x8000 and 0x8001 are the
// format's own numbers for Mac Roman and Windows-1252).
bool isKnownCodePage(unsigned codePage);

} // namespace vello::files
