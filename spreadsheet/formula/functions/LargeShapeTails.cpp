// Temme's uniform expansions of the incomplete gamma and beta functions for large shapes, worked in
// long double: the distance from the centre is a small difference of large terms, and its rounding
// would otherwise show in the eighth digit.
#include "spreadsheet/formula/functions/LargeShapeTails.h"

#include <algorithm>
#include <cmath>

namespace vello::engine {

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// u - log(1 + u), without the cancellation near u = 0.
long double minusLogOnePlus(long double u) {
    if (std::fabs(u) >= 0.01L) return u - std::log1p(u);
    long double sum = 0, power = u * u;
    for (int k = 2; k < 40; ++k, power *= -u) {
        const long double term = power / k;
        sum += term;
        if (std::fabs(term) < 1e-22L * std::fabs(sum)) break;
    }
    return sum;
}

// The two parts of every expansion: the normal tail at the scaled distance eta, and the leading
// correction c0(eta) exp(-n eta^2 / 2) / sqrt(2 pi n).
double combine(long double eta, long double n, long double c0, bool upper) {
    const long double tail = std::erfc((upper ? eta : -eta) * std::sqrt(n / 2)) / 2;
    const long double correction = std::exp(-n * eta * eta / 2) / std::sqrt(2 * kPi * n) * c0;
    return static_cast<double>(upper ? tail + correction : tail - correction);
}

} // namespace

double largeShapeGamma(double a, double x, bool upper) {
    if (!(x > 0)) return upper ? 1 : 0;
    const long double n = a;
    const long double mu = (static_cast<long double>(x) - n) / n; // x / a - 1
    const long double eta = std::copysign(std::sqrt(2 * minusLogOnePlus(mu)), mu);
    // c0 = 1/mu - 1/eta; near the centre its Taylor series, where the difference would cancel.
    const long double c0 = std::fabs(mu) < 1e-3L ? -1.0L / 3 + eta / 12 - 2 * eta * eta / 135 + eta * eta * eta / 864
                                                 : 1 / mu - 1 / eta;
    return combine(eta, n, c0, upper);
}

double largeShapeBeta(double x, double a, double b, bool upper) {
    if (!(x > 0)) return upper ? 1 : 0;
    if (!(x < 1)) return upper ? 0 : 1;
    const long double r = static_cast<long double>(a) + b;
    const long double centre = a / r, spread = std::sqrt(centre * (1 - centre));
    // x - a / (a + b), formed so that its two products round in long double only.
    const long double d = (static_cast<long double>(x) * b - (1 - static_cast<long double>(x)) * a) / r;
    const long double half = centre * minusLogOnePlus(d / centre) + (1 - centre) * minusLogOnePlus(-d / (1 - centre));
    const long double eta = std::copysign(std::sqrt(2 * half), d);
    const long double c0 = std::fabs(d) < 1e-9L * spread ? -(1 - 2 * centre) / (3 * spread) : spread / d - 1 / eta;
    return combine(eta, r, c0, upper);
}

namespace {

// The x in [low, high] where rising(x) reaches p, to the last bit the interval can be halved to.
template <typename Rising> double bisect(double p, double low, double high, Rising&& rising) {
    for (int step = 0; step < 400; ++step) {
        const double mid = low + (high - low) / 2;
        if (!(mid > low && mid < high)) break;
        (rising(mid) < p ? low : high) = mid;
    }
    return low + (high - low) / 2;
}

} // namespace

double largeShapeGammaQuantile(double p, double a) {
    // The mass lies within a few hundred standard deviations (sqrt(a)) of the centre a.
    const double width = 400 * std::sqrt(a);
    return bisect(p, std::max(0.0, a - width), a + width, [&](double x) { return largeShapeGamma(a, x, false); });
}

double largeShapeBetaQuantile(double p, double a, double b) {
    return bisect(p, 0, 1, [&](double x) { return largeShapeBeta(x, a, b, false); });
}

} // namespace vello::engine
