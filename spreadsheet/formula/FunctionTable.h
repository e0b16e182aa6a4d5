// The spreadsheet functions: one handler each, registered once in a table sorted by name.
#pragma once

#include "spreadsheet/formula/FunctionContext.h"

#include <span>
#include <string_view>

namespace vello::engine {

using FunctionHandler = EvalValue (*)(FunctionContext& ctx, std::span<const EvalValue> args);

// How a function takes one argument, as the evaluator needs to know it for array evaluation:
//   Value  a single value. A reference is read by implicit intersection (the handler does it); in an
//          array formula an array or range here makes the evaluator call the function once per
//          element and gather the results into an array.
//   Data   a reference or array taken whole (SUM's ranges, VLOOKUP's table, CHOOSE's choices).
//   Array  taken whole, and an expression written there is evaluated element-wise even outside an
//          array formula (SUMPRODUCT((A1:A9>5)*1), MMULT-like arguments).
enum class ArgKind : std::uint8_t { Value, Data, Array };

struct FunctionInfo {
    std::string_view name;      // upper case, as a formula reads back ("NORM.S.INV")
    int minArgs;
    int maxArgs;                // -1: up to 255
    FunctionHandler handler;
    // One letter per argument: V (Value), D (Data), A (Array); "" is all V. Past the end of the text
    // the letters after a "|" repeat as a group ("D|DV": SUMIFS), or else the last letter repeats.
    std::string_view argKinds = "";
    // What xlsx files write before the name: "_xlfn." for functions newer than the 2007 set,
    // "_xlfn._xlws." for the few the file format files under the worksheet namespace (FILTER, SORT).
    std::string_view filePrefix = "";
    bool isVolatile = false;    // recalculated on every recalculation (RAND, NOW, OFFSET, INDIRECT...)
};

// The kind of argument `index` (0-based) of a call of `info`.
ArgKind argumentKind(const FunctionInfo& info, int index);

// Calls the function. Arrays given where it takes single values (ArgKind::Value) make it run once per
// element, giving an array of the results; everything else goes to the handler as it is.
EvalValue callFunction(const FunctionInfo& info, FunctionContext& ctx, std::span<const EvalValue> args);

// The function of that name (letter case ignored; a leading "_xlfn.", "_xlfn._xlws." or "_xlws." is
// ignored), or null.
const FunctionInfo* findFunction(std::string_view name);
// The name without the file prefixes findFunction ignores ("_xlfn._xlws.SORT" -> "SORT").
std::string_view withoutFilePrefix(std::string_view name);
// The function with that index in the table (stable for one build of the program).
const FunctionInfo& functionAt(int index);
int functionIndex(const FunctionInfo& info);
int functionCount();

} // namespace vello::engine
