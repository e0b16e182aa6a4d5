// Argument rules shared by the function handlers: reading scalar arguments, walking the numbers of
// aggregate arguments (references skip text, Booleans and blanks; typed values are coerced), walking
// the number pairs of two data arguments, and reading a data argument as a grid of numbers.
#pragma once

#include "spreadsheet/formula/FunctionContext.h"
#include "spreadsheet/formula/ValueOps.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

namespace vello::engine {

// The scalar an argument stands for: a reference through implicit intersection, an array by its
// top-left element. Never a Ref or Array.
EvalValue scalarArgument(const FunctionContext& ctx, const EvalValue& arg);
// The number of a scalar argument (Booleans 1/0, number-text read, left-out 0), or its error value.
EvalValue numberArgument(const FunctionContext& ctx, const EvalValue& arg);
// The Boolean of a scalar argument (numbers: 0 is FALSE), or its error value.
EvalValue booleanArgument(const FunctionContext& ctx, const EvalValue& arg);
// Reads the numbers of the first N arguments into `out`; the first error met comes back instead.
template <size_t N>
std::optional<EvalValue> readNumbers(const FunctionContext& ctx, std::span<const EvalValue> args, double (&out)[N]) {
    for (size_t i = 0; i < N; ++i) {
        EvalValue v = numberArgument(ctx, args[i]);
        if (v.isError()) return v;
        out[i] = v.number;
    }
    return std::nullopt;
}
// The number of an optional argument: `fallback` when the call has no argument at that place (a
// left-out one written as "f(1,)" is 0, as the spreadsheet reads it), else its number or error.
EvalValue optionalNumber(const FunctionContext& ctx, std::span<const EvalValue> args, size_t index, double fallback);
// The number of an optional argument of the functions of dynamic-array workbooks, where a left-out
// argument ("f(1,,2)") takes its default as an absent one does.
inline EvalValue defaultedNumber(const FunctionContext& ctx, std::span<const EvalValue> args, size_t index,
                                 double fallback) {
    if (index >= args.size() || args[index].isMissing()) return EvalValue::makeNumber(fallback);
    return numberArgument(ctx, args[index]);
}
// The same for a Boolean argument.
EvalValue optionalBoolean(const FunctionContext& ctx, std::span<const EvalValue> args, size_t index, bool fallback);
// f(x) for the number of a single-value argument; its error as it is.
template <class F> EvalValue withNumber(const FunctionContext& ctx, const EvalValue& arg, F&& f) {
    EvalValue x = numberArgument(ctx, arg);
    if (x.isError()) return x;
    return f(x.number);
}
inline EvalValue numError() { return EvalValue::makeError(ErrorCode::Num); }
inline EvalValue valueError() { return EvalValue::makeError(ErrorCode::Value); }
inline EvalValue divZeroError() { return EvalValue::makeError(ErrorCode::Div0); }
inline EvalValue naError() { return EvalValue::makeError(ErrorCode::NA); }

// The text form of a single-value argument (numbers in General format, TRUE/FALSE, "" for a blank),
// or its error value.
std::optional<EvalValue> textArgument(const FunctionContext& ctx, const EvalValue& arg, std::string& out);
// A count or position argument: truncated, at least `minimum`, else #VALUE!; huge values are capped.
std::optional<EvalValue> countArgument(const FunctionContext& ctx, const EvalValue& arg, double minimum, size_t& out);
// A text result; longer than a cell may hold (32,767 characters) is #VALUE!.
EvalValue textResult(std::string text);

// x rounded half away from zero to `places` decimals (negative: left of the point), on its decimal
// form at 15 significant digits, as ROUND does.
double roundHalfAway(double x, double places);

// A finite number as a result; NaN and infinities are #NUM!.
EvalValue numberResult(double v);
// A result that must not be a reference or stand for a blank: a blank shows as 0.
EvalValue plainResult(const FunctionContext& ctx, const EvalValue& v);
// The argument a choosing function (IF, CHOOSE...) picked, given back as it is (a reference stays a
// reference); a left-out one is 0.
EvalValue chosenArgument(const EvalValue& v);

// How cells of references (and elements of arrays) count for an aggregate.
struct NumberRules {
    bool textAsZero = false;     // AVERAGEA: text in references counts as 0
    bool booleans = false;       // AVERAGEA: Booleans in references count as 1/0
};

// Calls add(x) for every number the arguments hold: numbers and dates of references and arrays
// (text, Booleans and blanks skipped unless `rules` says otherwise), typed numbers, Booleans and
// number-text, and 0 for a left-out argument. Returns the first error met: an error value in a
// reference or argument, #VALUE! for typed text that is not a number, #REF! for a deleted sheet.
template <class Add>
std::optional<ErrorCode> forEachNumber(const FunctionContext& ctx, std::span<const EvalValue> args, Add&& add,
                                       NumberRules rules = {});

// The count, mean and spread of the numbers forEachNumber walks, in two passes (compensated sums) so
// that large offsets do not swamp small spreads. The data are scaled by a power of two near their
// largest magnitude before anything is summed or squared, so that neither 1e200 nor 1e-200 overflows
// or vanishes: the sum of squared deviations is scale² * scaledSquares.
struct Moments {
    std::optional<ErrorCode> error;
    long long count = 0;
    double mean = 0;
    double scale = 1;          // a power of two
    double scaledMean = 0;     // mean / scale
    double scaledSquares = 0;  // sum of ((x - mean) / scale)²
    // The sum of squared deviations (may overflow to infinity when the true value does).
    double sumSquares() const { return scaledSquares * scale * scale; }
    // sqrt(sum of squared deviations / divisor), without forming the square.
    double rootMeanSquare(double divisor) const { return scale * std::sqrt(scaledSquares / divisor); }
};
Moments moments(const FunctionContext& ctx, std::span<const EvalValue> args, NumberRules rules = {});
// The power of two at or above |x| (1 for 0): dividing by it is exact and brings x into [-1, 1].
double scaleFor(double magnitude);

// A choice code (a function number, a basis, a mode) as a whole number: truncated, and held to
// +-2^30, so that 1e300 is a code that matches none rather than a conversion out of an int's range.
inline int choiceCode(double x) {
    const double t = std::trunc(x);
    return std::isnan(t) ? 1 << 30 : static_cast<int>(std::clamp(t, -1073741824.0, 1073741824.0));
}

// a + f (b - a) for a <= b and 0 <= f <= 1 without overflow, even between -1.7e308 and 1.7e308.
inline double interpolate(double a, double b, double f) {
    if ((a < 0) != (b < 0)) return a * (1 - f) + b * f;
    return a + f * (b - a);
}
inline double midpoint(double a, double b) { return interpolate(a, b, 0.5); }

// Rows and columns of a reference or array (1 x 1 for a single value).
std::pair<int, int> dimensions(const EvalValue& v);
// The first error value a data argument holds (a deleted sheet's reference: #REF!).
std::optional<ErrorCode> firstError(const FunctionContext& ctx, const EvalValue& v);
inline bool holdsNumber(const CellView& c) {
    return c.kind == CellValue::Kind::Number || c.kind == CellValue::Kind::Date;
}

// Data arguments of the paired functions (CORREL, SLOPE, ...): a reference, an array or a scalar,
// addressed by position in row-major order.
long long elementCount(const EvalValue& data);
CellView elementAt(const FunctionContext& ctx, const EvalValue& data, long long index);

// Calls pair(x, y) for every position where both data arguments hold a number. #N/A when the
// arguments hold different numbers of cells; the first error value met in either one otherwise.
template <class Pair>
std::optional<ErrorCode> forEachPair(const FunctionContext& ctx, const EvalValue& xs, const EvalValue& ys, Pair&& pair);

// A data argument read as numbers, row-major; `numeric` is false when some cell holds no number.
struct NumberGrid {
    std::optional<ErrorCode> error;
    int rows = 0, columns = 0;
    bool numeric = true;
    std::vector<double> values;
    double at(int r, int c) const { return values[static_cast<size_t>(r) * columns + c]; }
};
NumberGrid readNumberGrid(const FunctionContext& ctx, const EvalValue& data, long long limit = 50'000'000);

// ---------------------------------------------------------------------------------------------------

template <class Add>
std::optional<ErrorCode> forEachNumber(const FunctionContext& ctx, std::span<const EvalValue> args, Add&& add,
                                       NumberRules rules) {
    for (const EvalValue& a : args) {
        switch (a.type) {
        case EvalValue::Type::Ref: {
            if (!a.sheet) return ErrorCode::Ref;
            std::optional<ErrorCode> error;
            ctx.forEachNonEmpty(a, [&](const CellView& c) {
                switch (c.kind) {
                case CellValue::Kind::Number:
                case CellValue::Kind::Date: add(c.number); break;
                case CellValue::Kind::Error: error = c.error; return false;
                case CellValue::Kind::Boolean:
                    if (rules.booleans) add(c.number);
                    break;
                case CellValue::Kind::Text:
                    if (rules.textAsZero) add(0.0);
                    break;
                default: break;
                }
                return true;
            });
            if (error) return error;
            break;
        }
        case EvalValue::Type::Array:
            if (!a.array) break;
            for (const EvalValue& e : a.array->cells) {
                switch (e.type) {
                case EvalValue::Type::Number: add(e.number); break;
                case EvalValue::Type::Error: return e.error;
                case EvalValue::Type::Boolean:
                    if (rules.booleans) add(e.number);
                    break;
                case EvalValue::Type::Text:
                    if (rules.textAsZero) add(0.0);
                    break;
                default: break;
                }
            }
            break;
        case EvalValue::Type::Error: return a.error;
        case EvalValue::Type::Number:
        case EvalValue::Type::Boolean: add(a.number); break;
        case EvalValue::Type::Empty:
        case EvalValue::Type::Missing: add(0.0); break;
        case EvalValue::Type::Text: {
            EvalValue n = toNumber(a);
            if (n.isError()) return n.error;
            add(n.number);
            break;
        }
        }
    }
    return std::nullopt;
}

template <class Pair>
std::optional<ErrorCode> forEachPair(const FunctionContext& ctx, const EvalValue& xs, const EvalValue& ys, Pair&& pair) {
    for (const EvalValue* d : {&xs, &ys}) {
        if (d->isRef() && !d->sheet) return ErrorCode::Ref;
        if (d->isError()) return d->error;
    }
    long long n = elementCount(xs);
    if (n != elementCount(ys)) return ErrorCode::NA;

    // Errors in ys where xs holds no number would go unseen by the walk over xs below.
    std::optional<ErrorCode> error;
    if (ys.isRef()) {
        ctx.forEachNonEmpty(ys, [&](const CellView& c) {
            if (c.kind == CellValue::Kind::Error) error = c.error;
            return !error;
        });
    } else if (ys.isArray() && ys.array) {
        for (const EvalValue& e : ys.array->cells)
            if (e.isError()) return e.error;
    }
    if (error) return error;

    auto isNumber = [](const CellView& c) {
        return c.kind == CellValue::Kind::Number || c.kind == CellValue::Kind::Date;
    };
    auto visit = [&](const CellView& x, long long index) {
        if (x.kind == CellValue::Kind::Error) {
            error = x.error;
            return false;
        }
        if (!isNumber(x)) return true;
        CellView y = elementAt(ctx, ys, index);
        if (y.kind == CellValue::Kind::Error) {
            error = y.error;
            return false;
        }
        if (isNumber(y)) pair(x.number, y.number);
        return true;
    };
    if (xs.isRef()) {
        const CellArea& a = xs.area;
        long long width = a.columnCount();
        ctx.forEachNonEmpty(xs, [&](const CellView& c) {
            return visit(c, static_cast<long long>(c.row - a.firstRow) * width + (c.column - a.firstColumn));
        });
    } else {
        for (long long i = 0; i < n; ++i)
            if (!visit(elementAt(ctx, xs, i), i)) break;
    }
    return error;
}

} // namespace vello::engine
