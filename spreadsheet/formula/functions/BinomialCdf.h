// P(X <= k) of the binomial distribution of n trials of probability p, for counts of any size: shared by
// BINOMDIST, CRITBINOM and BINOM.DIST.RANGE.
#pragma once

namespace vello::engine {

double binomialCdf(double k, double n, double p);

} // namespace vello::engine
