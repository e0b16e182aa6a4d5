// Scalar math functions: ABS, SIGN, SQRT, INT, MOD, QUOTIENT, POWER, EXP, LN, LOG, LOG10, PI, SQRTPI,
// and SERIESSUM.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <numbers>

namespace vello::engine {

EvalValue fnAbs(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) { return EvalValue::makeNumber(std::fabs(x)); });
}

EvalValue fnSqrt(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) { return x < 0 ? numError() : EvalValue::makeNumber(std::sqrt(x)); });
}

EvalValue fnInt(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) { return EvalValue::makeNumber(std::floor(x)); });
}

EvalValue fnMod(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue n = numberArgument(ctx, args[0]);
    if (n.isError()) return n;
    EvalValue d = numberArgument(ctx, args[1]);
    if (d.isError()) return d;
    if (d.number == 0) return EvalValue::makeError(ErrorCode::Div0);
    // The result takes the divisor's sign.
    double r = std::fmod(n.number, d.number);
    if (r != 0 && (r < 0) != (d.number < 0)) r += d.number;
    return numberResult(r);
}

EvalValue fnPower(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue x = numberArgument(ctx, args[0]);
    if (x.isError()) return x;
    EvalValue y = numberArgument(ctx, args[1]);
    if (y.isError()) return y;
    if (x.number == 0) {
        if (y.number == 0) return numError();
        if (y.number < 0) return EvalValue::makeError(ErrorCode::Div0);
    }
    return numberResult(std::pow(x.number, y.number));
}

EvalValue fnExp(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) { return numberResult(std::exp(x)); });
}

EvalValue fnLn(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) { return x <= 0 ? numError() : numberResult(std::log(x)); });
}

EvalValue fnLog10(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) { return x <= 0 ? numError() : numberResult(std::log10(x)); });
}

EvalValue fnLog(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue x = numberArgument(ctx, args[0]);
    if (x.isError()) return x;
    double base = 10;
    if (args.size() > 1) {
        EvalValue b = numberArgument(ctx, args[1]);
        if (b.isError()) return b;
        base = b.number;
    }
    if (x.number <= 0 || base <= 0) return numError();
    if (base == 1) return EvalValue::makeError(ErrorCode::Div0);
    if (base == 10) return numberResult(std::log10(x.number));
    return numberResult(std::log(x.number) / std::log(base));
}

EvalValue fnPi(FunctionContext&, std::span<const EvalValue>) { return EvalValue::makeNumber(std::numbers::pi); }

EvalValue fnSign(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) { return EvalValue::makeNumber(x > 0 ? 1 : (x < 0 ? -1 : 0)); });
}

EvalValue fnQuotient(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    if (v[1] == 0) return divZeroError();
    return numberResult(std::trunc(v[0] / v[1]));
}

EvalValue fnSqrtPi(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) { return x < 0 ? numError() : numberResult(std::sqrt(x * 3.14159265358979323846)); });
}

EvalValue fnSeriesSum(FunctionContext& ctx, std::span<const EvalValue> args) {
    // SERIESSUM(x, n, m, coefficients): the sum of a_i * x^(n + i*m) over the coefficients in order.
    double v[3];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    const NumberGrid coefficients = readNumberGrid(ctx, args[3]);
    if (coefficients.error) return EvalValue::makeError(*coefficients.error);
    if (!coefficients.numeric) return valueError();
    double sum = 0;
    for (size_t i = 0; i < coefficients.values.size(); ++i)
        sum += coefficients.values[i] * std::pow(v[0], v[1] + static_cast<double>(i) * v[2]);
    return numberResult(sum);
}

} // namespace vello::engine
