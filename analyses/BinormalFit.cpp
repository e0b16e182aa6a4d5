// BinormalFit: Fisher scoring on the category likelihood, and the observed information at its maximum.
#include "analyses/BinormalFit.h"

#include <Eigen/Dense>
#include <Eigen/Sparse>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

namespace vello {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kMaxIterations = 500;

double density(double x) { return std::isinf(x) ? 0.0 : std::exp(-0.5 * x * x) / std::sqrt(2 * std::numbers::pi); }
double lowerTail(double x) { return 0.5 * std::erfc(-x / std::numbers::sqrt2); }
double upperTail(double x) { return 0.5 * std::erfc(x / std::numbers::sqrt2); }
// Phi(hi) - Phi(lo), taken from the tail that keeps its digits.
double between(double lo, double hi) { return lo > 0 ? upperTail(lo) - upperTail(hi) : lowerTail(hi) - lowerTail(lo); }
double quantile(double p) { return -std::numbers::sqrt2 * boost::math::erfc_inv(2 * p); }

// Parameters: 0 = a, 1 = b, 2 + i = cutoff i (i from 0 to k - 2).
class Likelihood {
public:
    Likelihood(const std::vector<double>& noise, const std::vector<double>& signal)
        : m_noise(noise), m_signal(signal), m_k(static_cast<int>(noise.size())),
          m_noiseTotal(std::accumulate(noise.begin(), noise.end(), 0.0)),
          m_signalTotal(std::accumulate(signal.begin(), signal.end(), 0.0)) {}

    int size() const { return m_k + 1; }
    double noiseTotal() const { return m_noiseTotal; }
    double signalTotal() const { return m_signalTotal; }

    bool valid(const Eigen::VectorXd& t) const {
        if (!(t[1] > 0) || !std::isfinite(t[0]) || !std::isfinite(t[1])) return false;
        for (int i = 2; i < size(); ++i)
            if (!std::isfinite(t[i]) || (i > 2 && !(t[i] > t[i - 1]))) return false;
        return true;
    }

    // The category's cutoffs: -infinity below the first category, +infinity above the last.
    double lower(const Eigen::VectorXd& t, int j) const { return j == 0 ? -kInfinity : t[j + 1]; }
    double upper(const Eigen::VectorXd& t, int j) const { return j == m_k - 1 ? kInfinity : t[j + 2]; }

    double noiseProbability(const Eigen::VectorXd& t, int j) const { return between(lower(t, j), upper(t, j)); }
    double signalProbability(const Eigen::VectorXd& t, int j) const {
        return between(t[1] * lower(t, j) - t[0], t[1] * upper(t, j) - t[0]);
    }

    double logLikelihood(const Eigen::VectorXd& t) const {
        double sum = 0;
        for (int j = 0; j < m_k; ++j) {
            const double pn = noiseProbability(t, j), ps = signalProbability(t, j);
            if ((m_noise[j] > 0 && !(pn > 0)) || (m_signal[j] > 0 && !(ps > 0))) return -kInfinity;
            if (m_noise[j] > 0) sum += m_noise[j] * std::log(pn);
            if (m_signal[j] > 0) sum += m_signal[j] * std::log(ps);
        }
        return sum;
    }

    // The gradients of one category's two probabilities. Each depends on a, b and the category's two
    // cutoffs only, so the gradients are kept as at most four entries: that keeps the fit linear in the
    // number of categories.
    struct CategoryGradient {
        int count = 0;
        int index[4];
        double noise[4], signal[4];
        void add(int i, double dn, double ds) {
            index[count] = i;
            noise[count] = dn;
            signal[count] = ds;
            ++count;
        }
    };

    CategoryGradient categoryGradient(const Eigen::VectorXd& t, int j) const {
        CategoryGradient g;
        const double a = t[0], b = t[1];
        const double lo = lower(t, j), hi = upper(t, j);
        const double fLo = density(b * lo - a), fHi = density(b * hi - a);
        g.add(0, 0, -fHi + fLo);
        g.add(1, 0, (std::isinf(hi) ? 0 : hi * fHi) - (std::isinf(lo) ? 0 : lo * fLo));
        if (j > 0) g.add(j + 1, -density(lo), -b * fLo);
        if (j < m_k - 1) g.add(j + 2, density(hi), b * fHi);
        return g;
    }

