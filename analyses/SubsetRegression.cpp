// SubsetRegression: cross-products once, then a small pivoted LDLT solve per subset.
#include "analyses/SubsetRegression.h"

#include <Eigen/Dense>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vello {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A pivot this small, on a unit diagonal, means the cue adds nothing new to the ones before it.
constexpr double kPivotTolerance = 1e-10;

using SmallMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, SubsetRegression::kMaxCues,
                                  SubsetRegression::kMaxCues>;
using SmallVector = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, SubsetRegression::kMaxCues, 1>;

} // namespace

SubsetRegression::SubsetRegression(const std::vector<double>& response, const std::vector<std::vector<double>>& cues,
                                   bool zeroIntercept)
    : m_cueCount(static_cast<int>(cues.size())), m_observations(static_cast<long long>(response.size())),
      m_zeroIntercept(zeroIntercept) {
    if (m_cueCount > kMaxCues) throw std::invalid_argument("At most 15 cues can be fitted in every subset.");
    for (const auto& c : cues)
        if (c.size() != response.size()) throw std::invalid_argument("Every cue needs one value per observation.");
    const int k = m_cueCount, size = k + 1;
    const std::size_t n = response.size();

    // Centring first (two passes) keeps the cross-products accurate for data far from zero.
    std::vector<double> mean(size, 0.0);
    if (!zeroIntercept && n > 0) {
        for (int j = 0; j < size; ++j) {
            const std::vector<double>& col = j < k ? cues[j] : response;
            long double sum = 0;
            for (double v : col) sum += v;
            mean[j] = static_cast<double>(sum / n);
        }
    }
    Eigen::MatrixXd centred(n, size);
    for (int j = 0; j < size; ++j) {
        const std::vector<double>& col = j < k ? cues[j] : response;
        for (std::size_t i = 0; i < n; ++i) centred(static_cast<Eigen::Index>(i), j) = col[i] - mean[j];
    }
    Eigen::MatrixXd products = Eigen::MatrixXd::Zero(size, size);
    products.selfadjointView<Eigen::Lower>().rankUpdate(centred.transpose());
    products = products.selfadjointView<Eigen::Lower>();

    m_totalSquares = products(k, k);
    m_constantCue.assign(k, false);
    std::vector<double> scale(size, 1.0);
    for (int j = 0; j < k; ++j) {
        if (products(j, j) > 0) scale[j] = std::sqrt(products(j, j));
        else m_constantCue[j] = true;
    }
    m_products.assign(static_cast<std::size_t>(size) * size, 0.0);
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) m_products[i * size + j] = products(i, j) / (scale[i] * scale[j]);
}

SubsetModel SubsetRegression::fit(std::uint32_t cues) const {
    SubsetModel model;
    model.cues = cues;
    model.cueCount = std::popcount(cues);
    const int size = m_cueCount + 1;

    int chosen[kMaxCues];
    int p = 0;
    for (int j = 0; j < m_cueCount; ++j)
        if ((cues >> j & 1u) && !m_constantCue[j]) chosen[p++] = j;

    double explained = 0;
    int rank = 0;
    if (p > 0) {
        SmallMatrix a(p, p);
        SmallVector b(p);
        for (int r = 0; r < p; ++r) {
            for (int c = 0; c < p; ++c) a(r, c) = m_products[chosen[r] * size + chosen[c]];
            b(r) = m_products[chosen[r] * size + m_cueCount];
        }
        Eigen::LDLT<SmallMatrix> ldlt(a);
        for (int i = 0; i < p; ++i)
            if (std::abs(ldlt.vectorD()(i)) > kPivotTolerance) ++rank;
        // Solving through the pivoted factorisation drops the directions with negligible pivots, so a
        // collinear cue gets no weight; the explained sum of squares b'x is the same for every solution.
        SmallVector x = ldlt.solve(b);
        explained = b.dot(x);
    }
    double sse = std::max(0.0, m_totalSquares - explained);
    const double n = static_cast<double>(m_observations);
    const double dfResidual = m_zeroIntercept ? n - rank : n - rank - 1;
    model.rSquare = m_totalSquares > 0 ? 1 - sse / m_totalSquares : kNaN;
    if (dfResidual > 0) {
        double dfTotal = m_zeroIntercept ? n : n - 1;
        model.adjustedRSquare = 1 - (1 - model.rSquare) * dfTotal / dfResidual;
        model.standardError = std::sqrt(sse / dfResidual);
    } else {
        model.adjustedRSquare = kNaN;
        model.standardError = kNaN;
    }
    return model;
}

std::optional<std::vector<SubsetModel>> SubsetRegression::fitAll(const SubsetProgress& progress, long long doneBefore,
                                                                 long long total) const {
    const std::uint32_t last = (m_cueCount == 0) ? 0 : ((1u << m_cueCount) - 1);
    if (total <= 0) total = last;
    std::vector<SubsetModel> models;
    models.reserve(last);
    for (std::uint32_t mask = 1; mask <= last && mask != 0; ++mask) {
        models.push_back(fit(mask));
        if (progress && (mask & 1023u) == 0 && !progress(doneBefore + mask, total)) return std::nullopt;
    }
    if (progress && !progress(doneBefore + last, total)) return std::nullopt;
    // NaN R² (a response without spread) sorts last within its group.
    std::stable_sort(models.begin(), models.end(), [](const SubsetModel& x, const SubsetModel& y) {
        if (x.cueCount != y.cueCount) return x.cueCount < y.cueCount;
        bool xn = std::isnan(x.rSquare), yn = std::isnan(y.rSquare);
        if (xn || yn) return !xn && yn;
        return x.rSquare > y.rSquare;
    });
    return models;
}

} // namespace vello
