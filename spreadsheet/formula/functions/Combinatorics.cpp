// Whole-number functions: FACT, FACTDOUBLE, COMBIN, COMBINA, PERMUT, MULTINOMIAL, GCD, LCM. Arguments are
// truncated to integers first.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <numeric>

namespace vello::engine {

namespace {

// Past this size an integer no longer has an exact double.
constexpr double kExactIntegers = 9007199254740992.0; // 2^53

// n! / (n-k)!, or n! / ((n-k)! k!) when `choose`: exact products while they stay exact, logarithms of
// the gamma function beyond.
double fallingFactorial(double n, double k, bool choose) {
    if (!std::isfinite(n) || !std::isfinite(k)) return std::nan("");
    if (choose) k = std::min(k, n - k);
    double result = 1;
    for (double i = 1; i <= k; ++i) {
        result *= choose ? (n - k + i) / i : (n - i + 1);
        if (result > kExactIntegers) {
            double logValue = std::lgamma(n + 1) - std::lgamma(n - k + 1) - (choose ? std::lgamma(k + 1) : 0);
            return std::exp(logValue);
        }
    }
    return choose ? std::round(result) : result;
}

// The truncated non-negative integers of GCD's and LCM's arguments (ranges included).
std::optional<ErrorCode> integers(const FunctionContext& ctx, std::span<const EvalValue> args, std::vector<double>& out) {
    std::optional<ErrorCode> bad;
    auto error = forEachNumber(ctx, args, [&](double x) {
        double t = std::trunc(x);
        if (t < 0 || t >= kExactIntegers) bad = ErrorCode::Num;
        out.push_back(t);
    });
    if (error) return error;
    return bad;
}

double gcd(double a, double b) {
    while (b != 0) {
        double r = std::fmod(a, b);
        a = b;
        b = r;
    }
    return a;
}

} // namespace

EvalValue fnFact(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) {
        double n = std::trunc(x);
        if (n < 0) return numError();
        if (n > 170) return numError();
        double result = 1;
        for (double i = 2; i <= n; ++i) result *= i;
        return numberResult(result);
    });
}

EvalValue fnCombin(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    double n = std::trunc(v[0]), k = std::trunc(v[1]);
    if (n < 0 || k < 0 || n < k) return numError();
    return numberResult(fallingFactorial(n, k, true));
}

EvalValue fnPermut(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    double n = std::trunc(v[0]), k = std::trunc(v[1]);
    if (n < 0 || k < 0 || n < k) return numError();
    return numberResult(fallingFactorial(n, k, false));
}

EvalValue fnGcd(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::vector<double> values;
    if (auto error = integers(ctx, args, values)) return EvalValue::makeError(*error);
    double result = 0;
    for (double v : values) result = gcd(result, v);
    return numberResult(result);
}

EvalValue fnLcm(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::vector<double> values;
    if (auto error = integers(ctx, args, values)) return EvalValue::makeError(*error);
    double result = 1;
    for (double v : values) {
        if (v == 0) return EvalValue::makeNumber(0);
        result = result / gcd(result, v) * v;
    }
    return numberResult(result);
}

EvalValue fnCombinA(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    double n = std::trunc(v[0]), k = std::trunc(v[1]);
    if (n < 0 || k < 0 || n < k) return numError();
    if (n == 0) return EvalValue::makeNumber(0);
    // Combinations with repetition: COMBIN(n + k - 1, k).
    return numberResult(fallingFactorial(n + k - 1, k, true));
}

// FACTDOUBLE: n (n-2) (n-4) ... down to 1 or 2; 0 gives 1.
EvalValue fnFactDouble(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) {
        double n = std::trunc(x);
        if (n < 0 || n > 300) return numError(); // 301!! is beyond the largest double
        double result = 1;
        for (double i = n; i > 1; i -= 2) result *= i;
        return numberResult(result);
    });
}

// MULTINOMIAL: (a + b + ...)! / (a! b! ...), built as a product of binomial coefficients.
EvalValue fnMultinomial(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::vector<double> terms;
    std::optional<ErrorCode> bad;
    auto error = forEachNumber(ctx, args, [&](double x) {
        double t = std::trunc(x);
        if (t < 0) bad = ErrorCode::Num;
        terms.push_back(t);
    });
    if (error) return EvalValue::makeError(*error);
    if (bad) return EvalValue::makeError(*bad);
    double total = 0, result = 1;
    for (double t : terms) {
        total += t;
        result *= fallingFactorial(total, t, true);
        if (!std::isfinite(result)) return numError();
    }
    return numberResult(result);
}

EvalValue fnPermutationA(FunctionContext& ctx, std::span<const EvalValue> args) {
    // Arrangements of k of n objects with repetition: n^k, both truncated, neither negative.
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    const double n = std::trunc(v[0]), k = std::trunc(v[1]);
    if (n < 0 || k < 0) return numError();
    return numberResult(std::pow(n, k));
}

} // namespace vello::engine
