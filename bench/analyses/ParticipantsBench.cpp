// Benchmarks of the analyses of many participants on a study of 200 participants x 2 conditions x 500
// trials (200,000 rows): building "SDT Participants  n" (goal under 1 s CPU) and the recalculation after
// one changed judgment (goal under 50 ms), and "ROC Participants  n" with the 200 maximum-likelihood fits
// (goal under 2 s CPU). Argument 0: the table as an experiment writes it, participant
// after participant, the two conditions' trials mixed within a participant; argument 1: every row
// shuffled, a participant's trials spread over the whole table (the counts then read the columns at
// random places, and the cache misses cost most of the time).
#include "analyses/RocAnalysis.h"
#include "analyses/SdtAnalysis.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"
#include "workbooks/ExcelInterface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace vello {
namespace {

constexpr int kParticipants = 200, kConditions = 2, kTrials = 500;

// Participant, Condition, Signal (0/1) and a 6-point Rating of a recognition study, participants shuffled
// within the table. Sensitivity differs between participants and conditions.
std::shared_ptr<Workbook> studyBook(bool shuffled) {
    engine::EngineSettings settings;
    settings.applicationFolder = VELLO_BENCH_APPLICATION_FOLDER;
    StartExcel(engine::applicationFactory(settings), {});
    std::mt19937_64 random(29);
    std::normal_distribution<double> normal;
    struct Trial {
        int participant, condition;
        double signal, rating;
    };
    std::vector<Trial> trials;
    for (int p = 0; p < kParticipants; ++p)
        for (int c = 0; c < kConditions; ++c)
            for (int t = 0; t < kTrials; ++t) {
                const double signal = t % 2;
                const double latent = signal * (0.5 + 0.005 * p + 0.4 * c) + normal(random);
                const double rating = std::clamp(std::floor(latent * 1.5 + 3.5), 1.0, 6.0);
                trials.push_back({p, c, signal, rating});
            }
    if (shuffled) {
        std::shuffle(trials.begin(), trials.end(), random);
    } else {
        const std::size_t perParticipant = static_cast<std::size_t>(kConditions) * kTrials;
        for (std::size_t first = 0; first < trials.size(); first += perParticipant)
            std::shuffle(trials.begin() + first, trials.begin() + first + perParticipant, random);
    }
    std::shared_ptr<Workbook> book = ExcelApp->addWorkbook();
    std::shared_ptr<Worksheet> sheet = book->worksheet(1);
    sheet->setName("Data");
    std::vector<CellValue> cells = {CellValue::text("Participant"), CellValue::text("Condition"),
                                    CellValue::text("Old"), CellValue::text("Rating")};
    for (const Trial& t : trials) {
        char id[16];
        std::snprintf(id, sizeof id, "S%03d", t.participant + 1);
        cells.insert(cells.end(), {CellValue::text(id), CellValue::text(t.condition == 0 ? "Deep" : "Shallow"),
                                   CellValue::number(t.signal), CellValue::number(t.rating)});
    }
    sheet->setValues(CellArea{1, 1, static_cast<int>(trials.size()) + 1, 4}, cells);
    sheet->activate();
    return book;
}

SdtAnalysis choices(const std::shared_ptr<Workbook>& book) {
    std::vector<Variable> v = GetVariables(book->worksheet(1));
    SdtAnalysis sdt;
    sdt.participant = v[0];
    sdt.condition = v[1];
    sdt.criterion = v[2];
    sdt.criterionThreshold = "0.5";
    sdt.judgment = v[3];
    sdt.relation = ">=";
    sdt.judgmentThreshold = "4";
    return sdt;
}

// Timed: the checks and the whole build, the sheet evaluated.
void BM_SdtParticipantsBuild(benchmark::State& state) {
    std::shared_ptr<Workbook> book = studyBook(state.range(0) != 0);
    const SdtAnalysis sdt = choices(book);
    for (auto _ : state) {
        if (sdt.Validate()) state.SkipWithError("refused");
        std::shared_ptr<Worksheet> out = sdt.Build(book);
        benchmark::DoNotOptimize(out->value(2, 14));
    }
    book.reset();
    ExcelApp.reset();
}
BENCHMARK(BM_SdtParticipantsBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Timed: one judgment changed on the data sheet and a participant's corrected d' read again.
void BM_SdtParticipantsRecalculation(benchmark::State& state) {
    std::shared_ptr<Workbook> book = studyBook(state.range(0) != 0);
    std::shared_ptr<Worksheet> out = choices(book).Build(book);
    std::shared_ptr<Worksheet> data = book->worksheet("Data");
    int row = 2;
    for (auto _ : state) {
        data->setValue(row, 4, CellValue::number(row % 2 ? 6 : 1));
        benchmark::DoNotOptimize(out->value(2, 14));
        row += 997;
    }
    book.reset();
    ExcelApp.reset();
}
BENCHMARK(BM_SdtParticipantsRecalculation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// Timed: the checks and the whole build with the fits, the sheet evaluated.
void BM_RocParticipantsBuild(benchmark::State& state) {
    std::shared_ptr<Workbook> book = studyBook(state.range(0) != 0);
    std::vector<Variable> v = GetVariables(book->worksheet(1));
    RocAnalysis roc;
    roc.participant = v[0];
    roc.criterion = v[2];
    roc.criterionThreshold = "0.5";
    roc.rating = v[3];
    for (auto _ : state) {
        if (roc.Validate()) state.SkipWithError("refused");
        std::shared_ptr<Worksheet> out = roc.Build(book);
        benchmark::DoNotOptimize(out->value(2, 5));
    }
    book.reset();
    ExcelApp.reset();
}
BENCHMARK(BM_RocParticipantsBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace vello

BENCHMARK_MAIN();
