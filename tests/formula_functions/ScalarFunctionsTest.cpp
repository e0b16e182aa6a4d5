// Logical, information, math and rounding functions: arguments -> value, error cases included.
// Expected values are worked by hand unless a comment names another oracle.
#include "FunctionCase.h"

namespace vello::engine {
namespace {

// Each test hands runCases a table whose rows hold a function name, its arguments and the expected
// result, where B, N, T and E stand for a logical, number, text or error. The tests differ in the
// rules they pin: coercion, type checks, domains and rounding. googletest builds a new fixture for
// each test, so they share the grid's contents but not the context object.
class ScalarFunctions : public ::testing::Test {
protected:
    // Runs before the test body, so the cells are filled by the time a row builds a ctx.ref
    // argument.
    void SetUp() override { fillStandardGrid(ctx); }
    // The 3 is the row used by implicit intersection. Where a single value is wanted, A1:A5 gives
    // A3, so IF(TRUE,A1:A5) expects 3, while A6:A9 has no cell in row 3 and gives an error.
    // Another row here would change those expectations.
    GridContext ctx{3, 1};
};

// AND and OR treat text by where it comes from. Written directly, "true" is converted and "abc"
// gives #VALUE!; inside a reference or array it is skipped. If skipping leaves nothing to test, as
// with C1:C3 alone, the result is #VALUE! rather than a default.
TEST_F(ScalarFunctions, Logical) {
    // IF tells an absent third argument from an empty one: IF(FALSE,1) gives FALSE, but
    // IF(FALSE,1,) gives 0, which is what missing() stands for. Any nonzero condition counts as
    // true, so -0.5 picks "y".
    runCases(ctx, {
        {"AND", {logical(true), logical(true)}, B(true)},
        {"AND", {logical(true), num(0)}, B(false)},
        {"AND", {num(1), txt("true")}, B(true)},
        {"AND", {txt("abc")}, E(ErrorCode::Value)},
        {"AND", {ctx.ref("A1:A5")}, B(true)},
        {"AND", {ctx.ref("A1:A5"), logical(false)}, B(false)},
        {"AND", {ctx.ref("C1:C3")}, E(ErrorCode::Value)},        // text only: no logical value
        {"AND", {ctx.ref("C1:C3"), logical(true)}, B(true)},     // text in references ignored
        {"AND", {ctx.ref("D1:D3")}, E(ErrorCode::NA)},
        {"AND", {logical(true), err(ErrorCode::Div0)}, E(ErrorCode::Div0)},
        {"AND", {array(1, 2, {logical(true), txt("x")})}, B(true)},
        {"OR", {logical(false), num(0)}, B(false)},
        {"OR", {ctx.ref("B1:B6")}, B(true)},
        {"OR", {ctx.ref("C1:C3")}, E(ErrorCode::Value)},
        {"OR", {num(0), ctx.ref("I1:I3")}, B(true)},
        {"NOT", {num(0)}, B(true)},
        {"NOT", {num(2)}, B(false)},
        {"NOT", {logical(true)}, B(false)},
        {"NOT", {txt("text")}, E(ErrorCode::Value)},
        {"NOT", {ctx.ref("B4")}, B(true)},                       // a blank is FALSE
        {"IF", {logical(true), num(1), num(2)}, N(1)},
        {"IF", {num(0), num(1), num(2)}, N(2)},
        {"IF", {num(-0.5), txt("y"), txt("n")}, T("y")},
        {"IF", {txt("text"), num(1), num(2)}, E(ErrorCode::Value)},
        {"IF", {err(ErrorCode::NA), num(1), num(2)}, E(ErrorCode::NA)},
        {"IF", {logical(false), num(1)}, B(false)},
        {"IF", {logical(false), num(1), missing()}, N(0)},
        {"IF", {logical(true), ctx.ref("A2")}, N(2)},
        {"IF", {logical(true), ctx.ref("B4")}, N(0)},            // a blank cell shows as 0
        {"IF", {logical(true), ctx.ref("A1:A5")}, N(3)},         // implicit intersection with row 3
        {"IF", {logical(false), num(1), err(ErrorCode::Div0)}, E(ErrorCode::Div0)},
        {"IFERROR", {err(ErrorCode::Div0), txt("x")}, T("x")},
        {"IFERROR", {num(5), txt("x")}, N(5)},
        {"IFERROR", {ctx.ref("D2"), num(0)}, N(0)},
        {"IFERROR", {ctx.ref("D1"), num(0)}, N(1)},
        {"TRUE", {}, B(true)},
        {"FALSE", {}, B(false)},
    });
}

// These functions look at the type a value already has and convert nothing, so the text "5" is not
// a number. An error argument is something to answer about, not to pass on: ISNA(#VALUE!) is
// FALSE, not #VALUE!.
TEST_F(ScalarFunctions, Information) {
    runCases(ctx, {
        {"ISERROR", {err(ErrorCode::NA)}, B(true)},
        {"ISERROR", {num(1)}, B(false)},
        {"ISERROR", {ctx.ref("D2")}, B(true)},
        {"ISERROR", {ctx.ref("A6:A9")}, B(true)},   // row 3 is outside: implicit intersection fails
        {"ISNA", {err(ErrorCode::NA)}, B(true)},
        {"ISNA", {err(ErrorCode::Value)}, B(false)},
        {"ISNA", {num(1)}, B(false)},
        {"ISNUMBER", {num(5)}, B(true)},
        {"ISNUMBER", {txt("5")}, B(false)},
        {"ISNUMBER", {ctx.ref("A1:A5")}, B(true)},
        {"ISNUMBER", {ctx.ref("B3")}, B(false)},    // TRUE is not a number
        {"ISTEXT", {ctx.ref("C1")}, B(true)},
        {"ISTEXT", {num(5)}, B(false)},
        {"ISTEXT", {ctx.ref("C3")}, B(true)},
        {"ISBLANK", {ctx.ref("B4")}, B(true)},
        {"ISBLANK", {ctx.ref("C3")}, B(false)},     // empty text is not blank
        {"ISBLANK", {txt("")}, B(false)},
        {"ISBLANK", {ctx.ref("Z100")}, B(true)},
        {"NA", {}, E(ErrorCode::NA)},
    });
}

// #NUM! covers both arguments outside a function's domain and results too large for a double, such
// as 10^400. #DIV/0! is kept for a real division by zero: LOG(8,1) divides by ln(1) = 0, and 0^-1
// is 1/0.
TEST_F(ScalarFunctions, Math) {
    // MOD takes the sign of the divisor, following n - d*INT(n/d) with INT rounding down:
    // MOD(-3,2) = -3 - 2*(-2) = 1, and MOD(3,-2) = 3 - (-2)*(-2) = -1. C++ fmod would give -1 and
    // 1. The SUMSQ over A1:A5 is 1+4+9+16+25 = 55, plus 1 for TRUE.
    runCases(ctx, {
        {"ABS", {num(-2.5)}, N(2.5)},
        {"ABS", {txt("-4")}, N(4)},
        {"ABS", {txt("x")}, E(ErrorCode::Value)},
        {"ABS", {err(ErrorCode::Ref)}, E(ErrorCode::Ref)},
        {"SQRT", {num(16)}, N(4)},
        {"SQRT", {num(-1)}, E(ErrorCode::Num)},
        {"SQRT", {ctx.ref("B4")}, N(0)},
        {"INT", {num(-8.9)}, N(-9)},
        {"INT", {num(8.9)}, N(8)},
        {"INT", {logical(true)}, N(1)},
        {"MOD", {num(3), num(2)}, N(1)},
        {"MOD", {num(-3), num(2)}, N(1)},
        {"MOD", {num(3), num(-2)}, N(-1)},
        {"MOD", {num(-3), num(-2)}, N(-1)},
        {"MOD", {num(7.5), num(2)}, N(1.5)},
        {"MOD", {num(5), num(0)}, E(ErrorCode::Div0)},
        {"MOD", {num(6), num(3)}, N(0)},
        {"POWER", {num(2), num(10)}, N(1024)},
        {"POWER", {num(-2), num(3)}, N(-8)},
        {"POWER", {num(4), num(0.5)}, N(2)},
        {"POWER", {num(0), num(0)}, E(ErrorCode::Num)},
        {"POWER", {num(0), num(-1)}, E(ErrorCode::Div0)},
        {"POWER", {num(-8), num(1.0 / 3)}, E(ErrorCode::Num)},
        {"POWER", {num(10), num(400)}, E(ErrorCode::Num)},
        {"EXP", {num(1)}, N(2.718281828459045)},        // python3: math.e
        {"EXP", {num(1000)}, E(ErrorCode::Num)},
        {"LN", {num(100)}, N(4.605170185988092)},       // python3: math.log(100)
        {"LN", {num(0)}, E(ErrorCode::Num)},
        {"LN", {num(-1)}, E(ErrorCode::Num)},
        {"LOG", {num(100)}, N(2)},
        {"LOG", {num(8), num(2)}, N(3)},
        {"LOG", {num(2.5), num(3)}, N(0.8340437671464697)}, // python3: math.log(2.5)/math.log(3)
        {"LOG", {num(8), num(1)}, E(ErrorCode::Div0)},
        {"LOG", {num(8), num(0)}, E(ErrorCode::Num)},
        {"LOG", {num(-1)}, E(ErrorCode::Num)},
        {"LOG10", {num(1000)}, N(3)},
        {"LOG10", {num(0)}, E(ErrorCode::Num)},
        {"PI", {}, N(3.141592653589793)},                // python3: math.pi
        {"SUM", {logical(true), txt("3")}, N(4)},
        {"SUM", {txt("abc")}, E(ErrorCode::Value)},
        {"SUM", {num(1), err(ErrorCode::NA)}, E(ErrorCode::NA)},
        {"SUMSQ", {num(3), num(4)}, N(25)},
        {"SUMSQ", {ctx.ref("A1:A5"), logical(true)}, N(56)},
        {"SUMSQ", {ctx.ref("D1:D3")}, E(ErrorCode::NA)},
    });
}

// ROUND rounds half away from zero on the decimal digits the number shows, as the vendor's help
// examples do (ROUND(2.15,1) = 2.2, ROUND(-1.475,2) = -1.48, ROUND(21.5,-1) = 20, ...).
TEST_F(ScalarFunctions, Rounding) {
    // Negative places round to tens, hundreds and so on: 626.3 at -3 is past half of 1000 and
    // becomes 1000. Extreme places guard the scaling: 10^400 does not fit a double, yet the result
    // must be 0, and 20 places must leave 0.1+0.2 untouched. ROUNDUP moves away from zero for any
    // remainder, so 0.0001 gives 1 but 5 stays 5; ROUNDDOWN moves toward zero.
    runCases(ctx, {
        {"ROUND", {num(2.5), num(0)}, N(3)},
        {"ROUND", {num(-2.5), num(0)}, N(-3)},
        {"ROUND", {num(1.005), num(2)}, N(1.01)},        // stored as 1.00499999999999989...
        {"ROUND", {num(2.675), num(2)}, N(2.68)},
        {"ROUND", {num(2.15), num(1)}, N(2.2)},
        {"ROUND", {num(-1.475), num(2)}, N(-1.48)},
        {"ROUND", {num(21.5), num(-1)}, N(20)},
        {"ROUND", {num(1234.5678), num(-2)}, N(1200)},
        {"ROUND", {num(626.3), num(-3)}, N(1000)},
        {"ROUND", {num(0.4), num(0)}, N(0)},
        {"ROUND", {num(0.5), num(0)}, N(1)},
        {"ROUND", {num(0.04), num(-1)}, N(0)},
        {"ROUND", {num(999.9999), num(2)}, N(1000)},
        {"ROUND", {num(1.23456), num(3.9)}, N(1.235)},   // places truncate to 3
        {"ROUND", {num(0.1 + 0.2), num(20)}, N(0.1 + 0.2, 0)},
        {"ROUND", {num(1e300), num(-299)}, N(1e300)},
        {"ROUND", {num(123), num(-400)}, N(0)},
        {"ROUND", {txt("abc"), num(1)}, E(ErrorCode::Value)},
        {"ROUND", {num(1), err(ErrorCode::NA)}, E(ErrorCode::NA)},
        {"ROUNDUP", {num(3.2), num(0)}, N(4)},
        {"ROUNDUP", {num(-3.2), num(0)}, N(-4)},
        {"ROUNDUP", {num(3.14159), num(3)}, N(3.142)},
        {"ROUNDUP", {num(31415.92654), num(-2)}, N(31500)},
        {"ROUNDUP", {num(0.0001), num(0)}, N(1)},
        {"ROUNDUP", {num(5), num(0)}, N(5)},
        {"ROUNDUP", {num(99.5), num(0)}, N(100)},
        {"ROUNDDOWN", {num(3.7), num(0)}, N(3)},
        {"ROUNDDOWN", {num(-3.14159), num(1)}, N(-3.1)},
        {"ROUNDDOWN", {num(31415.92654), num(-2)}, N(31400)},
        {"ROUNDDOWN", {num(0.9), num(0)}, N(0)},
    });
}

} // namespace
} // namespace vello::engine
