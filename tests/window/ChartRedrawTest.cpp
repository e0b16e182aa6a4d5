// A chart on a sheet follows its cells: typing a new value into a cell a series reads redraws the chart
// in the window with the new value, without any other step.
#include "spreadsheet/window/SpreadsheetWindow.h"

#include "core/Application.h"
#include "core/Chart.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"
#include "spreadsheet/window/SheetModel.h"
#include "spreadsheet/window/SheetView.h"

#include <QApplication>
#include <QSettings>
#include <QTest>

using namespace vello;

class ChartRedrawTest : public QObject {
    Q_OBJECT

private slots:
    void typedValueRedrawsTheChart();
};

namespace {
// The pixels of the series' colour inside the chart's frame.
int seriesPixels(const QImage& image, const QRect& frame) {
    int n = 0;
    for (int x = frame.left(); x <= frame.right(); ++x)
        for (int y = frame.top(); y <= frame.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - 0x2F) < 10 && std::abs(c.green() - 0x55) < 10 && std::abs(c.blue() - 0x97) < 10) ++n;
        }
    return n;
}
} // namespace

void ChartRedrawTest::typedValueRedrawsTheChart() {
    QSettings().remove("SpreadsheetWindow");
    auto app = engine::createApplication();
    window::SpreadsheetWindow spreadsheet(*app);
    auto book = app->addWorkbook();
    auto sheet = book->worksheet(1);
    sheet->setName("Data");
    for (int r = 1; r <= 3; ++r) sheet->setValue(r, 1, CellValue::number(1));
    sheet->setValue(4, 1, CellValue::number(4)); // fixes the value axis from 0 to 4
    Chart chart;
    chart.type = ChartType::Column;
    chart.topLeft = {2, 4};
    chart.width = 240;
    chart.height = 180;
    chart.showLegend = false;
    ChartSeries s;
    s.y = "Data!$A$1:$A$4";
    chart.series = {s};
    sheet->addChartObject(chart);
    app->setVisible(true);
    QVERIFY(QTest::qWaitForWindowExposed(&spreadsheet));
    spreadsheet.activateWindow();
    window::SheetView* view = spreadsheet.sheetView();
    const QPoint corner(view->columnViewportPosition(3), view->rowViewportPosition(1));
    const QRect frame(corner, QSize(240 * 4 / 3, 180 * 4 / 3));
    const int before = seriesPixels(view->viewport()->grab().toImage(), frame);
    QVERIFY(before > 0);

    // A1 from 1 to 3, typed as a user types it: the first column grows to three times its height.
    view->setCurrentCell({1, 1});
    view->setFocus();
    for (QChar c : QStringLiteral("3")) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(sheet->value(1, 1), CellValue::number(3));
    const int after = seriesPixels(view->viewport()->grab().toImage(), frame);
    // Columns of 1, 1, 1 and 4 became 3, 1, 1 and 4: 2 more units of column, a quarter more ink.
    QVERIFY2(after > before * 1.15, qPrintable(QString("%1 -> %2").arg(before).arg(after)));
}

QTEST_MAIN(ChartRedrawTest)
#include "ChartRedrawTest.moc"
