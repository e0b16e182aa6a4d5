// Probabilities of ranges of outcomes: BINOM.DIST.RANGE (of a number of successes between two
// bounds) and PROB (of values between two bounds, given a table of values and their probabilities).
#include "spreadsheet/formula/functions/BinomialCdf.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
#include "spreadsheet/formula/functions/LargeShapeTails.h"
#include "spreadsheet/formula/functions/QuietPolicy.h"

#include <boost/math/distributions/binomial.hpp>

namespace vello::engine {

EvalValue fnBinomDistRange(FunctionContext& ctx, std::span<const EvalValue> args) {
    // BINOM.DIST.RANGE(trials, p, s, [s2]): P(s <= X <= s2), or P(X = s) without s2; the counts
    // truncated. #NUM! unless 0 <= s <= s2 <= trials and 0 <= p <= 1.
    double v[3];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    const double n = std::trunc(v[0]), p = v[1], s = std::trunc(v[2]);
    EvalValue upper = optionalNumber(ctx, args, 3, s);
    if (upper.isError()) return upper;
    const double s2 = std::trunc(upper.number);
    // Past 2^53 not every count is a double (and a count would not step on by one).
    if (!(n >= 0 && n <= 0x1p53) || !(p >= 0 && p <= 1) || s < 0 || s > n || s2 < s || s2 > n) return numError();
    boost::math::binomial_distribution<double, QuietPolicy> d(n, p);
    // Summing the terms keeps the digits of a narrow range that a difference of two cumulative
    // probabilities near 1 would lose; for counts of a large n the tails come from their expansion.
    if (s2 - s < 2000 && n < kLargeBetaShape) {
        double sum = 0;
        for (double k = s; k <= s2; ++k) sum += pdf(d, k);
        return numberResult(sum);
    }
    return numberResult(binomialCdf(s2, n, p) - (s > 0 ? binomialCdf(s - 1, n, p) : 0.0));
}

EvalValue fnProb(FunctionContext& ctx, std::span<const EvalValue> args) {
    // PROB(x_range, prob_range, lower, [upper]): the sum of the probabilities of the values from lower
    // to upper (equal to lower without upper). The probabilities must lie in (0, 1] and add up to 1
    // (#NUM! otherwise); ranges of different sizes are #N/A.
    const NumberGrid xs = readNumberGrid(ctx, args[0]);
    if (xs.error) return EvalValue::makeError(*xs.error);
    const NumberGrid ps = readNumberGrid(ctx, args[1]);
    if (ps.error) return EvalValue::makeError(*ps.error);
    if (xs.values.size() != ps.values.size()) return naError();
    if (!xs.numeric || !ps.numeric) return valueError();
    EvalValue lower = numberArgument(ctx, args[2]);
    if (lower.isError()) return lower;
    EvalValue upper = optionalNumber(ctx, args, 3, lower.number);
    if (upper.isError()) return upper;
    double total = 0, sum = 0;
    for (size_t i = 0; i < xs.values.size(); ++i) {
        const double p = ps.values[i];
        if (p <= 0 || p > 1) return numError();
        total += p;
        if (xs.values[i] >= lower.number && xs.values[i] <= upper.number) sum += p;
    }
    if (std::fabs(total - 1) > 1e-12) return numError();
    return numberResult(sum);
}

} // namespace vello::engine
