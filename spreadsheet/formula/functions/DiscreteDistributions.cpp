// The discrete distributions: BINOMDIST/BINOM.DIST and its inverse BINOM.INV/CRITBINOM, POISSON/
// POISSON.DIST, HYPGEOMDIST/HYPGEOM.DIST and NEGBINOMDIST/NEGBINOM.DIST. Counts are truncated to whole
// numbers; the probability of exactly k or, when cumulative, of at most k.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
#include "spreadsheet/formula/functions/BinomialCdf.h"
#include "spreadsheet/formula/functions/LargeShapeTails.h"
#include "spreadsheet/formula/functions/QuietPolicy.h"

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/hypergeometric.hpp>
#include <boost/math/distributions/negative_binomial.hpp>
#include <boost/math/distributions/poisson.hpp>

namespace vello::engine {

namespace {

using Binomial = boost::math::binomial_distribution<double, QuietPolicy>;
using Poisson = boost::math::poisson_distribution<double, QuietPolicy>;
using HyperGeometric = boost::math::hypergeometric_distribution<double, QuietPolicy>;
using NegativeBinomial = boost::math::negative_binomial_distribution<double, QuietPolicy>;

} // namespace

// With p itself, not a rounded 1 - p: 1 - I_p(k + 1, n - k); far from both ends of a large n from the
// asymptotic expansion, where Boost's continued fraction no longer converges.
double binomialCdf(double k, double n, double p) {
    if (k >= n) return 1;
    if (std::min(n - k, k + 1) >= kLargeBetaShape) return largeShapeBeta(p, k + 1, n - k, true);
    return cdf(Binomial(n, p), k);
}

EvalValue fnBinomDist(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    EvalValue cumulative = booleanArgument(ctx, args[3]);
    if (cumulative.isError()) return cumulative;
    double k = std::trunc(v[0]), n = std::trunc(v[1]), p = v[2];
    if (k < 0 || n < 0 || k > n || p < 0 || p > 1) return numError();
    return numberResult(cumulative.number != 0 ? binomialCdf(k, n, p) : pdf(Binomial(n, p), k));
}

EvalValue fnPoisson(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    EvalValue cumulative = booleanArgument(ctx, args[2]);
    if (cumulative.isError()) return cumulative;
    double k = std::trunc(v[0]), mean = v[1];
    if (k < 0 || mean < 0) return numError();
    if (mean == 0) return EvalValue::makeNumber(cumulative.number != 0 || k == 0 ? 1 : 0);
    Poisson d(mean);
    if (cumulative.number == 0) return numberResult(pdf(d, k));
    // P(X <= k) is Q(k + 1, mean).
    return numberResult(k + 1 >= kLargeGammaShape ? largeShapeGamma(k + 1, mean, true) : cdf(d, k));
}

// BINOM.INV and CRITBINOM: the smallest number of successes whose cumulative binomial probability
// reaches alpha. A bisection over 0..n: at most 54 steps for any n a double holds.
EvalValue fnBinomInv(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    double n = std::trunc(v[0]), p = v[1], alpha = v[2];
    if (n < 0 || p < 0 || p > 1 || alpha < 0 || alpha > 1) return numError();
    if (n == 0 || p == 0) return EvalValue::makeNumber(0);
    if (n > 0x1p53) return numError(); // above 2^53 not every count is a double, and the halving stalls
    double low = 0, high = n; // cdf(high) is 1 >= alpha
    while (low < high) {
        double mid = low + std::floor((high - low) / 2); // below high, whatever the rounding
        if (binomialCdf(mid, n, p) >= alpha) high = mid;
        else low = mid + 1;
    }
    return EvalValue::makeNumber(low);
}

// HYPGEOM.DIST (and HYPGEOMDIST, always the probability of exactly k): k successes in a sample of n
// drawn without replacement from a population of N holding K successes.
EvalValue fnHypGeomDist(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[4];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    bool cumulative = false;
    if (args.size() > 4) {
        EvalValue c = booleanArgument(ctx, args[4]);
        if (c.isError()) return c;
        cumulative = c.number != 0;
    }
    double k = std::trunc(v[0]), n = std::trunc(v[1]), successes = std::trunc(v[2]), population = std::trunc(v[3]);
    // Boost works the counts in int: past its range they would overflow.
    if (population <= 0 || population > 2147483647.0) return numError();
    if (n <= 0 || n > population || successes <= 0 || successes > population) return numError();
    if (k < 0 || k > std::min(n, successes) || k < std::max(0.0, n - population + successes)) return numError();
    HyperGeometric d(static_cast<unsigned>(successes), static_cast<unsigned>(n), static_cast<unsigned>(population));
    return numberResult(cumulative ? cdf(d, static_cast<unsigned>(k)) : pdf(d, static_cast<unsigned>(k)));
}

// NEGBINOM.DIST (and NEGBINOMDIST, always the probability of exactly f): f failures before the s-th
// success.
EvalValue fnNegBinomDist(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    bool cumulative = false;
    if (args.size() > 3) {
        EvalValue c = booleanArgument(ctx, args[3]);
        if (c.isError()) return c;
        cumulative = c.number != 0;
    }
    double f = std::trunc(v[0]), s = std::trunc(v[1]), p = v[2];
    if (f < 0 || s < 1 || p < 0 || p > 1) return numError();
    if (p == 0) return EvalValue::makeNumber(0);
    if (p == 1) return EvalValue::makeNumber(f == 0 || cumulative ? 1 : 0);
    NegativeBinomial d(s, p);
    if (!cumulative) return numberResult(pdf(d, f));
    // P(F <= f) = I_p(s, f + 1).
    if (std::min(s, f + 1) >= kLargeBetaShape) return numberResult(largeShapeBeta(p, s, f + 1, false));
    return numberResult(cdf(d, f));
}

} // namespace vello::engine
