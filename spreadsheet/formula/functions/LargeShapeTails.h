// The incomplete gamma and beta functions for shape parameters so large that their series and
// continued fractions stop converging (Boost gives 0.34 for a Poisson median at lambda = 1e12 and runs
// for seconds near 1e20). Temme's uniform asymptotic expansions, with the leading correction term:
// what is left out shrinks like a^(-3/2), below double precision over the ranges they are used for.
#pragma once

namespace vello::engine {

// From this shape on the gamma functions use the expansion; both beta shapes must reach the beta one.
inline constexpr double kLargeGammaShape = 1e8;
inline constexpr double kLargeBetaShape = 1e8;

// The regularised incomplete gamma function: the lower tail P(a, x), or the upper Q(a, x) = 1 - P.
double largeShapeGamma(double a, double x, bool upper);

// The regularised incomplete beta function I_x(a, b), or its complement when `upper`.
double largeShapeBeta(double x, double a, double b, bool upper);

// Their inverses for the lower tail: the x where the function reaches p, by bisection (at most a few
// hundred evaluations; the function rises monotonically).
double largeShapeGammaQuantile(double p, double a);
double largeShapeBetaQuantile(double p, double a, double b);

} // namespace vello::engine
