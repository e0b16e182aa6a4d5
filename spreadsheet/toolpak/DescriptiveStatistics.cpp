// Descriptive statistics of one column. The mean is refined by a second pass and the moments are summed
// around it in long double, which keeps eight-digit numbers that differ in the last place exact.
#include "spreadsheet/toolpak/DescriptiveStatistics.h"

#include <algorithm>
#include <cmath>

namespace vello::toolpak {
namespace {

// `undefined` where the statistic has no value; #NUM! where it has one beyond the range of a double (the
// sum, range or variance of numbers near 1e308), as a worksheet function answers.
CellValue numberOrError(long double v, ErrorCode undefined) {
    if (!std::isfinite(v)) return CellValue::error(undefined);
    const double d = static_cast<double>(v);
    if (!std::isfinite(d)) return CellValue::error(ErrorCode::Num);
    return CellValue::number(d);
}

// The most frequent value; among equally frequent values the one met first in data order, as a worksheet's
// MODE answers. Nothing repeats: #N/A.
CellValue modeOf(const std::vector<double>& values, const std::vector<double>& sorted) {
    std::size_t best = 1;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i + 1;
        while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
        best = std::max(best, j - i);
        i = j;
    }
    if (best < 2) return CellValue::error(ErrorCode::NA);
    std::vector<double> candidates;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i + 1;
        while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
        if (j - i == best) candidates.push_back(sorted[i]);
        i = j;
    }
    for (double v : values)
        if (std::binary_search(candidates.begin(), candidates.end(), v)) return CellValue::number(v);
    return CellValue::error(ErrorCode::NA); // not reached: every candidate occurs in the data
}

} // namespace

std::array<CellValue, 13> DescriptiveStatistics::inReportOrder() const {
    return {mean, standardError, median, mode, standardDeviation, sampleVariance, kurtosis,
            skewness, range, minimum, maximum, sum, count};
}

const std::array<const char*, 13>& descriptiveStatisticLabels() {
    static const std::array<const char*, 13> labels = {
        "Mean", "Standard Error", "Median", "Mode", "Standard Deviation", "Sample Variance", "Kurtosis",
        "Skewness", "Range", "Minimum", "Maximum", "Sum", "Count"};
    return labels;
}

DescriptiveStatistics computeDescriptiveStatistics(const std::vector<double>& values) {
    DescriptiveStatistics s;
    const std::size_t n = values.size();
    const long double count = static_cast<long double>(n);
    s.count = CellValue::number(static_cast<double>(n));
    if (n == 0) {
        const CellValue div0 = CellValue::error(ErrorCode::Div0);
        s.mean = s.standardError = s.standardDeviation = s.sampleVariance = s.kurtosis = s.skewness = div0;
        s.median = CellValue::error(ErrorCode::Num);
        s.mode = CellValue::error(ErrorCode::NA);
        s.range = s.minimum = s.maximum = s.sum = CellValue::number(0);
        return s;
    }

    long double total = 0;
    for (double v : values) total += v;
    // The mean as a double and what is left of it: v - centre is exact for data near the mean
    // (Sterbenz), so the deviations of data around 1e9 keep their digits, not the 1e-10 a long double
    // mean's rounding would leave in each.
    const double centre = static_cast<double>(total / count);
    long double drift = 0;
    for (double v : values) drift += v - centre;
    const long double rest = drift / count;
    const long double mean = centre + rest;

    long double m2 = 0, m3 = 0, m4 = 0, first = 0;
    for (double v : values) {
        const long double d = static_cast<long double>(v - centre) - rest;
        const long double d2 = d * d;
        first += d;
        m2 += d2;
        m3 += d2 * d;
        m4 += d2 * d2;
    }
    m2 -= first * first / count; // corrected two-pass sum of squares

    std::vector<double> sorted(values);
    std::sort(sorted.begin(), sorted.end());
    // In long double, so that two numbers near the largest double are averaged without overflow.
    const long double median =
        n % 2 ? sorted[n / 2] : (static_cast<long double>(sorted[n / 2 - 1]) + sorted[n / 2]) / 2;

    s.mean = numberOrError(mean, ErrorCode::Num);
    s.sum = numberOrError(total, ErrorCode::Num);
    s.median = numberOrError(median, ErrorCode::Num);
    s.mode = modeOf(values, sorted);
    s.minimum = CellValue::number(sorted.front());
    s.maximum = CellValue::number(sorted.back());
    s.range = numberOrError(static_cast<long double>(sorted.back()) - sorted.front(), ErrorCode::Num);

    if (n < 2) {
        s.standardError = s.standardDeviation = s.sampleVariance = s.kurtosis = s.skewness =
            CellValue::error(ErrorCode::Div0);
        return s;
    }
    const long double variance = m2 / (count - 1);
    const long double sd = std::sqrt(variance);
    s.sampleVariance = numberOrError(variance, ErrorCode::Div0);
    s.standardDeviation = numberOrError(sd, ErrorCode::Div0);
    s.standardError = numberOrError(sd / std::sqrt(count), ErrorCode::Div0);

    const bool spread = variance > 0;
    if (n >= 3 && spread) {
        const long double skew = count / ((count - 1) * (count - 2)) * (m3 / (variance * sd));
        s.skewness = numberOrError(skew, ErrorCode::Div0);
    } else {
        s.skewness = CellValue::error(ErrorCode::Div0);
    }
    if (n >= 4 && spread) {
        const long double kurt = count * (count + 1) / ((count - 1) * (count - 2) * (count - 3)) *
                                     (m4 / (variance * variance)) -
                                 3 * (count - 1) * (count - 1) / ((count - 2) * (count - 3));
        s.kurtosis = numberOrError(kurt, ErrorCode::Div0);
    } else {
        s.kurtosis = CellValue::error(ErrorCode::Div0);
    }
    return s;
}

} // namespace vello::toolpak
