// Functions that recode text: ENCODEURL (percent-encoding of UTF-8), ASC and DBCS (full-width
// letters, digits and signs to half-width ones and back), and HYPERLINK, whose value in a cell is
// its friendly name or, without one, the link's text.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
#include "spreadsheet/formula/functions/Utf8.h"

namespace vello::engine {

namespace {

// Each character mapped through `map`.
template <class Map> std::string mapCharacters(std::string_view text, Map&& map) {
    std::u32string characters = decodeUtf8(text);
    for (char32_t& c : characters) c = map(c);
    return encodeUtf8(characters);
}

} // namespace

EvalValue fnEncodeUrl(FunctionContext& ctx, std::span<const EvalValue> args) {
    // Every byte but the unreserved characters of a URL (letters, digits, - _ . ~) as %XX.
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += "0123456789ABCDEF"[c >> 4];
            out += "0123456789ABCDEF"[c & 15];
        }
    }
    return textResult(std::move(out));
}

EvalValue fnAsc(FunctionContext& ctx, std::span<const EvalValue> args) {
    // The full-width forms U+FF01..U+FF5E are the ASCII signs 0x21..0x7E.
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    return EvalValue::makeText(mapCharacters(text, [](char32_t c) -> char32_t {
        if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFF01 + 0x21;
        return c;
    }));
}

EvalValue fnDbcs(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    return textResult(mapCharacters(text, [](char32_t c) -> char32_t {
        if (c >= 0x21 && c <= 0x7E) return c - 0x21 + 0xFF01;
        return c;
    }));
}

EvalValue fnHyperlink(FunctionContext& ctx, std::span<const EvalValue> args) {
    // The cell shows the friendly name (a number stays a number) or the link location's text; a
    // click that follows the link is the window's business.
    if (args.size() > 1 && !args[1].isMissing()) return plainResult(ctx, scalarArgument(ctx, args[1]));
    std::string link;
    if (auto error = textArgument(ctx, args[0], link)) return *error;
    return EvalValue::makeText(std::move(link));
}

} // namespace vello::engine
