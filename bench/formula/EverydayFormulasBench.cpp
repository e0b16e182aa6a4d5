// Opens a workbook of everyday formulas (VLOOKUP, nested IF, TEXT, DATE, date arithmetic, COUNTIFS,
// SUMIFS, AVERAGEIFS, SUMPRODUCT over a study of trials; written by everyday_workbook.py), reads it
// with manual calculation, then recalculates it, printing wall and CPU time of each step and the peak
// memory. The workbook's "Expected" sheet holds results the generator worked from its own data; every
// one is compared with the recalculated cell.
//
// Usage: bench/formula/everyday_workbook.py /tmp/everyday.xlsx 100000
//        everyday_formulas_bench /tmp/everyday.xlsx
//        bench/engine/libreoffice-recalc-time /tmp/everyday.xlsx   (LibreOffice on the same file)
#include "bench/engine/BenchSupport.h"
#include "core/Application.h"
#include "core/CellArea.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"

#include <cmath>
#include <cstdio>
#include <exception>

using namespace vello;

namespace {

bool same(const CellValue& got, const CellValue& expected) {
    if (expected.isText()) return got.isText() && got.asText() == expected.asText();
    if (expected.isEmpty()) return got.isText() && got.asText().empty();
    if (!(got.isNumber() || got.isDate()) || !(expected.isNumber() || expected.isDate())) return false;
    return std::fabs(got.asNumber() - expected.asNumber()) <= 1e-9 * std::max(1.0, std::fabs(expected.asNumber()));
}

std::string shown(const CellValue& v) {
    if (v.isText()) return "\"" + v.asText() + "\"";
    if (v.isNumber() || v.isDate()) return std::to_string(v.asNumber());
    if (v.isEmpty()) return "(empty)";
    return "(other)";
}

int run(const std::string& path) {
    auto app = engine::createApplication();
    bench::Stopwatch open;
    app->setManualCalculation(true);
    bench::Stopwatch read;
    auto book = app->openWorkbook(path);
    read.print("read");
    bench::Stopwatch recalculate;
    app->setManualCalculation(false);
    recalculate.print("recalculate");
    open.print("open and recalculate");
    std::printf("peak memory %ld MB\n", bench::peakMegabytes());

    auto expected = book->worksheet("Expected");
    int checked = 0, wrong = 0;
    for (int row = 2;; ++row) {
        CellValue sheet = expected->value(row, 1);
        if (sheet.isEmpty()) break;
        auto area = parseAreaAddress(expected->value(row, 2).asText());
        if (!area) return 2;
        CellValue want = expected->value(row, 3);
        CellValue got = book->worksheet(sheet.asText())->value(area->firstRow, area->firstColumn);
        ++checked;
        if (!same(got, want)) {
            ++wrong;
            std::printf("  %s!%s is %s, expected %s\n", sheet.asText().c_str(), expected->value(row, 2).asText().c_str(),
                        shown(got).c_str(), shown(want).c_str());
        }
    }
    std::printf("%d results checked, %d wrong\n", checked, wrong);
    return wrong == 0 && checked > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: everyday_formulas_bench FILE.xlsx\n");
        return 2;
    }
    try {
        return run(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
