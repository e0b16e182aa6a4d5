// Descriptive statistics over the numbers of the arguments: AVERAGE, AVERAGEA, MIN, MAX, MINA, MAXA,
// MEDIAN, MODE, MODE.MULT, STDEV, STDEVP, VAR, VARP and their ...A forms, KURT, SKEW, SKEW.P, DEVSQ,
// AVEDEV, GEOMEAN, HARMEAN (and the .S/.P/.SNGL names). Spreads are computed on data scaled by a power
// of two, so that data of 1e200 or 1e-200 keep their standard deviation.
#include "spreadsheet/formula/functions/CompensatedSum.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
#include "spreadsheet/formula/functions/RangeAggregates.h"

#include <algorithm>
#include <tuple>

namespace vello::engine {

namespace {

EvalValue divZero() { return EvalValue::makeError(ErrorCode::Div0); }

// The numbers of the arguments in data order: row by row within a reference, as MODE's ties need.
std::optional<ErrorCode> collectRowMajor(const FunctionContext& ctx, std::span<const EvalValue> args,
                                         std::vector<double>& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const EvalValue& a = args[i];
        if (!(a.isRef() && a.area.columnCount() > 1)) {
            if (auto error = forEachNumber(ctx, args.subspan(i, 1), [&](double x) { out.push_back(x); })) return error;
            continue;
        }
        if (!a.sheet) return ErrorCode::Ref;
        std::vector<std::tuple<int, int, double>> cells;
        std::optional<ErrorCode> error;
        ctx.forEachNonEmpty(a, [&](const CellView& c) {
            if (c.kind == CellValue::Kind::Error) error = c.error;
            else if (c.kind == CellValue::Kind::Number || c.kind == CellValue::Kind::Date)
                cells.emplace_back(c.row, c.column, c.number);
            return !error;
        });
        if (error) return error;
        std::sort(cells.begin(), cells.end());
        for (const auto& cell : cells) out.push_back(std::get<2>(cell));
    }
    return std::nullopt;
}

EvalValue variance(const FunctionContext& ctx, std::span<const EvalValue> args, bool sample, bool root,
                   NumberRules rules = {}) {
    Moments m = moments(ctx, args, rules);
    if (m.error) return EvalValue::makeError(*m.error);
    long long denominator = sample ? m.count - 1 : m.count;
    if (denominator < 1) return divZero();
    double d = static_cast<double>(denominator);
    return numberResult(root ? m.rootMeanSquare(d) : m.sumSquares() / d);
}

constexpr NumberRules kCountEverything{.textAsZero = true, .booleans = true};

// MIN/MAX (and MINA/MAXA with `rules`): no numbers at all give 0.
template <class Better>
EvalValue extreme(const FunctionContext& ctx, std::span<const EvalValue> args, Better&& better, NumberRules rules = {}) {
    bool any = false;
    double best = 0;
    auto error = forEachNumber(ctx, args, [&](double x) {
        if (!any || better(x, best)) best = x;
        any = true;
    }, rules);
    if (error) return EvalValue::makeError(*error);
    return EvalValue::makeNumber(best);
}

// Values that must be positive (GEOMEAN, HARMEAN): #NUM! for any other.
std::optional<ErrorCode> positives(const FunctionContext& ctx, std::span<const EvalValue> args, std::vector<double>& out) {
    bool bad = false;
    auto error = forEachNumber(ctx, args, [&](double x) {
        bad |= !(x > 0);
        out.push_back(x);
    });
    if (error) return error;
    if (bad || out.empty()) return ErrorCode::Num;
    return std::nullopt;
}

// What the rounded mean leaves in the deviations, their mean (in the scaled units). x / scale - mean is
// exact for data near the mean (Sterbenz), so with this taken off too the deviations of data around
// 1e9 keep all their digits, not the 1e-7 the mean's last bit would leave in each of them.
double meanOffset(const FunctionContext& ctx, std::span<const EvalValue> args, const Moments& m) {
    CompensatedSum residuals;
    forEachNumber(ctx, args, [&](double x) { residuals.add(x / m.scale - m.scaledMean); });
    return residuals.value() / static_cast<double>(m.count);
}

// Sum of ((x - mean) / s)^power with s the sample standard deviation; nothing when s is 0 or the
// count is below `minimum`.
std::optional<double> standardizedPowerSum(const FunctionContext& ctx, std::span<const EvalValue> args,
                                           const Moments& m, int power, long long minimum) {
    if (m.count < minimum) return std::nullopt;
    // Deviations and the standard deviation both in the scaled units.
    double s = std::sqrt(m.scaledSquares / static_cast<double>(m.count - 1));
    if (s == 0) return std::nullopt;
    const double offset = meanOffset(ctx, args, m);
    CompensatedSum sum;
    forEachNumber(ctx, args, [&](double x) {
        double z = (x / m.scale - m.scaledMean - offset) / s;
        double z2 = z * z;
        sum.add(power == 3 ? z2 * z : z2 * z2);
    });
    return sum.value();
}

} // namespace

