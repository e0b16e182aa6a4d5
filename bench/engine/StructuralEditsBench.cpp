// Structural edits on large sheets: deleting one row near the top of the 10^6-trial per-cell signal
// detection workbook (every formula below moves, the summaries are recalculated), inserting 100 rows
// there, sorting 10^5 rows of 10 columns by two keys, filling a formula down 10^6 rows. Prints wall and
// CPU time per step (each includes its recalculation) and the peak memory next to the workbook's own.
//
// Usage: structural_edits_bench [trials]   (10^6 by default)
#include "bench/engine/BenchSupport.h"
#include "bench/engine/PerCellWorkbook.h"
#include "core/Application.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace vello;

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const std::string path = (std::filesystem::temp_directory_path() / "vello-structural-edits.xlsx").string();
    bench::writePerCellSdtWorkbook(path, n);
    int failures = 0;
    {
        auto app = engine::createApplication();
        bench::Stopwatch open;
        auto book = app->openWorkbook(path);
        open.print("open and recalculate");
        const long own = bench::peakMegabytes();
        std::printf("  peak memory after opening %ld MB\n", own);
        auto sdt = book->worksheet("SDT  1");
        const double dprime = sdt->value(6, 12).asNumber();

        bench::Stopwatch remove;
        sdt->deleteRows(10, 1);
        remove.print("delete row 10 of SDT  1");
        std::printf("  column E %s; L2 now %s\n",
                    sdt->formulaGroup(n / 2, 5) ? "in formula groups" : "NOT a formula group",
                    sdt->formula(2, 12).c_str());

        bench::Stopwatch insert;
        sdt->insertRows(10, 100);
        insert.print("insert 100 rows at row 10");

        bench::Stopwatch removeData;
        book->worksheet("Data")->deleteRows(10, 1);
        removeData.print("delete row 10 of Data");

        bench::Stopwatch undo;
        book->undo();
        book->undo();
        book->undo();
        undo.print("undo the three edits");
        if (sdt->value(6, 12).asNumber() != dprime) {
            std::printf("  d' after undo differs: %.15g, was %.15g\n", sdt->value(6, 12).asNumber(), dprime);
            ++failures;
        }
        const long peak = bench::peakMegabytes();
        std::printf("  peak memory %ld MB (%+.1f %% of the opened workbook's)\n", peak,
                    100.0 * static_cast<double>(peak - own) / static_cast<double>(own));
    }
    std::filesystem::remove(path);

    {
        auto app = engine::createApplication();
        auto book = app->addWorkbook();
        auto sheet = book->worksheet(1);
        const int rows = 100000, columns = 10;
        std::vector<CellValue> values;
        values.reserve(static_cast<size_t>(rows) * columns);
        unsigned state = 12345;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                state = state * 1103515245u + 12345u;
                values.push_back(CellValue::number(static_cast<double>((state >> 8) % (c == 0 ? 50 : 100000))));
            }
        sheet->setValues({1, 1, rows, columns}, values);
        bench::Stopwatch sort;
        sheet->sort({1, 1, rows, columns}, {{{1, true}, {2, false}}, false});
        sort.print("sort 10^5 x 10 by two keys");
        for (int r = 2; r <= rows; ++r) {
            const double a = sheet->value(r - 1, 1).asNumber(), b = sheet->value(r, 1).asNumber();
            if (a > b || (a == b && sheet->value(r - 1, 2).asNumber() < sheet->value(r, 2).asNumber())) {
                std::printf("  NOT sorted at row %d\n", r);
                ++failures;
                break;
            }
        }
    }

    {
        auto app = engine::createApplication();
        auto book = app->addWorkbook();
        auto sheet = book->worksheet(1);
        const int rows = 1000000;
        std::vector<CellValue> values(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) values[static_cast<size_t>(r)] = CellValue::number(r + 1);
        sheet->setValues({1, 1, rows, 1}, values);
        sheet->setFormula(1, 2, "=A1*2+1");
        bench::Stopwatch fill;
        sheet->fillDown({1, 2, rows, 2});
        fill.print("fill a formula down 10^6 rows");
        if (sheet->value(rows, 2).asNumber() != 2.0 * rows + 1) ++failures;
        sheet->setValue(1, 3, CellValue::text("Trial 1"));
        bench::Stopwatch series;
        sheet->fillSeries({1, 3, 1, 3}, {1, 3, rows, 3}, {});
        series.print("series fill of 10^6 rows");
        if (sheet->value(rows, 3).asText() != "Trial " + std::to_string(rows)) ++failures;
        bench::Stopwatch undo;
        book->undo();
        undo.print("undo the series fill");
    }
    std::printf("peak memory %ld MB\n", bench::peakMegabytes());
    return failures == 0 ? 0 : 1;
}
