// The grid's keys as a spreadsheet user presses them, sent to the focused widget: Ctrl+arrow and End,
// arrow to the edge of the data, Ctrl+Shift+arrow selecting to it, Tab and Enter along a row of entries,
// Ctrl+Page Up/Down between sheets, the redo keys, and Go To through the Name Box.
#include "WindowFixture.h"

#include "core/CellValue.h"
#include "core/Sheet.h"
#include "spreadsheet/window/FormulaBar.h"

#include <QAction>
#include <QLineEdit>
#include <QTabBar>

using namespace vello;
Q_DECLARE_METATYPE(vello::CellArea)

namespace QTest {
template <>
inline char* toString(const vello::CellArea& a) {
    return qstrdup(vello::areaAddress(a, false).c_str());
}
template <>
inline char* toString(const vello::CellRef& c) {
    return qstrdup(vello::cellAddress(c.row, c.column, false).c_str());
}
} // namespace QTest

class GridKeysTest : public QObject {
    Q_OBJECT

private slots:
    void init() { w.open(); }
    void cleanup() { w.close(); }

    void controlArrowGoesToTheDataEdge_data();
    void controlArrowGoesToTheDataEdge();
    void controlShiftArrowSelectsToTheEdge();
    void enterAfterTabsReturnsToTheStartColumn();
    void controlPageKeysSwitchSheets();
    void redoKeys_data();
    void redoKeys();
    void goToFocusesTheNameBox_data();
    void goToFocusesTheNameBox();

private:
    // A1:A5 and C1:C3 filled, A8 filled: blocks with gaps, as a data sheet has them.
    void fillBlocks();
    window::test::WindowFixture w;
};

void GridKeysTest::fillBlocks() {
    Worksheet& ws = w.sheet();
    for (int r = 1; r <= 5; ++r) ws.setValue(r, 1, CellValue::number(r));
    for (int r = 1; r <= 3; ++r) ws.setValue(r, 3, CellValue::number(r));
    ws.setValue(8, 1, CellValue::number(8));
    ws.setValue(1, 2, CellValue::text("b"));
}

void GridKeysTest::controlArrowGoesToTheDataEdge_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("endKey"); // End, then the arrow, instead of Ctrl+arrow
    QTest::addColumn<QString>("to");
    QTest::newRow("down inside a block to its last cell") << "A1" << int(Qt::Key_Down) << false << "A5";
    QTest::newRow("down from a block's end to the next block") << "A5" << int(Qt::Key_Down) << false << "A8";
    QTest::newRow("down from the last cell to the sheet's end") << "A8" << int(Qt::Key_Down) << false << "A1048576";
    QTest::newRow("up from below the data") << "A20" << int(Qt::Key_Up) << false << "A8";
    QTest::newRow("right along a row") << "A1" << int(Qt::Key_Right) << false << "C1";
    QTest::newRow("right from the row's end") << "C1" << int(Qt::Key_Right) << false << "XFD1";
    QTest::newRow("left from an empty cell") << "F2" << int(Qt::Key_Left) << false << "C2";
    QTest::newRow("End then Down") << "A1" << int(Qt::Key_Down) << true << "A5";
    QTest::newRow("End then Left") << "C3" << int(Qt::Key_Left) << true << "A3";
}

void GridKeysTest::controlArrowGoesToTheDataEdge() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(bool, endKey);
    QFETCH(QString, to);
    fillBlocks();
    const CellArea start = *parseAreaAddress(from.toStdString());
    w.select(start.firstRow, start.firstColumn);
    if (endKey) {
        w.press(Qt::Key_End);
        w.press(key);
    } else {
        w.press(key, Qt::ControlModifier);
    }
    const CellRef c = w.view()->currentCell();
    QCOMPARE(QString::fromStdString(cellAddress(c.row, c.column, false)), to);
    QCOMPARE(w.view()->selectedArea(), CellArea::cell(c.row, c.column));
}

