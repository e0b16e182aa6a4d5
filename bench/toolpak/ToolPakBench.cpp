// Speed of the statistics add-in's numerics on large inputs: a regression on 6 X columns over a million
// observations (residuals included) and the descriptive statistics of 10 columns of a million values.
// Peak resident memory of the process is reported as a counter.
#include "spreadsheet/toolpak/DescriptiveStatistics.h"
#include "spreadsheet/toolpak/LinearRegression.h"

#include <benchmark/benchmark.h>

#include <random>
#include <sys/resource.h>

namespace {

constexpr int kObservations = 1000000;

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

std::vector<std::vector<double>> randomColumns(int columns, int rows, unsigned seed) {
    std::mt19937_64 generator(seed);
    std::normal_distribution<double> normal(50, 10);
    std::vector<std::vector<double>> data(columns, std::vector<double>(rows));
    for (auto& column : data)
        for (double& v : column) v = std::round(normal(generator) * 100) / 100; // two decimals, so Mode has ties
    return data;
}

void regressionSixColumns(benchmark::State& state) {
    const std::vector<std::vector<double>> x = randomColumns(6, kObservations, 1);
    std::vector<double> y(kObservations);
    std::mt19937_64 generator(2);
    std::normal_distribution<double> noise(0, 3);
    for (int i = 0; i < kObservations; ++i)
        y[i] = 4 + 0.5 * x[0][i] - 0.25 * x[1][i] + x[2][i] + 0.1 * x[3][i] - 2 * x[4][i] + 0.75 * x[5][i] +
               noise(generator);
    for (auto _ : state) {
        vello::toolpak::LinearRegression fit = vello::toolpak::computeLinearRegression(y, x, false);
        benchmark::DoNotOptimize(fit.residuals.data());
    }
    state.counters["peak_rss_MB"] = peakMegabytes();
}
BENCHMARK(regressionSixColumns)->Unit(benchmark::kMillisecond)->Iterations(3);

void descriptiveTenColumns(benchmark::State& state) {
    const std::vector<std::vector<double>> columns = randomColumns(10, kObservations, 3);
    for (auto _ : state)
        for (const auto& column : columns) {
            vello::toolpak::DescriptiveStatistics s = vello::toolpak::computeDescriptiveStatistics(column);
            benchmark::DoNotOptimize(s);
        }
    state.counters["peak_rss_MB"] = peakMegabytes();
}
BENCHMARK(descriptiveTenColumns)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
