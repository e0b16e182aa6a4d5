// Saving a 100,000-row signal-detection workbook (two 0/1 data columns and ten formula columns
// filled down, a header row with borders) as ods and as xlsx, and opening the ods again. Reports
// time, file size and the peak memory of the whole run.
#include "core/Application.h"
#include "spreadsheet/files/WorkbookFiles.h"
#include "spreadsheet/host/EngineApplication.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sys/resource.h>

namespace {

constexpr int kRows = 100'000;

const char* kFormulas[] = {"=IF(AND(A2=1,B2=1),1,0)", "=IF(AND(A2=0,B2=1),1,0)", "=IF(AND(A2=1,B2=0),1,0)",
                           "=IF(AND(A2=0,B2=0),1,0)", "=A2+B2", "=A2*B2", "=ABS(A2-B2)", "=C2+E2", "=D2+F2", "=G2/2"};

std::shared_ptr<vello::Workbook> buildWorkbook(vello::Application& app) {
    auto book = app.addWorkbook();
    auto sheet = book->worksheet(1);
    sheet->setValue(1, 1, vello::CellValue::text("Criterion"));
    sheet->setValue(1, 2, vello::CellValue::text("Judgment"));
    std::vector<vello::CellValue> values;
    unsigned state = 12345;
    for (int r = 2; r <= kRows + 1; ++r)
        for (int c = 0; c < 2; ++c) {
            state = state * 1103515245u + 12345u;
            values.push_back(vello::CellValue::number((state >> 16) & 1));
        }
    sheet->setValues({2, 1, kRows + 1, 2}, values);
    for (int i = 0; i < 10; ++i) {
        sheet->setValue(1, 3 + i, vello::CellValue::text("F" + std::to_string(i + 1)));
        sheet->setFormula(2, 3 + i, kFormulas[i]);
        sheet->autoFill(vello::CellArea::cell(2, 3 + i), {2, 3 + i, kRows + 1, 3 + i});
    }
    sheet->setBorderLineStyle({1, 1, 1, 12}, vello::xl::EdgeBottom, vello::xl::Continuous);
    app.calculate();
    return book;
}

std::string benchFile(const char* ext) {
    return (std::filesystem::temp_directory_path() / (std::string("vello-ods-bench.") + ext)).string();
}

void report(benchmark::State& state, const std::string& path) {
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

void BM_SaveOds(benchmark::State& state) {
    auto app = vello::engine::createApplication();
    auto book = buildWorkbook(*app);
    const std::string path = benchFile("ods");
    for (auto _ : state) vello::files::writeOds(*book, path);
    report(state, path);
}

void BM_SaveXlsx(benchmark::State& state) {
    auto app = vello::engine::createApplication();
    auto book = buildWorkbook(*app);
    const std::string path = benchFile("xlsx");
    for (auto _ : state) vello::files::writeXlsx(*book, path);
    report(state, path);
}

void BM_OpenOds(benchmark::State& state) {
    const std::string path = benchFile("ods");
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("run BM_SaveOds first");
        return;
    }
    for (auto _ : state) {
        auto app = vello::engine::createApplication();
        auto book = app->openWorkbook(path);
        benchmark::DoNotOptimize(book);
    }
    report(state, path);
}

} // namespace

BENCHMARK(BM_SaveOds)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SaveXlsx)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenOds)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
