// The spreadsheet window's commands and what it shows around the grid, driven by a user's keys and
// clicks: the title, Save As over an existing file, the sheet tabs' menu, frozen panes as drawn, edits
// refused during an analysis, the status bar, zoom, and Find and Replace.
#include "WindowFixture.h"

#include "core/CellValue.h"
#include "core/Sheet.h"
#include "spreadsheet/window/FormulaBar.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QWheelEvent>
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
    void findAndReplace_data();
    void findAndReplace();
    void findDialogFromTheKeys();
    void zoomByWheelAndMenuPerSheet();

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

void WindowCommandsTest::findAndReplace_data() {
    QTest::addColumn<bool>("inFormulas");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeCell");
    QTest::addColumn<bool>("allSheets");
    QTest::addColumn<QStringList>("after"); // A1:A4 of Sheet1, then A1 of Sheet2
    QTest::addColumn<int>("replaced");
    // A1 "ctl", A2 "CTL", A3 "ctl-2", A4 =A1&"x" (a formula's result is not replaced in values, but
    // follows A1), Sheet2 A1 "ctl".
    QTest::newRow("values, any case, part of the cell")
        << false << false << false << false << QStringList{"control", "control", "control-2", "controlx", "ctl"} << 3;
    QTest::newRow("match case") << false << true << false << false
                                << QStringList{"control", "CTL", "control-2", "controlx", "ctl"} << 2;
    QTest::newRow("whole cell") << false << false << true << false
                                << QStringList{"control", "control", "ctl-2", "controlx", "ctl"} << 2;
    QTest::newRow("all sheets") << false << true << true << true
                                << QStringList{"control", "CTL", "ctl-2", "controlx", "control"} << 2;
    // In formulas a formula's text changes too: A4 is ="ctl"&"x" there.
    QTest::newRow("formulas") << true << true << false << false
                              << QStringList{"control", "CTL", "control-2", "controlx", "ctl"} << 3;
}

void WindowCommandsTest::findAndReplace() {
    QFETCH(bool, inFormulas);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeCell);
    QFETCH(bool, allSheets);
    QFETCH(QStringList, after);
    QFETCH(int, replaced);
    auto wb = w.app->activeWorkbook();
    auto first = std::dynamic_pointer_cast<Worksheet>(wb->activeSheet());
    auto second = wb->addWorksheet();
    for (int i = 1; i <= wb->sheetCount(); ++i) // back to the first sheet, as a click on its tab
        if (wb->sheet(i) == first) w.window->sheetTabs()->setCurrentIndex(i - 1);
    QCoreApplication::processEvents();
    Worksheet& ws = *first;
    QCOMPARE(w.model()->sheet(), first);
    ws.setValue(1, 1, CellValue::text("ctl"));
    ws.setValue(2, 1, CellValue::text("CTL"));
    ws.setValue(3, 1, CellValue::text("ctl-2"));
    ws.setFormula(4, 1, inFormulas ? "=\"ctl\"&\"x\"" : "=A1&\"x\"");
    second->setValue(1, 1, CellValue::text("ctl"));
    window::SearchOptions o;
    o.text = QStringLiteral("ctl");
    o.replacement = QStringLiteral("control");
    o.inFormulas = inFormulas;
    o.matchCase = matchCase;
    o.wholeCell = wholeCell;
    o.allSheets = allSheets;
    QCOMPARE(w.window->replaceAll(o), replaced);
    QStringList shown;
    for (int r = 1; r <= 4; ++r) shown << QString::fromStdString(ws.value(r, 1).toDisplayText());
    shown << QString::fromStdString(second->value(1, 1).toDisplayText());
    QCOMPARE(shown, after);
    QVERIFY(w.errors.isEmpty());
}

// Ctrl+H opens the dialog; Find Next goes from match to match, Replace replaces the current one.
void WindowCommandsTest::findDialogFromTheKeys() {
    Worksheet& ws = w.sheet();
    ws.setValue(2, 1, CellValue::text("NA"));
    ws.setValue(5, 3, CellValue::text("NA"));
    w.select(1, 1);
    w.press(Qt::Key_H, Qt::ControlModifier);
    auto* dialog = w.window->findChild<window::FindReplaceDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog->findBox()));
    w.typeKeys(QStringLiteral("na"));
    dialog->replaceBox()->setText(QStringLiteral("."));
    dialog->wholeCellBox()->setChecked(true);
    w.press(Qt::Key_Return); // Find Next is the default button
    QCOMPARE(w.view()->currentCell(), (CellRef{2, 1}));
    emit dialog->findNextRequested();
    QCOMPARE(w.view()->currentCell(), (CellRef{5, 3}));
    emit dialog->findNextRequested(); // round to the first again
    QCOMPARE(w.view()->currentCell(), (CellRef{2, 1}));
    emit dialog->replaceRequested();
    QCOMPARE(ws.value(2, 1), CellValue::text("."));
    QCOMPARE(w.view()->currentCell(), (CellRef{5, 3}));
    dialog->findBox()->setText(QStringLiteral("missing"));
    emit dialog->findNextRequested();
    QCOMPARE(w.errors, QStringList{QStringLiteral("Search key not found.")});
    dialog->close();
}

void WindowCommandsTest::zoomByWheelAndMenuPerSheet() {
    auto* view = w.view();
    const int row = view->rowHeight(0), column = view->columnWidth(0);
    const QPointF at(50, 50);
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &wheel);
    QCOMPARE(view->zoom(), 110);
    QCOMPARE(view->verticalScrollBar()->value(), 0); // Ctrl+wheel zooms instead of scrolling
    QAction* twoHundred = nullptr;
    for (QAction* a : w.window->findChildren<QAction*>())
        if (a->text() == QStringLiteral("200%")) twoHundred = a;
    QVERIFY(twoHundred);
    twoHundred->trigger();
    QCOMPARE(view->zoom(), 200);
    QCOMPARE(view->rowHeight(0), 2 * row);
    QVERIFY(std::abs(view->columnWidth(0) - 2 * column) <= 1);
    QVERIFY(w.model()->data(w.model()->index(0, 0), Qt::FontRole).value<QFont>().pointSizeF() >
            QApplication::font().pointSizeF() * 1.9);
    // Another sheet has its own zoom; coming back finds 200 % again.
    auto wb = w.app->activeWorkbook();
    wb->addWorksheet();
    QCoreApplication::processEvents();
    QCOMPARE(view->zoom(), 100);
    QCOMPARE(view->rowHeight(0), row);
    w.press(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(view->zoom(), 200);
}

QTEST_MAIN(WindowCommandsTest)
#include "WindowCommandsTest.moc"