void GridKeysTest::controlShiftArrowSelectsToTheEdge() {
    fillBlocks();
    w.select(1, 1);
    w.press(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.view()->selectedArea(), (CellArea{1, 1, 1, 3}));
    w.press(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.view()->selectedArea(), (CellArea{1, 1, 3, 3}));
    // Shift+arrow goes on from there, and a plain arrow collapses the selection.
    w.press(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(w.view()->selectedArea(), (CellArea{1, 1, 4, 3}));
    w.press(Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(w.view()->selectedArea().cellCount(), 1);
}

// Typing a record along a row: Tab between the fields, Enter at the end goes down to the first field.
void GridKeysTest::enterAfterTabsReturnsToTheStartColumn() {
    w.select(2, 2);
    w.type("1", Qt::Key_Tab);
    w.type("2", Qt::Key_Tab);
    w.type("3", Qt::Key_Return);
    QCOMPARE(w.view()->currentCell(), (CellRef{3, 2}));
    QCOMPARE(w.sheet().value(2, 4), CellValue::number(3));
    // Tabs without typing, then Enter, do the same; a click in between starts afresh.
    w.press(Qt::Key_Tab);
    w.press(Qt::Key_Tab);
    w.press(Qt::Key_Return);
    QCOMPARE(w.view()->currentCell(), (CellRef{4, 2}));
    w.press(Qt::Key_Tab);
    w.clickCell(4, 5);
    w.type("9", Qt::Key_Return);
    QCOMPARE(w.view()->currentCell(), (CellRef{5, 5}));
    // An arrow key between the Tabs and Enter forgets where the row started.
    w.press(Qt::Key_Tab);
    w.press(Qt::Key_Down);
    w.press(Qt::Key_Return);
    QCOMPARE(w.view()->currentCell(), (CellRef{7, 6}));
}

void GridKeysTest::controlPageKeysSwitchSheets() {
    auto wb = w.app->activeWorkbook();
    wb->addWorksheet();
    wb->addWorksheet();
    wb->sheet(2)->setVisibility(SheetVisibility::Hidden);
    wb->sheet(1)->activate();
    QCoreApplication::processEvents();
    w.view()->setFocus();
    w.press(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(wb->activeSheet(), wb->sheet(3)); // the hidden sheet is passed over
    QCOMPARE(w.window->sheetTabs()->currentIndex(), 2);
    w.press(Qt::Key_PageDown, Qt::ControlModifier); // the last sheet stays
    QCOMPARE(wb->activeSheet(), wb->sheet(3));
    w.press(Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(wb->activeSheet(), wb->sheet(1));
}

void GridKeysTest::redoKeys_data() {
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Y") << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::ControlModifier | Qt::ShiftModifier);
}

void GridKeysTest::redoKeys() {
    QFETCH(int, modifiers);
    const int key = modifiers & Qt::ShiftModifier ? Qt::Key_Z : Qt::Key_Y;
    w.select(1, 1);
    w.type("42");
    w.view()->setFocus();
    w.press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.sheet().value(1, 1), CellValue());
    w.press(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.sheet().value(1, 1), CellValue::number(42));
}

void GridKeysTest::goToFocusesTheNameBox_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<CellArea>("selected");
    QTest::newRow("F5, a cell") << int(Qt::Key_F5) << "D9" << CellArea::cell(9, 4);
    QTest::newRow("Ctrl+G, a range") << int(Qt::Key_G) << "B2:C4" << CellArea{2, 2, 4, 3};
    QTest::newRow("a whole row") << int(Qt::Key_F5) << "5:5" << CellArea::wholeRows(5, 5);
    QTest::newRow("a whole column") << int(Qt::Key_G) << "C:C" << CellArea::wholeColumns(3, 3);
    QTest::newRow("a name") << int(Qt::Key_F5) << "Scores" << CellArea{2, 1, 6, 1};
}

void GridKeysTest::goToFocusesTheNameBox() {
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(CellArea, selected);
    NameDefinition scores;
    scores.name = "Scores";
    scores.refersTo = "=Sheet1!$A$2:$A$6";
    w.app->activeWorkbook()->addName(scores, false);
    w.press(key, key == Qt::Key_G ? Qt::ControlModifier : Qt::NoModifier);
    QLineEdit* box = w.window->formulaBar()->addressBox();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
    w.typeKeys(typed);
    w.press(Qt::Key_Return);
    CellArea area = w.view()->selectedArea();
    // Whole lines are selected as far as the table reaches.
    if (selected.lastRow == kMaxRows) area.lastRow = kMaxRows;
    if (selected.lastColumn == kMaxColumns) area.lastColumn = kMaxColumns;
    QCOMPARE(area, selected);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.view()));
    QVERIFY(w.errors.isEmpty());
}

QTEST_MAIN(GridKeysTest)
#include "GridKeysTest.moc"
