// Text functions count characters, not bytes; numbers become text in the General format.
#include "FunctionCase.h"

namespace vello::engine {
namespace {

// Runs one table of text functions over the standard grid, mixing literal arguments with cells.
// Multi-byte characters sit next to the cut points, so an implementation that counts or cuts by
// bytes fails.
TEST(TextFunctions, Cases) {
    // The references below are single cells, so no implicit intersection takes place and the
    // context needs no chosen position.
    GridContext ctx;
    fillStandardGrid(ctx);
    // Kept as a separate string and joined with +, because a hex escape in C++ takes in every hex
    // digit that follows: "\xAC1" would be read as one oversized escape.
    const std::string euro = "\xE2\x82\xAC";   // one character, three bytes
    const std::string umlaut = "\xC3\xBC";     // ü
    // Counts past the end are clipped, so MID("hello",4,10) gives "lo" and a start of 9 gives
    // empty text. A negative count or a start below 1 gives #VALUE!.
    runCases(ctx, {
        {"CONCATENATE", {txt("a"), num(1.5), logical(true), ctx.ref("B4")}, T("a1.5TRUE")},
        {"CONCATENATE", {txt("x"), err(ErrorCode::NA)}, E(ErrorCode::NA)},
        {"CONCATENATE", {ctx.ref("A1"), txt("-"), ctx.ref("C2")}, T("1-B")},
        {"LEN", {txt("hello")}, N(5)},
        {"LEN", {txt(euro + "1" + umlaut)}, N(3)},
        {"LEN", {num(123.456)}, N(7)},
        {"LEN", {ctx.ref("B4")}, N(0)},
        {"LEN", {err(ErrorCode::Div0)}, E(ErrorCode::Div0)},
        {"LEFT", {txt("hello")}, T("h")},
        {"LEFT", {txt("hello"), num(3)}, T("hel")},
        {"LEFT", {txt("hello"), num(10)}, T("hello")},
        {"LEFT", {txt("hello"), num(0)}, T("")},
        {"LEFT", {txt("hello"), num(-1)}, E(ErrorCode::Value)},
        {"LEFT", {txt(euro + umlaut + "x"), num(2)}, T(euro + umlaut)},
        {"LEFT", {num(1234), num(2)}, T("12")},
        {"RIGHT", {txt("hello")}, T("o")},
        {"RIGHT", {txt("hello"), num(3)}, T("llo")},
        {"RIGHT", {txt("x" + euro + umlaut), num(2)}, T(euro + umlaut)},
        {"RIGHT", {txt("hello"), num(-2)}, E(ErrorCode::Value)},
        {"MID", {txt("hello"), num(2), num(3)}, T("ell")},
        {"MID", {txt("hello"), num(4), num(10)}, T("lo")},
        {"MID", {txt("hello"), num(9), num(2)}, T("")},
        {"MID", {txt("hello"), num(0), num(2)}, E(ErrorCode::Value)},
        {"MID", {txt("hello"), num(1), num(-1)}, E(ErrorCode::Value)},
        {"MID", {txt("a" + euro + umlaut + "b"), num(2), num(2)}, T(euro + umlaut)},
        {"UPPER", {txt("abc " + umlaut)}, T("ABC \xC3\x9C")},
        {"LOWER", {txt("ABC \xC3\x9C")}, T("abc " + umlaut)},
        {"TRIM", {txt("  a   b  c  ")}, T("a b c")},
        {"TRIM", {txt("   ")}, T("")},
        {"VALUE", {txt("12.5")}, N(12.5)},
        {"VALUE", {txt(" 1e3 ")}, N(1000)},
        {"VALUE", {txt("50%")}, N(0.5)},
        {"VALUE", {txt("abc")}, E(ErrorCode::Value)},
        {"VALUE", {num(3)}, N(3)},
        {"VALUE", {ctx.ref("B2")}, N(7)},
        {"VALUE", {logical(true)}, E(ErrorCode::Value)},
    });
}

} // namespace
} // namespace vello::engine
