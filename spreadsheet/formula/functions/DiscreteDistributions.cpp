// The discrete distributions: BINOMDIST/BINOM.DIST and its inverse BINOM.INV/CRITBINOM, POISSON/
// POISSON.DIST, HYPGEOMDIST/HYPGEOM.DIST and NEGBINOMDIST/NEGBINOM.DIST. Counts are truncated to whole
// numbers; the probability of exactly k or, when cumulative, of at most k.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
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

EvalValue fnBinomDist(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    EvalValue cumulative = booleanArgument(ctx, args[3]);
    if (cumulative.isError()) return cumulative;
    double k = std::trunc(v[0]), n = std::trunc(v[1]), p = v[2];
    if (k < 0 || n < 0 || k > n || p < 0 || p > 1) return numError();
    Binomial d(n, p);
    return numberResult(cumulative.number != 0 ? cdf(d, k) : pdf(d, k));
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
    return numberResult(cumulative.number != 0 ? cdf(d, k) : pdf(d, k));
}

// BINOM.INV and CRITBINOM: the smallest number of successes whose cumulative binomial probability
// reaches alpha.
EvalValue fnBinomInv(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    double n = std::trunc(v[0]), p = v[1], alpha = v[2];
    if (n < 0 || p < 0 || p > 1 || alpha < 0 || alpha > 1) return numError();
    if (n == 0 || p == 0) return EvalValue::makeNumber(0);
    Binomial d(n, p);
    double low = 0, high = n; // cdf(high) is 1 >= alpha
    while (low < high) {
        double mid = std::floor((low + high) / 2);
        if (cdf(d, mid) >= alpha) high = mid;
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
    if (population <= 0 || population > 4294967295.0) return numError();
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
    return numberResult(cumulative ? cdf(d, f) : pdf(d, f));
}

} // namespace vello::engine
