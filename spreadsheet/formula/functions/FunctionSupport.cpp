// Argument rules shared by the function handlers (see FunctionSupport.h).
#include "spreadsheet/formula/functions/FunctionSupport.h"

#include "spreadsheet/formula/functions/CompensatedSum.h"
#include "spreadsheet/formula/functions/TextValue.h"

#include <limits>

namespace vello::engine {

namespace {

CellView viewOf(const EvalValue& v) {
    CellView c;
    switch (v.type) {
    case EvalValue::Type::Number: c.kind = CellValue::Kind::Number; c.number = v.number; break;
    case EvalValue::Type::Boolean: c.kind = CellValue::Kind::Boolean; c.number = v.number; break;
    case EvalValue::Type::Text: c.kind = CellValue::Kind::Text; c.text = v.text; break;
    case EvalValue::Type::Error: c.kind = CellValue::Kind::Error; c.error = v.error; break;
    default: break;
    }
    return c;
}

} // namespace

EvalValue scalarArgument(const FunctionContext& ctx, const EvalValue& arg) {
    if (arg.isRef()) {
        if (!arg.sheet) return EvalValue::makeError(ErrorCode::Ref);
        return ctx.scalar(arg);
    }
    if (arg.isArray()) {
        if (!arg.array || arg.array->cells.empty()) return EvalValue::makeError(ErrorCode::Value);
        return arg.array->cells.front();
    }
    return arg;
}

EvalValue numberArgument(const FunctionContext& ctx, const EvalValue& arg) {
    return arithmeticNumber(ctx, scalarArgument(ctx, arg));
}

EvalValue booleanArgument(const FunctionContext& ctx, const EvalValue& arg) {
    return toBoolean(scalarArgument(ctx, arg));
}

EvalValue optionalNumber(const FunctionContext& ctx, std::span<const EvalValue> args, size_t index, double fallback) {
    if (index >= args.size()) return EvalValue::makeNumber(fallback);
    return numberArgument(ctx, args[index]);
}

EvalValue optionalBoolean(const FunctionContext& ctx, std::span<const EvalValue> args, size_t index, bool fallback) {
    if (index >= args.size()) return EvalValue::makeBoolean(fallback);
    return booleanArgument(ctx, args[index]);
}

std::optional<EvalValue> textArgument(const FunctionContext& ctx, const EvalValue& arg, std::string& out) {
    EvalValue v = scalarArgument(ctx, arg);
    if (v.isError()) return v;
    out = toText(v);
    return std::nullopt;
}

std::optional<EvalValue> countArgument(const FunctionContext& ctx, const EvalValue& arg, double minimum, size_t& out) {
    EvalValue v = numberArgument(ctx, arg);
    if (v.isError()) return v;
    double t = std::trunc(v.number);
    if (t < minimum) return EvalValue::makeError(ErrorCode::Value);
    out = t > 1e15 ? std::numeric_limits<size_t>::max() / 2 : static_cast<size_t>(t);
    return std::nullopt;
}

EvalValue textResult(std::string text) {
    // Counting characters: the continuation bytes of UTF-8 do not start one.
    size_t characters = 0;
    for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (characters > 32767) return EvalValue::makeError(ErrorCode::Value);
    return EvalValue::makeText(std::move(text));
}

EvalValue numberResult(double v) {
    if (!std::isfinite(v)) return EvalValue::makeError(ErrorCode::Num);
    return EvalValue::makeNumber(v);
}

EvalValue plainResult(const FunctionContext& ctx, const EvalValue& v) {
    if (v.isArray()) return v;
    EvalValue s = scalarArgument(ctx, v);
    if (s.isEmpty() || s.isMissing()) return EvalValue::makeNumber(0);
    return s;
}

EvalValue chosenArgument(const EvalValue& v) {
    if (v.isMissing()) return EvalValue::makeNumber(0);
    return v;
}

double scaleFor(double magnitude) {
    if (!(magnitude > 0) || !std::isfinite(magnitude)) return 1;
    int exponent = 0;
    std::frexp(magnitude, &exponent); // magnitude = f * 2^exponent, 0.5 <= f < 1
    return std::ldexp(1.0, exponent);
}

Moments moments(const FunctionContext& ctx, std::span<const EvalValue> args, NumberRules rules) {
    Moments m;
    double largest = 0;
    m.error = forEachNumber(ctx, args, [&](double x) {
        largest = std::max(largest, std::fabs(x));
        ++m.count;
    }, rules);
    if (m.error || m.count == 0) return m;
    m.scale = scaleFor(largest);
    const double n = static_cast<double>(m.count);
    CompensatedSum sum;
    forEachNumber(ctx, args, [&](double x) { sum.add(x / m.scale); }, rules);
    m.scaledMean = sum.value() / n;
    m.mean = m.scaledMean * m.scale;
    // The deviations' own sum corrects the rounding left in the mean (corrected two-pass algorithm).
    CompensatedSum squares, deviations;
    forEachNumber(ctx, args, [&](double x) {
        double d = x / m.scale - m.scaledMean;
        squares.add(d * d);
        deviations.add(d);
    }, rules);
    double s = deviations.value();
    m.scaledSquares = std::max(0.0, squares.value() - s * s / n);
    return m;
}

std::pair<int, int> dimensions(const EvalValue& v) {
    if (v.isRef()) return {v.area.rowCount(), v.area.columnCount()};
    if (v.isArray() && v.array) return {v.array->rows, v.array->columns};
    return {1, 1};
}

std::optional<ErrorCode> firstError(const FunctionContext& ctx, const EvalValue& v) {
    if (v.isError()) return v.error;
    if (v.isRef()) {
        if (!v.sheet) return ErrorCode::Ref;
        std::optional<ErrorCode> error;
        ctx.forEachNonEmpty(v, [&](const CellView& c) {
            if (c.kind == CellValue::Kind::Error) error = c.error;
            return !error;
        });
        return error;
    }
    if (v.isArray() && v.array)
        for (const EvalValue& e : v.array->cells)
            if (e.isError()) return e.error;
    return std::nullopt;
}

long long elementCount(const EvalValue& data) {
    if (data.isRef()) return data.area.cellCount();
    if (data.isArray()) return data.array ? static_cast<long long>(data.array->cells.size()) : 0;
    return 1;
}

CellView elementAt(const FunctionContext& ctx, const EvalValue& data, long long index) {
    if (data.isRef()) {
        const CellArea& a = data.area;
        long long width = a.columnCount();
        return ctx.cell(data, a.firstRow + static_cast<int>(index / width), a.firstColumn + static_cast<int>(index % width));
    }
    if (data.isArray()) return viewOf(data.array->cells[static_cast<size_t>(index)]);
    return viewOf(data);
}

NumberGrid readNumberGrid(const FunctionContext& ctx, const EvalValue& data, long long limit) {
    NumberGrid g;
    if (data.isError()) {
        g.error = data.error;
        return g;
    }
    if (data.isRef()) {
        if (!data.sheet) {
            g.error = ErrorCode::Ref;
            return g;
        }
        if (data.area.cellCount() > limit) {
            g.error = ErrorCode::Value;
            return g;
        }
        const CellArea& a = data.area;
        g.rows = a.rowCount();
        g.columns = a.columnCount();
        // Blanks are never visited, so every cell starts as "no number" until a number fills it.
        constexpr double noNumber = std::numeric_limits<double>::quiet_NaN();
        g.values.assign(static_cast<size_t>(a.cellCount()), noNumber);
        ctx.forEachNonEmpty(data, [&](const CellView& c) {
            if (c.kind == CellValue::Kind::Error) {
                g.error = c.error;
                return false;
            }
            if (c.kind == CellValue::Kind::Number || c.kind == CellValue::Kind::Date)
                g.values[static_cast<size_t>(c.row - a.firstRow) * g.columns + (c.column - a.firstColumn)] = c.number;
            return true;
        });
        for (double v : g.values)
            if (std::isnan(v)) {
                g.numeric = false;
                break;
            }
        return g;
    }
    if (data.isArray()) {
        if (!data.array) {
            g.error = ErrorCode::Value;
            return g;
        }
        g.rows = data.array->rows;
        g.columns = data.array->columns;
        g.values.reserve(data.array->cells.size());
        for (const EvalValue& e : data.array->cells) {
            if (e.isError()) {
                g.error = e.error;
                return g;
            }
            if (!e.isNumber()) g.numeric = false;
            g.values.push_back(e.isNumber() ? e.number : 0);
        }
        return g;
    }
    EvalValue n = toNumber(data);
    g.rows = g.columns = 1;
    if (n.isError()) {
        if (data.isText()) g.numeric = false;
        else g.error = n.error;
        g.values.push_back(0);
        return g;
    }
    g.values.push_back(n.number);
    return g;
}

} // namespace vello::engine
