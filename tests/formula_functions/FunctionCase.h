// Table-driven checks of the function library: a case names a function, its arguments and the value
// it must give; numbers compare with a relative tolerance.
#pragma once

#include "GridContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vello::engine {

struct Expected {
    EvalValue value;
    double tolerance = 1e-14; // relative, for numbers
};

Expected N(double v, double tolerance = 1e-14);
Expected E(ErrorCode code);
Expected B(bool v);
Expected T(std::string v);

struct FunctionCase {
    std::string function;
    std::vector<EvalValue> args;
    Expected expected;
};

// Fills the sheet most tables use:
//   A1:A5 1 2 3 4 5               B1:B6 10 "7" TRUE (blank) 20 "x"
//   C1:C3 "a" "B" ""              D1:D3 1 #N/A 3
//   E1:E6 2 3 3 5 5 1             F1:G3 9 2 / 1 2 / 1 (blank)
//   H1:H5 2 4 5 "skip" 9          I1:I3 7 7 7
//   J1:J8 "apple" "APPLES" "banana" "0" (blank) 0 TRUE 5
//   K1:K8 1 2 3 4 5 6 7 8
void fillStandardGrid(GridContext& ctx);

// Calls the function through the name table.
EvalValue call(GridContext& ctx, std::string_view function, std::vector<EvalValue> args);
::testing::AssertionResult matches(const EvalValue& actual, const Expected& expected);
std::string describe(const EvalValue& v);
// Runs every case and reports each mismatch with its row number and function.
void runCases(GridContext& ctx, const std::vector<FunctionCase>& cases);

} // namespace vello::engine
