// The thirteen summary statistics of the descriptive statistics report, computed from one column of
// numbers. Pure numerics: no worksheet involved, so the procedure, the tests and the benchmark share it.
#pragma once

#include "core/CellValue.h"

#include <array>
#include <vector>

namespace vello::toolpak {

// The report's rows in order; each value is a number or the error value a worksheet function shows
// where the statistic is undefined.
struct DescriptiveStatistics {
    CellValue mean;              // #DIV/0! without numbers
    CellValue standardError;     // sample standard deviation / sqrt(count); #DIV/0! below 2 numbers
    CellValue median;            // #NUM! without numbers
    CellValue mode;              // #N/A when no value repeats; ties go to the value met first
    CellValue standardDeviation; // sample (n - 1); #DIV/0! below 2 numbers
    CellValue sampleVariance;
    CellValue kurtosis;          // excess kurtosis; #DIV/0! below 4 numbers or without spread
    CellValue skewness;          // #DIV/0! below 3 numbers or without spread
    CellValue range;
    CellValue minimum;           // 0 without numbers, like MIN
    CellValue maximum;
    CellValue sum;
    CellValue count;

    // The values in report order (Mean first, Count last).
    std::array<CellValue, 13> inReportOrder() const;
};

// The labels of the report's rows, in the same order.
const std::array<const char*, 13>& descriptiveStatisticLabels();

// Statistics of `values` in data order (the order decides Mode's ties). Sums run in extended precision
// around a refined mean, so large numbers that differ only in their last digits keep their spread.
DescriptiveStatistics computeDescriptiveStatistics(const std::vector<double>& values);

} // namespace vello::toolpak
