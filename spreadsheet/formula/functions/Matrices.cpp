// Matrix algebra over ranges and arrays: MMULT, MINVERSE and MDETERM. Every element must be a number
// (a blank or text cell is #VALUE!, as the spreadsheet has it); MMULT gives an array of the product,
// where an error value reaches only the elements computed from it, MINVERSE an array of the inverse
// (#NUM! for a singular matrix).
#include "spreadsheet/formula/functions/CompensatedSum.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace vello::engine {

namespace {

// Past this many elements a matrix argument is refused (#VALUE!) rather than held in memory.
constexpr long long kMatrixLimit = 4'000'000;

// The numbers of a matrix argument, row-major; an error value when an element is not a number. With
// `keepErrors` the error values of elements are kept in `errors` (their number is NaN) instead.
struct NumericMatrix {
    std::optional<EvalValue> error;
    int rows = 0, columns = 0;
    std::vector<double> values;
    std::vector<std::pair<size_t, ErrorCode>> errors;
    double& at(int r, int c) { return values[static_cast<size_t>(r) * columns + c]; }
    // The error value of an element that holds one.
    ErrorCode errorAt(int r, int c) const {
        size_t index = static_cast<size_t>(r) * columns + c;
        for (const auto& [i, code] : errors)
            if (i == index) return code;
        return ErrorCode::Value;
    }
};

NumericMatrix numericMatrix(const FunctionContext& ctx, const EvalValue& arg, bool keepErrors = false) {
    NumericMatrix out;
    EvalValue m = ctx.toMatrix(arg, kMatrixLimit);
    if (m.isError()) {
        out.error = m;
        return out;
    }
    const Matrix& source = *m.array;
    out.rows = source.rows;
    out.columns = source.columns;
    out.values.reserve(source.cells.size());
    for (const EvalValue& e : source.cells) {
        if (e.isError() && keepErrors) {
            out.errors.emplace_back(out.values.size(), e.error);
            out.values.push_back(std::numeric_limits<double>::quiet_NaN());
            continue;
        }
        if (e.isError()) {
            out.error = e;
            return out;
        }
        if (!e.isNumber()) {
            out.error = valueError();
            return out;
        }
        out.values.push_back(e.number);
    }
    return out;
}

// LU factors of a square matrix with partial pivoting, in place; the permutation's sign, or 0 when a
// pivot vanishes against the column's size (the matrix is singular to working precision).
double factorize(NumericMatrix& a, std::vector<int>& order) {
    const int n = a.rows;
    order.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    double sign = 1;
    for (int k = 0; k < n; ++k) {
        int pivot = k;
        double largest = std::fabs(a.at(k, k)), columnSize = 0;
        for (int i = k; i < n; ++i) {
            columnSize = std::max(columnSize, std::fabs(a.at(i, k)));
            if (std::fabs(a.at(i, k)) > largest) {
                largest = std::fabs(a.at(i, k));
                pivot = i;
            }
        }
        if (largest == 0) return 0;
        if (pivot != k) {
            for (int c = 0; c < n; ++c) std::swap(a.at(k, c), a.at(pivot, c));
            std::swap(order[static_cast<size_t>(k)], order[static_cast<size_t>(pivot)]);
            sign = -sign;
        }
        for (int i = k + 1; i < n; ++i) {
            double f = a.at(i, k) / a.at(k, k);
            a.at(i, k) = f;
            if (f == 0) continue;
            for (int c = k + 1; c < n; ++c) a.at(i, c) -= f * a.at(k, c);
        }
    }
    return sign;
}

EvalValue arrayOf(int rows, int columns, const std::vector<double>& values) {
    auto out = std::make_shared<Matrix>(rows, columns);
    for (size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i])) return numError();
        out->cells[i] = EvalValue::makeNumber(values[i]);
    }
    return EvalValue::makeArray(std::move(out));
}

} // namespace

EvalValue fnMMult(FunctionContext& ctx, std::span<const EvalValue> args) {
    NumericMatrix a = numericMatrix(ctx, args[0], true);
    if (a.error) return *a.error;
    NumericMatrix b = numericMatrix(ctx, args[1], true);
    if (b.error) return *b.error;
    if (a.columns != b.rows) return valueError();
    if (static_cast<long long>(a.rows) * b.columns > kMatrixLimit) return valueError();
    auto out = std::make_shared<Matrix>(a.rows, b.columns);
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < b.columns; ++c) {
            CompensatedSum sum;
            std::optional<ErrorCode> error;
            for (int k = 0; k < a.columns && !error; ++k) {
                if (std::isnan(a.at(r, k))) error = a.errorAt(r, k);
                else if (std::isnan(b.at(k, c))) error = b.errorAt(k, c);
                else sum.add(a.at(r, k) * b.at(k, c));
            }
            double v = sum.value();
            out->at(r, c) = error ? EvalValue::makeError(*error) : std::isfinite(v) ? EvalValue::makeNumber(v) : numError();
        }
    return EvalValue::makeArray(std::move(out));
}

EvalValue fnMDeterm(FunctionContext& ctx, std::span<const EvalValue> args) {
    NumericMatrix a = numericMatrix(ctx, args[0]);
    if (a.error) return *a.error;
    if (a.rows != a.columns) return valueError();
    std::vector<int> order;
    double determinant = factorize(a, order);
    for (int k = 0; k < a.rows && determinant != 0; ++k) determinant *= a.at(k, k);
    return numberResult(determinant);
}

EvalValue fnMInverse(FunctionContext& ctx, std::span<const EvalValue> args) {
    NumericMatrix a = numericMatrix(ctx, args[0]);
    if (a.error) return *a.error;
    if (a.rows != a.columns) return valueError();
    const int n = a.rows;
    // The largest element sets the scale below which a pivot counts as zero.
    double size = 0;
    for (double x : a.values) size = std::max(size, std::fabs(x));
    std::vector<int> order;
    if (factorize(a, order) == 0) return numError();
    for (int k = 0; k < n; ++k)
        if (std::fabs(a.at(k, k)) <= size * n * 1e-15) return numError();
    // Solve L U x = e_j for each column j of the permuted identity.
    std::vector<double> inverse(static_cast<size_t>(n) * n), x(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            double v = order[static_cast<size_t>(i)] == j ? 1 : 0;
            for (int k = 0; k < i; ++k) v -= a.at(i, k) * x[static_cast<size_t>(k)];
            x[static_cast<size_t>(i)] = v;
        }
        for (int i = n - 1; i >= 0; --i) {
            double v = x[static_cast<size_t>(i)];
            for (int k = i + 1; k < n; ++k) v -= a.at(i, k) * x[static_cast<size_t>(k)];
            x[static_cast<size_t>(i)] = v / a.at(i, i);
        }
        for (int i = 0; i < n; ++i) inverse[static_cast<size_t>(i) * n + j] = x[static_cast<size_t>(i)];
    }
    return arrayOf(n, n, inverse);
}

} // namespace vello::engine
