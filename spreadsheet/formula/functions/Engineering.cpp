// The engineering functions on whole numbers: conversions between decimal, binary, octal and
// hexadecimal (ten digits at most, negative numbers in ten-digit two's complement), BASE and DECIMAL
// for any radix from 2 to 36, the bitwise functions (numbers from 0 to 2^48 - 1), DELTA and GESTEP.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <cstdint>

namespace vello::engine {

namespace {

// A radix of the conversion functions with the range of numbers its ten digits hold.
struct Radix {
    int base;
    int bitsPerDigit;
    long long limit() const { return 1LL << (10 * bitsPerDigit - 1); } // the numbers are -limit..limit-1
};

constexpr Radix kBinary{2, 1}, kOctal{8, 3}, kHex{16, 4};

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 99;
}

std::string digitsOf(unsigned long long value, int base) {
    std::string out;
    do {
        out.insert(out.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value % static_cast<unsigned>(base)]);
        value /= static_cast<unsigned>(base);
    } while (value != 0);
    return out;
}

// The number the digits of a conversion's first argument stand for: up to ten digits, the tenth
// digit's top bit making it negative. A number given as a number is read by its digits (1010).
EvalValue readRadixNumber(const FunctionContext& ctx, const EvalValue& arg, Radix radix) {
    EvalValue v = scalarArgument(ctx, arg);
    if (v.isError()) return v;
    if (v.isBoolean()) return valueError();
    std::string text;
    if (v.isNumber()) {
        if (v.number < 0 || v.number != std::floor(v.number) || v.number >= 1e10) return numError();
        text = digitsOf(static_cast<unsigned long long>(v.number), 10);
    } else {
        text = toText(v);
    }
    if (text.size() > 10) return numError();
    unsigned long long value = 0;
    for (char c : text) {
        const int d = digitValue(c);
        if (d >= radix.base) return numError();
        value = value * static_cast<unsigned>(radix.base) + static_cast<unsigned>(d);
    }
    long long result = static_cast<long long>(value);
    if (text.size() == 10 && result >= radix.limit()) result -= 2 * radix.limit();
    return EvalValue::makeNumber(static_cast<double>(result));
}

// `value` in the radix's digits: a negative one as ten digits of two's complement (places ignored),
// a positive one padded to `places` digits when given. #NUM! outside the radix's range or when the
// digits do not fit in places.
EvalValue writeRadixNumber(const FunctionContext& ctx, std::span<const EvalValue> args, double value, Radix radix) {
    value = std::trunc(value);
    if (value < -static_cast<double>(radix.limit()) || value >= static_cast<double>(radix.limit())) return numError();
    const long long n = static_cast<long long>(value);
    if (n < 0) {
        const unsigned long long twos = static_cast<unsigned long long>(n + 2 * radix.limit());
        return EvalValue::makeText(digitsOf(twos, radix.base));
    }
    std::string digits = digitsOf(static_cast<unsigned long long>(n), radix.base);
    if (args.size() > 1 && !args[1].isMissing()) {
        EvalValue places = numberArgument(ctx, args[1]);
        if (places.isError()) return places;
        const double p = std::trunc(places.number);
        if (p <= 0 || p > 10 || p < static_cast<double>(digits.size())) return numError();
        digits.insert(0, static_cast<size_t>(p) - digits.size(), '0');
    }
    return EvalValue::makeText(std::move(digits));
}

EvalValue fromDecimal(FunctionContext& ctx, std::span<const EvalValue> args, Radix to) {
    EvalValue v = numberArgument(ctx, args[0]);
    if (v.isError()) return v;
    return writeRadixNumber(ctx, args, v.number, to);
}

EvalValue convert(FunctionContext& ctx, std::span<const EvalValue> args, Radix from, Radix to) {
    EvalValue v = readRadixNumber(ctx, args[0], from);
    if (v.isError()) return v;
    return writeRadixNumber(ctx, args, v.number, to);
}

constexpr double kBitLimit = 281474976710656.0; // 2^48

// A number of the bitwise functions: a whole number from 0 to 2^48 - 1, else #NUM!.
std::optional<EvalValue> bitArgument(const FunctionContext& ctx, const EvalValue& arg, std::uint64_t& out) {
    EvalValue v = numberArgument(ctx, arg);
    if (v.isError()) return v;
    if (v.number < 0 || v.number >= kBitLimit || v.number != std::floor(v.number)) return numError();
    out = static_cast<std::uint64_t>(v.number);
    return std::nullopt;
}

template <class Op> EvalValue bitwise(FunctionContext& ctx, std::span<const EvalValue> args, Op&& op) {
    std::uint64_t a = 0, b = 0;
    if (auto error = bitArgument(ctx, args[0], a)) return *error;
    if (auto error = bitArgument(ctx, args[1], b)) return *error;
    return EvalValue::makeNumber(static_cast<double>(op(a, b)));
}

// BITLSHIFT and BITRSHIFT: shifts of up to 53 places either way (a negative shift goes the other
// way); the result may exceed the limit of the number shifted.
EvalValue shift(FunctionContext& ctx, std::span<const EvalValue> args, int direction) {
    std::uint64_t a = 0;
    if (auto error = bitArgument(ctx, args[0], a)) return *error;
    EvalValue amount = numberArgument(ctx, args[1]);
    if (amount.isError()) return amount;
    const double places = std::trunc(amount.number) * direction;
    if (std::fabs(places) > 53) return numError();
    const double result = places >= 0 ? static_cast<double>(a) * std::ldexp(1.0, static_cast<int>(places))
                                      : std::floor(static_cast<double>(a) / std::ldexp(1.0, static_cast<int>(-places)));
    return EvalValue::makeNumber(result);
}

} // namespace

