// Characters and their codes: CHAR and CODE (the Windows-1252 character set the spreadsheet's codes
// have always meant), UNICHAR and UNICODE, and the character-wise changes CLEAN and PROPER.
#include "core/Windows1252.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
#include "spreadsheet/formula/functions/Utf8.h"

#include <algorithm>

namespace vello::engine {

namespace {

bool isLetter(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
    // Letters of Latin-1, Latin Extended, Greek and Cyrillic: the ranges whose case the engine folds.
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F);
}

} // namespace

EvalValue fnChar(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) {
        double code = std::trunc(x);
        if (code < 1 || code > 255) return valueError();
        std::string out;
        appendUtf8(out, fromWindows1252(static_cast<unsigned char>(code)));
        return EvalValue::makeText(std::move(out));
    });
}

EvalValue fnCode(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    std::u32string chars = decodeUtf8(text);
    if (chars.empty()) return valueError();
    return EvalValue::makeNumber(toWindows1252(chars[0]).value_or('?')); // ? for a character not in the code page
}

EvalValue fnUnichar(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) {
        double code = std::trunc(x);
        if (code < 1 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return valueError();
        std::string out;
        appendUtf8(out, static_cast<char32_t>(code));
        return EvalValue::makeText(std::move(out));
    });
}

EvalValue fnUnicode(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    std::u32string chars = decodeUtf8(text);
    if (chars.empty()) return valueError();
    return EvalValue::makeNumber(static_cast<double>(chars[0]));
}

EvalValue fnClean(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    // The control characters 0 to 31; everything else stays.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }), text.end());
    return EvalValue::makeText(std::move(text));
}

EvalValue fnProper(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    // A letter after anything but a letter starts a word and is upper case; the others are lower case.
    std::u32string chars = decodeUtf8(text);
    std::string out;
    bool afterLetter = false;
    for (char32_t c : chars) {
        std::string one;
        appendUtf8(one, c);
        if (isLetter(c)) out += afterLetter ? lowerCase(one) : upperCase(one);
        else out += one;
        afterLetter = isLetter(c);
    }
    return EvalValue::makeText(std::move(out));
}

} // namespace vello::engine
