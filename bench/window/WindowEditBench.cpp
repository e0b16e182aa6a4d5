// The spreadsheet window's edits at study size: pasting 100,000 x 10 tab-separated values from another
// program, sorting 100,000 rows by two keys with the grid repainted after, and typing one character into
// a 1,000,000-row workbook until the grid has repainted. Runs on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include "core/Application.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"
#include "spreadsheet/window/SheetView.h"
#include "spreadsheet/window/SpreadsheetWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <memory>

namespace {

std::unique_ptr<vello::window::SpreadsheetWindow> openWindow(vello::Application& app) {
    auto window = std::make_unique<vello::window::SpreadsheetWindow>(app);
    window->resize(1200, 800);
    app.setVisible(true);
    window->prompts().error = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    QCoreApplication::processEvents();
    return window;
}

// One iteration: Ctrl+V of 100,000 rows of 10 numbers into an empty workbook, then the repaint.
void BM_PasteTsv(benchmark::State& state) {
    QString text;
    text.reserve(100'000 * 60);
    for (int r = 0; r < 100'000; ++r) {
        for (int c = 0; c < 10; ++c) {
            if (c) text += QLatin1Char('\t');
            text += QString::number(r * 10 + c) + QStringLiteral(".25");
        }
        text += QStringLiteral("\r\n");
    }
    auto app = vello::engine::createApplication();
    auto window = openWindow(*app);
    for (auto _ : state) {
        state.PauseTiming();
        app->addWorkbook();
        QCoreApplication::processEvents();
        auto* data = new QMimeData;
        data->setText(text);
        QApplication::clipboard()->setMimeData(data);
        window->sheetView()->setCurrentCell({1, 1});
        state.ResumeTiming();
        window->pasteCells();
        window->sheetView()->viewport()->repaint();
        state.PauseTiming();
        app->activeWorkbook()->close(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteTsv)->Unit(benchmark::kMillisecond)->Iterations(3);

// One iteration: Data > Sort of 100,000 rows by a text key and a number key, then the repaint.
void BM_SortRows(benchmark::State& state) {
    auto app = vello::engine::createApplication();
    auto window = openWindow(*app);
    auto wb = app->addWorkbook();
    auto sheet = wb->worksheet(1);
    constexpr int kRows = 100'000;
    std::vector<vello::CellValue> values;
    values.reserve(kRows * 3);
    for (int r = 0; r < kRows; ++r) {
        values.push_back(vello::CellValue::text(r % 7 == 0 ? "b" : "a"));
        values.push_back(vello::CellValue::number((r * 7919) % 1000));
        values.push_back(vello::CellValue::number(r));
    }
    QCoreApplication::processEvents();
    vello::SortOptions options;
    options.keys = {{1, true}, {2, false}};
    window->prompts().sortOptions = [&](const QStringList&, bool, int) { return std::optional(options); };
    bool ascending = true;
    for (auto _ : state) {
        state.PauseTiming();
        sheet->setValues({1, 1, kRows, 3}, values);
        options.keys[1].ascending = (ascending = !ascending);
        window->sheetView()->setCurrentCell({2, 2});
        state.ResumeTiming();
        window->sortDialog();
        window->sheetView()->viewport()->repaint();
    }
}
BENCHMARK(BM_SortRows)->Unit(benchmark::kMillisecond)->Iterations(5);

// One iteration: a character typed into a cell of a 1,000,000-row sheet (with a formula column that
// depends on it), Enter, and the grid repainted.
void BM_TypeInAMillionRows(benchmark::State& state) {
    auto app = vello::engine::createApplication();
    auto wb = app->addWorkbook();
    auto sheet = wb->worksheet(1);
    constexpr int kRows = 1'000'000;
    std::vector<vello::CellValue> values;
    values.reserve(kRows);
    for (int r = 1; r <= kRows; ++r) values.push_back(vello::CellValue::number(r));
    sheet->setValues({1, 1, kRows, 1}, values);
    sheet->setFormula(1, 2, "=A1*2");
    sheet->autoFill(vello::CellArea::cell(1, 2), {1, 2, kRows, 2});
    auto window = openWindow(*app);
    auto* view = window->sheetView();
    view->setFocus();
    int row = 1;
    for (auto _ : state) {
        view->setCurrentCell({row, 3});
        QTest::keyClick(view, Qt::Key_7);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        row = row % 30 + 1;
    }
}
BENCHMARK(BM_TypeInAMillionRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
