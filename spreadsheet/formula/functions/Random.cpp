// RAND, RANDBETWEEN and RANDARRAY: new numbers on every recalculation (all are volatile in the
// function table).
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <random>

namespace vello::engine {

namespace {

std::mt19937_64& generator() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

} // namespace

EvalValue fnRand(FunctionContext&, std::span<const EvalValue>) {
    return EvalValue::makeNumber(std::uniform_real_distribution<double>(0.0, 1.0)(generator()));
}

EvalValue fnRandBetween(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    // The whole numbers from bottom (rounded up) to top (rounded down).
    double low = std::ceil(v[0]), high = std::floor(v[1]);
    if (low > high || std::fabs(low) > 9e15 || std::fabs(high) > 9e15) return numError();
    auto n = std::uniform_int_distribution<long long>(static_cast<long long>(low), static_cast<long long>(high))(generator());
    return EvalValue::makeNumber(static_cast<double>(n));
}

EvalValue fnRandArray(FunctionContext& ctx, std::span<const EvalValue> args) {
    // RANDARRAY([rows], [columns], [min], [max], [integer]): rows x columns numbers from min to max
    // (0 and 1 unless given), whole numbers with integer TRUE. #VALUE! for min above max or a size
    // below 1.
    double v[4] = {1, 1, 0, 1};
    for (size_t i = 0; i < 4; ++i) {
        EvalValue n = defaultedNumber(ctx, args, i, v[i]);
        if (n.isError()) return n;
        v[i] = n.number;
    }
    EvalValue whole = optionalBoolean(ctx, args, 4, false);
    if (whole.isError()) return whole;
    const double rows = std::trunc(v[0]), columns = std::trunc(v[1]), low = v[2], high = v[3];
    if (rows < 1 || columns < 1 || low > high) return valueError();
    if (rows * columns > 16777216) return numError();
    auto out = std::make_shared<Matrix>(static_cast<int>(rows), static_cast<int>(columns));
    if (whole.number != 0) {
        const double a = std::ceil(low), b = std::floor(high);
        if (a > b || std::fabs(a) > 9e15 || std::fabs(b) > 9e15) return valueError();
        std::uniform_int_distribution<long long> d(static_cast<long long>(a), static_cast<long long>(b));
        for (EvalValue& e : out->cells) e = EvalValue::makeNumber(static_cast<double>(d(generator())));
    } else {
        std::uniform_real_distribution<double> d(low, high);
        for (EvalValue& e : out->cells) e = EvalValue::makeNumber(low == high ? low : d(generator()));
    }
    return EvalValue::makeArray(std::move(out));
}

} // namespace vello::engine
