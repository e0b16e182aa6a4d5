// Text as the text functions count it: characters are Unicode code points of the UTF-8 cell text.
#pragma once

#include "core/Utf8.h"

#include <cstddef>

namespace vello::engine {

// The program's one UTF-8 reader and writer (core/Utf8.h).
using vello::appendUtf8;
using vello::decodeUtf8;
using vello::encodeUtf8;

// The longest text a cell holds, in characters; longer results are #VALUE!.
constexpr size_t kMaxTextLength = 32767;
// A UTF-8 text of more bytes than this has more characters than a cell holds: a function that builds
// a text stops there, before a result of any size is in memory.
constexpr size_t kMaxTextBytes = 4 * kMaxTextLength;

} // namespace vello::engine