EvalValue fnAverage(FunctionContext& ctx, std::span<const EvalValue> args) {
    if (args.size() == 1)
        if (auto kept = keptAverage(ctx, args[0])) return *kept;
    Moments m;
    CompensatedSum sum;
    auto error = forEachNumber(ctx, args, [&](double x) {
        sum.add(x);
        ++m.count;
    });
    if (error) return EvalValue::makeError(*error);
    if (m.count == 0) return divZero();
    return numberResult(sum.value() / static_cast<double>(m.count));
}

EvalValue fnAverageA(FunctionContext& ctx, std::span<const EvalValue> args) {
    long long count = 0;
    CompensatedSum sum;
    auto error = forEachNumber(ctx, args, [&](double x) {
        sum.add(x);
        ++count;
    }, NumberRules{.textAsZero = true, .booleans = true});
    if (error) return EvalValue::makeError(*error);
    if (count == 0) return divZero();
    return numberResult(sum.value() / static_cast<double>(count));
}

EvalValue fnMin(FunctionContext& ctx, std::span<const EvalValue> args) {
    return extreme(ctx, args, [](double x, double best) { return x < best; });
}

EvalValue fnMax(FunctionContext& ctx, std::span<const EvalValue> args) {
    return extreme(ctx, args, [](double x, double best) { return x > best; });
}

EvalValue fnMinA(FunctionContext& ctx, std::span<const EvalValue> args) {
    return extreme(ctx, args, [](double x, double best) { return x < best; }, kCountEverything);
}

EvalValue fnMaxA(FunctionContext& ctx, std::span<const EvalValue> args) {
    return extreme(ctx, args, [](double x, double best) { return x > best; }, kCountEverything);
}

EvalValue fnMedian(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::vector<double> values;
    if (auto error = forEachNumber(ctx, args, [&](double x) { values.push_back(x); })) return EvalValue::makeError(*error);
    if (values.empty()) return EvalValue::makeError(ErrorCode::Num);
    size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half), values.end());
    double upper = values[half];
    if (values.size() % 2 == 1) return EvalValue::makeNumber(upper);
    double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half));
    return numberResult(midpoint(lower, upper));
}

EvalValue fnMode(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::vector<double> values;
    if (auto error = collectRowMajor(ctx, args, values)) return EvalValue::makeError(*error);
    std::vector<std::pair<double, size_t>> order(values.size());
    for (size_t i = 0; i < values.size(); ++i) order[i] = {values[i], i};
    std::sort(order.begin(), order.end());
    // Among the most frequent values the one met first in the data wins.
    size_t bestCount = 1, bestFirst = 0;
    double best = 0;
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1; // a step even where a value is not equal to itself (NaN)
        while (j < order.size() && order[j].first == order[i].first) ++j;
        size_t count = j - i, first = order[i].second;
        if (count > bestCount || (count == bestCount && count > 1 && first < bestFirst)) {
            bestCount = count;
            bestFirst = first;
            best = order[i].first;
        }
        i = j;
    }
    if (bestCount < 2) return EvalValue::makeError(ErrorCode::NA);
    return EvalValue::makeNumber(best);
}

EvalValue fnStdev(FunctionContext& ctx, std::span<const EvalValue> args) { return variance(ctx, args, true, true); }

EvalValue fnStdevP(FunctionContext& ctx, std::span<const EvalValue> args) { return variance(ctx, args, false, true); }

EvalValue fnVar(FunctionContext& ctx, std::span<const EvalValue> args) { return variance(ctx, args, true, false); }

EvalValue fnVarP(FunctionContext& ctx, std::span<const EvalValue> args) { return variance(ctx, args, false, false); }

EvalValue fnStdevA(FunctionContext& ctx, std::span<const EvalValue> args) {
    return variance(ctx, args, true, true, kCountEverything);
}

EvalValue fnStdevPA(FunctionContext& ctx, std::span<const EvalValue> args) {
    return variance(ctx, args, false, true, kCountEverything);
}

EvalValue fnVarA(FunctionContext& ctx, std::span<const EvalValue> args) {
    return variance(ctx, args, true, false, kCountEverything);
}