    Eigen::VectorXd gradient(const Eigen::VectorXd& t) const {
        Eigen::VectorXd g = Eigen::VectorXd::Zero(size());
        for (int j = 0; j < m_k; ++j) {
            const CategoryGradient c = categoryGradient(t, j);
            const double wn = m_noise[j] > 0 ? m_noise[j] / noiseProbability(t, j) : 0;
            const double ws = m_signal[j] > 0 ? m_signal[j] / signalProbability(t, j) : 0;
            for (int e = 0; e < c.count; ++e) g[c.index[e]] += wn * c.noise[e] + ws * c.signal[e];
        }
        return g;
    }

    // The expected information, which scoring steps with: always positive semi-definite. Sparse: the
    // cutoffs meet only their neighbours, and a and b everything.
    Eigen::SparseMatrix<double> information(const Eigen::VectorXd& t) const {
        std::vector<Eigen::Triplet<double>> entries;
        entries.reserve(static_cast<std::size_t>(m_k) * 16);
        for (int j = 0; j < m_k; ++j) {
            const CategoryGradient c = categoryGradient(t, j);
            const double pn = noiseProbability(t, j), ps = signalProbability(t, j);
            const double wn = pn > 0 ? m_noiseTotal / pn : 0, ws = ps > 0 ? m_signalTotal / ps : 0;
            for (int p = 0; p < c.count; ++p)
                for (int q = 0; q < c.count; ++q)
                    entries.emplace_back(c.index[p], c.index[q],
                                         wn * c.noise[p] * c.noise[q] + ws * c.signal[p] * c.signal[q]);
        }
        Eigen::SparseMatrix<double> info(size(), size());
        info.setFromTriplets(entries.begin(), entries.end());
        return info;
    }

    // Minus the second derivatives of the log-likelihood, exactly: for a count n of a category of
    // probability P, n (grad P grad P' / P^2 - Hess P / P). A category's probabilities depend on a, b
    // and its own two cutoffs, so each adds a 4 x 4 block and the matrix stays sparse.
    Eigen::SparseMatrix<double> observedInformation(const Eigen::VectorXd& t) const {
        std::vector<Eigen::Triplet<double>> entries;
        entries.reserve(static_cast<std::size_t>(m_k) * 16);
        for (int j = 0; j < m_k; ++j) {
            const CategoryGradient c = categoryGradient(t, j);
            double noiseHessian[4][4] = {}, signalHessian[4][4] = {};
            categoryHessians(t, j, noiseHessian, signalHessian);
            const double pn = noiseProbability(t, j), ps = signalProbability(t, j);
            const double wn = m_noise[j] > 0 ? m_noise[j] / pn : 0, ws = m_signal[j] > 0 ? m_signal[j] / ps : 0;
            for (int p = 0; p < c.count; ++p)
                for (int q = 0; q < c.count; ++q) {
                    const double value = (m_noise[j] > 0 ? wn * (c.noise[p] * c.noise[q] / pn - noiseHessian[p][q]) : 0) +
                                         (m_signal[j] > 0 ? ws * (c.signal[p] * c.signal[q] / ps - signalHessian[p][q]) : 0);
                    if (value != 0) entries.emplace_back(c.index[p], c.index[q], value);
                }
        }
        Eigen::SparseMatrix<double> h(size(), size());
        h.setFromTriplets(entries.begin(), entries.end());
        return h;
    }

