// ROUND, ROUNDUP and ROUNDDOWN. They work on the number's decimal text at 15 significant digits, as
// the spreadsheet shows it, so that 1.005 (stored as 1.00499999999999989...) rounds to 1.01 and
// halves round away from zero.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vello::engine {

namespace {

enum class Direction { Nearest, Up, Down };

double roundDecimal(double x, double places, Direction direction) {
    if (x == 0 || !std::isfinite(x)) return x;
    // Places beyond any number's reach: the answer is x itself, or 0.
    if (places > 400) return x;
    if (places < -400) return 0;
    int d = static_cast<int>(places); // truncated toward zero

    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(x));
    // buffer: "D.DDDDDDDDDDDDDDe+XX"
    std::string digits;
    digits += buffer[0];
    digits.append(buffer + 2, 14);
    int exponent = std::atoi(buffer + 17);

    // Digits worth at least 10^-d are kept: the leading digit is worth 10^exponent.
    int keep = exponent + d + 1;
    if (keep >= 15) return x;
    bool up = false;
    if (keep < 0) {
        up = direction == Direction::Up;
        keep = 0;
    } else {
        std::string_view dropped = std::string_view(digits).substr(static_cast<size_t>(keep));
        switch (direction) {
        case Direction::Nearest: up = dropped[0] >= '5'; break;
        case Direction::Up: up = dropped.find_first_not_of('0') != std::string_view::npos; break;
        case Direction::Down: up = false; break;
        }
    }
    std::string kept = digits.substr(0, static_cast<size_t>(keep));
    if (up) {
        // Add one unit in the last kept place, carrying leftwards.
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
        if (i >= 0) ++kept[static_cast<size_t>(i)];
        else kept.insert(kept.begin(), '1');
    }
    if (kept.empty() || kept.find_first_not_of('0') == std::string::npos) return 0.0;
    std::string text = kept + "e" + std::to_string(-d);
    double magnitude = std::strtod(text.c_str(), nullptr);
    return x < 0 ? -magnitude : magnitude;
}

EvalValue rounding(const FunctionContext& ctx, std::span<const EvalValue> args, Direction direction) {
    EvalValue x = numberArgument(ctx, args[0]);
    if (x.isError()) return x;
    EvalValue places = numberArgument(ctx, args[1]);
    if (places.isError()) return places;
    return numberResult(roundDecimal(x.number, places.number, direction));
}

} // namespace

EvalValue fnRound(FunctionContext& ctx, std::span<const EvalValue> args) { return rounding(ctx, args, Direction::Nearest); }

EvalValue fnRoundUp(FunctionContext& ctx, std::span<const EvalValue> args) { return rounding(ctx, args, Direction::Up); }

EvalValue fnRoundDown(FunctionContext& ctx, std::span<const EvalValue> args) { return rounding(ctx, args, Direction::Down); }

} // namespace vello::engine
