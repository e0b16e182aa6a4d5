// The gamma family and its relatives: GAMMADIST/GAMMA.DIST, GAMMAINV/GAMMA.INV, GAMMALN, EXPONDIST,
// BETADIST/BETA.DIST, BETAINV/BETA.INV, and the lognormal LOGNORMDIST/LOGNORM.DIST, LOGINV/LOGNORM.INV.
// From Boost.Math; parameters outside a distribution's domain give #NUM!.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
#include "spreadsheet/formula/functions/LargeShapeTails.h"
#include "spreadsheet/formula/functions/QuietPolicy.h"

#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/lognormal.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <algorithm>

namespace vello::engine {

namespace {

using Gamma = boost::math::gamma_distribution<double, QuietPolicy>;
using Beta = boost::math::beta_distribution<double, QuietPolicy>;
using LogNormal = boost::math::lognormal_distribution<double, QuietPolicy>;

// The optional bounds A and B of the beta functions, at argument `first` and the one after it.
std::optional<EvalValue> bounds(const FunctionContext& ctx, std::span<const EvalValue> args, size_t first, double& a, double& b) {
    EvalValue lower = optionalNumber(ctx, args, first, 0);
    if (lower.isError()) return lower;
    EvalValue upper = optionalNumber(ctx, args, first + 1, 1);
    if (upper.isError()) return upper;
    a = lower.number;
    b = upper.number;
    return std::nullopt;
}

// One shape so much larger than the other (and than 1) that Beta(alpha, beta) is a gamma variable over
// the large shape to the last bit: beta X -> Gamma(alpha) as beta grows, with an error of alpha / beta.
// Boost's beta functions lose themselves there (its inverse brackets towards an infinite guess).
constexpr double kGammaLimitRatio = 1e17;
bool gammaLimit(double alpha, double beta) { return beta >= kGammaLimitRatio * std::max(alpha, 1.0); }

EvalValue betaDistribution(double x, double alpha, double beta, bool cumulative, double a, double b) {
    if (alpha <= 0 || beta <= 0 || a >= b || x < a || x > b) return numError();
    Beta d(alpha, beta);
    double t = (x - a) / (b - a);
    if (!cumulative) return numberResult(pdf(d, t) / (b - a));
    if (gammaLimit(alpha, beta)) return numberResult(cdf(Gamma(alpha, 1), beta * t));
    if (gammaLimit(beta, alpha)) return numberResult(cdf(complement(Gamma(beta, 1), alpha * (1 - t))));
    return numberResult(std::min(alpha, beta) >= kLargeBetaShape ? largeShapeBeta(t, alpha, beta, false) : cdf(d, t));
}

EvalValue gammaDistribution(const FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    EvalValue cumulative = booleanArgument(ctx, args[3]);
    if (cumulative.isError()) return cumulative;
    double x = v[0], alpha = v[1], beta = v[2];
    if (x < 0 || alpha <= 0 || beta <= 0) return numError();
    Gamma d(alpha, beta);
    if (cumulative.number == 0) return numberResult(pdf(d, x));
    return numberResult(alpha >= kLargeGammaShape ? largeShapeGamma(alpha, x / beta, false) : cdf(d, x));
}

EvalValue logNormalInverse(const FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    double p = v[0], mean = v[1], sd = v[2];
    if (p <= 0 || p >= 1 || sd <= 0) return numError();
    return numberResult(quantile(LogNormal(mean, sd), p));
}

} // namespace

EvalValue fnGammaDist(FunctionContext& ctx, std::span<const EvalValue> args) { return gammaDistribution(ctx, args); }

EvalValue fnGammaInv(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    double p = v[0], alpha = v[1], beta = v[2];
    if (p < 0 || p >= 1 || alpha <= 0 || beta <= 0) return numError();
    if (alpha >= kLargeGammaShape && p > 0) return numberResult(beta * largeShapeGammaQuantile(p, alpha));
    return numberResult(quantile(Gamma(alpha, beta), p));
}

EvalValue fnGammaLn(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) {
        if (x <= 0) return numError();
        return numberResult(boost::math::lgamma(x, QuietPolicy()));
    });
}

