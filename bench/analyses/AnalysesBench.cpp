// Benchmarks of the analysis builders on the embedded spreadsheet.
#include "analyses/DescriptiveStatisticsAnalysis.h"
#include "analyses/FuzzySdtAnalysis.h"
#include "analyses/LensAnalysis.h"
#include "analyses/LensJudgesAnalysis.h"
#include "analyses/RocAnalysis.h"
#include "analyses/SdtAnalysis.h"
#include "analyses/SkillScoreAnalysis.h"
#include "analyses/SubsetRegression.h"
#include "core/Sheet.h"
#include "core/UserInterface.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"
#include "workbooks/ExcelInterface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>

namespace vello {
namespace {

constexpr int kCues = 15;
constexpr int kObservations = 10000;

// Cues, criterion and judgment of a synthetic lens study: the responses are noisy weighted sums of the cues.
std::vector<std::vector<double>> lensColumns(int cues, int rows) {
    std::mt19937_64 random(42);
    std::normal_distribution<double> normal;
    std::vector<std::vector<double>> columns(cues + 2, std::vector<double>(rows));
    for (int i = 0; i < rows; ++i) {
        double criterion = 0, judgment = 0;
        for (int j = 0; j < cues; ++j) {
            double x = normal(random);
            columns[j][i] = x;
            criterion += (j + 1) * 0.1 * x;
            judgment += (cues - j) * 0.1 * x;
        }
        columns[cues][i] = criterion + normal(random);
        columns[cues + 1][i] = judgment + normal(random);
    }
    return columns;
}

void startEngine() {
    engine::EngineSettings settings;
    settings.applicationFolder = VELLO_BENCH_APPLICATION_FOLDER;
    StartExcel(engine::applicationFactory(settings), {});
}

// Writes the columns side by side with headers "V1", "V2", ... into a new workbook's first sheet.
std::shared_ptr<Workbook> dataBook(const std::vector<std::vector<double>>& columns) {
    std::shared_ptr<Workbook> book = ExcelApp->addWorkbook();
    std::shared_ptr<Worksheet> sheet = book->worksheet(1);
    sheet->setName("Data");
    for (std::size_t c = 0; c < columns.size(); ++c) {
        std::vector<CellValue> cells = {CellValue::text("V" + std::to_string(c + 1))};
        for (double v : columns[c]) cells.push_back(CellValue::number(v));
        const int column = static_cast<int>(c) + 1;
        sheet->setValues(CellArea{1, column, static_cast<int>(columns[c].size()) + 1, column}, cells);
    }
    sheet->activate();
    return book;
}

// The numerics alone: cross-products and 2 x 32,767 subset fits.
void BM_SubsetRegressionFits(benchmark::State& state) {
    std::vector<std::vector<double>> columns = lensColumns(kCues, kObservations);
    std::vector<std::vector<double>> cues(columns.begin(), columns.begin() + kCues);
    for (auto _ : state) {
        for (int r = 0; r < 2; ++r) {
            auto models = SubsetRegression(columns[kCues + r], cues, false).fitAll();
            benchmark::DoNotOptimize(models);
        }
    }
}
BENCHMARK(BM_SubsetRegressionFits)->Unit(benchmark::kMillisecond);

// The whole command: reading the data from the sheet, both responses, writing the 65,536-row sheet.
void BM_SubsetRegressionSheet(benchmark::State& state) {
    startEngine();
    std::shared_ptr<Workbook> book = dataBook(lensColumns(kCues, kObservations));
    std::vector<Variable> variables = GetVariables(book->worksheet(1));
    LensAnalysis lens;
    lens.cues.assign(variables.begin(), variables.begin() + kCues);
    lens.criterion = variables[kCues];
    lens.judgment = variables[kCues + 1];
    for (auto _ : state) benchmark::DoNotOptimize(lens.BuildSubsetRegression(book));
    book.reset();
    ExcelApp.reset();
}
BENCHMARK(BM_SubsetRegressionSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

// The SDT sheet over a million trials: ten columns of formulas filled down and the summary evaluated.
void BM_SdtMillionTrials(benchmark::State& state) {
    const int trials = static_cast<int>(state.range(0));
    std::mt19937_64 random(7);
    std::bernoulli_distribution coin(0.5);
    std::vector<std::vector<double>> columns(2, std::vector<double>(trials));
    for (int i = 0; i < trials; ++i) {
        columns[0][i] = coin(random) ? 1 : 0;
        columns[1][i] = coin(random) ? columns[0][i] : 1 - columns[0][i];
    }
    startEngine();
    std::shared_ptr<Workbook> book = dataBook(columns);
    std::vector<Variable> variables = GetVariables(book->worksheet(1));
    SdtAnalysis sdt;
    sdt.criterion = variables[0];
    sdt.judgment = variables[1];
    for (auto _ : state) {
        std::shared_ptr<Worksheet> out = sdt.Build(book);
        benchmark::DoNotOptimize(out->value(6, 12));
    }
    book.reset();
    ExcelApp.reset();
}
BENCHMARK(BM_SdtMillionTrials)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Many judges: 200 judges x 1,000 cases x 10 cues, each judge a noisy weighted sum of the cues with weights
// of its own. Timed: the checks and the whole build (reading, 400 fits, the sheet with its live
// correlations, the mean judge's diagram). Goal: under 2 s.
void BM_LensJudges(benchmark::State& state) {
    const int judges = static_cast<int>(state.range(0)), cases = static_cast<int>(state.range(1)),
              cues = static_cast<int>(state.range(2));
    std::vector<std::vector<double>> columns = lensColumns(cues, cases);
    columns.resize(cues + 1); // the cues and the criterion
    std::mt19937_64 random(11);
    std::normal_distribution<double> normal;
    for (int j = 0; j < judges; ++j) {
        std::vector<double> weights(cues);
        for (double& w : weights) w = normal(random);
        std::vector<double> judgment(cases);
        for (int i = 0; i < cases; ++i) {
            double y = normal(random);
            for (int c = 0; c < cues; ++c) y += weights[c] * columns[c][i];
            judgment[i] = y;
        }
        columns.push_back(std::move(judgment));
    }
    startEngine();
    std::shared_ptr<Workbook> book = dataBook(columns);
    std::vector<Variable> variables = GetVariables(book->worksheet(1));
    LensJudgesAnalysis lens;
    lens.cues.assign(variables.begin(), variables.begin() + cues);
    lens.criterion = variables[cues];
    lens.judgments.assign(variables.begin() + cues + 1, variables.end());
    for (auto _ : state) {
        if (lens.Validate()) state.SkipWithError("refused");
        benchmark::DoNotOptimize(lens.Build(book));
    }
    book.reset();
    ExcelApp.reset();
}
BENCHMARK(BM_LensJudges)->Args({200, 1000, 10})->Unit(benchmark::kMillisecond)->Iterations(3);

// How long the desktop program would go without a progress report (and so without painting its windows)
// while an analysis builds on 200,000 rows. Reported as the counter longest_gap_ms, which should stay
// well under the half second after which the progress window appears.
class GapClock : public UserInterface {
public:
    bool progress(const std::string&, double) override {
        const auto now = std::chrono::steady_clock::now();
        longest = std::max(longest, now - last);
        last = now;
        return true;
    }
    void start() {
        last = std::chrono::steady_clock::now();
        longest = {};
    }
    void stop() { progress({}, 1); }
    std::chrono::steady_clock::time_point last;
    std::chrono::steady_clock::duration longest{};
};

void BM_BuildProgressGaps(benchmark::State& state) {
    constexpr int kRows = 200000;
    std::vector<std::vector<double>> columns = lensColumns(3, kRows);
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit;
    for (int c = 0; c < 2; ++c) {
        columns.emplace_back(kRows);
        for (double& x : columns.back()) x = unit(random);
    }
    startEngine();
    GapClock clock;
    ExcelApp->setUserInterface(&clock);
    std::shared_ptr<Workbook> book = dataBook(columns);
    std::vector<Variable> v = GetVariables(book->worksheet(1));
    // Cues V1-V3, criterion V4, judgment V5, memberships V6 and V7.
    std::function<void()> build;
    switch (state.range(0)) {
    case 0: {
        SdtAnalysis a;
        a.criterion = v[3];
        a.judgment = v[4];
        build = [a, book] { a.Build(book); };
        break;
    }
    case 1: {
        FuzzySdtAnalysis a;
        a.s = v[5];
        a.r = v[6];
        build = [a, book] { a.Build(book); };
        break;
    }
    case 2: {
        DescriptiveStatisticsAnalysis a;
        a.variables = v;
        build = [a, book] { a.Build(book); };
        break;
    }
    case 3: {
        SkillScoreAnalysis a;
        a.criterion = v[3];
        a.judgment = v[4];
        build = [a, book] { a.Build(book); };
        break;
    }
    default: {
        LensAnalysis a;
        a.cues.assign(v.begin(), v.begin() + 3);
        a.criterion = v[3];
        a.judgment = v[4];
        build = [a, book] { a.BuildModel(book); };
        break;
    }
    }
    double longestMs = 0;
    for (auto _ : state) {
        clock.start();
        build();
        clock.stop();
        longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(clock.longest).count());
    }
    state.counters["longest_gap_ms"] = longestMs;
    ExcelApp->setUserInterface(nullptr);
    book.reset();
    ExcelApp.reset();
}
// 0 SDT, 1 fuzzy SDT, 2 descriptive statistics, 3 skill score, 4 lens model.
BENCHMARK(BM_BuildProgressGaps)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

// The ROC sheet: trials rated on a scale of `levels` values, higher on signal trials. Timed: the checks
// (which read every rating) and the whole build (the trial columns, one COUNTIF per level and kind over
// every trial, the summary, the maximum-likelihood fit and the chart). Goal: under 1 s for 100,000 trials.
void BM_RocTrials(benchmark::State& state) {
    const int trials = static_cast<int>(state.range(0)), levels = static_cast<int>(state.range(1));
    std::mt19937_64 random(19);
    std::normal_distribution<double> normal;
    std::vector<std::vector<double>> columns(2, std::vector<double>(trials));
    for (int i = 0; i < trials; ++i) {
        columns[0][i] = i % 2;
        const double evidence = normal(random) + (i % 2 ? 1.2 : 0.0);
        columns[1][i] = std::clamp(std::floor((evidence + 3) / 7 * levels), 0.0, levels - 1.0) + 1;
    }
    startEngine();
    std::shared_ptr<Workbook> book = dataBook(columns);
    std::vector<Variable> variables = GetVariables(book->worksheet(1));
    RocAnalysis roc;
    roc.criterion = variables[0];
    roc.rating = variables[1];
    for (auto _ : state) {
        if (roc.Validate()) state.SkipWithError("refused");
        std::shared_ptr<Worksheet> out = roc.Build(book);
        benchmark::DoNotOptimize(out->value(4, 15));
    }
    book.reset();
    ExcelApp.reset();
}
BENCHMARK(BM_RocTrials)->Args({100000, 5})->Args({100000, 100})->Args({100000, 1000})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace vello

BENCHMARK_MAIN();
