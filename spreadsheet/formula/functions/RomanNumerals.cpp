// ROMAN and ARABIC: whole numbers from 0 to 3999 as Roman numerals, in the classic form or in one
// of four more concise ones, and Roman numerals of any of those forms read back.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <array>

namespace vello::engine {

namespace {

struct Numeral {
    char letter;
    int value;
    bool five; // V, L, D
};

constexpr std::array<Numeral, 7> kNumerals{{
    {'M', 1000, false}, {'D', 500, true}, {'C', 100, false}, {'L', 50, true}, {'X', 10, false}, {'V', 5, true},
    {'I', 1, false}}};

// Whether form `form` may write `small` before `big` to subtract it: the classic form takes I, X and C
// before the next two letters (IV, IX, ..., CM); forms 1 and 3 add V, L and D before letters up to
// 20 and 200 times their value (LD, VC; VM), forms 2 and 4 let I, X and C reach 100 and 1000 times
// theirs (XM; IM).
bool subtractive(const Numeral& small, const Numeral& big, int form) {
    const int ratio = big.value / small.value;
    if (ratio < 2) return false;
    if (small.five) return (form >= 1 && ratio <= 20) || (form >= 3 && ratio <= 200);
    return ratio <= 10 || (form >= 2 && ratio <= 100) || form >= 4;
}

std::string roman(int value, int form) {
    std::string out;
    while (value > 0) {
        // The largest letter or pair of letters that fits; a single letter wins a tie.
        int best = 0;
        std::string bestText;
        for (const Numeral& big : kNumerals) {
            if (big.value <= value && big.value > best) {
                best = big.value;
                bestText = std::string(1, big.letter);
            }
            for (const Numeral& small : kNumerals) {
                const int pair = big.value - small.value;
                if (small.value < big.value && subtractive(small, big, form) && pair <= value && pair > best) {
                    best = pair;
                    bestText = std::string{small.letter, big.letter};
                }
            }
        }
        out += bestText;
        value -= best;
    }
    return out;
}

} // namespace

EvalValue fnRoman(FunctionContext& ctx, std::span<const EvalValue> args) {
    // ROMAN(number, [form]): form 0 (or TRUE) classic to 4 (or FALSE) simplest; number truncated.
    EvalValue n = numberArgument(ctx, args[0]);
    if (n.isError()) return n;
    int form = 0;
    if (args.size() > 1 && !args[1].isMissing()) {
        EvalValue f = scalarArgument(ctx, args[1]);
        if (f.isError()) return f;
        if (f.isBoolean()) {
            form = f.number != 0 ? 0 : 4;
        } else {
            EvalValue number = numberArgument(ctx, args[1]);
            if (number.isError()) return number;
            const double t = std::trunc(number.number);
            if (t < 0 || t > 4) return valueError();
            form = static_cast<int>(t);
        }
    }
    const double value = std::trunc(n.number);
    if (value < 0 || value > 3999) return valueError();
    return EvalValue::makeText(roman(static_cast<int>(value), form));
}

EvalValue fnArabic(FunctionContext& ctx, std::span<const EvalValue> args) {
    // ARABIC(text): letters in either case, blanks around them ignored, a leading "-" for a negative
    // number; "" is 0. Each letter adds its value, or subtracts it when a larger one follows.
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return EvalValue::makeNumber(0);
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text.size() > 255) return valueError();
    double sign = 1;
    if (text.front() == '-') {
        sign = -1;
        text.erase(0, 1);
    }
    std::vector<int> values;
    for (char c : text) {
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        auto it = std::find_if(kNumerals.begin(), kNumerals.end(), [&](const Numeral& n) { return n.letter == upper; });
        if (it == kNumerals.end()) return valueError();
        values.push_back(it->value);
    }
    if (values.empty()) return valueError();
    double total = 0;
    for (size_t i = 0; i < values.size(); ++i)
        total += i + 1 < values.size() && values[i] < values[i + 1] ? -values[i] : values[i];
    return EvalValue::makeNumber(sign * total);
}

} // namespace vello::engine
