// Paging through a 1,000,000-row sheet in the spreadsheet window, repainting every page, as a user
// holding Page Down does. The sheet has a column of numbers and a column of formulas filled down, so
// each painted cell is a read of a stored value or of a formula's cached result.
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "core/Application.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"
#include "spreadsheet/window/SheetView.h"
#include "spreadsheet/window/SpreadsheetWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <chrono>
#include <memory>

namespace {

constexpr int kRows = 1'000'000;

struct Setup {
    std::unique_ptr<vello::Application> app = vello::engine::createApplication();
    std::unique_ptr<vello::window::SpreadsheetWindow> window;

    Setup() {
        auto wb = app->addWorkbook();
        auto sheet = wb->worksheet(1);
        std::vector<vello::CellValue> values;
        values.reserve(kRows);
        for (int r = 1; r <= kRows; ++r) values.push_back(vello::CellValue::number(r * 0.5));
        sheet->setValues({1, 1, kRows, 1}, values);
        sheet->setFormula(1, 2, "=A1*2+1");
        sheet->autoFill(vello::CellArea::cell(1, 2), {1, 2, kRows, 2});
        window = std::make_unique<vello::window::SpreadsheetWindow>(*app);
        window->resize(1200, 800);
        app->setVisible(true);
        QCoreApplication::processEvents();
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// One iteration = one page down and its repaint; wraps to the top at the bottom.
void BM_PageDownAndRepaint(benchmark::State& state) {
    auto* view = setup().window->sheetView();
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(0);
    for (auto _ : state) {
        int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        view->viewport()->repaint();
    }
    state.counters["rows_per_page"] = bar->pageStep();
}
BENCHMARK(BM_PageDownAndRepaint)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// As above, with the grid and all its panes repainted; Arg(1) freezes the first row and column, so
// that three panes more are painted with the grid.
void BM_PageDownWithFrozenPanes(benchmark::State& state) {
    auto* view = setup().window->sheetView();
    auto sheet = setup().app->activeWorkbook()->worksheet(1);
    sheet->setFrozenPanes(state.range(0) ? vello::FrozenPanes{1, 1} : vello::FrozenPanes{});
    view->applyFrozenPanes();
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->minimum());
    for (auto _ : state) {
        int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? bar->minimum() : next);
        view->repaint();
    }
    sheet->setFrozenPanes({});
    view->applyFrozenPanes();
}
BENCHMARK(BM_PageDownWithFrozenPanes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The whole sheet from the first to the last page, once.
void BM_TopToBottom(benchmark::State& state) {
    auto* view = setup().window->sheetView();
    QScrollBar* bar = view->verticalScrollBar();
    long long pages = 0;
    double seconds = 0;
    for (auto _ : state) {
        bar->setValue(0);
        view->viewport()->repaint();
        const auto start = std::chrono::steady_clock::now();
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + bar->pageStep());
            view->viewport()->repaint();
            ++pages;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["ms_per_page"] = pages ? seconds * 1000.0 / static_cast<double>(pages) : 0;
    state.counters["pages_per_s"] = seconds > 0 ? static_cast<double>(pages) / seconds : 0;
}
BENCHMARK(BM_TopToBottom)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
