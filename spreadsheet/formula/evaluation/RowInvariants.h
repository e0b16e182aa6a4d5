// The parts of a formula that compute the same value in every row of its formula group: a call such
// as AVERAGE($B$2:$B$1001) whose references have absolute rows (the column of a group is fixed, so
// only rows matter). The recalculation computes such a part once per recalculation and lets the
// other rows reuse it, which turns a column of "=(B2-AVERAGE($B$2:$B$n))^2" from n² into n work.
//
// Which parts qualify is decided from the code: constants, references with absolute rows, defined
// names, operators and calls of functions that are not volatile, containing at least one call and one
// reference or name (a part not worth keeping otherwise). Whether a function also reads the formula's
// own position (ROW(), a range reduced to the cell's row, a name's relative reference or volatile
// function) shows only while evaluating: the interpreter reports it, and such a part is then
// evaluated in every row.
#pragma once

#include "spreadsheet/formula/EvalValue.h"
#include "spreadsheet/formula/Formula.h"

#include <cstdint>
#include <vector>

namespace vello::engine {

// Tokens [begin, end) of the code, which leave one value on the stack.
struct InvariantSpan {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
};

// A span and its value in the current recalculation.
struct InvariantValue {
    InvariantSpan span;
    unsigned generation = 0; // the recalculation the value belongs to; 0: none yet
    bool perRow = false;     // it turned out to depend on the row: never reused
    EvalValue value;
};

// The largest row-invariant parts worth keeping, in code order and not overlapping. Empty when the
// code holds an operation this analysis does not know.
std::vector<InvariantSpan> rowInvariantSpans(const Formula& formula);

// Whether the formula must be evaluated on every recalculation: it calls a volatile function. (What
// a defined name refers to is followed by the recalculation, which asks this of the name's formula.)
bool callsVolatileFunction(const Formula& formula);

} // namespace vello::engine
