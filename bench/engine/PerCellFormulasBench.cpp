// Workbooks whose every formula cell carries its own text, as other programs save them:
//  - the signal detection workbook at 10^4, 10^5 and 10^6 trials: open (read and recalculate), change
//    one data cell, save;
//  - a running total of 200,000 rows: open and recalculate, change the first cell.
// Each file is generated, then measured in a fresh process of this program, so that the peak memory
// is that of the measured work alone. Prints wall and CPU time per step and the peak memory, and
// checks the results against counts the generator made by hand.
//
// Usage: per_cell_formulas_bench                 (all of the above)
//        per_cell_formulas_bench sdt N | running-total N   (one of them)
//        per_cell_formulas_bench --write-sdt N FILE | --write-running-total N FILE   (only the file,
//        for measuring another program on it)
#include "bench/engine/BenchSupport.h"
#include "bench/engine/PerCellWorkbook.h"
#include "core/Application.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"

#include <boost/math/distributions/normal.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace vello;

namespace {

std::string temporary(const std::string& name) { return (std::filesystem::temp_directory_path() / name).string(); }

double normsinv(double p) { return boost::math::quantile(boost::math::normal(), p); }

int measureSdt(const std::string& path, int n, const bench::SdtCounts& counts) {
    auto app = engine::createApplication();
    bench::Stopwatch open;
    // Read with manual calculation first, so that reading and recalculating are timed apart.
    app->setManualCalculation(true);
    bench::Stopwatch read;
    auto book = app->openWorkbook(path);
    read.print("  read");
    bench::Stopwatch recalculate;
    app->setManualCalculation(false);
    recalculate.print("  recalculate");
    open.print("open and recalculate");
    auto sdt = book->worksheet("SDT  1");
    // d' from the generator's counts: the hit rate and the false alarm rate.
    const double hitRate = static_cast<double>(counts.hits) / static_cast<double>(counts.signals);
    const double noise = static_cast<double>(n - counts.signals);
    const double falseAlarmRate = 1 - static_cast<double>(counts.correctRejections) / noise;
    const double expected = normsinv(hitRate) - normsinv(falseAlarmRate);
    const double got = sdt->value(6, 12).asNumber();
    auto group = sdt->formulaGroup(n / 2, 5);
    std::printf("  d' %.9f (by hand %.9f); column E is %s\n", got, expected,
                group && group->rowCount() == n ? "one formula group" : "NOT one formula group");

    auto data = book->worksheet("Data");
    const int row = n / 2 + 1;
    const double old = data->value(row, 1).asNumber();
    bench::Stopwatch change;
    data->setValue(row, 1, CellValue::number(old == 0 ? 1 : 0));
    change.print("one-cell change recalculated");
    const double changed = sdt->value(6, 12).asNumber();
    // More one-cell changes at other rows, each undone again, for a median finer than the line above.
    std::vector<double> wall, cpu;
    for (int i = 1; i <= 9; ++i) {
        const int at = 2 + static_cast<int>(static_cast<long long>(n) * i / 10);
        const double was = data->value(at, 1).asNumber();
        for (double v : {was == 0 ? 1.0 : 0.0, was}) {
            bench::Stopwatch one;
            data->setValue(at, 1, CellValue::number(v));
            wall.push_back(one.wallSeconds() * 1e3);
            cpu.push_back(one.cpuSeconds() * 1e3);
        }
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("  median of %zu one-cell changes      %8.3f ms wall %7.3f ms CPU\n", wall.size(), wall[wall.size() / 2],
                cpu[cpu.size() / 2]);
    const bool restored = sdt->value(6, 12).asNumber() == changed;

    bench::Stopwatch save;
    const std::string out = path + ".saved.xlsx";
    book->saveAs(out);
    save.print("save");
    std::filesystem::remove(out);
    std::printf("  peak memory %ld MB\n", bench::peakMegabytes());
    return std::fabs(got - expected) < 1e-9 && changed != got && restored ? 0 : 1;
}

int measureRunningTotal(const std::string& path, int n) {
    auto app = engine::createApplication();
    bench::Stopwatch open;
    app->setManualCalculation(true);
    bench::Stopwatch read;
    auto book = app->openWorkbook(path);
    read.print("  read");
    bench::Stopwatch recalculate;
    app->setManualCalculation(false);
    recalculate.print("  recalculate");
    open.print("open and recalculate");
    auto sheet = book->worksheet(1);
    const double total = sheet->value(n, 2).asNumber();
    bench::Stopwatch change;
    sheet->setValue(1, 1, CellValue::number(1001));
    change.print("first cell changed, recalculated");
    const double after = sheet->value(n, 2).asNumber();
    std::printf("  total %.0f (by hand %d), after the change %.0f (by hand %d); peak memory %ld MB\n", total, n,
                after, n + 1000, bench::peakMegabytes());
    return total == n && after == n + 1000 ? 0 : 1;
}

// Runs this program again with `args` and reports its CPU time and exit status.
int spawnSelf(std::vector<std::string> args) {
    std::string self = std::filesystem::canonical("/proc/self/exe").string();
    args.insert(args.begin(), self);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 2;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    std::fflush(stdout);
    std::printf("  whole process: %.3f s CPU\n", static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

int runSdt(int n) {
    const std::string path = temporary("vello-per-cell-sdt-" + std::to_string(n) + ".xlsx");
    bench::writePerCellSdtWorkbook(path, n);
    std::printf("SDT workbook, %d trials, per-cell formulas (%.1f MB)\n", n,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6);
    std::fflush(stdout);
    int rc = spawnSelf({"--measure-sdt", std::to_string(n), path});
    std::filesystem::remove(path);
    return rc;
}

int runRunningTotal(int n) {
    const std::string path = temporary("vello-running-total-" + std::to_string(n) + ".xlsx");
    bench::writeRunningTotalWorkbook(path, n);
    std::printf("Running total, %d rows, per-cell formulas\n", n);
    std::fflush(stdout);
    int rc = spawnSelf({"--measure-running-total", std::to_string(n), path});
    std::filesystem::remove(path);
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 4 && std::strcmp(argv[1], "--measure-sdt") == 0) {
            int n = std::stoi(argv[2]);
            return measureSdt(argv[3], n, bench::sdtCounts(n));
        }
        if (argc == 4 && std::strcmp(argv[1], "--measure-running-total") == 0)
            return measureRunningTotal(argv[3], std::stoi(argv[2]));
        if (argc == 4 && std::strcmp(argv[1], "--write-sdt") == 0) {
            bench::writePerCellSdtWorkbook(argv[3], std::stoi(argv[2]));
            return 0;
        }
        if (argc == 4 && std::strcmp(argv[1], "--write-running-total") == 0) {
            bench::writeRunningTotalWorkbook(argv[3], std::stoi(argv[2]));
            return 0;
        }
        if (argc == 3 && std::strcmp(argv[1], "sdt") == 0) return runSdt(std::stoi(argv[2]));
        if (argc == 3 && std::strcmp(argv[1], "running-total") == 0) return runRunningTotal(std::stoi(argv[2]));
        int rc = 0;
        for (int n : {10'000, 100'000, 1'000'000}) rc |= runSdt(n);
        rc |= runRunningTotal(200'000);
        return rc;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
