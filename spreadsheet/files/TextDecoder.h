// Turns the bytes of a text file into UTF-8 in one of the encodings the text import offers, skipping a
// byte-order mark, and guesses a file's encoding. The one place that knows encodings and writes UTF-8:
// the import, its dialog and vello-batch take the list of encodings from here.
#pragma once

#include "core/Utf8.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vello::files {

class TextDecoder {
public:
    // Nothing when `bytes` are not valid in `encoding`; `problem` then says where. The 8-bit encodings
    // accept every byte: Windows-1252's five unassigned bytes become the control characters of the
    // same number, as Windows itself decodes them.
    static std::optional<std::string> decode(std::string_view bytes, const std::string& encoding,
                                             std::string* problem = nullptr);
    // The encoding a byte-order mark names, or nothing.
    static std::optional<std::string> encodingOfBom(std::string_view bytes);
    // "UTF-16LE" or "UTF-16BE" when the zero bytes of `sample` fall in every other place as in text of
    // mostly Latin letters written in UTF-16 without a byte-order mark; nothing otherwise.
    static std::optional<std::string> utf16ByZeroBytes(std::string_view sample);
    // The encoding of a file that starts with `sample`: a byte-order mark, UTF-16 by its zero bytes,
    // valid UTF-8, otherwise Windows-1252 (whose printable characters include all of ISO-8859-1's).
    static std::string detect(std::string_view sample);
    // Whether `bytes` are valid UTF-8; a sequence cut off by the end counts as valid when
    // `allowCutEnd` (for a sample taken from the start of a file).
    static bool isValidUtf8(std::string_view bytes, bool allowCutEnd, size_t* badOffset = nullptr);
    static bool isKnownEncoding(const std::string& encoding);
    // The encodings offered to users, in the order a list shows them.
    static const std::vector<std::string>& encodings();
    // The offered name of `name` written in any letter case, with or without a hyphen before the
    // number ("utf8", "cp1252", "latin1" and "latin9" too); nothing for an unknown name.
    static std::optional<std::string> canonicalName(std::string_view name);
};

// The program's one UTF-8 writer (core/Utf8.h).
using vello::appendUtf8;
using vello::utf8Of;

} // namespace vello::files
