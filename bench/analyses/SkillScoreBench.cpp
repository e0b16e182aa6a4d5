// The skill score over a long study: builds the "Skill Score  1" sheet (its SEr column squares each
// criterion's deviation from the criterion's AVERAGE over all rows), evaluates it, saves the workbook
// and opens the saved file again, at 100,000 and 1,048,575 rows. Prints wall and CPU time per step,
// the peak memory, and checks SS against a direct computation in long double.
// Usage: skill_score_bench [ROWS...]   (default 100000 1048575)
#include "analyses/SkillScoreAnalysis.h"
#include "bench/engine/BenchSupport.h"
#include "core/Range.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"
#include "workbooks/ExcelInterface.h"

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

using namespace vello;

namespace {

int run(int n) {
    engine::EngineSettings settings;
    settings.applicationFolder = VELLO_BENCH_APPLICATION_FOLDER;
    StartExcel(engine::applicationFactory(settings), {});
    std::printf("Skill score, %d rows\n", n);
    std::mt19937_64 random(11);
    std::normal_distribution<double> normal(50, 10);
    std::vector<CellValue> judgment{CellValue::text("Judgment")}, criterion{CellValue::text("Criterion")};
    long double sumC = 0;
    std::vector<double> js, cs;
    for (int i = 0; i < n; ++i) {
        double c = std::round(normal(random) * 100) / 100, j = std::round((c + normal(random) - 50) * 100) / 100;
        js.push_back(j);
        cs.push_back(c);
        sumC += c;
        judgment.push_back(CellValue::number(j));
        criterion.push_back(CellValue::number(c));
    }
    // SS = 1 - mean (j - c)^2 / mean (c - mean c)^2, directly.
    const long double meanC = sumC / n;
    long double sey = 0, ser = 0;
    for (int i = 0; i < n; ++i) {
        sey += (static_cast<long double>(js[i]) - cs[i]) * (static_cast<long double>(js[i]) - cs[i]);
        ser += (cs[i] - meanC) * (cs[i] - meanC);
    }
    const double expected = static_cast<double>(1 - sey / ser);

    auto book = ExcelApp->addWorkbook();
    auto data = book->worksheet(1);
    data->setName("Data");
    data->setValues({1, 1, n + 1, 1}, judgment);
    data->setValues({1, 2, n + 1, 2}, criterion);
    data->activate();
    std::vector<Variable> variables = GetVariables(data);
    SkillScoreAnalysis analysis;
    analysis.judgment = variables[0];
    analysis.criterion = variables[1];

    bench::Stopwatch build;
    auto out = analysis.Build(book);
    build.print("build and evaluate");
    const double ss = out->value(4, 7).asNumber();
    const std::string outName = out->name();

    const std::string path = (std::filesystem::temp_directory_path() / "vello-skill-score-bench.xlsx").string();
    bench::Stopwatch save;
    book->saveAs(path);
    save.print("save");
    book->close(false);

    bench::Stopwatch open;
    auto reopened = ExcelApp->openWorkbook(path);
    open.print("open and recalculate the saved file");
    const double again = reopened->worksheet(outName)->value(4, 7).asNumber();
    reopened->close(false);
    std::filesystem::remove(path);
    std::printf("  SS %.12f, reopened %.12f, direct %.12f; peak memory %ld MB\n", ss, again, expected,
                bench::peakMegabytes());
    ExcelApp.reset();
    return std::fabs(ss - expected) < 1e-9 && ss == again ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::stoi(argv[i]));
    if (sizes.empty()) sizes = {100'000, 1'048'575};
    int rc = 0;
    for (int n : sizes) rc |= run(n);
    return rc;
}
