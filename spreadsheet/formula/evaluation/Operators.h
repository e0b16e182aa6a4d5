// The spreadsheet's operators on scalar values and arrays (element by element), and which of a
// formula's operations they are: the one list the interpreter and the analyses of formula code share.
#pragma once

#include "spreadsheet/formula/EvalValue.h"
#include "spreadsheet/formula/Formula.h"
#include "spreadsheet/formula/FunctionContext.h"

namespace vello::engine {

// The operators between two values: arithmetic, "&", the comparisons, ":" between references and the
// intersection.
constexpr bool isBinaryOperator(Op op) {
    switch (op) {
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide:
    case Op::Power:
    case Op::Concat:
    case Op::Equal:
    case Op::NotEqual:
    case Op::Less:
    case Op::LessEqual:
    case Op::Greater:
    case Op::GreaterEqual:
    case Op::RangeJoin:
    case Op::Intersect: return true;
    default: return false;
    }
}

// The operators on one value (Paren is none: it only marks the brackets and passes its value on).
constexpr bool isUnaryOperator(Op op) { return op == Op::Negate || op == Op::UnaryPlus || op == Op::Percent; }

// p + q and p - q as the operators compute them: as the formula's last operation (`finalStep`), two
// numbers that agree to 15 significant digits give exactly 0, as the spreadsheet finishes such results.
double sumOf(double p, double q, bool finalStep);
double differenceOf(double p, double q, bool finalStep);

// Applies a binary operator (Add ... GreaterEqual, Concat) to two scalars or arrays; text in
// arithmetic reads as VALUE reads it (dates and times too, in the context's date system). With
// `finalStep` (the formula's last operation), a sum or difference of two numbers that agree to 15
// significant digits is exactly 0, as the spreadsheet finishes such results.
EvalValue applyBinary(const FunctionContext& ctx, Op op, const EvalValue& left, const EvalValue& right,
                      bool finalStep = false);
// The element of an array at row r, column c of a larger shape it is stretched over: a single row or
// column stretches over the other dimension; positions outside the array read #N/A.
const EvalValue& arrayElement(const Matrix& m, int r, int c);
// Negate, UnaryPlus or Percent.
EvalValue applyUnary(const FunctionContext& ctx, Op op, const EvalValue& operand);

} // namespace vello::engine
