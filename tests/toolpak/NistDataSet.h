// Reading a NIST StRD data file: the certified values from its header and the observations from the
// line that starts with "Data:" on.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vello::toolpak::test {

struct NistDataSet {
    std::string name;
    // Regression sets: B0 (when the model has a constant), B1, ... with their standard deviations.
    std::map<int, double> estimates, estimateDeviations;
    double residualDeviation = 0, rSquared = 0;
    // Univariate sets.
    double mean = 0, standardDeviation = 0;
    // Column 0 is y, then the predictors as the file gives them.
    std::vector<std::vector<double>> columns;

    bool isRegression() const { return !estimates.empty(); }
    bool hasConstant() const { return estimates.count(0) != 0; }
    // The X columns the certified model uses: the file's predictors, or the powers x, x^2, ... of a
    // polynomial model over one predictor.
    std::vector<std::vector<double>> modelColumns() const;
};

NistDataSet readNistDataSet(const std::string& path);

// Log relative error: the number of correct significant digits of `value` against `certified`
// (-log10|value| when the certified value is 0), at most 15.
double logRelativeError(double value, double certified);

} // namespace vello::toolpak::test
