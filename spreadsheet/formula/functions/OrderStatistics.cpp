// Functions of the sorted data: LARGE, SMALL, PERCENTILE and QUARTILE (inclusive and exclusive forms),
// PERCENTRANK, RANK (.EQ, .AVG), TRIMMEAN and FREQUENCY. Data arguments contribute their numbers as
// the aggregates read them (text, Booleans and blanks in references skipped, error values returned).
#include "spreadsheet/formula/functions/CompensatedSum.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <algorithm>

namespace vello::engine {

namespace {

// The numbers of one data argument in the order they come; an error value it holds comes back instead.
std::optional<ErrorCode> numbers(const FunctionContext& ctx, const EvalValue& data, std::vector<double>& out) {
    return forEachNumber(ctx, std::span<const EvalValue>(&data, 1), [&](double x) { out.push_back(x); });
}

// The numbers of one data argument, sorted ascending; an error value it holds comes back instead.
std::optional<ErrorCode> sortedNumbers(const FunctionContext& ctx, const EvalValue& data, std::vector<double>& out) {
    if (auto error = numbers(ctx, data, out)) return error;
    std::sort(out.begin(), out.end());
    return std::nullopt;
}

// The value at 0-based fractional rank r of the data (0 <= r <= n - 1), as if they were sorted: the two
// order statistics around r are selected rather than the whole column sorted, which a percentile of a
// long column otherwise spends its time on. Reorders `values`.
double atRank(std::vector<double>& values, double r) {
    size_t low = static_cast<size_t>(std::floor(r));
    double fraction = r - static_cast<double>(low);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(low), values.end());
    const double below = values[low];
    if (fraction == 0 || low + 1 >= values.size()) return below;
    // Everything after the selected element is at least as large; the least of it is the next in order.
    const double above = *std::min_element(values.begin() + static_cast<std::ptrdiff_t>(low) + 1, values.end());
    return interpolate(below, above, fraction);
}

// PERCENTILE.INC (exclusive = false) and PERCENTILE.EXC.
EvalValue percentile(std::vector<double>& values, double k, bool exclusive) {
    double n = static_cast<double>(values.size());
    if (values.empty()) return numError();
    if (!exclusive) {
        if (k < 0 || k > 1) return numError();
        return numberResult(atRank(values, k * (n - 1)));
    }
    if (k <= 0 || k >= 1) return numError();
    double r = k * (n + 1) - 1;
    // Ranks within rounding noise of the ends count as the ends.
    if (r < 0 && r > -1e-12) r = 0;
    if (r > n - 1 && r < n - 1 + 1e-12) r = n - 1;
    if (r < 0 || r > n - 1) return numError();
    return numberResult(atRank(values, r));
}

EvalValue percentileFunction(const FunctionContext& ctx, std::span<const EvalValue> args, bool exclusive) {
    std::vector<double> values;
    if (auto error = numbers(ctx, args[0], values)) return EvalValue::makeError(*error);
    EvalValue k = numberArgument(ctx, args[1]);
    if (k.isError()) return k;
    return percentile(values, k.number, exclusive);
}

EvalValue quartileFunction(const FunctionContext& ctx, std::span<const EvalValue> args, bool exclusive) {
    std::vector<double> values;
    if (auto error = numbers(ctx, args[0], values)) return EvalValue::makeError(*error);
    EvalValue q = numberArgument(ctx, args[1]);
    if (q.isError()) return q;
    double quart = std::trunc(q.number);
    if (exclusive ? (quart < 1 || quart > 3) : (quart < 0 || quart > 4)) return numError();
    return percentile(values, quart / 4, exclusive);
}

// LARGE and SMALL: k is cut to a whole position (1.5 is the first).
EvalValue kth(const FunctionContext& ctx, std::span<const EvalValue> args, bool largest) {
    std::vector<double> sorted;
    if (auto error = sortedNumbers(ctx, args[0], sorted)) return EvalValue::makeError(*error);
    EvalValue k = numberArgument(ctx, args[1]);
    if (k.isError()) return k;
    double position = std::floor(k.number + 1e-12 * std::fabs(k.number));
    if (position < 1 || position > static_cast<double>(sorted.size())) return numError();
    size_t i = static_cast<size_t>(position) - 1;
    return EvalValue::makeNumber(largest ? sorted[sorted.size() - 1 - i] : sorted[i]);
}

// PERCENTRANK (.INC, and .EXC when `exclusive`): the relative position of x among the data,
// interpolated between neighbours, cut (not rounded) to `significance` digits.
EvalValue percentRank(const FunctionContext& ctx, std::span<const EvalValue> args, bool exclusive) {
    std::vector<double> sorted;
    if (auto error = sortedNumbers(ctx, args[0], sorted)) return EvalValue::makeError(*error);
    EvalValue x = numberArgument(ctx, args[1]);
    if (x.isError()) return x;
    EvalValue significance = optionalNumber(ctx, args, 2, 3);
    if (significance.isError()) return significance;
    double digits = std::trunc(significance.number);
    if (digits < 1) return numError();
    if (sorted.empty()) return numError();
    double v = x.number;
    if (v < sorted.front() || v > sorted.back()) return naError();
    double n = static_cast<double>(sorted.size());
    auto rankOf = [&](size_t below) {
        return exclusive ? (static_cast<double>(below) + 1) / (n + 1)
                         : (n == 1 ? 1.0 : static_cast<double>(below) / (n - 1));
    };
    auto lower = std::lower_bound(sorted.begin(), sorted.end(), v);
    size_t below = static_cast<size_t>(lower - sorted.begin());
    double rank;
    if (*lower == v) {
        rank = rankOf(below);
    } else {
        // Between sorted[below - 1] and sorted[below].
        double a = sorted[below - 1], b = sorted[below];
        double ra = rankOf(below - 1), rb = rankOf(below);
        rank = ra + (v - a) / (b - a) * (rb - ra);
    }
    double scale = std::pow(10.0, std::min(digits, 15.0));
    // Cut at the digits, forgiving the rounding noise of the division just below a boundary.
    return numberResult(std::floor(rank * scale * (1 + 1e-13)) / scale);
}

// RANK.EQ (average = false) and RANK.AVG of x among the numbers of a reference: descending unless
// `order` is given and not zero; #N/A when x is not among them.
EvalValue rank(const FunctionContext& ctx, std::span<const EvalValue> args, bool average) {
    EvalValue x = numberArgument(ctx, args[0]);
    if (x.isError()) return x;
    const EvalValue& ref = args[1];
    if (ref.isError()) return ref;
    if (!ref.isRef() && !ref.isArray()) return valueError();
    EvalValue order = optionalNumber(ctx, args, 2, 0);
    if (order.isError()) return order;
    bool ascending = order.number != 0;
    long long before = 0, equal = 0;
    auto error = forEachNumber(ctx, std::span<const EvalValue>(&ref, 1), [&](double v) {
        if (v == x.number) ++equal;
        else if (ascending ? v < x.number : v > x.number) ++before;
    });
    if (error) return EvalValue::makeError(*error);
    if (equal == 0) return naError();
    double r = static_cast<double>(before) + 1;
    if (average) r += static_cast<double>(equal - 1) / 2;
    return EvalValue::makeNumber(r);
}

} // namespace

