// The sampling distributions: normal (and STANDARDIZE, PHI, GAUSS), Student t, F and chi-square, from
// Boost.Math, and the Weibull distribution.
// The legacy names (TDIST, FDIST, CHIDIST, ...) truncate degrees of freedom to whole numbers and give
// right tails; the dotted names take the tail from their own name or the `cumulative` flag.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
#include "spreadsheet/formula/functions/QuietPolicy.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/beta.hpp>

namespace vello::engine {

namespace {

using Normal = boost::math::normal_distribution<double, QuietPolicy>;
using StudentT = boost::math::students_t_distribution<double, QuietPolicy>;
using FisherF = boost::math::fisher_f_distribution<double, QuietPolicy>;
using ChiSquared = boost::math::chi_squared_distribution<double, QuietPolicy>;

// Degrees of freedom beyond which the spreadsheet refuses (and Boost would be slow).
constexpr double kMaxDegrees = 1e10;

template <size_t N> std::optional<EvalValue> numbers(const FunctionContext& ctx, std::span<const EvalValue> args, double (&out)[N]) {
    return readNumbers(ctx, args, out);
}

EvalValue normalInverse(double p, double mean, double sd) {
    if (p <= 0 || p >= 1 || sd <= 0) return numError();
    return numberResult(quantile(Normal(mean, sd), p));
}

EvalValue normalDistribution(double x, double mean, double sd, bool cumulative) {
    if (sd <= 0) return numError();
    Normal d(mean, sd);
    return numberResult(cumulative ? cdf(d, x) : pdf(d, x));
}

// P(T > x) for Student's t with df (already truncated) degrees of freedom.
double tUpperTail(double x, double df) { return cdf(complement(StudentT(df), x)); }

} // namespace

EvalValue fnNormSInv(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[1];
    if (auto error = numbers(ctx, args, v)) return *error;
    return normalInverse(v[0], 0, 1);
}

EvalValue fnNormInv(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = numbers(ctx, args, v)) return *error;
    return normalInverse(v[0], v[1], v[2]);
}

EvalValue fnNormSDistLegacy(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[1];
    if (auto error = numbers(ctx, args, v)) return *error;
    return normalDistribution(v[0], 0, 1, true);
}

EvalValue fnNormSDist(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[1];
    if (auto error = numbers(ctx, args, v)) return *error;
    EvalValue cumulative = booleanArgument(ctx, args[1]);
    if (cumulative.isError()) return cumulative;
    return normalDistribution(v[0], 0, 1, cumulative.number != 0);
}

EvalValue fnNormDist(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = numbers(ctx, args, v)) return *error;
    EvalValue cumulative = booleanArgument(ctx, args[3]);
    if (cumulative.isError()) return cumulative;
    return normalDistribution(v[0], v[1], v[2], cumulative.number != 0);
}

EvalValue fnTDist(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = numbers(ctx, args, v)) return *error;
    double x = v[0], df = std::trunc(v[1]), tails = std::trunc(v[2]);
    if (x < 0 || df < 1 || (tails != 1 && tails != 2)) return numError();
    return numberResult(tails * tUpperTail(x, df));
}

EvalValue fnTDist2T(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = numbers(ctx, args, v)) return *error;
    double x = v[0], df = std::trunc(v[1]);
    if (x < 0 || df < 1) return numError();
    return numberResult(2 * tUpperTail(x, df));
}

EvalValue fnTInv2T(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = numbers(ctx, args, v)) return *error;
    double p = v[0], df = std::trunc(v[1]);
    if (p <= 0 || p > 1 || df < 1) return numError();
    // The t with P(|T| > t) = p.
    return numberResult(quantile(complement(StudentT(df), p / 2)));
}

EvalValue fnTDistLeft(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = numbers(ctx, args, v)) return *error;
    EvalValue cumulative = booleanArgument(ctx, args[2]);
    if (cumulative.isError()) return cumulative;
    double x = v[0], df = std::trunc(v[1]);
    if (df < 1) return numError();
    StudentT d(df);
    return numberResult(cumulative.number != 0 ? cdf(d, x) : pdf(d, x));
}

EvalValue fnTDistRight(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = numbers(ctx, args, v)) return *error;
    double x = v[0], df = std::trunc(v[1]);
    if (df < 1) return numError();
    return numberResult(tUpperTail(x, df));
}

EvalValue fnTInv(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = numbers(ctx, args, v)) return *error;
    double p = v[0], df = std::trunc(v[1]);
    if (p <= 0 || p >= 1 || df < 1) return numError();
    return numberResult(quantile(StudentT(df), p));
}

EvalValue fnFDist(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = numbers(ctx, args, v)) return *error;
    double x = v[0], df1 = std::trunc(v[1]), df2 = std::trunc(v[2]);
    if (x < 0 || df1 < 1 || df2 < 1 || df1 >= kMaxDegrees || df2 >= kMaxDegrees) return numError();
    return numberResult(cdf(complement(FisherF(df1, df2), x)));
}

