// Turns the bytes of a text file into UTF-8 in one of the encodings the text import offers
// ("UTF-8", "UTF-16LE", "UTF-16BE", "ISO-8859-1"), skipping a byte-order mark. Bytes that are not
// valid in the encoding are refused, never replaced.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vello::files {

class TextDecoder {
public:
    // Nothing when `bytes` are not valid in `encoding`; `problem` then says where.
    static std::optional<std::string> decode(std::string_view bytes, const std::string& encoding,
                                             std::string* problem = nullptr);
    // The encoding a byte-order mark names, or nothing.
    static std::optional<std::string> encodingOfBom(std::string_view bytes);
    // Whether `bytes` are valid UTF-8; a sequence cut off by the end counts as valid when
    // `allowCutEnd` (for a sample taken from the start of a file).
    static bool isValidUtf8(std::string_view bytes, bool allowCutEnd, size_t* badOffset = nullptr);
    static bool isKnownEncoding(const std::string& encoding);
};

} // namespace vello::files
