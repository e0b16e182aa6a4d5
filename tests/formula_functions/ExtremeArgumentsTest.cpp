// The functions at arguments far beyond the usual: counts and shapes near the largest a double holds,
// periods by the billion, texts that would grow past a cell. Each answers at once, with R's value
// (oracle/large_parameters.R), or for the beta family by quadrature (oracle/large_parameters_quadrature.py,
// where R's own values lose digits), else #NUM! or #VALUE!.
#include "FunctionCase.h"

#include <cmath>
#include <limits>

namespace vello::engine {
namespace {

TEST(ExtremeArguments, LargeShapesGiveRsValues) {
    GridContext ctx;
    const double tol = 1e-13;
    runCases(ctx, {
        {"POISSON", {num(1e12), num(1e12), logical(true)}, N(0.50000026596152025, tol)},
        {"POISSON.DIST", {num(1e15), num(1e15), logical(true)}, N(0.50000000841044179, tol)},
        {"POISSON", {num(1e12 + 2e6), num(1e12), logical(true)}, N(0.97724986805182978, tol)},
        {"POISSON", {num(2e8), num(2e8 + 3e4), logical(true)}, N(0.016953869414315446, 1e-12)},
        {"POISSON", {num(5e7), num(5e7), logical(true)}, N(0.50003761263880708, tol)},
        {"GAMMADIST", {num(1e12), num(1e12), num(1), logical(true)}, N(0.50000013298076018, tol)},
        {"GAMMA.DIST", {num(2e10 + 3e5), num(1e10), num(2), logical(true)}, N(0.93319225908076686, tol)},
        {"BETADIST", {num(0.5), num(1e20), num(1e20)}, N(0.5)},
        {"BETADIST", {num(0.5), num(1e30), num(1e30)}, N(0.5)},
        {"BETADIST", {num(0.30001), num(3e9), num(7e9)}, N(0.98545143038768169, tol)},
        {"BETA.DIST", {num(0.29999), num(3e9), num(7e9), logical(true)}, N(0.014547762112259372, 1e-12)},
        {"BETADIST", {num(0.4999), num(1e7), num(1e7 + 5000)}, N(0.58837050957864853, tol)},
        {"BINOMDIST", {num(5e11 + 7e5), num(1e12), num(0.5), logical(true)}, N(0.91924349049360655, tol)},
        {"BINOM.DIST", {num(3e11), num(1e12), num(0.3), logical(true)}, N(0.50000049332894081, tol)},
        // By hand: P(X <= n/2) = 1/2 + P(X = n/2)/2 for p = 1/2 (R: 0.5 + dbinom(2^52, 2^53, 0.5) / 2).
        {"BINOMDIST", {num(0x1p52), num(0x1p53), num(0.5), logical(true)}, N(0.50000000420353996, tol)},
        {"CRITBINOM", {num(0x1p53), num(0.5), num(0.999999)}, N(4503599852935374)},
        {"BINOM.INV", {num(1e12), num(0.3), num(0.01)}, N(299998933934)},
        {"NEGBINOM.DIST", {num(1e12), num(1e12), num(0.5), logical(true)}, N(0.50000028209479175, tol)}, // pnbinom
        {"BETAINV", {num(0.3), num(1e10), num(2e10)}, N(0.33333190609322921, tol)},  // qbeta
        {"GAMMAINV", {num(0.9), num(1e12), num(3)}, N(3000003844655.3389, tol)},    // qgamma(scale = 3)
        // One shape beyond 1e17 times the other: a gamma variable over the large shape (Boost's own
        // inverse throws or brackets towards infinity there). R: qbeta(0.3, 2, 1e18),
        // qgamma(0.999999, 32767) / 1e300; Beta(1e300, 2) lies at 1.
        {"BETAINV", {num(0.3), num(2), num(1e18)}, N(1.0973492107034889e-18, tol)},
        {"BETAINV", {num(0.999999), num(32767), num(1e300)}, N(3.363465824256985e-296, tol)},
        {"BETAINV", {num(0.999999), num(1e300), num(2)}, N(1)},
        // Above 2^53 not every count is a double.
        {"CRITBINOM", {num(0x1p54), num(0.5), num(0.5)}, E(ErrorCode::Num)},
    });
}

TEST(ExtremeArguments, LoansOfBillionsOfPeriodsAnswerAtOnce) {
    GridContext ctx;
    runCases(ctx, {
        // (1 + r)^n overflows: no number to give.
        {"CUMIPMT", {num(0.1), num(1e10), num(1e6), num(1), num(1e10), num(0)}, E(ErrorCode::Num)},
        // Every payment together repays the whole loan, by hand.
        {"CUMPRINC", {num(1e-10), num(1e10), num(1), num(1), num(1e10), num(0)}, N(-1, 1e-9)},
        {"CUMPRINC", {num(1e-10), num(1e10), num(1), num(1), num(1e10), num(1)}, N(-1, 1e-9)},
    });
}

// Orders and positions far past anything a table holds are refused at once, never cast out of range.
TEST(ExtremeArguments, HugeOrdersAndPositionsAreErrors) {
    GridContext ctx;
    runCases(ctx, {
        {"BESSELJ", {num(1), num(1001)}, E(ErrorCode::Num)},
        {"BESSELI", {num(5), num(1e20)}, E(ErrorCode::Num)},
        {"BESSELY", {num(2), num(0x1p30)}, E(ErrorCode::Num)},
        {"BESSELK", {num(1), num(4294967296.0)}, E(ErrorCode::Num)},
        {"BESSELJ", {num(1), num(0)}, N(0.76519768655796655, 1e-14)}, // R: besselJ(1, 0)
        {"CHOOSEROWS", {num(7), num(1.7976931348623157e308)}, E(ErrorCode::Value)},
        {"SEQUENCE", {num(1e300)}, E(ErrorCode::Value)},
        // Counts past 2^53, where a count no longer steps on by one.
        {"BINOM.DIST.RANGE", {num(0x1p54), num(0.5), num(3)}, E(ErrorCode::Num)},
        // Gamma far below zero is smaller than the smallest double; far above it overflows.
        {"GAMMA", {num(-4835000000.5)}, N(0)},
        {"GAMMA", {num(1e300)}, E(ErrorCode::Num)},
    });
}

TEST(ExtremeArguments, TextsPastACellStopBeforeTheyAreBuilt) {
    GridContext ctx;
    const std::string a(32767, 'a'), b(32767, 'b');
    runCases(ctx, {
        {"SUBSTITUTE", {txt(a), txt("a"), txt(b)}, E(ErrorCode::Value)},
        {"REPT", {txt(a), num(1e15)}, E(ErrorCode::Value)},
        {"CONCAT", {array(1, 3, {txt(a), txt(b), txt(a)})}, E(ErrorCode::Value)},
        {"TEXTJOIN", {txt(","), logical(false), array(1, 2, {txt(a), txt(b)})}, E(ErrorCode::Value)},
        {"SUBSTITUTE", {txt("abc"), txt("b"), txt("xyz")}, T("axyzc")},
    });
}

// Skewness and kurtosis do not change with a shift: of data around 1e9 they are R's of the deviations
// (x <- c(0.5, 1.25, 3, 7.75, 2, 11, 4.5, 0.25), by the worksheet formulas), to 1e-12.
TEST(ExtremeArguments, MomentsOfDataFarFromZeroKeepTheirDigits) {
    GridContext ctx;
    std::vector<CellValue> shifted;
    for (double x : {0.5, 1.25, 3.0, 7.75, 2.0, 11.0, 4.5, 0.25}) shifted.push_back(CellValue::number(1e9 + x));
    ctx.setColumn("A1", shifted);
    runCases(ctx, {
        {"SKEW", {ctx.ref("A1:A8")}, N(1.158542327174332, 1e-12)},
        {"KURT", {ctx.ref("A1:A8")}, N(0.42771554459419292, 1e-12)},
        // SKEW.P = SKEW (n - 2) / sqrt(n (n - 1)).
        {"SKEW.P", {ctx.ref("A1:A8")}, N(1.158542327174332 * 6 / std::sqrt(56.0), 1e-12)},
    });
}

TEST(ExtremeArguments, ModeOfValuesThatAreNotEqualToThemselvesEnds) {
    GridContext ctx;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ctx.setColumn("A1", {CellValue::number(1), CellValue::number(1), CellValue::number(nan)});
    runCases(ctx, {{"MODE", {ctx.ref("A1:A3")}, N(1)}});
}

} // namespace
} // namespace vello::engine
