// Opening a 100,000-case, 50-variable SPSS data file (45 numbers, 5 short texts) as a user opens it,
// and the same data as an xlsx workbook. Goal: the .sav under 1 s of CPU time, its peak memory within
// twice that of the xlsx; damaged copies refused in under 0.5 s. The files are written by a child process, so that each run's peak memory
// (ru_maxrss, reported as peak_MB) is the open's own: run one benchmark per process to compare them,
//   statistics_file_bench --benchmark_filter=Sav   and   --benchmark_filter=Xlsx
#include "core/Application.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"
#include "tests/files/SavWriter.h"

#include <benchmark/benchmark.h>

#include "core/HostError.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr long kCases = 100'000;
constexpr int kNumbers = 45, kTexts = 5;

std::string fileNamed(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// Writes both files once, in a child process.
void makeFiles() {
    static bool made = false;
    if (made) return;
    made = true;
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string sav = fileNamed("vello-bench-study.sav");
        vello::test::writeSav(
            sav, kNumbers, kTexts, kCases,
            [](long k, int i) { return static_cast<double>((k * 7919 + i * 104729) % 100000) / 100; },
            [](long k, int i) { return std::string(k % 3 ? "yes" : "no") + std::to_string(i); });
        auto app = vello::engine::createApplication();
        auto book = app->openWorkbook(sav);
        book->saveAs(fileNamed("vello-bench-study.xlsx"));
        book->close(false);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

void open(benchmark::State& state, const char* name) {
    makeFiles();
    const std::string path = fileNamed(name);
    for (auto _ : state) {
        auto app = vello::engine::createApplication();
        auto book = app->openWorkbook(path);
        benchmark::DoNotOptimize(book->worksheet(1)->value(static_cast<int>(kCases) + 1, kNumbers + kTexts));
        state.PauseTiming();
        book->close(false);
        app.reset();
        state.ResumeTiming();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

// Damaged copies of the big file: cut in the middle of its cases, and with its dictionary overwritten.
// Each is refused; goal: under 0.5 s.
void refuse(benchmark::State& state, bool cut) {
    makeFiles();
    const std::string source = fileNamed("vello-bench-study.sav");
    const std::string path = fileNamed(cut ? "vello-bench-cut.sav" : "vello-bench-garbled.sav");
    {
        std::ifstream in(source, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        if (cut) bytes.resize(bytes.size() / 2 + 3);
        else
            for (std::size_t i = 200; i < 4000 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
        std::ofstream(path, std::ios::binary) << bytes;
    }
    int refused = 0;
    for (auto _ : state) {
        auto app = vello::engine::createApplication();
        try {
            app->openWorkbook(path);
        } catch (const vello::HostError&) {
            ++refused;
        }
    }
    state.counters["refused"] = refused;
}

void BM_RefuseCutSav(benchmark::State& state) { refuse(state, true); }
void BM_RefuseGarbledSav(benchmark::State& state) { refuse(state, false); }
void BM_OpenSav(benchmark::State& state) { open(state, "vello-bench-study.sav"); }
void BM_OpenXlsx(benchmark::State& state) { open(state, "vello-bench-study.xlsx"); }

} // namespace

BENCHMARK(BM_OpenSav)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RefuseCutSav)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RefuseGarbledSav)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