EvalValue fnFDistLeft(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = numbers(ctx, args, v)) return *error;
    EvalValue cumulative = booleanArgument(ctx, args[3]);
    if (cumulative.isError()) return cumulative;
    double x = v[0], df1 = std::trunc(v[1]), df2 = std::trunc(v[2]);
    if (x < 0 || df1 < 1 || df2 < 1 || df1 >= kMaxDegrees || df2 >= kMaxDegrees) return numError();
    FisherF d(df1, df2);
    return numberResult(cumulative.number != 0 ? cdf(d, x) : pdf(d, x));
}

namespace {

// F.INV (left tail) and FINV / F.INV.RT (right tail).
EvalValue fInverse(const FunctionContext& ctx, std::span<const EvalValue> args, bool rightTail) {
    double v[3];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    double p = v[0], df1 = std::trunc(v[1]), df2 = std::trunc(v[2]);
    if (p < 0 || p > 1 || df1 < 1 || df2 < 1 || df1 >= kMaxDegrees || df2 >= kMaxDegrees) return numError();
    // Through the beta distribution of df1 x / (df1 x + df2), keeping both y and 1 - y exact so that
    // small tail probabilities keep their digits.
    double a = df1 / 2, b = df2 / 2, y = 0, oneMinusY = 0;
    y = rightTail ? boost::math::ibetac_inv(a, b, p, &oneMinusY, QuietPolicy()) : boost::math::ibeta_inv(a, b, p, &oneMinusY, QuietPolicy());
    return numberResult(df2 * y / (df1 * oneMinusY));
}

} // namespace

EvalValue fnFInv(FunctionContext& ctx, std::span<const EvalValue> args) { return fInverse(ctx, args, false); }

EvalValue fnFInvRight(FunctionContext& ctx, std::span<const EvalValue> args) { return fInverse(ctx, args, true); }

// CHIDIST / CHISQ.DIST.RT: the right tail.
EvalValue fnChiDistRight(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = numbers(ctx, args, v)) return *error;
    double x = v[0], df = std::trunc(v[1]);
    if (x < 0 || df < 1 || df > kMaxDegrees) return numError();
    return numberResult(cdf(complement(ChiSquared(df), x)));
}

EvalValue fnChiSqDist(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = numbers(ctx, args, v)) return *error;
    EvalValue cumulative = booleanArgument(ctx, args[2]);
    if (cumulative.isError()) return cumulative;
    double x = v[0], df = std::trunc(v[1]);
    if (x < 0 || df < 1 || df > kMaxDegrees) return numError();
    ChiSquared d(df);
    return numberResult(cumulative.number != 0 ? cdf(d, x) : pdf(d, x));
}

namespace {

// CHIINV / CHISQ.INV.RT (right tail) and CHISQ.INV (left tail).
EvalValue chiInverse(const FunctionContext& ctx, std::span<const EvalValue> args, bool rightTail) {
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    double p = v[0], df = std::trunc(v[1]);
    if (p < 0 || p > 1 || df < 1 || df > kMaxDegrees) return numError();
    ChiSquared d(df);
    return numberResult(rightTail ? quantile(complement(d, p)) : quantile(d, p));
}

} // namespace

EvalValue fnChiInvRight(FunctionContext& ctx, std::span<const EvalValue> args) { return chiInverse(ctx, args, true); }

EvalValue fnChiSqInv(FunctionContext& ctx, std::span<const EvalValue> args) { return chiInverse(ctx, args, false); }

EvalValue fnStandardize(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = numbers(ctx, args, v)) return *error;
    if (v[2] <= 0) return numError();
    return numberResult((v[0] - v[1]) / v[2]);
}

// PHI: the standard normal density.
EvalValue fnPhi(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) { return numberResult(pdf(Normal(0, 1), x)); });
}

// GAUSS: the probability that a standard normal value lies between the mean and x standard deviations
// from it, through the error function so that small x keep their digits.
EvalValue fnGauss(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) { return numberResult(0.5 * std::erf(x / std::sqrt(2.0))); });
}

// WEIBULL and WEIBULL.DIST: x, shape alpha, scale beta, cumulative.
EvalValue fnWeibullDist(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = numbers(ctx, args, v)) return *error;
    EvalValue cumulative = booleanArgument(ctx, args[3]);
    if (cumulative.isError()) return cumulative;
    double x = v[0], alpha = v[1], beta = v[2];
    if (x < 0 || alpha <= 0 || beta <= 0) return numError();
    double power = std::pow(x / beta, alpha);
    if (cumulative.number != 0) return numberResult(-std::expm1(-power));
    return numberResult(alpha / beta * std::pow(x / beta, alpha - 1) * std::exp(-power));
}

} // namespace vello::engine
