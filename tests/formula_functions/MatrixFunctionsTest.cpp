// MINVERSE, MDETERM and MMULT beyond the table's small cases: an ill-conditioned matrix keeps the digits
// its condition allows, huge elements neither overflow the inverse nor pass for singular, and a matrix
// that is singular in exact arithmetic is #NUM!, never an inverse made of rounding noise.
#include "FunctionCase.h"

#include <cmath>

namespace vello::engine {
namespace {

EvalValue matrixOf(int n, double (*element)(int, int)) {
    std::vector<EvalValue> cells;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) cells.push_back(num(element(r, c)));
    return array(n, n, std::move(cells));
}

// The 6 x 6 Hilbert matrix (condition number 1.5e7): its inverse has the integer elements below and its
// determinant is 1 / 186313420339200000 (both exact, checked with mpmath at 40 digits).
TEST(MatrixFunctions, HilbertMatrixInverseAndDeterminant) {
    GridContext ctx;
    EvalValue hilbert = matrixOf(6, [](int r, int c) { return 1.0 / (r + c + 1); });
    const double exact[36] = {36,      -630,     3360,     -7560,    7560,     -2772,   -630,    14700,   -88200,
                              211680,  -220500,  83160,    3360,     -88200,   564480,  -1411200, 1512000, -582120,
                              -7560,   211680,   -1411200, 3628800,  -3969000, 1552320, 7560,    -220500, 1512000,
                              -3969000, 4410000, -1746360, -2772,    83160,    -582120, 1552320, -1746360, 698544};
    EvalValue inverse = call(ctx, "MINVERSE", {hilbert});
    ASSERT_TRUE(inverse.isArray()) << describe(inverse);
    ASSERT_EQ(inverse.array->rows, 6);
    for (int i = 0; i < 36; ++i)
        EXPECT_TRUE(matches(inverse.array->cells[static_cast<size_t>(i)], N(exact[i], 1e-8))) << "element " << i;
    runCases(ctx, {{"MDETERM", {hilbert}, N(1.0 / 186313420339200000.0, 1e-8)}});
}

TEST(MatrixFunctions, HugeAndSingularMatrices) {
    GridContext ctx;
    EvalValue huge = array(2, 2, {num(1e200), num(2e200), num(3e200), num(4e200)});
    EvalValue inverse = call(ctx, "MINVERSE", {huge});
    ASSERT_TRUE(inverse.isArray()) << describe(inverse);
    // The inverse of {1,2;3,4} is {-2,1;1.5,-0.5} (by hand), here times 1e-200.
    const double expected[4] = {-2e-200, 1e-200, 1.5e-200, -0.5e-200};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(matches(inverse.array->cells[static_cast<size_t>(i)], N(expected[i], 1e-14)));
    runCases(ctx, {
        {"MDETERM", {huge}, E(ErrorCode::Num)}, // -2e400 is beyond the largest number
        // Row 3 is twice row 2 less row 1: singular, although elimination leaves a pivot of rounding noise.
        {"MINVERSE", {array(3, 3, {num(1), num(2), num(3), num(4), num(5), num(6), num(7), num(8), num(9)})}, E(ErrorCode::Num)},
        {"MINVERSE", {array(2, 2, {num(0), num(0), num(0), num(0)})}, E(ErrorCode::Num)},
        {"MDETERM", {array(2, 2, {num(0), num(0), num(0), num(0)})}, N(0)},
        {"MDETERM", {array(1, 1, {num(-3)})}, N(-3)},
    });
}

} // namespace
} // namespace vello::engine
