// The Bessel functions of whole orders: BESSELJ and BESSELY (of the first and second kind), BESSELI
// and BESSELK (their modified forms). The order is truncated; a negative one is #NUM!, and so is an
// x of 0 or less for Y and K, where they have no finite value. Orders above 1000 are #NUM! too: the
// library's recurrences take time in proportion to the order and count it in an int, and no table of
// these functions goes so far.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
#include "spreadsheet/formula/functions/QuietPolicy.h"

#include <boost/math/special_functions/bessel.hpp>

namespace vello::engine {

namespace {

constexpr double kMostOrder = 1000;

template <class F> EvalValue bessel(FunctionContext& ctx, std::span<const EvalValue> args, bool positiveX, F&& f) {
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    const double x = v[0], n = std::trunc(v[1]);
    if (!(n >= 0 && n <= kMostOrder) || (positiveX && !(x > 0))) return numError();
    return numberResult(f(n, x));
}

} // namespace

EvalValue fnBesselJ(FunctionContext& ctx, std::span<const EvalValue> args) {
    return bessel(ctx, args, false, [](double n, double x) { return boost::math::cyl_bessel_j(n, x, QuietPolicy()); });
}
EvalValue fnBesselY(FunctionContext& ctx, std::span<const EvalValue> args) {
    return bessel(ctx, args, true, [](double n, double x) { return boost::math::cyl_neumann(n, x, QuietPolicy()); });
}
EvalValue fnBesselI(FunctionContext& ctx, std::span<const EvalValue> args) {
    return bessel(ctx, args, false, [](double n, double x) { return boost::math::cyl_bessel_i(n, x, QuietPolicy()); });
}
EvalValue fnBesselK(FunctionContext& ctx, std::span<const EvalValue> args) {
    return bessel(ctx, args, true, [](double n, double x) { return boost::math::cyl_bessel_k(n, x, QuietPolicy()); });
}

} // namespace vello::engine