EvalValue fnVarPA(FunctionContext& ctx, std::span<const EvalValue> args) {
    return variance(ctx, args, false, false, kCountEverything);
}

EvalValue fnDevSq(FunctionContext& ctx, std::span<const EvalValue> args) {
    Moments m = moments(ctx, args);
    if (m.error) return EvalValue::makeError(*m.error);
    if (m.count == 0) return divZero();
    return numberResult(m.sumSquares());
}

EvalValue fnAveDev(FunctionContext& ctx, std::span<const EvalValue> args) {
    Moments m = moments(ctx, args);
    if (m.error) return EvalValue::makeError(*m.error);
    if (m.count == 0) return numError();
    CompensatedSum sum;
    forEachNumber(ctx, args, [&](double x) { sum.add(std::fabs(x / m.scale - m.scaledMean)); });
    return numberResult(sum.value() / static_cast<double>(m.count) * m.scale);
}

EvalValue fnGeoMean(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::vector<double> values;
    if (auto error = positives(ctx, args, values)) return EvalValue::makeError(*error);
    CompensatedSum logs;
    for (double x : values) logs.add(std::log(x));
    return numberResult(std::exp(logs.value() / static_cast<double>(values.size())));
}

EvalValue fnHarMean(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::vector<double> values;
    if (auto error = positives(ctx, args, values)) return EvalValue::makeError(*error);
    CompensatedSum inverses;
    for (double x : values) inverses.add(1 / x);
    return numberResult(static_cast<double>(values.size()) / inverses.value());
}

EvalValue fnSkew(FunctionContext& ctx, std::span<const EvalValue> args) {
    Moments m = moments(ctx, args);
    if (m.error) return EvalValue::makeError(*m.error);
    auto sum = standardizedPowerSum(ctx, args, m, 3, 3);
    if (!sum) return divZero();
    double n = static_cast<double>(m.count);
    return numberResult(n / ((n - 1) * (n - 2)) * *sum);
}

EvalValue fnKurt(FunctionContext& ctx, std::span<const EvalValue> args) {
    Moments m = moments(ctx, args);
    if (m.error) return EvalValue::makeError(*m.error);
    auto sum = standardizedPowerSum(ctx, args, m, 4, 4);
    if (!sum) return divZero();
    double n = static_cast<double>(m.count);
    return numberResult(n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * *sum -
                        3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3)));
}

// SKEW.P: the skewness of a population, the mean of the cubed deviations over the cubed population
// standard deviation (both in the scaled units).
EvalValue fnSkewP(FunctionContext& ctx, std::span<const EvalValue> args) {
    Moments m = moments(ctx, args);
    if (m.error) return EvalValue::makeError(*m.error);
    if (m.count < 3) return divZero();
    double n = static_cast<double>(m.count);
    double sd = std::sqrt(m.scaledSquares / n);
    if (sd == 0) return divZero();
    const double offset = meanOffset(ctx, args, m);
    CompensatedSum sum;
    forEachNumber(ctx, args, [&](double x) {
        double z = (x / m.scale - m.scaledMean - offset) / sd;
        sum.add(z * z * z);
    });
    return numberResult(sum.value() / n);
}

// MODE.MULT: every most frequent value, in the order the data first show them, as a column.
EvalValue fnModeMult(FunctionContext& ctx, std::span<const EvalValue> args) {
    std::vector<double> values;
    if (auto error = collectRowMajor(ctx, args, values)) return EvalValue::makeError(*error);
    std::vector<std::pair<double, size_t>> order(values.size());
    for (size_t i = 0; i < values.size(); ++i) order[i] = {values[i], i};
    std::sort(order.begin(), order.end());
    size_t bestCount = 2;
    std::vector<std::pair<size_t, double>> modes; // first position, value
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1; // a step even where a value is not equal to itself (NaN)
        while (j < order.size() && order[j].first == order[i].first) ++j;
        size_t count = j - i;
        if (count > bestCount) {
            bestCount = count;
            modes.clear();
        }
        if (count == bestCount) modes.emplace_back(order[i].second, order[i].first);
        i = j;
    }
    if (modes.empty()) return EvalValue::makeError(ErrorCode::NA);
    std::sort(modes.begin(), modes.end());
    auto out = std::make_shared<Matrix>(static_cast<int>(modes.size()), 1);
    for (size_t i = 0; i < modes.size(); ++i) out->cells[i] = EvalValue::makeNumber(modes[i].second);
    return EvalValue::makeArray(std::move(out));
}

} // namespace vello::engine
