// COUNTIF and SUMIF criteria: numbers match numbers and number-text, "<" and ">" never match text,
// "<>" matches whatever "=" does not (blanks too), text matches without regard to case with * ? ~.
// Counts worked by hand over the cells listed in FunctionCase.h.
#include "FunctionCase.h"

namespace vello::engine {
namespace {

class Criteria : public ::testing::Test {
protected:
    void SetUp() override {
        fillStandardGrid(ctx);
        ctx.setColumn("L1", {CellValue::text("a*c"), CellValue::text("abc"), CellValue::text("a?c"),
                             CellValue::text("\xC3\x9Cn\xC3\xAF" "code"), CellValue::text("\xC3\xBC" "ber")});
    }
    GridContext ctx;
};

TEST_F(Criteria, CountIf) {
    EvalValue j = ctx.ref("J1:J8"); // "apple" "APPLES" "banana" "0" (blank) 0 TRUE 5
    EvalValue wholeA = EvalValue::makeRef(j.sheet, CellArea::wholeColumns(1, 1));
    runCases(ctx, {
        {"COUNTIF", {j, txt("apple")}, N(1)},
        {"COUNTIF", {j, txt("APPLE*")}, N(2)},
        {"COUNTIF", {j, txt("?pple")}, N(1)},
        {"COUNTIF", {j, txt("*an*")}, N(1)},
        {"COUNTIF", {j, txt("a*s")}, N(1)},
        {"COUNTIF", {j, num(0)}, N(2)},          // 0 and the text "0"
        {"COUNTIF", {j, txt("0")}, N(2)},
        {"COUNTIF", {j, txt("=0")}, N(2)},
        {"COUNTIF", {j, txt(">0")}, N(1)},       // text never compares with "<" or ">"
        {"COUNTIF", {j, txt(">=0")}, N(2)},
        {"COUNTIF", {j, txt("<>0")}, N(7)},      // blanks, Booleans and every text
        {"COUNTIF", {j, txt("=yes")}, N(0)},
        {"COUNTIF", {j, txt("yes")}, N(0)},
        {"COUNTIF", {j, txt("=banana")}, N(1)},
        {"COUNTIF", {j, txt("BANANA")}, N(1)},
        {"COUNTIF", {j, txt("<>banana")}, N(7)},
        {"COUNTIF", {j, txt("")}, N(1)},
        {"COUNTIF", {j, txt("=")}, N(1)},
        {"COUNTIF", {j, txt("<>")}, N(7)},
        {"COUNTIF", {j, logical(true)}, N(1)},
        {"COUNTIF", {j, txt("TRUE")}, N(1)},
        {"COUNTIF", {j, logical(false)}, N(0)},
        {"COUNTIF", {j, txt("<b")}, N(3)},       // "apple", "APPLES", "0"
        {"COUNTIF", {j, txt(">b")}, N(1)},
        {"COUNTIF", {j, num(5)}, N(1)},
        {"COUNTIF", {j, txt("5")}, N(1)},
        {"COUNTIF", {j, ctx.ref("B4")}, N(2)},   // an empty criterion cell stands for 0
        {"COUNTIF", {ctx.ref("D1:D3"), err(ErrorCode::NA)}, N(1)},
        {"COUNTIF", {ctx.ref("D1:D3"), txt("#N/A")}, N(1)},
        {"COUNTIF", {wholeA, txt("<>3")}, N(1048575)},
        {"COUNTIF", {wholeA, txt("")}, N(1048571)},
        {"COUNTIF", {array(1, 3, {num(1), num(2), num(3)}), txt(">1")}, N(2)},
        {"COUNTIF", {num(5), txt(">1")}, E(ErrorCode::Value)},
        {"COUNTIF", {ctx.ref("L1:L5"), txt("a~*c")}, N(1)},
        {"COUNTIF", {ctx.ref("L1:L5"), txt("a*c")}, N(3)},
        {"COUNTIF", {ctx.ref("L1:L5"), txt("a~?c")}, N(1)},
        {"COUNTIF", {ctx.ref("L1:L5"), txt("\xC3\xBC*")}, N(2)},  // "ü*" finds "Ünïcode" and "über"
        {"COUNTIF", {ctx.ref("L1:L5"), txt("?BER")}, N(1)},       // ? is one character, not one byte
        {"COUNTIF", {ctx.ref("L1:L5"), txt("?????")}, N(0)},
        {"COUNTIF", {ctx.ref("L1:L5"), txt("???????")}, N(1)},
    });
}

TEST_F(Criteria, SumIf) {
    runCases(ctx, {
        {"SUMIF", {ctx.ref("A1:A5"), txt(">2")}, N(12)},
        {"SUMIF", {ctx.ref("A1:A5"), num(3)}, N(3)},
        {"SUMIF", {ctx.ref("J1:J8"), txt(">0"), ctx.ref("K1:K8")}, N(8)},
        {"SUMIF", {ctx.ref("J1:J8"), txt("apple*"), ctx.ref("K1:K8")}, N(3)},
        {"SUMIF", {ctx.ref("J1:J8"), txt(""), ctx.ref("K1:K8")}, N(5)},   // the blank J5
        {"SUMIF", {ctx.ref("J1:J8"), txt("<>0"), ctx.ref("K1")}, N(30)}, // sum range grows to J's shape
        {"SUMIF", {ctx.ref("D1:D3"), txt(">0")}, N(4)},                   // the unmatched error is passed over
        {"SUMIF", {ctx.ref("A1:A3"), txt(">0"), ctx.ref("D1:D3")}, E(ErrorCode::NA)},
        {"SUMIF", {ctx.ref("B1:B6"), txt("x"), ctx.ref("A1:A6")}, N(0)}, // A6 is blank
        {"SUMIF", {num(5), txt(">1")}, E(ErrorCode::Value)},
    });
}

} // namespace
} // namespace vello::engine
