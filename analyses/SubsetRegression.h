// SubsetRegression: least-squares fits of one response on every non-empty subset of up to 15 cues. Every
// subset's fit follows from one matrix of cross-products of the cues and the response, formed in a single
// pass over the data, so no subset needs another pass; 32,767 subsets of 15 cues take milliseconds.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vello {

struct SubsetModel {
    std::uint32_t cues = 0; // bit i set: cue i (in the caller's order) is in the model
    int cueCount = 0;
    // NaN where a statistic is undefined (no residual degrees of freedom, a response without spread).
    double rSquare = 0;
    double adjustedRSquare = 0;
    double standardError = 0; // S, the standard error of the estimate
};

// Called now and then with the subsets fitted so far and the total; returning false cancels.
using SubsetProgress = std::function<bool(long long done, long long total)>;

class SubsetRegression {
public:
    static constexpr int kMaxCues = 15;

    // `cues` are columns as long as `response`. With zeroIntercept the models go through the origin and
    // R² is the uncentred share of the sum of squares, as the regression report gives it.
    SubsetRegression(const std::vector<double>& response, const std::vector<std::vector<double>>& cues,
                     bool zeroIntercept);

    int cueCount() const { return m_cueCount; }
    // One model. A cue that is a linear combination of the others in the subset adds nothing and is not
    // counted as a parameter, as the regression functions of the spreadsheet drop it.
    SubsetModel fit(std::uint32_t cues) const;
    // Every non-empty subset, ordered by number of cues and then by R² from high to low (ties keep the
    // order of the subsets' bit patterns). Nothing when `progress` cancelled.
    std::optional<std::vector<SubsetModel>> fitAll(const SubsetProgress& progress = {}, long long doneBefore = 0,
                                                   long long total = 0) const;

private:
    int m_cueCount = 0;
    long long m_observations = 0;
    bool m_zeroIntercept = false;
    // Cross-products of the cues (centred unless zeroIntercept), scaled to a unit diagonal, with the
    // response's products as the last row and column (scaled by the cues' factors only).
    std::vector<double> m_products; // (k + 1) x (k + 1), row-major
    std::vector<bool> m_constantCue; // a cue without spread (or all zero through the origin)
    double m_totalSquares = 0;       // of the response: centred, or raw through the origin
};

} // namespace vello
