// LINEST: least squares fit of known y on one or more x variables, with the spreadsheet's result
// layout: coefficients in reverse order of the x variables, then the intercept; with statistics, four
// more rows (standard errors; R² and the standard error of y; F and the residual degrees of freedom;
// regression and residual sums of squares) padded with #N/A.
//
// The fit centres the data when there is an intercept, solves with a column-pivoting QR in extended
// precision and refines the solution twice, which keeps hard cases such as polynomial designs exact to
// many digits. A column that adds nothing to the columns before it (collinear) gets coefficient 0 and
// standard error 0, and the residual degrees of freedom grow by one for it.
#include "spreadsheet/formula/functions/CompensatedSum.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <Eigen/Dense>

#include <limits>

namespace vello::engine {

namespace {

using Real = long double;
using RealMatrix = Eigen::Matrix<Real, Eigen::Dynamic, Eigen::Dynamic>;
using RealVector = Eigen::Matrix<Real, Eigen::Dynamic, 1>;

// Below this share of its own length left over after projection onto the earlier columns, a column
// counts as a linear combination of them (data rounded to double precision leave about 1e-16).
constexpr Real kCollinearShare = 1e-12L;

struct Design {
    int n = 0, k = 0;
    RealMatrix x;  // n x k
    RealVector y;  // n
};

// Reads known_y and known_x into a design: a y column pairs with x columns, a y row with x rows,
// and a y rectangle with an x of the same shape. Sizes that do not fit give #REF!.
std::optional<ErrorCode> readDesign(const FunctionContext& ctx, std::span<const EvalValue> args, Design& d) {
    NumberGrid y = readNumberGrid(ctx, args[0]);
    if (y.error) return y.error;
    if (!y.numeric || y.values.empty()) return ErrorCode::Value;
    d.n = y.rows * y.columns;
    d.y.resize(d.n);
    for (int i = 0; i < d.n; ++i) d.y(i) = y.values[static_cast<size_t>(i)];

    if (args.size() < 2 || args[1].isMissing()) {
        d.k = 1;
        d.x.resize(d.n, 1);
        for (int i = 0; i < d.n; ++i) d.x(i, 0) = i + 1;
        return std::nullopt;
    }
    NumberGrid x = readNumberGrid(ctx, args[1]);
    if (x.error) return x.error;
    if (!x.numeric) return ErrorCode::Value;
    if (y.columns == 1 && x.rows == y.rows) {
        d.k = x.columns;
        d.x.resize(d.n, d.k);
        for (int i = 0; i < d.n; ++i)
            for (int j = 0; j < d.k; ++j) d.x(i, j) = x.at(i, j);
    } else if (y.rows == 1 && x.columns == y.columns) {
        d.k = x.rows;
        d.x.resize(d.n, d.k);
        for (int i = 0; i < d.n; ++i)
            for (int j = 0; j < d.k; ++j) d.x(i, j) = x.at(j, i);
    } else if (x.rows == y.rows && x.columns == y.columns) {
        d.k = 1;
        d.x.resize(d.n, 1);
        for (int i = 0; i < d.n; ++i) d.x(i, 0) = x.values[static_cast<size_t>(i)];
    } else {
        return ErrorCode::Ref;
    }
    return std::nullopt;
}

Real columnMean(const RealMatrix& m, int j) {
    CompensatedSum sum;
    for (int i = 0; i < m.rows(); ++i) sum.add(static_cast<double>(m(i, j)));
    return static_cast<Real>(sum.value()) / m.rows();
}

// The columns, in order, that are not linear combinations of the columns kept before them.
std::vector<int> independentColumns(const RealMatrix& centred, const RealMatrix& raw) {
    std::vector<int> kept;
    RealMatrix basis(centred.rows(), 0);
    const Real eps = std::numeric_limits<double>::epsilon();
    for (int j = 0; j < centred.cols(); ++j) {
        RealVector v = centred.col(j);
        // A column that centring reduced to rounding noise is constant: the intercept covers it.
        Real rawSize = raw.col(j).cwiseAbs().maxCoeff();
        if (v.cwiseAbs().maxCoeff() <= 8 * eps * rawSize) continue;
        v /= v.norm();
        for (int pass = 0; pass < 2; ++pass) v -= basis * (basis.transpose() * v);
        Real left = v.norm();
        if (left <= kCollinearShare) continue;
        basis.conservativeResize(Eigen::NoChange, basis.cols() + 1);
        basis.col(basis.cols() - 1) = v / left;
        kept.push_back(j);
    }
    return kept;
}

EvalValue na() { return EvalValue::makeError(ErrorCode::NA); }

} // namespace

EvalValue fnLinest(FunctionContext& ctx, std::span<const EvalValue> args) {
    bool constant = true, stats = false;
    if (args.size() > 2 && !args[2].isMissing()) {
        EvalValue b = booleanArgument(ctx, args[2]);
        if (b.isError()) return b;
        constant = b.number != 0;
    }
    if (args.size() > 3 && !args[3].isMissing()) {
        EvalValue b = booleanArgument(ctx, args[3]);
        if (b.isError()) return b;
        stats = b.number != 0;
    }
    Design d;
    if (auto error = readDesign(ctx, args, d)) return EvalValue::makeError(*error);
    const int n = d.n, k = d.k;

    RealVector xMeans = RealVector::Zero(k);
    Real yMean = 0;
    RealMatrix a = d.x;
    RealVector y = d.y;
    if (constant) {
        RealMatrix yColumn = d.y;
        yMean = columnMean(yColumn, 0);
        y.array() -= yMean;
        for (int j = 0; j < k; ++j) {
            xMeans(j) = columnMean(d.x, j);
            a.col(j).array() -= xMeans(j);
        }
    }

    std::vector<int> kept = independentColumns(a, d.x);
    const int p = static_cast<int>(kept.size());
    RealMatrix ak(n, p);
    RealVector keptMeans(p);
    for (int c = 0; c < p; ++c) {
        ak.col(c) = a.col(kept[static_cast<size_t>(c)]);
        keptMeans(c) = xMeans(kept[static_cast<size_t>(c)]);
    }

    RealVector coefficients = RealVector::Zero(p);
    RealMatrix covariance = RealMatrix::Zero(p, p); // (X'X)^-1 of the kept columns
    if (p > 0) {
        Eigen::ColPivHouseholderQR<RealMatrix> qr(ak);
        coefficients = qr.solve(y);
        for (int step = 0; step < 2; ++step) coefficients += qr.solve(RealVector(y - ak * coefficients));
        RealMatrix r = qr.matrixR().topLeftCorner(p, p).template triangularView<Eigen::Upper>();
        RealMatrix rInverse = r.template triangularView<Eigen::Upper>().solve(RealMatrix::Identity(p, p));
        RealMatrix m = qr.colsPermutation() * rInverse;
        covariance = m * m.transpose();
    }

    RealVector fitted = p > 0 ? RealVector(ak * coefficients) : RealVector::Zero(n);
    Real ssResid = (y - fitted).squaredNorm();
    Real ssReg = fitted.squaredNorm();
    Real ssTotal = y.squaredNorm();
    Real df = n - p - (constant ? 1 : 0);
    Real s2 = ssResid / df;
    Real intercept = constant ? yMean - keptMeans.dot(coefficients) : 0;

    auto shared = std::make_shared<Matrix>(stats ? 5 : 1, k + 1);
    Matrix& out = *shared;
    auto number = [](Real v) { return numberResult(static_cast<double>(v)); };
    // Coefficient and standard error of x variable j (0-based), or of a dropped column.
    std::vector<EvalValue> coefficient(k, EvalValue::makeNumber(0)), standardError(k, EvalValue::makeNumber(0));
    for (int c = 0; c < p; ++c) {
        size_t j = static_cast<size_t>(kept[static_cast<size_t>(c)]);
        coefficient[j] = number(coefficients(c));
        standardError[j] = number(std::sqrt(s2 * covariance(c, c)));
    }
    for (int j = 0; j < k; ++j) {
        out.at(0, k - 1 - j) = coefficient[static_cast<size_t>(j)];
        if (stats) out.at(1, k - 1 - j) = standardError[static_cast<size_t>(j)];
    }
    out.at(0, k) = number(intercept);
    if (!stats) return EvalValue::makeArray(shared);

    out.at(1, k) = constant ? number(std::sqrt(s2 * (Real(1) / n + keptMeans.dot(covariance * keptMeans)))) : na();
    for (int r = 2; r < 5; ++r)
        for (int c = 2; c <= k; ++c) out.at(r, c) = na();
    out.at(2, 0) = number(ssReg / ssTotal);
    out.at(2, 1) = number(std::sqrt(s2));
    out.at(3, 0) = number((ssReg / p) / s2);
    out.at(3, 1) = number(df);
    out.at(4, 0) = number(ssReg);
    out.at(4, 1) = number(ssResid);
    return EvalValue::makeArray(shared);
}

} // namespace vello::engine
