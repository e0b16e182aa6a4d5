// The order of evaluation: the reverse-Polish code of expressions whose grouping follows from the
// spreadsheet's operator precedence (":" , unary signs, "%", "^", "* /", "+ -", "&", comparisons),
// left to right within a level. The expected orders are worked out by hand from that table.
#include "FormulaTextTestSupport.h"

namespace vello::engine::test {
namespace {

constexpr Op N = Op::Number, R = Op::Reference;

struct Order {
    const char* text;
    std::vector<Op> ops;
};

const Order kOrders[] = {
    {"=-2^2", {N, Op::Negate, N, Op::Power}},          // (-2)^2 = 4
    {"=5-2^2", {N, N, N, Op::Power, Op::Subtract}},    // 5-(2^2) = 1
    {"=2^3^2", {N, N, Op::Power, N, Op::Power}},       // (2^3)^2 = 64
    {"=1+2*3", {N, N, N, Op::Multiply, Op::Add}},
    {"=1*2+3", {N, N, Op::Multiply, N, Op::Add}},
    {"=10-5-2", {N, N, Op::Subtract, N, Op::Subtract}},
    {"=8/4/2", {N, N, Op::Divide, N, Op::Divide}},
    {"=1&2+3", {N, N, N, Op::Add, Op::Concat}},
    {"=1=2&3", {N, N, N, Op::Concat, Op::Equal}},
    {"=1<2=TRUE", {N, N, Op::Less, Op::Boolean, Op::Equal}},
    {"=-A1%", {R, Op::Negate, Op::Percent}},
    {"=2*50%^2", {N, N, Op::Percent, N, Op::Power, Op::Multiply}},
    {"=2^-1", {N, N, Op::Negate, Op::Power}},
    {"=1--1", {N, N, Op::Negate, Op::Subtract}},
    {"=+-1", {N, Op::Negate, Op::UnaryPlus}},
    {"=-A1:B2", {R, Op::Negate}},
    {"=-A1:INDEX(B:B,1)", {R, R, N, Op::Call, Op::RangeJoin, Op::Negate}},
    {"=(1+2)*3", {N, N, Op::Add, Op::Paren, N, Op::Multiply}},
    {"=-(2^2)", {N, N, Op::Power, Op::Paren, Op::Negate}},
    {"=SUM(1,2)*2", {N, N, Op::Call, N, Op::Multiply}},
    {"=\"a\"&1>=2", {Op::String, N, Op::Concat, N, Op::GreaterEqual}},
};

void PrintTo(const Order& c, std::ostream* os) { *os << c.text; }

class PrecedenceTest : public ::testing::TestWithParam<Order> {};

TEST_P(PrecedenceTest, CodeFollowsOperatorPrecedence) {
    const Order& c = GetParam();
    EXPECT_EQ(opsOf(parseFormula(c.text, 2, 2, testSheets())), c.ops) << c.text;
}

INSTANTIATE_TEST_SUITE_P(FormulaText, PrecedenceTest, ::testing::ValuesIn(kOrders));

} // namespace
} // namespace vello::engine::test
