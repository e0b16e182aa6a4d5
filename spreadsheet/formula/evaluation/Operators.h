// The spreadsheet's operators on scalar values and arrays (element by element).
#pragma once

#include "spreadsheet/formula/EvalValue.h"
#include "spreadsheet/formula/Formula.h"

namespace vello::engine {

// Applies a binary operator (Add ... GreaterEqual, Concat) to two scalars or arrays.
EvalValue applyBinary(Op op, const EvalValue& left, const EvalValue& right);
// Negate, UnaryPlus or Percent.
EvalValue applyUnary(Op op, const EvalValue& operand);

} // namespace vello::engine
