// The spreadsheet window's commands and what it shows around the grid, driven by a user's keys and
// clicks: the title, Save As over an existing file, the sheet tabs' menu, frozen panes as drawn, edits
// refused during an analysis, the status bar, zoom, and Find and Replace.
#include "WindowFixture.h"

#include "core/CellValue.h"
#include "core/Sheet.h"
#include "spreadsheet/window/FormulaBar.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QLineEdit>
#include <QTimer>

#include <optional>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

using namespace vello;

class WindowCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { w.open(); }
    void cleanup() { w.close(); }

    void frozenPanesDrawTheirCellsWhereTheyAre();
    void renameFromATabsMenuRenamesThatTab();
    void editsDuringAnAnalysisNameTheDialog();
    void statusBarSumsTheSelection();

private:
    window::test::WindowFixture w;
};

// Frozen at B2 from the menu: column A shows once, in the left pane, and the frozen row's cells stand
// over their own columns.
void WindowCommandsTest::frozenPanesDrawTheirCellsWhereTheyAre() {
    Worksheet& ws = w.sheet();
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 5; ++r) ws.setValue(r, c, CellValue::number(r * 10 + c));
    w.select(2, 2);
    w.window->freezePanesAction()->trigger();
    QCoreApplication::processEvents();
    auto* view = w.view();
    const QTableView* top = view->viewShowing({1, 3});
    const QTableView* left = view->viewShowing({3, 1});
    QVERIFY(top != view && left != view);
    QCOMPARE(view->horizontalScrollBar()->value(), 1);
    QCOMPARE(view->columnAt(0), 1);
    QCOMPARE(top->columnAt(0), 1);
    QCOMPARE(left->columnAt(0), 0);
    // The top pane's column C lies right above the scrolling view's column C.
    const QPoint topC = top->viewport()->mapTo(w.window.get(), top->visualRect(w.model()->index(0, 2)).topLeft());
    const QPoint mainC = view->viewport()->mapTo(w.window.get(), view->visualRect(w.model()->index(2, 2)).topLeft());
    QCOMPARE(topC.x(), mainC.x());
    // The header above the scrolling part names the columns it shows.
    QCOMPARE(view->horizontalHeader()->logicalIndexAt(5), 1);
    auto agree = [&](const char* step) {
        QCoreApplication::processEvents();
        QVERIFY2(view->columnAt(0) >= 1 && top->columnAt(0) == view->columnAt(0), step);
        QVERIFY2(view->rowAt(0) >= 1 && left->rowAt(0) == view->rowAt(0), step);
        QVERIFY2(left->columnAt(0) == 0 && top->rowAt(0) == 0, step);
    };
    // However the sheet is scrolled, resized, frozen again or opened from its file.
    agree("start");
    for (int i = 0; i < 30; ++i) w.press(Qt::Key_Right);
    agree("right");
    w.press(Qt::Key_Home, Qt::ControlModifier);
    agree("home");
    w.window->resize(500, 400);
    agree("resize");
    w.window->resize(1200, 800);
    agree("resize2");
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
    agree("min");
    w.select(1, 1);
    agree("a1");
    w.press(Qt::Key_Home);
    agree("home");
    w.window->freezePanesAction()->trigger();
    w.select(2, 2);
    w.window->freezePanesAction()->trigger();
    agree("refreeze");
    const QString path = QDir::temp().filePath("frozen-b2.xlsx");
    w.app->activeWorkbook()->saveAs(path.toStdString());
    w.app->setDisplayAlerts(false);
    w.app->activeWorkbook()->close(false);
    w.app->openWorkbook(path.toStdString());
    QCoreApplication::processEvents();
    top = view->viewShowing({1, 3});
    left = view->viewShowing({3, 1});
    agree("reopened");
}

