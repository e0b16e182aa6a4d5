// TEXTBEFORE and TEXTAFTER: the text before or after the n-th delimiter (from the end for a negative
// n), the match of the delimiter with or without regard to case, and the end of the text taken as a
// delimiter when match_end asks it. Not found: if_not_found, else #N/A; n of 0 or beyond the text's
// length: #VALUE!. TEXTSPLIT: the text cut into rows and columns at any of the delimiters given.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
#include "spreadsheet/formula/functions/Utf8.h"

namespace vello::engine {

namespace {

EvalValue textPart(FunctionContext& ctx, std::span<const EvalValue> args, bool before) {
    std::string text, delimiter;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    if (auto error = textArgument(ctx, args[1], delimiter)) return *error;
    EvalValue n = defaultedNumber(ctx, args, 2, 1);
    if (n.isError()) return n;
    EvalValue mode = defaultedNumber(ctx, args, 3, 0);
    if (mode.isError()) return mode;
    EvalValue matchEnd = optionalBoolean(ctx, args, 4, false);
    if (matchEnd.isError()) return matchEnd;
    const double instance = std::trunc(n.number);
    if (instance == 0 || std::fabs(instance) > static_cast<double>(text.size()) + 1 || (mode.number != 0 && mode.number != 1))
        return valueError();
    // Positions are found in the text as compared (upper-cased for mode 1, which keeps its length
    // for ASCII letters and is compared byte for byte otherwise).
    const std::string haystack = mode.number == 1 ? upperCase(text) : text;
    const std::string needle = mode.number == 1 ? upperCase(delimiter) : delimiter;
    const bool sameLength = haystack.size() == text.size() && needle.size() == delimiter.size();
    std::vector<size_t> starts; // where each delimiter begins, in order
    if (sameLength && !needle.empty()) {
        for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + needle.size()))
            starts.push_back(at);
    }
    // An empty delimiter matches at the start (and, counted from the end, at the end).
    size_t cutStart = 0, cutEnd = 0;
    bool found = false;
    const size_t want = static_cast<size_t>(std::fabs(instance));
    if (needle.empty()) {
        found = true;
        cutStart = cutEnd = instance > 0 ? 0 : text.size();
    } else if (instance > 0) {
        if (want <= starts.size()) {
            found = true;
            cutStart = starts[want - 1];
            cutEnd = cutStart + delimiter.size();
        } else if (matchEnd.number != 0 && want == starts.size() + 1) {
            found = true;
            cutStart = cutEnd = text.size();
        }
    } else {
        if (want <= starts.size()) {
            found = true;
            cutStart = starts[starts.size() - want];
            cutEnd = cutStart + delimiter.size();
        } else if (matchEnd.number != 0 && want == starts.size() + 1) {
            found = true;
            cutStart = cutEnd = 0;
        }
    }
    if (!found) {
        if (args.size() > 5 && !args[5].isMissing()) return plainResult(ctx, scalarArgument(ctx, args[5]));
        return naError();
    }
    return EvalValue::makeText(before ? text.substr(0, cutStart) : text.substr(cutEnd));
}

} // namespace

EvalValue fnTextBefore(FunctionContext& ctx, std::span<const EvalValue> args) { return textPart(ctx, args, true); }
EvalValue fnTextAfter(FunctionContext& ctx, std::span<const EvalValue> args) { return textPart(ctx, args, false); }

namespace {

// The delimiters of a TEXTSPLIT argument: one text or an array of them; none when left out.
std::optional<EvalValue> delimiters(const FunctionContext& ctx, std::span<const EvalValue> args, size_t i,
                                    bool upper, std::vector<std::string>& out) {
    if (i >= args.size() || args[i].isMissing()) return std::nullopt;
    const EvalValue& a = args[i];
    if (a.isError()) return a;
    std::vector<EvalValue> values;
    if (a.isRef() || a.isArray()) {
        EvalValue m = ctx.toMatrix(a);
        if (m.isError()) return m;
        values = m.array->cells;
    } else {
        values.push_back(a);
    }
    for (const EvalValue& v : values) {
        if (v.isError()) return v;
        std::string text = toText(v);
        if (!text.empty()) out.push_back(upper ? upperCase(text) : text);
    }
    return std::nullopt;
}

// Cuts text at every match of any delimiter (the longest where several match at one place).
std::vector<std::string> cut(const std::string& text, const std::string& compared, const std::vector<std::string>& by) {
    std::vector<std::string> pieces;
    if (by.empty()) return {text};
    size_t start = 0, i = 0;
    while (i < compared.size()) {
        size_t length = 0;
        for (const std::string& d : by)
            if (d.size() > length && compared.compare(i, d.size(), d) == 0) length = d.size();
        if (length == 0) {
            ++i;
            continue;
        }
        pieces.push_back(text.substr(start, i - start));
        i += length;
        start = i;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

} // namespace

EvalValue fnTextSplit(FunctionContext& ctx, std::span<const EvalValue> args) {
    // TEXTSPLIT(text, col_delimiter, [row_delimiter], [ignore_empty], [match_mode], [pad_with]).
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    EvalValue ignore = optionalBoolean(ctx, args, 3, false);
    if (ignore.isError()) return ignore;
    EvalValue mode = defaultedNumber(ctx, args, 4, 0);
    if (mode.isError()) return mode;
    if (mode.number != 0 && mode.number != 1) return valueError();
    const bool upper = mode.number == 1;
    std::vector<std::string> columnsBy, rowsBy;
    if (auto error = delimiters(ctx, args, 1, upper, columnsBy)) return *error;
    if (auto error = delimiters(ctx, args, 2, upper, rowsBy)) return *error;
    if (columnsBy.empty() && rowsBy.empty()) return valueError();
    const EvalValue pad = args.size() > 5 && !args[5].isMissing() ? scalarArgument(ctx, args[5]) : naError();
    // Case is ignored on an upper-cased copy, which keeps the positions for ASCII text.
    auto compared = [&](const std::string& t) {
        std::string u = upper ? upperCase(t) : t;
        return u.size() == t.size() ? u : t;
    };
    std::vector<std::vector<std::string>> table;
    for (const std::string& line : cut(text, compared(text), rowsBy)) {
        if (ignore.number != 0 && line.empty()) continue;
        std::vector<std::string> cells;
        for (std::string& piece : cut(line, compared(line), columnsBy))
            if (ignore.number == 0 || !piece.empty()) cells.push_back(std::move(piece));
        if (ignore.number != 0 && cells.empty()) continue;
        table.push_back(std::move(cells));
    }
    if (table.empty()) return valueError();
    size_t width = 1;
    for (const auto& row : table) width = std::max(width, row.size());
    if (table.size() * width > 16777216) return numError();
    auto out = std::make_shared<Matrix>(static_cast<int>(table.size()), static_cast<int>(width));
    for (size_t r = 0; r < table.size(); ++r)
        for (size_t c = 0; c < width; ++c)
            out->at(static_cast<int>(r), static_cast<int>(c)) = c < table[r].size() ? EvalValue::makeText(table[r][c]) : pad;
    return EvalValue::makeArray(std::move(out));
}

} // namespace vello::engine