EvalValue fnDec2Bin(FunctionContext& ctx, std::span<const EvalValue> args) { return fromDecimal(ctx, args, kBinary); }
EvalValue fnDec2Oct(FunctionContext& ctx, std::span<const EvalValue> args) { return fromDecimal(ctx, args, kOctal); }
EvalValue fnDec2Hex(FunctionContext& ctx, std::span<const EvalValue> args) { return fromDecimal(ctx, args, kHex); }

EvalValue fnBin2Dec(FunctionContext& ctx, std::span<const EvalValue> args) { return readRadixNumber(ctx, args[0], kBinary); }
EvalValue fnOct2Dec(FunctionContext& ctx, std::span<const EvalValue> args) { return readRadixNumber(ctx, args[0], kOctal); }
EvalValue fnHex2Dec(FunctionContext& ctx, std::span<const EvalValue> args) { return readRadixNumber(ctx, args[0], kHex); }

EvalValue fnBin2Oct(FunctionContext& ctx, std::span<const EvalValue> args) { return convert(ctx, args, kBinary, kOctal); }
EvalValue fnBin2Hex(FunctionContext& ctx, std::span<const EvalValue> args) { return convert(ctx, args, kBinary, kHex); }
EvalValue fnOct2Bin(FunctionContext& ctx, std::span<const EvalValue> args) { return convert(ctx, args, kOctal, kBinary); }
EvalValue fnOct2Hex(FunctionContext& ctx, std::span<const EvalValue> args) { return convert(ctx, args, kOctal, kHex); }
EvalValue fnHex2Bin(FunctionContext& ctx, std::span<const EvalValue> args) { return convert(ctx, args, kHex, kBinary); }
EvalValue fnHex2Oct(FunctionContext& ctx, std::span<const EvalValue> args) { return convert(ctx, args, kHex, kOctal); }

EvalValue fnBase(FunctionContext& ctx, std::span<const EvalValue> args) {
    // BASE(number, radix, [min_length]): a whole number from 0 to 2^53 in a radix from 2 to 36,
    // padded with zeros to min_length (at most 255).
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    const double number = std::trunc(v[0]), radix = std::trunc(v[1]);
    if (number < 0 || number >= 9007199254740992.0 || radix < 2 || radix > 36) return numError();
    EvalValue length = optionalNumber(ctx, args, 2, 0);
    if (length.isError()) return length;
    const double minLength = std::trunc(length.number);
    if (minLength < 0 || minLength > 255) return numError();
    std::string digits = digitsOf(static_cast<unsigned long long>(number), static_cast<int>(radix));
    if (digits.size() < minLength) digits.insert(0, static_cast<size_t>(minLength) - digits.size(), '0');
    return EvalValue::makeText(std::move(digits));
}

EvalValue fnDecimal(FunctionContext& ctx, std::span<const EvalValue> args) {
    // DECIMAL(text, radix): digits in either letter case, at most 255 of them.
    std::string text;
    if (auto error = textArgument(ctx, args[0], text)) return *error;
    EvalValue r = numberArgument(ctx, args[1]);
    if (r.isError()) return r;
    const double radix = std::trunc(r.number);
    if (radix < 2 || radix > 36 || text.size() > 255) return numError();
    double value = 0;
    for (char c : text) {
        const int d = digitValue(c);
        if (d >= radix) return numError();
        value = value * radix + d;
    }
    return numberResult(value);
}

EvalValue fnBitAnd(FunctionContext& ctx, std::span<const EvalValue> args) {
    return bitwise(ctx, args, [](std::uint64_t a, std::uint64_t b) { return a & b; });
}
EvalValue fnBitOr(FunctionContext& ctx, std::span<const EvalValue> args) {
    return bitwise(ctx, args, [](std::uint64_t a, std::uint64_t b) { return a | b; });
}
EvalValue fnBitXor(FunctionContext& ctx, std::span<const EvalValue> args) {
    return bitwise(ctx, args, [](std::uint64_t a, std::uint64_t b) { return a ^ b; });
}
EvalValue fnBitLShift(FunctionContext& ctx, std::span<const EvalValue> args) { return shift(ctx, args, 1); }
EvalValue fnBitRShift(FunctionContext& ctx, std::span<const EvalValue> args) { return shift(ctx, args, -1); }

EvalValue fnDelta(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue a = numberArgument(ctx, args[0]);
    if (a.isError()) return a;
    EvalValue b = optionalNumber(ctx, args, 1, 0);
    if (b.isError()) return b;
    return EvalValue::makeNumber(a.number == b.number ? 1 : 0);
}

EvalValue fnGeStep(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue a = numberArgument(ctx, args[0]);
    if (a.isError()) return a;
    EvalValue step = optionalNumber(ctx, args, 1, 0);
    if (step.isError()) return step;
    return EvalValue::makeNumber(a.number >= step.number ? 1 : 0);
}

} // namespace vello::engine