// The tab clicked is renamed, not the active sheet; a double click on a tab does the same.
void WindowCommandsTest::renameFromATabsMenuRenamesThatTab() {
    auto wb = w.app->activeWorkbook();
    wb->addWorksheet();
    wb->sheet(1)->activate();
    QCoreApplication::processEvents();
    QStringList asked;
    w.window->prompts().sheetName = [&](const QString& current) {
        asked << current;
        return std::optional<QString>(QStringLiteral("Renamed%1").arg(asked.size()));
    };
    QTabBar* tabs = w.window->sheetTabs();
    const QString second = tabs->tabText(1);
    // The menu is a popup of its own; pick Rename there once it shows.
    QTimer::singleShot(0, this, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* a : menu->actions())
            if (a->text().contains(QStringLiteral("Rename"))) menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint at = tabs->tabRect(1).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tabs->mapToGlobal(at));
    QCoreApplication::sendEvent(tabs, &event);
    QCoreApplication::processEvents();
    QCOMPARE(asked, QStringList{second});
    QCOMPARE(QString::fromStdString(wb->sheet(2)->name()), QStringLiteral("Renamed1"));
    QCOMPARE(wb->activeSheet(), wb->sheet(1));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Renamed1"));

    QTest::mouseDClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    QCOMPARE(QString::fromStdString(wb->sheet(1)->name()), QStringLiteral("Renamed2"));
}

// An open analysis dialog protects its workbook and data sheet; an edit says to close the dialog.
void WindowCommandsTest::editsDuringAnAnalysisNameTheDialog() {
    w.sheet().protect();
    w.app->activeWorkbook()->protect();
    w.select(1, 1);
    w.type("7");
    QCOMPARE(w.errors.size(), 1);
    QVERIFY2(w.errors.first().contains(QStringLiteral("analysis dialog")), qPrintable(w.errors.first()));
    QVERIFY(!w.errors.first().contains(QStringLiteral("unprotect")));
    // A sheet protected in its file, with the workbook free, keeps the spreadsheet's own message.
    w.app->activeWorkbook()->unprotect();
    w.errors.clear();
    w.select(1, 1);
    w.type("7");
    QCOMPARE(w.errors.size(), 1);
    QVERIFY(w.errors.first().contains(QStringLiteral("protected sheet")));
}

// Sum, average and count of the numbers selected; text and empty cells are left out, whole columns
// count only what they hold.
void WindowCommandsTest::statusBarSumsTheSelection() {
    Worksheet& ws = w.sheet();
    ws.setValue(1, 1, CellValue::number(1.5));
    ws.setValue(2, 1, CellValue::number(2.5));
    ws.setValue(3, 1, CellValue::text("x"));
    ws.setValue(4, 1, CellValue::number(5));
    w.select(1, 1);
    for (int i = 0; i < 4; ++i) w.press(Qt::Key_Down, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    QCOMPARE(w.window->summaryLabel()->text(), QStringLiteral("Sum: 9   Average: 3   Count: 3"));
    QCOMPARE(w.window->stateLabel()->text(), QStringLiteral("Ready"));
    w.window->formulaBar()->addressBox()->setText(QStringLiteral("A:B"));
    emit w.window->formulaBar()->addressBox()->returnPressed();
    QCoreApplication::processEvents();
    QCOMPARE(w.window->summaryLabel()->text(), QStringLiteral("Sum: 9   Average: 3   Count: 3"));
    // A cell that changes inside the selection changes the sum.
    ws.setValue(2, 2, CellValue::number(-9));
    QCoreApplication::processEvents();
    QCOMPARE(w.window->summaryLabel()->text(), QStringLiteral("Sum: 0   Average: 0   Count: 4"));
    // Typing shows Edit; an empty selection shows no sum.
    w.select(10, 5);
    QCoreApplication::processEvents();
    QCOMPARE(w.window->summaryLabel()->text(), QString());
    w.typeKeys(QStringLiteral("1"));
    QCoreApplication::processEvents();
    QCOMPARE(w.window->stateLabel()->text(), QStringLiteral("Edit"));
    w.press(Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCOMPARE(w.window->stateLabel()->text(), QStringLiteral("Ready"));
}

QTEST_MAIN(WindowCommandsTest)
#include "WindowCommandsTest.moc"
