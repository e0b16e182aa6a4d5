// Rounding: ROUND, ROUNDUP, ROUNDDOWN and TRUNC work on the number's decimal text at 15 significant
// digits, as the spreadsheet shows it, so that 1.005 (stored as 1.00499999999999989...) rounds to 1.01
// and halves round away from zero. CEILING, FLOOR, MROUND (and the .MATH forms), EVEN and ODD round to
// multiples; a quotient within rounding noise of a whole number counts as that number, so that
// CEILING(0.3, 0.1) is 0.3 and not 0.4.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace vello::engine {

namespace {

enum class Direction { Nearest, Up, Down };

double roundDecimal(double x, double places, Direction direction) {
    if (x == 0 || !std::isfinite(x)) return x;
    // Places beyond any number's reach: the answer is x itself, or 0.
    if (places > 400) return x;
    if (places < -400) return 0;
    int d = static_cast<int>(places); // truncated toward zero

    // The 15 significant digits of |x| and the power of ten of the first, without building text
    // objects: this runs once per ROUND cell.
    char buffer[40];
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific, 14);
    // buffer: "D.DDDDDDDDDDDDDDe+XX"
    char digits[16];
    digits[0] = buffer[0];
    std::memcpy(digits + 1, buffer + 2, 14);
    int exponent = 0;
    const char* exponentText = buffer + 17;
    if (*exponentText == '+') ++exponentText;
    std::from_chars(exponentText, printed.ptr, exponent);

    // Digits worth at least 10^-d are kept: the leading digit is worth 10^exponent.
    int keep = exponent + d + 1;
    if (keep >= 15) return x;
    bool up = false;
    if (keep < 0) {
        up = direction == Direction::Up;
        keep = 0;
    } else {
        std::string_view dropped(digits + keep, static_cast<size_t>(15 - keep));
        switch (direction) {
        case Direction::Nearest: up = dropped[0] >= '5'; break;
        case Direction::Up: up = dropped.find_first_not_of('0') != std::string_view::npos; break;
        case Direction::Down: up = false; break;
        }
    }
    // kept digits, after room for a carry into a new leading digit
    char text[40];
    char* kept = text + 1;
    std::memcpy(kept, digits, static_cast<size_t>(keep));
    int length = keep;
    if (up) {
        // Add one unit in the last kept place, carrying leftwards.
        int i = length - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i >= 0) {
            ++kept[i];
        } else {
            --kept;
            kept[0] = '1';
            ++length;
        }
    }
    if (length == 0 || std::string_view(kept, static_cast<size_t>(length)).find_first_not_of('0') == std::string_view::npos)
        return 0.0;
    char* end = kept + length;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, -d).ptr;
    double magnitude = 0;
    std::from_chars(kept, end, magnitude);
    return x < 0 ? -magnitude : magnitude;
}

EvalValue rounding(const FunctionContext& ctx, std::span<const EvalValue> args, Direction direction) {
    EvalValue x = numberArgument(ctx, args[0]);
    if (x.isError()) return x;
    EvalValue places = numberArgument(ctx, args[1]);
    if (places.isError()) return places;
    return numberResult(roundDecimal(x.number, places.number, direction));
}

// The multiple of `step` next to x in the given direction; q = x / step is taken as a whole number when
// it is one up to rounding noise.
enum class Toward { Up, Down, Nearest };

double multipleOf(double x, double step, Toward toward) {
    double q = x / step;
    double r = std::round(q);
    if (std::fabs(q - r) <= 1e-12 * std::max(1.0, std::fabs(q))) q = r;
    double whole = toward == Toward::Up ? std::ceil(q) : toward == Toward::Down ? std::floor(q) : std::round(q);
    // Tidy the product's last bits as the 15 digits the spreadsheet shows (3 * 0.1 is 0.3).
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", whole * step);
    return std::strtod(buffer, nullptr);
}

// CEILING.MATH and FLOOR.MATH: the step's sign is ignored; a negative number rounds toward zero
// (CEILING) or away from it (FLOOR) unless `mode` is given and not zero, which reverses that.
EvalValue mathRounding(const FunctionContext& ctx, std::span<const EvalValue> args, bool ceiling) {
    EvalValue x = numberArgument(ctx, args[0]);
    if (x.isError()) return x;
    EvalValue step = optionalNumber(ctx, args, 1, 1);
    if (step.isError()) return step;
    EvalValue mode = optionalNumber(ctx, args, 2, 0);
    if (mode.isError()) return mode;
    double s = std::fabs(step.number);
    if (s == 0 || x.number == 0) return EvalValue::makeNumber(0);
    bool up = ceiling;
    if (x.number < 0 && mode.number != 0) up = !up;
    return numberResult(multipleOf(x.number, s, up ? Toward::Up : Toward::Down));
}

} // namespace

EvalValue fnTrunc(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue x = numberArgument(ctx, args[0]);
    if (x.isError()) return x;
    EvalValue places = optionalNumber(ctx, args, 1, 0);
    if (places.isError()) return places;
    return numberResult(roundDecimal(x.number, places.number, Direction::Down));
}

EvalValue fnCeiling(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    double x = v[0], step = v[1];
    if (x == 0 || step == 0) return EvalValue::makeNumber(0);
    if (x > 0 && step < 0) return numError();
    // With both negative the quotient is positive and rounding it up moves away from zero; a negative
    // number with a positive step moves toward zero.
    return numberResult(multipleOf(x, step, Toward::Up));
}

EvalValue fnFloor(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    double x = v[0], step = v[1];
    if (step == 0) return x == 0 ? EvalValue::makeNumber(0) : divZeroError();
    if (x > 0 && step < 0) return numError();
    if (x == 0) return EvalValue::makeNumber(0);
    return numberResult(multipleOf(x, step, Toward::Down));
}

EvalValue fnMRound(FunctionContext& ctx, std::span<const EvalValue> args) {
    double v[2];
    if (auto error = readNumbers(ctx, args, v)) return *error;
    double x = v[0], step = v[1];
    if (step == 0 || x == 0) return EvalValue::makeNumber(0);
    if ((x < 0) != (step < 0)) return numError();
    return numberResult(multipleOf(x, step, Toward::Nearest));
}

EvalValue fnCeilingMath(FunctionContext& ctx, std::span<const EvalValue> args) { return mathRounding(ctx, args, true); }

EvalValue fnFloorMath(FunctionContext& ctx, std::span<const EvalValue> args) { return mathRounding(ctx, args, false); }

// EVEN and ODD round away from zero to the next even or odd whole number.
EvalValue fnEven(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) {
        double a = std::ceil(std::fabs(x) / 2) * 2;
        return numberResult(x < 0 ? -a : a);
    });
}

EvalValue fnOdd(FunctionContext& ctx, std::span<const EvalValue> args) {
    return withNumber(ctx, args[0], [](double x) {
        double a = std::ceil((std::fabs(x) + 1) / 2) * 2 - 1;
        return numberResult(x < 0 ? -a : a);
    });
}

double roundHalfAway(double x, double places) { return roundDecimal(x, places, Direction::Nearest); }

EvalValue fnRound(FunctionContext& ctx, std::span<const EvalValue> args) { return rounding(ctx, args, Direction::Nearest); }

EvalValue fnRoundUp(FunctionContext& ctx, std::span<const EvalValue> args) { return rounding(ctx, args, Direction::Up); }

EvalValue fnRoundDown(FunctionContext& ctx, std::span<const EvalValue> args) { return rounding(ctx, args, Direction::Down); }

} // namespace vello::engine
