// Fuzz target: every function of the table called with numbers from the edges of what a double holds
// (0, -0, 2^53 and its neighbours, 1e15, 1e30, 1e300, the largest double, the smallest subnormal, NaN
// and the infinities, huge counts and periods) or any 8 bytes read as a double. Each
// call must end quickly: one that takes over five seconds aborts the run as a hang, before libFuzzer's
// own, longer timeout.
#include "fuzz/FuzzSupport.h"
#include "core/CellArea.h"
#include "spreadsheet/formula/FunctionTable.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr double kPalette[] = {
    0, -0.0, 1, -1, 0.5, 2, 3, 0.999999, 1e-10, 1e-300, 5e-324,
    9007199254740992.0, 9007199254740993.0, 18014398509481984.0, 4503599627370496.0,
    1e6, 1e10, 1e12, 1e15, 1e20, 1e30, 1e300, -1e300, 1.7976931348623157e308, -1.7976931348623157e308,
    32767, 32768, 1048576, 2147483648.0, 4294967296.0, -2147483649.0,
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
};
constexpr int kPaletteSize = static_cast<int>(sizeof kPalette / sizeof kPalette[0]);
constexpr int kMaxArguments = 6;

std::shared_ptr<vello::Worksheet> sheet() {
    static std::shared_ptr<vello::Workbook> book = [] {
        auto b = vello::fuzz::freshBook();
        vello::fuzz::application().setManualCalculation(false);
        return b;
    }();
    return book->worksheet(1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vello;
    if (size < 2) return 0;
    const engine::FunctionInfo& f = engine::functionAt(data[0] % engine::functionCount());
    const int most = f.maxArgs < 0 ? kMaxArguments : std::min(f.maxArgs, kMaxArguments);
    const int count = f.minArgs + (most > f.minArgs ? data[1] % (most - f.minArgs + 1) : 0);
    std::size_t at = 2;
    auto ws = sheet();
    // The last call's formula goes first, so that setting the arguments does not run it again.
    ws->clearContents(CellArea::cell(1, 3));
    // The arguments stand in A1:A6 (NaN and the infinities become #NUM! there, as in any cell).
    std::string formula = "=" + std::string(f.name) + "(";
    for (int i = 0; i < count; ++i) {
        double v = 0;
        if (at < size && data[at] < 0xF0) {
            v = kPalette[data[at] % kPaletteSize];
            ++at;
        } else if (at + 9 <= size) {
            std::memcpy(&v, data + at + 1, sizeof v);
            at += 9;
        }
        ws->setValue(i + 1, 1, CellValue::number(v));
        formula += (i ? ",A" : "A") + std::to_string(i + 1);
    }
    formula += ")";
    const auto start = std::chrono::steady_clock::now();
    try {
        ws->setFormula(1, 3, formula);
        (void)ws->value(1, 3);
    } catch (const HostError&) {
        // A formula the engine refuses (an argument kind it cannot take) is an answer too.
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds > 5) {
        std::fprintf(stderr, "%s took %.1f s\n", formula.c_str(), seconds);
        std::abort();
    }
    return 0;
}
