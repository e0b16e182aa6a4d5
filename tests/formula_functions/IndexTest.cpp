// INDEX of a reference gives a reference (0 = the whole row or column); of an array, the element or
// a part of the array.
#include "FunctionCase.h"

namespace vello::engine {
namespace {

class Index : public ::testing::Test {
protected:
    void SetUp() override { fillStandardGrid(ctx); }
    GridContext ctx;
    EvalValue index(std::vector<EvalValue> args) { return call(ctx, "INDEX", std::move(args)); }
};

TEST_F(Index, OfReferenceGivesReference) {
    struct Case {
        std::string area;
        std::vector<EvalValue> numbers;
        std::string expected; // the area of the resulting reference
    } cases[] = {
        {"A1:C6", {num(2), num(3)}, "$C$2"},
        {"A1:C6", {num(2), num(0)}, "$A$2:$C$2"},
        {"A1:C6", {num(0), num(2)}, "$B$1:$B$6"},
        {"A1:C6", {num(0), num(0)}, "$A$1:$C$6"},
        {"A1:C6", {num(4)}, "$A$4:$C$4"},         // no column number: the whole row
        {"A1:A5", {num(4)}, "$A$4"},
        {"A2:E2", {num(3)}, "$C$2"},              // a single row: the one number picks the column
        {"A1:C6", {num(2.9), num(1.2)}, "$A$2"},  // numbers truncate
        {"A1:C6", {num(2), missing()}, "$A$2:$C$2"},
        {"B2:D4", {num(1), num(1), num(1)}, "$B$2"},
    };
    for (const Case& c : cases) {
        std::vector<EvalValue> args{ctx.ref(c.area)};
        args.insert(args.end(), c.numbers.begin(), c.numbers.end());
        EvalValue result = index(args);
        ASSERT_TRUE(result.isRef()) << c.area << ": " << describe(result);
        EXPECT_EQ(areaAddress(result.area), c.expected) << c.area;
        EXPECT_EQ(result.sheet, args[0].sheet);
    }
}

TEST_F(Index, OfArrayAndErrors) {
    EvalValue grid = array(2, 3, {num(1), num(2), num(3), num(4), txt("five"), num(6)});
    runCases(ctx, {
        {"INDEX", {grid, num(2), num(2)}, T("five")},
        {"INDEX", {grid, num(1), num(3)}, N(3)},
        {"INDEX", {array(1, 3, {num(7), num(8), num(9)}), num(2)}, N(8)},
        {"INDEX", {array(3, 1, {num(7), num(8), num(9)}), num(3)}, N(9)},
        {"INDEX", {num(5), num(1), num(1)}, N(5)},
        {"INDEX", {grid, num(3), num(1)}, E(ErrorCode::Ref)},
        {"INDEX", {grid, num(1), num(4)}, E(ErrorCode::Ref)},
        {"INDEX", {grid, num(-1), num(1)}, E(ErrorCode::Value)},
        {"INDEX", {grid, txt("x"), num(1)}, E(ErrorCode::Value)},
        {"INDEX", {grid, err(ErrorCode::NA), num(1)}, E(ErrorCode::NA)},
        {"INDEX", {ctx.ref("A1:C6"), num(7), num(1)}, E(ErrorCode::Ref)},
        {"INDEX", {ctx.ref("A1:C6"), num(1), num(1), num(2)}, E(ErrorCode::Ref)},
        {"INDEX", {err(ErrorCode::Div0), num(1)}, E(ErrorCode::Div0)},
    });
    EvalValue row = index({grid, num(2), num(0)});
    ASSERT_TRUE(row.isArray());
    ASSERT_EQ(row.array->rows, 1);
    ASSERT_EQ(row.array->columns, 3);
    EXPECT_TRUE(matches(row.array->at(0, 2), N(6)));
    EvalValue column = index({grid, num(0), num(3)});
    ASSERT_TRUE(column.isArray());
    ASSERT_EQ(column.array->rows, 2);
    EXPECT_TRUE(matches(column.array->at(1, 0), N(6)));
}

} // namespace
} // namespace vello::engine