    // The second derivatives of one category's two probabilities, in the order of categoryGradient's
    // entries (a, b, then the lower and the upper cutoff where they are finite). With u = b x - a at a
    // cutoff x, F = Phi(u) and phi'(u) = -u phi(u):
    //   F_aa = -u phi, F_ab = u x phi, F_ax = u b phi, F_bb = -u x^2 phi, F_bx = phi (1 - u b x),
    //   F_xx = -u b^2 phi; the noise probability's Phi(x) has only (Phi)_xx = -x phi(x).
    void categoryHessians(const Eigen::VectorXd& t, int j, double (&noise)[4][4], double (&signal)[4][4]) const {
        const double a = t[0], b = t[1];
        // The cutoff's slot among the entries, its value and its sign in P = F(hi) - F(lo).
        struct Edge {
            int slot;
            double x, sign;
        };
        Edge edges[2];
        int count = 0, slot = 2;
        if (j > 0) edges[count++] = {slot++, lower(t, j), -1};
        if (j < m_k - 1) edges[count++] = {slot++, upper(t, j), 1};
        for (int e = 0; e < count; ++e) {
            const auto [at, x, sign] = edges[e];
            const double u = b * x - a, f = sign * density(u);
            noise[at][at] += sign * -x * density(x);
            signal[0][0] += -u * f;
            signal[0][1] += u * x * f;
            signal[1][0] += u * x * f;
            signal[1][1] += -u * x * x * f;
            signal[0][at] += u * b * f;
            signal[at][0] += u * b * f;
            signal[1][at] += f * (1 - u * b * x);
            signal[at][1] += f * (1 - u * b * x);
            signal[at][at] += -u * b * b * f;
        }
    }

private:
    const std::vector<double>& m_noise;
    const std::vector<double>& m_signal;
    int m_k;
    double m_noiseTotal, m_signalTotal;
};

// Starting values: cutoffs from the noise trials' cumulative proportions, a and b from the least-squares
// line through the points (both proportions nudged away from 0 and 1 by half a trial).
Eigen::VectorXd startingValues(const std::vector<double>& noise, const std::vector<double>& signal, double nTotal,
                               double sTotal) {
    const int k = static_cast<int>(noise.size());
    Eigen::VectorXd t(k + 1);
    double cn = 0, cs = 0;
    std::vector<double> x, y;
    for (int j = 0; j < k - 1; ++j) {
        cn += noise[j];
        cs += signal[j];
        double c = quantile((cn + 0.5) / (nTotal + 1));
        if (j > 0 && c <= t[j + 1]) c = t[j + 1] + 0.05;
        t[j + 2] = c;
        x.push_back(c);
        y.push_back(quantile((cs + 0.5) / (sTotal + 1)));
    }
    const double mx = std::accumulate(x.begin(), x.end(), 0.0) / x.size();
    const double my = std::accumulate(y.begin(), y.end(), 0.0) / y.size();
    double sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    double b = sxx > 0 ? sxy / sxx : 1;
    if (!(b > 0.1) || b > 10) b = 1;
    t[1] = b;
    t[0] = b * mx - my; // u = b c - a
    return t;
}

} // namespace

