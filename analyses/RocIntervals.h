// RocIntervals: the standard error of the area under an empirical ROC by DeLong, DeLong and
// Clarke-Pearson (1988), from the trials' rating categories: the area is the mean of the signal trials'
// placements V10 (the share of noise trials rated lower, ties counting one half), and its variance
// S10/ns + S01/nn with S10 and S01 the sample variances of the signal and noise placements.
#pragma once

#include <vector>

namespace vello {

struct DeLongArea {
    double area = 0;
    double standardError = 0;
};

// `noise` and `signal` hold the trial counts per rating category, from the category that speaks most for
// noise to the one that speaks most for signal. Needs at least two trials of each kind.
DeLongArea delongArea(const std::vector<double>& noise, const std::vector<double>& signal);

} // namespace vello
