// Trigonometric and hyperbolic functions and their reciprocals, and RADIANS and DEGREES. Angles are in
// radians; arguments outside a function's domain give #NUM!.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <numbers>

namespace vello::engine {

namespace {

template <class F> EvalValue trig(const FunctionContext& ctx, std::span<const EvalValue> args, F&& f) {
    return withNumber(ctx, args[0], [&](double x) { return numberResult(f(x)); });
}

} // namespace

EvalValue fnSin(FunctionContext& ctx, std::span<const EvalValue> args) { return trig(ctx, args, [](double x) { return std::sin(x); }); }
EvalValue fnCos(FunctionContext& ctx, std::span<const EvalValue> args) { return trig(ctx, args, [](double x) { return std::cos(x); }); }
EvalValue fnTan(FunctionContext& ctx, std::span<const EvalValue> args) { return trig(ctx, args, [](double x) { return std::tan(x); }); }
EvalValue fnAsin(FunctionContext& ctx, std::span<const EvalValue> args) { return trig(ctx, args, [](double x) { return std::asin(x); }); }
EvalValue fnAcos(FunctionContext& ctx, std::span<const EvalValue> args) { return trig(ctx, args, [](double x) { return std::acos(x); }); }
EvalValue fnAtan(FunctionContext& ctx, std::span<const EvalValue> args) { return trig(ctx, args, [](double x) { return std::atan(x); }); }
EvalValue fnSinh(FunctionContext& ctx, std::span<const EvalValue> args) { return trig(ctx, args, [](double x) { return std::sinh(x); }); }
EvalValue fnCosh(FunctionContext& ctx, std::span<const EvalValue> args) { return trig(ctx, args, [](double x) { return std::cosh(x); }); }
EvalValue fnTanh(FunctionContext& ctx, std::span<const EvalValue> args) { return trig(ctx, args, [](double x) { return std::tanh(x); }); }
EvalValue fnAsinh(FunctionContext& ctx, std::span<const EvalValue> args) { return trig(ctx, args, [](double x) { return std::asinh(x); }); }
EvalValue fnAcosh(FunctionContext& ctx, std::span<const EvalValue> args) { return trig(ctx, args, [](double x) { return std::acosh(x); }); }

EvalValue fnAtanh(FunctionContext& ctx, std::span<const EvalValue> args) {
    // atanh(±1) is infinite: outside the domain too.
    return withNumber(ctx, args[0], [](double x) { return std::fabs(x) >= 1 ? numError() : numberResult(std::atanh(x)); });
}

EvalValue fnAtan2(FunctionContext& ctx, std::span<const EvalValue> args) {
    // ATAN2(x, y): the angle of the point (x, y), x first unlike the C library.
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    if (v[0] == 0 && v[1] == 0) return divZeroError();
    return numberResult(std::atan2(v[1], v[0]));
}

EvalValue fnRadians(FunctionContext& ctx, std::span<const EvalValue> args) {
    return trig(ctx, args, [](double x) { return x * (std::numbers::pi / 180); });
}

EvalValue fnDegrees(FunctionContext& ctx, std::span<const EvalValue> args) {
    return trig(ctx, args, [](double x) { return x * (180 / std::numbers::pi); });
}

// The reciprocal functions take angles below 2^27 in magnitude, as documented (#NUM! beyond), and
// give #DIV/0! where the function they invert is 0.
namespace {

constexpr double kReciprocalLimit = 134217728.0; // 2^27

template <class F> EvalValue reciprocal(const FunctionContext& ctx, std::span<const EvalValue> args, F&& f) {
    return withNumber(ctx, args[0], [&](double x) {
        if (std::fabs(x) >= kReciprocalLimit) return numError();
        const double d = f(x);
        if (d == 0) return divZeroError();
        return numberResult(1 / d);
    });
}

} // namespace

EvalValue fnCot(FunctionContext& ctx, std::span<const EvalValue> args) {
    return reciprocal(ctx, args, [](double x) { return std::tan(x); });
}
EvalValue fnCsc(FunctionContext& ctx, std::span<const EvalValue> args) {
    return reciprocal(ctx, args, [](double x) { return std::sin(x); });
}
EvalValue fnSec(FunctionContext& ctx, std::span<const EvalValue> args) {
    return reciprocal(ctx, args, [](double x) { return std::cos(x); });
}
EvalValue fnCoth(FunctionContext& ctx, std::span<const EvalValue> args) {
    return reciprocal(ctx, args, [](double x) { return std::tanh(x); });
}
EvalValue fnCsch(FunctionContext& ctx, std::span<const EvalValue> args) {
    return reciprocal(ctx, args, [](double x) { return std::sinh(x); });
}
EvalValue fnSech(FunctionContext& ctx, std::span<const EvalValue> args) {
    // cosh overflows to infinity for large angles: the reciprocal is then 0, not an error.
    return withNumber(ctx, args[0], [](double x) {
        if (std::fabs(x) >= kReciprocalLimit) return numError();
        return numberResult(1 / std::cosh(x));
    });
}

EvalValue fnAcot(FunctionContext& ctx, std::span<const EvalValue> args) {
    // The principal value lies in (0, pi): ACOT(-1) is 3pi/4.
    return trig(ctx, args, [](double x) { return std::numbers::pi / 2 - std::atan(x); });
}

EvalValue fnAcoth(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) {
        if (std::fabs(x) <= 1) return numError();
        return numberResult(0.5 * std::log1p(2 / (x - 1)));
    });
}

} // namespace vello::engine
