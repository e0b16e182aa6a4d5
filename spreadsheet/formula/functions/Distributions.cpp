// The normal, Student t and F distribution functions, from Boost.Math. Boost reports domain errors
// and overflows by throwing unless told otherwise; here it returns NaN or infinity, which become #NUM!.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

namespace vello::engine {

namespace {

using namespace boost::math::policies;
using QuietPolicy = policy<domain_error<ignore_error>, overflow_error<ignore_error>, pole_error<ignore_error>,
                           evaluation_error<ignore_error>, rounding_error<ignore_error>>;
using Normal = boost::math::normal_distribution<double, QuietPolicy>;
using StudentT = boost::math::students_t_distribution<double, QuietPolicy>;
using FisherF = boost::math::fisher_f_distribution<double, QuietPolicy>;

EvalValue numError() { return EvalValue::makeError(ErrorCode::Num); }

// The numbers of the first `count` arguments, or the first argument's error.
template <size_t N> std::optional<EvalValue> numbers(const FunctionContext& ctx, std::span<const EvalValue> args, double (&out)[N]) {
    for (size_t i = 0; i < N; ++i) {
        EvalValue v = numberArgument(ctx, args[i]);
        if (v.isError()) return v;
        out[i] = v.number;
    }
    return std::nullopt;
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

EvalValue fnFDist(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[3];
    if (auto error = numbers(ctx, args, v)) return *error;
    double x = v[0], df1 = std::trunc(v[1]), df2 = std::trunc(v[2]);
    if (x < 0 || df1 < 1 || df2 < 1 || df1 >= 1e10 || df2 >= 1e10) return numError();
    return numberResult(cdf(complement(FisherF(df1, df2), x)));
}

} // namespace vello::engine
