// CONVERT(number, from_unit, to_unit): measures between units of one kind (mass, distance, time,
// pressure, force, energy, power, magnetism, temperature, volume, area, information, speed), with
// the metric prefixes (k, m, u, ...) on the units that take them and the binary ones (ki, Mi, ...) on
// bits and bytes. Unit names are case-sensitive; an unknown unit, or units of different kinds, is
// #N/A.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <array>
#include <string_view>

namespace vello::engine {

namespace {

enum class Kind { Mass, Distance, Time, Pressure, Force, Energy, Power, Magnetism, Temperature, Volume, Area, Information, Speed };

struct Unit {
    std::string_view name;
    Kind kind;
    double factor;   // in the kind's base unit (g, m, s, Pa, N, J, W, T, K, m3, m2, bit, m/s)
    bool prefixes;   // takes the metric prefixes (and, for information, the binary ones)
    int power = 1;   // 2 for areas and 3 for volumes written with a length unit: a prefix counts that often
};

constexpr double kInch = 0.0254, kFoot = 0.3048, kMile = 1609.344, kGallon = 3.785411784e-3;

constexpr Unit kUnits[] = {
    // Mass: grams.
    {"g", Kind::Mass, 1, true}, {"sg", Kind::Mass, 14593.902937206364, false}, {"lbm", Kind::Mass, 453.59237, false},
    {"u", Kind::Mass, 1.66053906660e-24, true}, {"ozm", Kind::Mass, 28.349523125, false},
    {"grain", Kind::Mass, 0.06479891, false}, {"cwt", Kind::Mass, 45359.237, false}, {"shweight", Kind::Mass, 45359.237, false},
    {"uk_cwt", Kind::Mass, 50802.34544, false}, {"lcwt", Kind::Mass, 50802.34544, false}, {"hweight", Kind::Mass, 50802.34544, false},
    {"stone", Kind::Mass, 6350.29318, false}, {"ton", Kind::Mass, 907184.74, false}, {"uk_ton", Kind::Mass, 1016046.9088, false},
    {"LTON", Kind::Mass, 1016046.9088, false}, {"brton", Kind::Mass, 1016046.9088, false},
    // Distance: metres.
    {"m", Kind::Distance, 1, true}, {"mi", Kind::Distance, kMile, false}, {"Nmi", Kind::Distance, 1852, false},
    {"in", Kind::Distance, kInch, false}, {"ft", Kind::Distance, kFoot, false}, {"yd", Kind::Distance, 0.9144, false},
    {"ang", Kind::Distance, 1e-10, true}, {"ell", Kind::Distance, 1.143, false},
    {"ly", Kind::Distance, 9460730472580800.0, true}, {"parsec", Kind::Distance, 30856775812815500.0, true},
    {"pc", Kind::Distance, 30856775812815500.0, true}, {"Picapt", Kind::Distance, kInch / 72, false},
    {"Pica", Kind::Distance, kInch / 72, false}, {"pica", Kind::Distance, kInch / 6, false},
    {"survey_mi", Kind::Distance, 1609.3472186944373, false},
    // Time: seconds.
    {"yr", Kind::Time, 31557600, false}, {"day", Kind::Time, 86400, false}, {"d", Kind::Time, 86400, false},
    {"hr", Kind::Time, 3600, false}, {"mn", Kind::Time, 60, false}, {"min", Kind::Time, 60, false},
    {"sec", Kind::Time, 1, true}, {"s", Kind::Time, 1, true},
    // Pressure: pascals.
    {"Pa", Kind::Pressure, 1, true}, {"p", Kind::Pressure, 1, true}, {"atm", Kind::Pressure, 101325, true},
    {"at", Kind::Pressure, 101325, true}, {"mmHg", Kind::Pressure, 101325.0 / 760, true},
    {"psi", Kind::Pressure, 6894.757293168361, false}, {"Torr", Kind::Pressure, 101325.0 / 760, false},
    // Force: newtons.
    {"N", Kind::Force, 1, true}, {"dyn", Kind::Force, 1e-5, true}, {"dy", Kind::Force, 1e-5, true},
    {"lbf", Kind::Force, 4.4482216152605, false}, {"pond", Kind::Force, 9.80665e-3, true},
    // Energy: joules.
    {"J", Kind::Energy, 1, true}, {"e", Kind::Energy, 1e-7, true}, {"c", Kind::Energy, 4.184, true},
    {"cal", Kind::Energy, 4.1868, true}, {"eV", Kind::Energy, 1.602176634e-19, true}, {"ev", Kind::Energy, 1.602176634e-19, true},
    {"HPh", Kind::Energy, 2684519.537696173, false}, {"hh", Kind::Energy, 2684519.537696173, false},
    {"Wh", Kind::Energy, 3600, true}, {"wh", Kind::Energy, 3600, true}, {"flb", Kind::Energy, 1.3558179483314004, false},
    {"BTU", Kind::Energy, 1055.05585262, false}, {"btu", Kind::Energy, 1055.05585262, false},
    // Power: watts.
    {"W", Kind::Power, 1, true}, {"w", Kind::Power, 1, true}, {"HP", Kind::Power, 745.6998715822702, false},
    {"h", Kind::Power, 745.6998715822702, false}, {"PS", Kind::Power, 735.49875, false},
    // Magnetism: teslas.
    {"T", Kind::Magnetism, 1, true}, {"ga", Kind::Magnetism, 1e-4, true},
    // Temperature (kelvin; the others have offsets, see kelvin()).
    {"K", Kind::Temperature, 1, true}, {"kel", Kind::Temperature, 1, true}, {"C", Kind::Temperature, 1, false},
    {"cel", Kind::Temperature, 1, false}, {"F", Kind::Temperature, 1, false}, {"fah", Kind::Temperature, 1, false},
    {"Rank", Kind::Temperature, 1, false}, {"Reau", Kind::Temperature, 1, false},
    // Volume: cubic metres.
    {"l", Kind::Volume, 1e-3, true}, {"L", Kind::Volume, 1e-3, true}, {"lt", Kind::Volume, 1e-3, true},
    {"tsp", Kind::Volume, kGallon / 768, false}, {"tspm", Kind::Volume, 5e-6, false}, {"tbs", Kind::Volume, kGallon / 256, false},
    {"oz", Kind::Volume, kGallon / 128, false}, {"cup", Kind::Volume, kGallon / 16, false}, {"pt", Kind::Volume, kGallon / 8, false},
    {"us_pt", Kind::Volume, kGallon / 8, false}, {"uk_pt", Kind::Volume, 4.54609e-3 / 8, false},
    {"qt", Kind::Volume, kGallon / 4, false}, {"uk_qt", Kind::Volume, 4.54609e-3 / 4, false}, {"gal", Kind::Volume, kGallon, false},
    {"uk_gal", Kind::Volume, 4.54609e-3, false}, {"m3", Kind::Volume, 1, true, 3}, {"m^3", Kind::Volume, 1, true, 3},
    {"mi3", Kind::Volume, kMile * kMile * kMile, false}, {"mi^3", Kind::Volume, kMile * kMile * kMile, false},
    {"yd3", Kind::Volume, 0.9144 * 0.9144 * 0.9144, false}, {"yd^3", Kind::Volume, 0.9144 * 0.9144 * 0.9144, false},
    {"ft3", Kind::Volume, kFoot * kFoot * kFoot, false}, {"ft^3", Kind::Volume, kFoot * kFoot * kFoot, false},
    {"in3", Kind::Volume, kInch * kInch * kInch, false}, {"in^3", Kind::Volume, kInch * kInch * kInch, false},
    {"ang3", Kind::Volume, 1e-30, true, 3}, {"ang^3", Kind::Volume, 1e-30, true, 3},
    {"barrel", Kind::Volume, kGallon * 42, false}, {"bushel", Kind::Volume, 0.03523907016688, false},
    {"MTON", Kind::Volume, 1.13267386368, false}, {"GRT", Kind::Volume, 2.8316846592, false}, {"regton", Kind::Volume, 2.8316846592, false},
    // Area: square metres.
    {"m2", Kind::Area, 1, true, 2}, {"m^2", Kind::Area, 1, true, 2}, {"ha", Kind::Area, 10000, false},
    {"uk_acre", Kind::Area, 4046.8564224, false}, {"us_acre", Kind::Area, 4046.8726098742513, false},
    {"ang2", Kind::Area, 1e-20, true, 2}, {"ang^2", Kind::Area, 1e-20, true, 2}, {"ar", Kind::Area, 100, true},
    {"ft2", Kind::Area, kFoot * kFoot, false}, {"ft^2", Kind::Area, kFoot * kFoot, false},
    {"in2", Kind::Area, kInch * kInch, false}, {"in^2", Kind::Area, kInch * kInch, false},
    {"mi2", Kind::Area, kMile * kMile, false}, {"mi^2", Kind::Area, kMile * kMile, false},
    {"Nmi2", Kind::Area, 1852.0 * 1852, false}, {"Nmi^2", Kind::Area, 1852.0 * 1852, false},
    {"yd2", Kind::Area, 0.9144 * 0.9144, false}, {"yd^2", Kind::Area, 0.9144 * 0.9144, false},
    {"Morgen", Kind::Area, 2500, false},
    // Information: bits.
    {"bit", Kind::Information, 1, true}, {"byte", Kind::Information, 8, true},
    // Speed: metres per second.
    {"m/s", Kind::Speed, 1, true}, {"m/sec", Kind::Speed, 1, true}, {"m/h", Kind::Speed, 1.0 / 3600, true},
    {"m/hr", Kind::Speed, 1.0 / 3600, true}, {"mph", Kind::Speed, kMile / 3600, false},
    {"kn", Kind::Speed, 1852.0 / 3600, false}, {"admkn", Kind::Speed, 6080 * kFoot / 3600, false},
};

struct Prefix {
    std::string_view name;
    double factor;
};

constexpr std::array<Prefix, 20> kMetric{{{"Y", 1e24}, {"Z", 1e21}, {"E", 1e18}, {"P", 1e15}, {"T", 1e12},
                                          {"G", 1e9}, {"M", 1e6}, {"k", 1e3}, {"h", 1e2}, {"da", 1e1}, {"e", 1e1},
                                          {"d", 1e-1}, {"c", 1e-2}, {"m", 1e-3}, {"u", 1e-6}, {"n", 1e-9},
                                          {"p", 1e-12}, {"f", 1e-15}, {"a", 1e-18}, {"z", 1e-21}}};
constexpr std::array<Prefix, 8> kBinary{{{"ki", 1024.0}, {"Mi", 1048576.0}, {"Gi", 1073741824.0},
                                         {"Ti", 1099511627776.0}, {"Pi", 1125899906842624.0},
                                         {"Ei", 1152921504606846976.0}, {"Zi", 1180591620717411303424.0},
                                         {"Yi", 1208925819614629174706176.0}}};

struct Found {
    const Unit* unit = nullptr;
    double scale = 1; // the prefix's factor, to the unit's power
};

const Unit* exactUnit(std::string_view name) {
    for (const Unit& u : kUnits)
        if (u.name == name) return &u;
    return nullptr;
}

// A unit as written: the name itself, or a prefix and a unit that takes one (the name wins, so "ft"
// is feet, not femto-tonnes).
Found findUnit(std::string_view name) {
    if (const Unit* u = exactUnit(name)) return {u, 1};
    auto tryPrefixes = [&](auto& prefixes, bool binary) -> Found {
        for (const Prefix& p : prefixes) {
            if (name.size() <= p.name.size() || name.substr(0, p.name.size()) != p.name) continue;
            const Unit* u = exactUnit(name.substr(p.name.size()));
            if (!u || !u->prefixes || (binary && u->kind != Kind::Information)) continue;
            return {u, std::pow(p.factor, u->power)};
        }
        return {};
    };
    if (Found f = tryPrefixes(kMetric, false); f.unit) return f;
    return tryPrefixes(kBinary, true);
}

double toKelvin(std::string_view unit, double t) {
    if (unit == "C" || unit == "cel") return t + 273.15;
    if (unit == "F" || unit == "fah") return (t - 32) * 5 / 9 + 273.15;
    if (unit == "Rank") return t * 5 / 9;
    if (unit == "Reau") return t * 1.25 + 273.15;
    return t;
}

double fromKelvin(std::string_view unit, double k) {
    if (unit == "C" || unit == "cel") return k - 273.15;
    if (unit == "F" || unit == "fah") return (k - 273.15) * 9 / 5 + 32;
    if (unit == "Rank") return k * 9 / 5;
    if (unit == "Reau") return (k - 273.15) / 1.25;
    return k;
}

} // namespace

EvalValue fnConvert(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue n = numberArgument(ctx, args[0]);
    if (n.isError()) return n;
    std::string from, to;
    if (auto error = textArgument(ctx, args[1], from)) return *error;
    if (auto error = textArgument(ctx, args[2], to)) return *error;
    const Found a = findUnit(from), b = findUnit(to);
    if (!a.unit || !b.unit || a.unit->kind != b.unit->kind) return naError();
    if (a.unit->kind == Kind::Temperature) {
        const double kelvin = toKelvin(a.unit->name, n.number * a.scale);
        return numberResult(fromKelvin(b.unit->name, kelvin) / b.scale);
    }
    return numberResult(n.number * (a.unit->factor * a.scale) / (b.unit->factor * b.scale));
}

} // namespace vello::engine