BinormalFit BinormalFit::fit(const std::vector<double>& noise, const std::vector<double>& signal) {
    BinormalFit result;
    const int k = static_cast<int>(noise.size());
    if (k != static_cast<int>(signal.size()) || k < 3) {
        result.failure = "not computed: the fit needs at least 3 different ratings";
        return result;
    }
    Likelihood model(noise, signal);
    if (model.noiseTotal() <= 0 || model.signalTotal() <= 0) {
        result.failure = "not computed: the fit needs both signal and noise trials";
        return result;
    }

    Eigen::VectorXd t = startingValues(noise, signal, model.noiseTotal(), model.signalTotal());
    double ll = model.logLikelihood(t);
    bool converged = false;
    int iteration = 0;
    for (; iteration < kMaxIterations && std::isfinite(ll); ++iteration) {
        const Eigen::VectorXd g = model.gradient(t);
        Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(model.information(t));
        if (solver.info() != Eigen::Success) break;
        Eigen::VectorXd step = solver.solve(g);
        if (solver.info() != Eigen::Success || !step.allFinite()) break;
        // Halve the step until it keeps the cutoffs in order and does not lower the likelihood.
        double scale = 1;
        Eigen::VectorXd next = t + step;
        double nextLl = model.valid(next) ? model.logLikelihood(next) : -kInfinity;
        for (int halving = 0; halving < 60 && !(nextLl >= ll - 1e-12 * std::fabs(ll)); ++halving) {
            scale /= 2;
            next = t + scale * step;
            nextLl = model.valid(next) ? model.logLikelihood(next) : -kInfinity;
        }
        if (!(nextLl >= ll - 1e-12 * std::fabs(ll))) break;
        const double moved = (scale * step).cwiseAbs().maxCoeff();
        t = next;
        ll = nextLl;
        if (moved < 1e-10 * std::max(1.0, t.cwiseAbs().maxCoeff())) {
            converged = true;
            ++iteration;
            break;
        }
        // Ratings that separate signal from noise perfectly send a or b off to infinity.
        if (std::fabs(t[0]) > 1e3 || t[1] > 1e3 || t[1] < 1e-3) break;
    }
    result.iterations = iteration;
    if (!converged) {
        result.failure = "not computed: the fit does not converge (the ratings may separate signal and noise "
                         "trials perfectly)";
        return result;
    }

    // Scoring converges linearly; two Newton steps on the exact second derivatives take the estimates to
    // the last digits the likelihood resolves (where the standard errors are read).
    for (int polish = 0; polish < 2; ++polish) {
        Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> newton(model.observedInformation(t));
        if (newton.info() != Eigen::Success) break;
        const Eigen::VectorXd step = newton.solve(model.gradient(t));
        const Eigen::VectorXd next = t + step;
        if (newton.info() != Eigen::Success || !step.allFinite() || !model.valid(next)) break;
        const double nextLl = model.logLikelihood(next);
        if (!(nextLl >= ll - 1e-12 * std::fabs(ll))) break;
        t = next;
        ll = nextLl;
    }

    // Only the variances and covariance of a and b are needed: two solves instead of the whole inverse.
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> observed(model.observedInformation(t));
    if (observed.info() != Eigen::Success || observed.vectorD().minCoeff() <= 1e-12 * observed.vectorD().maxCoeff()) {
        result.failure = "not computed: the likelihood has no single maximum for these ratings";
        return result;
    }
    Eigen::MatrixXd unit = Eigen::MatrixXd::Zero(model.size(), 2);
    unit(0, 0) = unit(1, 1) = 1;
    const Eigen::MatrixXd solved = observed.solve(unit);
    const Eigen::Matrix2d covariance = solved.topRows(2);
    result.a = t[0];
    result.b = t[1];
    result.seA = std::sqrt(covariance(0, 0));
    result.seB = std::sqrt(covariance(1, 1));
    const double a = t[0], b = t[1], s = 1 + b * b;
    const double z = a / std::sqrt(s);
    result.az = lowerTail(z);
    Eigen::Vector2d dAz(density(z) / std::sqrt(s), -density(z) * a * b / std::pow(s, 1.5));
    result.seAz = std::sqrt(dAz.dot(covariance * dAz));
    result.da = a * std::sqrt(2 / s);
    Eigen::Vector2d dDa(std::sqrt(2 / s), -a * b * std::sqrt(2.0) / std::pow(s, 1.5));
    result.seDa = std::sqrt(dDa.dot(covariance * dDa));
    result.cutoffs.assign(t.data() + 2, t.data() + t.size());
    result.logLikelihood = ll;
    for (int j = 0; j < k; ++j) {
        const double en = model.noiseTotal() * model.noiseProbability(t, j);
        const double es = model.signalTotal() * model.signalProbability(t, j);
        result.chiSquare += (noise[j] - en) * (noise[j] - en) / en + (signal[j] - es) * (signal[j] - es) / es;
    }
    result.degreesOfFreedom = k - 3;
    if (result.degreesOfFreedom > 0)
        result.p = boost::math::gamma_q(result.degreesOfFreedom / 2.0, result.chiSquare / 2);
    return result;
}

} // namespace vello