EvalValue fnExponDist(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    EvalValue cumulative = booleanArgument(ctx, args[2]);
    if (cumulative.isError()) return cumulative;
    double x = v[0], lambda = v[1];
    if (x < 0 || lambda <= 0) return numError();
    return numberResult(cumulative.number != 0 ? -std::expm1(-lambda * x) : lambda * std::exp(-lambda * x));
}

// BETADIST(x, alpha, beta, [A], [B]): always cumulative.
EvalValue fnBetaDistLegacy(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3], a = 0, b = 1;
    if (auto error = readNumbers(ctx, args, v)) return *error;
    if (auto error = bounds(ctx, args, 3, a, b)) return *error;
    return betaDistribution(v[0], v[1], v[2], true, a, b);
}

// BETA.DIST(x, alpha, beta, cumulative, [A], [B]).
EvalValue fnBetaDist(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3], a = 0, b = 1;
    if (auto error = readNumbers(ctx, args, v)) return *error;
    EvalValue cumulative = booleanArgument(ctx, args[3]);
    if (cumulative.isError()) return cumulative;
    if (auto error = bounds(ctx, args, 4, a, b)) return *error;
    return betaDistribution(v[0], v[1], v[2], cumulative.number != 0, a, b);
}

EvalValue fnBetaInv(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3], a = 0, b = 1;
    if (auto error = readNumbers(ctx, args, v)) return *error;
    if (auto error = bounds(ctx, args, 3, a, b)) return *error;
    double p = v[0], alpha = v[1], beta = v[2];
    if (p <= 0 || p > 1 || alpha <= 0 || beta <= 0 || a >= b) return numError();
    if (gammaLimit(alpha, beta)) return numberResult(a + (b - a) * (quantile(Gamma(alpha, 1), p) / beta));
    if (gammaLimit(beta, alpha)) return numberResult(a + (b - a) * (1 - quantile(complement(Gamma(beta, 1), p)) / alpha));
    if (std::min(alpha, beta) >= kLargeBetaShape && p < 1)
        return numberResult(a + (b - a) * largeShapeBetaQuantile(p, alpha, beta));
    return numberResult(a + (b - a) * quantile(Beta(alpha, beta), p));
}

// LOGNORMDIST(x, mean, sd): always cumulative.
EvalValue fnLogNormDistLegacy(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    if (v[0] <= 0 || v[2] <= 0) return numError();
    return numberResult(cdf(LogNormal(v[1], v[2]), v[0]));
}

EvalValue fnLogNormDist(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    EvalValue cumulative = booleanArgument(ctx, args[3]);
    if (cumulative.isError()) return cumulative;
    if (v[0] <= 0 || v[2] <= 0) return numError();
    LogNormal d(v[1], v[2]);
    return numberResult(cumulative.number != 0 ? cdf(d, v[0]) : pdf(d, v[0]));
}

EvalValue fnLogNormInv(FunctionContext& ctx, std::span<const EvalValue> args) { return logNormalInverse(ctx, args); }

EvalValue fnGamma(FunctionContext& ctx, std::span<const EvalValue> args) {
    // The gamma function has poles at 0 and the negative whole numbers: #NUM! there, and where the
    // value overflows.
    return withNumber(ctx, args[0], [](double x) {
        if (x <= 0 && x == std::floor(x)) return numError();
        // Far below zero the value is smaller than any double, and the library would count the whole
        // part in an int; far above it overflows.
        if (x < -200) return numberResult(0.0);
        if (x > 200) return numError();
        return numberResult(boost::math::tgamma(x, QuietPolicy()));
    });
}

EvalValue fnErf(FunctionContext& ctx, std::span<const EvalValue> args) {
    // ERF(lower, [upper]): the integral from 0 to lower, or from lower to upper when given.
    EvalValue lower = numberArgument(ctx, args[0]);
    if (lower.isError()) return lower;
    if (args.size() < 2 || args[1].isMissing()) return numberResult(std::erf(lower.number));
    EvalValue upper = numberArgument(ctx, args[1]);
    if (upper.isError()) return upper;
    return numberResult(std::erf(upper.number) - std::erf(lower.number));
}

EvalValue fnErfPrecise(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) { return numberResult(std::erf(x)); });
}

EvalValue fnErfc(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) { return numberResult(std::erfc(x)); });
}

} // namespace vello::engine
