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

// The regression's data in extended precision, centred on the means when there is an intercept,
// with the largest absolute raw value of every x column (to tell a constant column from a varying one).
struct Design {
    int n = 0, k = 0;
    RealMatrix x;            // n x k
    RealVector y;            // n
    RealVector xMeans;       // k, zero without intercept
    Real yMean = 0;
    std::vector<Real> rawSize;
};

// x[i][j] of the x data for a y column (x columns are variables), a y row (x rows are variables) or
// a y rectangle (x of the same shape, one variable).
enum class Layout { Columns, Rows, Same, Default };

void fill(Design& d, const NumberGrid& y, const NumberGrid* x, Layout layout, bool constant) {
    d.y.resize(d.n);
    d.x.resize(d.n, d.k);
    d.xMeans = RealVector::Zero(d.k);
    d.rawSize.assign(static_cast<size_t>(d.k), 0);
    CompensatedSum ySum;
    for (int i = 0; i < d.n; ++i) {
        double v = y.values[static_cast<size_t>(i)];
        d.y(i) = v;
        ySum.add(v);
    }
    for (int j = 0; j < d.k; ++j) {
        CompensatedSum sum;
        for (int i = 0; i < d.n; ++i) {
            double v = 0;
            switch (layout) {
            case Layout::Columns: v = x->at(i, j); break;
            case Layout::Rows: v = x->at(j, i); break;
            case Layout::Same: v = x->values[static_cast<size_t>(i)]; break;
            case Layout::Default: v = i + 1; break;
            }
            d.x(i, j) = v;
            sum.add(v);
            d.rawSize[static_cast<size_t>(j)] = std::max(d.rawSize[static_cast<size_t>(j)], std::fabs(static_cast<Real>(v)));
        }
        if (constant) d.xMeans(j) = static_cast<Real>(sum.value()) / d.n;
    }
    if (!constant) return;
    d.yMean = static_cast<Real>(ySum.value()) / d.n;
    d.y.array() -= d.yMean;
    for (int j = 0; j < d.k; ++j) d.x.col(j).array() -= d.xMeans(j);
}

// Reads known_y and known_x into a design: a y column pairs with x columns, a y row with x rows,
// and a y rectangle with an x of the same shape. Sizes that do not fit give #REF!.
std::optional<ErrorCode> readDesign(const FunctionContext& ctx, std::span<const EvalValue> args, bool constant,
                                    Design& d) {
    NumberGrid y = readNumberGrid(ctx, args[0]);
    if (y.error) return y.error;
    if (!y.numeric || y.values.empty()) return ErrorCode::Value;
    d.n = y.rows * y.columns;
    if (args.size() < 2 || args[1].isMissing()) {
        d.k = 1;
        fill(d, y, nullptr, Layout::Default, constant);
        return std::nullopt;
    }
    NumberGrid x = readNumberGrid(ctx, args[1]);
    if (x.error) return x.error;
    if (!x.numeric) return ErrorCode::Value;
    Layout layout;
    if (y.columns == 1 && x.rows == y.rows) {
        layout = Layout::Columns;
        d.k = x.columns;
    } else if (y.rows == 1 && x.columns == y.columns) {
        layout = Layout::Rows;
        d.k = x.rows;
    } else if (x.rows == y.rows && x.columns == y.columns) {
        layout = Layout::Same;
        d.k = 1;
    } else {
        return ErrorCode::Ref;
    }
    fill(d, y, &x, layout, constant);
    return std::nullopt;
}

// The columns, in order, that are not linear combinations of the columns kept before them.
std::vector<int> independentColumns(const Design& d) {
    std::vector<int> kept;
    const Eigen::Index n = d.x.rows();
    RealMatrix basis(n, d.k);
    RealVector v(n), w(d.k);
    const Real eps = std::numeric_limits<double>::epsilon();
    for (int j = 0; j < d.k; ++j) {
        v = d.x.col(j);
        // A column that centring reduced to rounding noise is constant: the intercept covers it.
        Real size = v.cwiseAbs().maxCoeff();
        if (size == 0 || size <= 8 * eps * d.rawSize[static_cast<size_t>(j)]) continue;
        v /= v.norm();
        auto done = basis.leftCols(static_cast<Eigen::Index>(kept.size()));
        for (int pass = 0; pass < 2; ++pass) {
            auto part = w.head(static_cast<Eigen::Index>(kept.size()));
            part.noalias() = done.transpose() * v;
            v.noalias() -= done * part;
        }
        Real left = v.norm();
        if (left <= kCollinearShare) continue;
        basis.col(static_cast<Eigen::Index>(kept.size())) = v / left;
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
    if (auto error = readDesign(ctx, args, constant, d)) return EvalValue::makeError(*error);
    const int n = d.n, k = d.k;

    std::vector<int> kept = independentColumns(d);
    const int p = static_cast<int>(kept.size());
    RealVector keptMeans(p);
    for (int c = 0; c < p; ++c) keptMeans(c) = d.xMeans(kept[static_cast<size_t>(c)]);
    // Usually every column stays and the design is used as it is.
    RealMatrix reduced;
    if (p < k) {
        reduced.resize(n, p);
        for (int c = 0; c < p; ++c) reduced.col(c) = d.x.col(kept[static_cast<size_t>(c)]);
    }
    const RealMatrix& ak = p < k ? reduced : d.x;
    const RealVector& y = d.y;

    RealVector coefficients = RealVector::Zero(p);
    RealMatrix covariance = RealMatrix::Zero(p, p); // (X'X)^-1 of the kept columns
    RealVector residual = y;
    if (p > 0) {
        Eigen::ColPivHouseholderQR<RealMatrix> qr(ak);
        coefficients = qr.solve(y);
        for (int step = 0; step < 2; ++step) {
            residual = y;
            residual.noalias() -= ak * coefficients;
            coefficients += qr.solve(residual);
        }
        residual = y;
        residual.noalias() -= ak * coefficients;
        RealMatrix r = qr.matrixR().topLeftCorner(p, p).template triangularView<Eigen::Upper>();
        RealMatrix rInverse = r.template triangularView<Eigen::Upper>().solve(RealMatrix::Identity(p, p));
        RealMatrix m = qr.colsPermutation() * rInverse;
        covariance = m * m.transpose();
    }

    Real ssResid = residual.squaredNorm();
    Real ssReg = (y - residual).squaredNorm();
    Real ssTotal = y.squaredNorm();
    Real df = n - p - (constant ? 1 : 0);
    Real s2 = ssResid / df;
    Real intercept = constant ? d.yMean - keptMeans.dot(coefficients) : 0;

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
