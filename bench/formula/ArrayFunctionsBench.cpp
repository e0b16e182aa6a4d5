// FILTER, SORT and UNIQUE over N rows (numbers with repeats and words): each formula is entered in
// a cell around a function that reads the whole result, so the array is computed in full, and timed
// ten times; prints the wall and CPU time of one evaluation. Each must stay under 0.1 s for 10^5 rows.
// Usage: array_functions_bench [N]   (default 100000)
#include "bench/engine/BenchSupport.h"
#include "core/Application.h"
#include "spreadsheet/host/EngineApplication.h"

#include <string>

using namespace vello;

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::stoi(argv[1]) : 100000;
    auto app = engine::createApplication();
    auto book = app->addWorkbook();
    auto sheet = book->worksheet(1);
    std::vector<CellValue> numbers, words;
    for (int i = 0; i < n; ++i) {
        numbers.push_back(CellValue::number(static_cast<double>((i * 7919) % 1000)));
        words.push_back(CellValue::text("w" + std::to_string((i * 104729) % 5000)));
    }
    sheet->setValues({1, 1, n, 1}, numbers);
    sheet->setValues({1, 2, n, 2}, words);
    const std::string rows = std::to_string(n);
    struct Case {
        const char* label;
        std::string formula;
    };
    const Case cases[] = {
        {"FILTER of numbers > 500", "=SUM(_xlfn._xlws.FILTER(A1:A" + rows + ",A1:A" + rows + ">500))"},
        {"SORT of numbers", "=INDEX(_xlfn._xlws.SORT(A1:A" + rows + "),ROUND(" + rows + "/2,0))"},
        {"SORT of words", "=INDEX(_xlfn._xlws.SORT(B1:B" + rows + "),1)"},
        {"UNIQUE of numbers", "=ROWS(_xlfn.UNIQUE(A1:A" + rows + "))"},
        {"UNIQUE of words", "=ROWS(_xlfn.UNIQUE(B1:B" + rows + "))"},
    };
    int failures = 0;
    for (const Case& c : cases) {
        sheet->setFormula(1, 4, c.formula);
        bench::Stopwatch watch;
        constexpr int kRepeats = 10;
        for (int i = 0; i < kRepeats; ++i) {
            sheet->setValue(1, 5, CellValue::number(i)); // nothing reads it: the formula is entered afresh
            sheet->setFormula(1, 4, c.formula);
        }
        const double wall = watch.wallSeconds() / kRepeats, cpu = watch.cpuSeconds() / kRepeats;
        std::printf("%-28s %8.4f s wall %8.4f s CPU  (value %s)\n", c.label, wall, cpu,
                    sheet->value(1, 4).toDisplayText().c_str());
        if (wall > 0.1) ++failures;
    }
    std::printf("rows %d  peak memory %ld MB\n", n, bench::peakMegabytes());
    return failures == 0 ? 0 : 1;
}
