// Operator semantics: arithmetic on coerced numbers, & on texts, comparisons in the spreadsheet's order
// of types, errors passed on from the left operand first.
#include "spreadsheet/formula/evaluation/Operators.h"

#include "spreadsheet/formula/ValueOps.h"
#include "spreadsheet/formula/functions/TextValue.h"

#include <cmath>

namespace vello::engine {

namespace {

EvalValue finite(double v) {
    if (!std::isfinite(v)) return EvalValue::makeError(ErrorCode::Num);
    return EvalValue::makeNumber(v);
}

EvalValue scalarBinary(const FunctionContext& ctx, Op op, const EvalValue& a, const EvalValue& b, bool finalStep) {
    if (a.isError()) return a;
    if (b.isError()) return b;
    switch (op) {
    case Op::Concat: return EvalValue::makeText(toText(a) + toText(b));
    case Op::Equal: return EvalValue::makeBoolean(compareValues(a, b) == 0);
    case Op::NotEqual: return EvalValue::makeBoolean(compareValues(a, b) != 0);
    case Op::Less: return EvalValue::makeBoolean(compareValues(a, b) < 0);
    case Op::LessEqual: return EvalValue::makeBoolean(compareValues(a, b) <= 0);
    case Op::Greater: return EvalValue::makeBoolean(compareValues(a, b) > 0);
    case Op::GreaterEqual: return EvalValue::makeBoolean(compareValues(a, b) >= 0);
    default: break;
    }
    EvalValue x = a.isNumber() ? a : arithmeticNumber(ctx, a);
    if (x.isError()) return x;
    EvalValue y = b.isNumber() ? b : arithmeticNumber(ctx, b);
    if (y.isError()) return y;
    double p = x.number, q = y.number;
    switch (op) {
    case Op::Add:
        return finite(sumOf(p, q, finalStep));
    case Op::Subtract:
        return finite(differenceOf(p, q, finalStep));
    case Op::Multiply: return finite(p * q);
    case Op::Divide:
        if (q == 0) return EvalValue::makeError(ErrorCode::Div0);
        return finite(p / q);
    case Op::Power:
        if (p == 0 && q == 0) return EvalValue::makeError(ErrorCode::Num);
        if (p == 0 && q < 0) return EvalValue::makeError(ErrorCode::Div0);
        return finite(std::pow(p, q));
    default: return EvalValue::makeError(ErrorCode::Value);
    }
}

constexpr long long kMaxSpannedCells = 1LL << 20;

const EvalValue& element(const EvalValue& v, int r, int c) { return v.isArray() ? arrayElement(*v.array, r, c) : v; }

} // namespace

double sumOf(double p, double q, bool finalStep) {
    return finalStep && p != 0 && q != 0 && equalToFifteenDigits(p, -q) ? 0 : p + q;
}

double differenceOf(double p, double q, bool finalStep) {
    return finalStep && p != 0 && q != 0 && equalToFifteenDigits(p, q) ? 0 : p - q;
}

const EvalValue& arrayElement(const Matrix& m, int r, int c) {
    int rr = m.rows == 1 ? 0 : r, cc = m.columns == 1 ? 0 : c;
    static const EvalValue na = EvalValue::makeError(ErrorCode::NA);
    if (rr >= m.rows || cc >= m.columns) return na;
    return m.at(rr, cc);
}

EvalValue applyBinary(const FunctionContext& ctx, Op op, const EvalValue& a, const EvalValue& b, bool finalStep) {
    if (!a.isArray() && !b.isArray()) return scalarBinary(ctx, op, a, b, finalStep);
    int rows = std::max(a.isArray() ? a.array->rows : 1, b.isArray() ? b.array->rows : 1);
    int cols = std::max(a.isArray() ? a.array->columns : 1, b.isArray() ? b.array->columns : 1);
    // A column against a row spans the whole grid of the two: allowed up to a million cells, since a
    // mistyped range (B1:B10100/A1:MPA10) would otherwise ask for gigabytes. Arrays of one shape are
    // only as large as their operands, which the interpreter has already bounded.
    const long long cells = static_cast<long long>(rows) * cols;
    const long long largest = std::max(a.isArray() ? static_cast<long long>(a.array->rows) * a.array->columns : 1LL,
                                       b.isArray() ? static_cast<long long>(b.array->rows) * b.array->columns : 1LL);
    if (cells > largest && cells > kMaxSpannedCells) return EvalValue::makeError(ErrorCode::Value);
    auto m = std::make_shared<Matrix>(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) m->at(r, c) = scalarBinary(ctx, op, element(a, r, c), element(b, r, c), finalStep);
    return EvalValue::makeArray(std::move(m));
}

EvalValue applyUnary(const FunctionContext& ctx, Op op, const EvalValue& v) {
    if (v.isArray()) {
        auto m = std::make_shared<Matrix>(v.array->rows, v.array->columns);
        for (size_t i = 0; i < m->cells.size(); ++i) m->cells[i] = applyUnary(ctx, op, v.array->cells[i]);
        return EvalValue::makeArray(std::move(m));
    }
    if (v.isError()) return v;
    if (op == Op::UnaryPlus) return v;
    EvalValue x = arithmeticNumber(ctx, v);
    if (x.isError()) return x;
    if (op == Op::Negate) return EvalValue::makeNumber(-x.number);
    return EvalValue::makeNumber(x.number / 100);
}

} // namespace vello::engine
