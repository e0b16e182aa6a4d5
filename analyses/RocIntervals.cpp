// RocIntervals: DeLong's standard error of the trapezoid area from category counts.
#include "analyses/RocIntervals.h"

#include <cmath>
#include <numeric>

namespace vello {

DeLongArea delongArea(const std::vector<double>& noise, const std::vector<double>& signal) {
    const double nn = std::accumulate(noise.begin(), noise.end(), 0.0);
    const double ns = std::accumulate(signal.begin(), signal.end(), 0.0);
    const std::size_t k = noise.size();
    // Placements by category: a signal trial in category j stands above the noise trials of lower
    // categories and ties with those of its own; a noise trial lies below the signal trials above it.
    std::vector<double> v10(k), v01(k);
    double noiseBelow = 0;
    for (std::size_t j = 0; j < k; ++j) {
        v10[j] = (noiseBelow + 0.5 * noise[j]) / nn;
        noiseBelow += noise[j];
    }
    double signalAbove = 0;
    for (std::size_t j = k; j-- > 0;) {
        v01[j] = (signalAbove + 0.5 * signal[j]) / ns;
        signalAbove += signal[j];
    }
    DeLongArea out;
    for (std::size_t j = 0; j < k; ++j) out.area += signal[j] * v10[j];
    out.area /= ns;
    double s10 = 0, s01 = 0;
    for (std::size_t j = 0; j < k; ++j) {
        s10 += signal[j] * (v10[j] - out.area) * (v10[j] - out.area);
        s01 += noise[j] * (v01[j] - out.area) * (v01[j] - out.area);
    }
    s10 /= ns - 1;
    s01 /= nn - 1;
    out.standardError = std::sqrt(s10 / ns + s01 / nn);
    return out;
}

} // namespace vello
