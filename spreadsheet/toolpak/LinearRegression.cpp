// Least squares for the regression report. The design matrix the QR factorises is centred (when the line
// has a constant) and scaled to unit column length, which is what keeps polynomial and macro-economic
// data solvable in double; the solution is then refined against residuals formed in long double from
// the original numbers, so the last digits come from the data and not from the factorisation.
#include "spreadsheet/toolpak/LinearRegression.h"

#include <Eigen/Dense>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <limits>

namespace vello::toolpak {
namespace {

// A worksheet answers #NUM! rather than stopping, so every distribution call returns NaN on bad input.
using QuietPolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;
using StudentT = boost::math::students_t_distribution<double, QuietPolicy>;
using FisherF = boost::math::fisher_f_distribution<double, QuietPolicy>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Pivots below this share of the largest (on unit-length columns) mark a column as a linear combination
// of the others. Genuinely ill-conditioned data such as fifth-degree polynomials stay well above it.
constexpr double kRankThreshold = 1e-11;
constexpr int kMaxRefinements = 6;
// A correction this small against the value it corrects no longer changes a double result.
constexpr long double kSettled = 1e-18L;

long double refinedMean(const std::vector<double>& v) {
    if (v.empty()) return 0;
    long double sum = 0;
    for (double x : v) sum += x;
    long double mean = sum / v.size();
    long double drift = 0;
    for (double x : v) drift += x - mean;
    return mean + drift / v.size();
}

double twoSidedP(double t, double df) {
    if (!std::isfinite(t) || !(df > 0)) return kNaN;
    return 2 * boost::math::cdf(boost::math::complement(StudentT(df), std::fabs(t)));
}

double tQuantile(double confidence, double df) {
    if (!(df > 0) || !(confidence > 0 && confidence < 1)) return kNaN;
    return boost::math::quantile(boost::math::complement(StudentT(df), (1 - confidence) / 2));
}

} // namespace

double LinearRegression::lowerBound(int i, double confidence) const {
    const RegressionCoefficient& c = coefficients.at(i);
    return c.estimate - tQuantile(confidence, dfResidual) * c.standardError;
}

double LinearRegression::upperBound(int i, double confidence) const {
    const RegressionCoefficient& c = coefficients.at(i);
    return c.estimate + tQuantile(confidence, dfResidual) * c.standardError;
}

LinearRegression computeLinearRegression(const std::vector<double>& y, const std::vector<std::vector<double>>& x,
                                         bool constantIsZero) {
    const int n = static_cast<int>(y.size());
    const int k = static_cast<int>(x.size());
    const bool constant = !constantIsZero;

    LinearRegression r;
    r.observations = n;
    r.regressors = k;
    r.constantIsZero = constantIsZero;
    r.coefficients.resize(k + 1);

    // Centre and scale the columns; a column with no spread left is dropped at once.
    std::vector<long double> centre(k, 0);
    std::vector<double> scale(k, 0);
    std::vector<bool> dropped(k, false);
    Eigen::MatrixXd a(n, k);
    for (int j = 0; j < k; ++j) {
        if (constant) centre[j] = refinedMean(x[j]);
        long double norm2 = 0;
        for (int i = 0; i < n; ++i) {
            const long double d = x[j][i] - centre[j];
            norm2 += d * d;
        }
        scale[j] = static_cast<double>(std::sqrt(norm2));
        if (!(scale[j] > 0) || !std::isfinite(scale[j])) {
            dropped[j] = true;
            a.col(j).setZero();
            continue;
        }
        for (int i = 0; i < n; ++i) a(i, j) = static_cast<double>((x[j][i] - centre[j]) / scale[j]);
    }

    // Columns that are linear combinations of earlier ones are dropped, so that of two collinear columns
    // the later one gives way, whatever order the pivoting would prefer.
    std::vector<int> selected;
    for (int j = 0; j < k; ++j)
        if (!dropped[j]) selected.push_back(j);
    auto factorise = [&](const std::vector<int>& columns) {
        Eigen::MatrixXd m(n, static_cast<Eigen::Index>(columns.size()));
        for (std::size_t c = 0; c < columns.size(); ++c) m.col(c) = a.col(columns[c]);
        Eigen::ColPivHouseholderQR<Eigen::MatrixXd> f(m.rows(), m.cols());
        f.setThreshold(kRankThreshold);
        f.compute(m);
        return f;
    };
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr = factorise(selected);
    if (qr.rank() < static_cast<Eigen::Index>(selected.size())) {
        std::vector<int> kept;
        for (int j : selected) {
            kept.push_back(j);
            if (factorise(kept).rank() < static_cast<Eigen::Index>(kept.size())) kept.pop_back();
        }
        selected = kept;
        qr = factorise(selected);
    }
    a.resize(0, 0);
    std::vector<bool> isSelected(k, false);
    for (int j : selected) isSelected[j] = true;
    for (int j = 0; j < k; ++j) dropped[j] = !isSelected[j];
    const int rank = static_cast<int>(selected.size());
    // perm[i]: the X column behind pivot position i of the factorisation.
    std::vector<int> perm(rank);
    for (int i = 0; i < rank; ++i) perm[i] = selected[qr.colsPermutation().indices()[i]];

    // Refinement: the parameters are the centred level and the slopes in the data's own units.
    const long double yMean = constant ? refinedMean(y) : 0.0L;
    long double level = yMean;
    std::vector<long double> slope(k, 0);
    std::vector<long double> residual(n);
    Eigen::VectorXd rhs(n);
    long double previousSse = std::numeric_limits<long double>::infinity();
    auto formResiduals = [&] {
        long double sse = 0, sum = 0;
        for (int i = 0; i < n; ++i) {
            long double fit = level;
            for (int j = 0; j < k; ++j)
                if (slope[j] != 0) fit += slope[j] * (x[j][i] - centre[j]);
            residual[i] = y[i] - fit;
            sum += residual[i];
            sse += residual[i] * residual[i];
        }
        return std::pair{sse, sum};
    };
    auto [sse, residualSum] = formResiduals();
    for (int step = 0; step < kMaxRefinements && rank > 0 && n > 0; ++step) {
        const long double shift = constant ? residualSum / n : 0.0L;
        for (int i = 0; i < n; ++i) rhs[i] = static_cast<double>(residual[i] - shift);
        const Eigen::VectorXd c = rank > 0 ? Eigen::VectorXd(qr.solve(rhs)) : Eigen::VectorXd();
        std::vector<long double> next(slope);
        bool moved = false;
        for (int t = 0; t < rank; ++t) {
            const int j = selected[t];
            const long double delta = c[t] / static_cast<long double>(scale[j]);
            if (std::fabs(delta) > kSettled * std::fabs(slope[j])) moved = true;
            next[j] += delta;
        }
        const long double nextLevel = level + shift;
        std::swap(next, slope);
        const long double savedLevel = level;
        level = nextLevel;
        auto [nextSse, nextSum] = formResiduals();
        if (step > 0 && nextSse > previousSse) { // rounding noise: keep the better solution
            std::swap(next, slope);
            level = savedLevel;
            std::tie(sse, residualSum) = formResiduals();
            break;
        }
        previousSse = sse = nextSse;
        residualSum = nextSum;
        if (!moved && std::fabs(shift) <= kSettled * std::fabs(level)) break;
    }

    // Sums of squares and degrees of freedom; collinear columns give their degree of freedom back.
    r.droppedColumns = 0;
    for (bool d : dropped) r.droppedColumns += d ? 1 : 0;
    const int used = k - r.droppedColumns;
    long double sst = 0;
    for (int i = 0; i < n; ++i) {
        const long double d = y[i] - yMean;
        sst += d * d;
    }
    r.ssResidual = static_cast<double>(sse);
    r.ssTotal = static_cast<double>(sst);
    r.ssRegression = static_cast<double>(sst - sse);
    r.dfRegression = used;
    r.dfResidual = n - used - (constant ? 1 : 0);
    r.dfTotal = constant ? n - 1 : n;
    const double dfRes = r.dfResidual > 0 ? r.dfResidual : kNaN;
    r.rSquare = static_cast<double>((sst - sse) / sst);
    r.multipleR = std::sqrt(r.rSquare);
    r.adjustedRSquare = 1 - (1 - r.rSquare) * r.dfTotal / dfRes;
    const long double mse = sse / dfRes;
    r.msResidual = static_cast<double>(mse);
    r.standardError = static_cast<double>(std::sqrt(mse));
    r.msRegression = r.dfRegression > 0 ? r.ssRegression / r.dfRegression : kNaN;
    r.f = r.msRegression / r.msResidual;
    r.significanceF = std::isfinite(r.f) && r.f >= 0
                          ? boost::math::cdf(boost::math::complement(FisherF(r.dfRegression, dfRes), r.f))
                          : kNaN;

    // Standard errors from the inverse of the kept block of R: diag of R^-1 R^-T per slope, and for the
    // constant the level's variance plus the slopes' carried through the column means.
    std::vector<long double> slopeVariance(k, 0);
    long double levelVariance = constant && n > 0 ? 1.0L / n : 0.0L;
    if (rank > 0) {
        const Eigen::MatrixXd rKept = qr.matrixR().topLeftCorner(rank, rank).triangularView<Eigen::Upper>();
        const Eigen::MatrixXd rInverse =
            rKept.triangularView<Eigen::Upper>().solve(Eigen::MatrixXd::Identity(rank, rank));
        for (int i = 0; i < rank; ++i) {
            long double d = 0;
            for (int j = i; j < rank; ++j) d += static_cast<long double>(rInverse(i, j)) * rInverse(i, j);
            const int column = static_cast<int>(perm[i]);
            slopeVariance[column] = d / (static_cast<long double>(scale[column]) * scale[column]);
        }
        if (constant) {
            for (int j = 0; j < rank; ++j) {
                long double w = 0;
                for (int i = 0; i <= j; ++i) {
                    const int column = static_cast<int>(perm[i]);
                    w += static_cast<long double>(rInverse(i, j)) * (centre[column] / scale[column]);
                }
                levelVariance += w * w;
            }
        }
    }

    long double intercept = level;
    for (int j = 0; j < k; ++j) intercept -= slope[j] * centre[j];
    auto fillRow = [&](RegressionCoefficient& c, long double estimate, long double variance, bool isDropped) {
        c.estimate = static_cast<double>(estimate);
        c.dropped = isDropped;
        if (isDropped) {
            c.standardError = 0;
            c.tStat = c.pValue = kNaN;
            return;
        }
        c.standardError = static_cast<double>(std::sqrt(mse * variance));
        c.tStat = c.estimate / c.standardError;
        c.pValue = twoSidedP(c.tStat, dfRes);
    };
    if (constant) {
        fillRow(r.coefficients[0], intercept, levelVariance, false);
    } else {
        r.coefficients[0] = {0, kNaN, kNaN, kNaN, false};
    }
    for (int j = 0; j < k; ++j) fillRow(r.coefficients[j + 1], dropped[j] ? 0 : slope[j], slopeVariance[j], dropped[j]);

    r.predicted.resize(n);
    r.residuals.resize(n);
    for (int i = 0; i < n; ++i) {
        r.residuals[i] = static_cast<double>(residual[i]);
        r.predicted[i] = static_cast<double>(y[i] - residual[i]);
    }
    return r;
}

} // namespace vello::toolpak