EvalValue fnLarge(FunctionContext& ctx, std::span<const EvalValue> args) { return kth(ctx, args, true); }

EvalValue fnSmall(FunctionContext& ctx, std::span<const EvalValue> args) { return kth(ctx, args, false); }

EvalValue fnPercentileInc(FunctionContext& ctx, std::span<const EvalValue> args) {
    return percentileFunction(ctx, args, false);
}

EvalValue fnPercentileExc(FunctionContext& ctx, std::span<const EvalValue> args) {
    return percentileFunction(ctx, args, true);
}

EvalValue fnQuartileInc(FunctionContext& ctx, std::span<const EvalValue> args) { return quartileFunction(ctx, args, false); }

EvalValue fnQuartileExc(FunctionContext& ctx, std::span<const EvalValue> args) { return quartileFunction(ctx, args, true); }

EvalValue fnPercentRankInc(FunctionContext& ctx, std::span<const EvalValue> args) { return percentRank(ctx, args, false); }

EvalValue fnPercentRankExc(FunctionContext& ctx, std::span<const EvalValue> args) { return percentRank(ctx, args, true); }

EvalValue fnRankEq(FunctionContext& ctx, std::span<const EvalValue> args) { return rank(ctx, args, false); }

EvalValue fnRankAvg(FunctionContext& ctx, std::span<const EvalValue> args) { return rank(ctx, args, true); }

EvalValue fnTrimMean(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::vector<double> sorted;
    if (auto error = sortedNumbers(ctx, args[0], sorted)) return EvalValue::makeError(*error);
    EvalValue percent = numberArgument(ctx, args[1]);
    if (percent.isError()) return percent;
    if (percent.number < 0 || percent.number >= 1 || sorted.empty()) return numError();
    // The points left out, rounded down to an even number and taken half from each end.
    size_t each = static_cast<size_t>(std::floor(static_cast<double>(sorted.size()) * percent.number / 2 + 1e-12));
    CompensatedSum sum;
    for (size_t i = each; i < sorted.size() - each; ++i) sum.add(sorted[i]);
    return numberResult(sum.value() / static_cast<double>(sorted.size() - 2 * each));
}

EvalValue fnFrequency(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::vector<double> data, bins;
    if (auto error = forEachNumber(ctx, args.subspan(0, 1), [&](double x) { data.push_back(x); }))
        return EvalValue::makeError(*error);
    if (auto error = forEachNumber(ctx, args.subspan(1, 1), [&](double x) { bins.push_back(x); }))
        return EvalValue::makeError(*error);
    // Each bin counts the data above the next lower bin up to itself; the counts come back in the
    // bins' own order, with one more for the data above the highest bin.
    std::vector<double> sortedBins = bins;
    std::sort(sortedBins.begin(), sortedBins.end());
    std::sort(data.begin(), data.end());
    auto result = std::make_shared<Matrix>(static_cast<int>(bins.size()) + 1, 1);
    for (size_t i = 0; i < bins.size(); ++i) {
        auto upper = std::upper_bound(data.begin(), data.end(), bins[i]);
        auto position = std::lower_bound(sortedBins.begin(), sortedBins.end(), bins[i]);
        auto lower = data.begin();
        if (position != sortedBins.begin()) lower = std::upper_bound(data.begin(), data.end(), *(position - 1));
        // A bin repeated counts its data once, at its first place.
        bool repeated = std::find(bins.begin(), bins.begin() + static_cast<std::ptrdiff_t>(i), bins[i]) != bins.begin() + static_cast<std::ptrdiff_t>(i);
        result->at(static_cast<int>(i), 0) = EvalValue::makeNumber(repeated ? 0 : static_cast<double>(std::max<std::ptrdiff_t>(0, upper - lower)));
    }
    double above = static_cast<double>(data.end() - (sortedBins.empty() ? data.begin() : std::upper_bound(data.begin(), data.end(), sortedBins.back())));
    result->at(static_cast<int>(bins.size()), 0) = EvalValue::makeNumber(above);
    return EvalValue::makeArray(std::move(result));
}

} // namespace vello::engine
