// Argument rules shared by the function handlers: reading scalar arguments, walking the numbers of
// aggregate arguments (references skip text, Booleans and blanks; typed values are coerced), walking
// the number pairs of two data arguments, and reading a data argument as a grid of numbers.
#pragma once

#include "spreadsheet/formula/FunctionContext.h"
#include "spreadsheet/formula/ValueOps.h"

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
// A finite number as a result; NaN and infinities are #NUM!.
EvalValue numberResult(double v);
// A result that must not be a reference or stand for a blank: a blank shows as 0.
EvalValue plainResult(const FunctionContext& ctx, const EvalValue& v);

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

// The count, mean and sum of squared deviations of the numbers forEachNumber walks, in two passes
// (compensated sums) so that large offsets do not swamp small spreads.
struct Moments {
    std::optional<ErrorCode> error;
    long long count = 0;
    double mean = 0;
    double sumSquares = 0;
};
Moments moments(const FunctionContext& ctx, std::span<const EvalValue> args, NumberRules rules = {});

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
