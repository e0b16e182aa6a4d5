// Typing a formula and pointing at its references: where a reference may go, the references found in
// a formula's text, and the grid's point mode driven by clicks, drags and arrow keys.
#include "WindowFixture.h"

#include "core/CellValue.h"
#include "core/Sheet.h"
#include "spreadsheet/window/FormulaPointing.h"
#include "spreadsheet/window/FunctionCompleter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>

using namespace vello;
using vello::window::acceptsReferenceAt;

class FormulaPointingTest : public QObject {
    Q_OBJECT

private slots:
    void init() { w.open(); }
    void cleanup() { w.close(); }

    void whereAReferenceMayGo_data();
    void whereAReferenceMayGo();
    void referencesInAFormula();
    void clickAndDragInsertReferences();
    void arrowKeysPointFromTheEnteredCell();
    void clickOnTextEntryConfirmsIt();
    void referencesAreOutlinedInColour();
    void namesAndCallsAtTheCursor_data();
    void namesAndCallsAtTheCursor();
    void functionNamesComplete();

private:
    QLineEdit* editor() const { return w.view()->openEditor(); }
    void drag(int fromRow, int fromColumn, int toRow, int toColumn);
    window::test::WindowFixture w;
};

void FormulaPointingTest::whereAReferenceMayGo_data() {
    QTest::addColumn<QString>("text"); // "|" marks the cursor
    QTest::addColumn<bool>("accepts");
    QTest::newRow("after =") << "=|" << true;
    QTest::newRow("after an opening parenthesis") << "=SUM(|" << true;
    QTest::newRow("after a separator, before the closing one") << "=SUM(A1,|)" << true;
    QTest::newRow("after an operator with a space") << "=A1 + |" << true;
    QTest::newRow("after a colon") << "=SUM(A1:|" << true;
    QTest::newRow("no formula") << "abc|" << false;
    QTest::newRow("after a number") << "=2|" << false;
    QTest::newRow("after a reference") << "=A1|" << false;
    QTest::newRow("inside quotes") << "=\"a,|" << false;
    QTest::newRow("before an operand") << "=|A1" << false;
}

void FormulaPointingTest::whereAReferenceMayGo() {
    QFETCH(QString, text);
    QFETCH(bool, accepts);
    const int cursor = static_cast<int>(text.indexOf(QLatin1Char('|')));
    QCOMPARE(acceptsReferenceAt(text.remove(cursor, 1), cursor), accepts);
}

void FormulaPointingTest::referencesInAFormula() {
    const auto found = window::formulaReferences(QStringLiteral("=SUM(A1:B3)+$C$4*LOG10(2)+\"D5\"+Sheet2!E6+F7"));
    QCOMPARE(found.size(), std::size_t(3));
    QCOMPARE(found[0].area, (CellArea{1, 1, 3, 2}));
    QCOMPARE(found[0].start, 5);
    QCOMPARE(found[0].length, 5);
    QCOMPARE(found[1].area, CellArea::cell(4, 3));
    QCOMPARE(found[2].area, CellArea::cell(7, 6));
}

void FormulaPointingTest::drag(int fromRow, int fromColumn, int toRow, int toColumn) {
    QWidget* viewport = w.view()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, w.cellCentre(fromRow, fromColumn));
    QMouseEvent move(QEvent::MouseMove, w.cellCentre(toRow, toColumn),
                     viewport->mapToGlobal(w.cellCentre(toRow, toColumn)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, w.cellCentre(toRow, toColumn));
    QCoreApplication::processEvents();
}

// "=SUM(" then a click on B2 puts B2 into the formula; the entry stays open, B2 keeps its data.
void FormulaPointingTest::clickAndDragInsertReferences() {
    Worksheet& ws = w.sheet();
    ws.setValue(2, 2, CellValue::number(5));
    ws.setValue(3, 2, CellValue::number(7));
    ws.setValue(2, 3, CellValue::number(11));
    w.select(5, 1);
    w.typeKeys(QStringLiteral("=SUM("));
    w.clickCell(2, 2);
    QVERIFY(editor());
    QCOMPARE(editor()->text(), QStringLiteral("=SUM(B2"));
    QCOMPARE(w.window->stateLabel()->text(), QStringLiteral("Point"));
    // A second click while still pointing replaces the reference; a drag makes it a range.
    drag(2, 2, 3, 3);
    QCOMPARE(editor()->text(), QStringLiteral("=SUM(B2:C3"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(editor()));
    w.typeKeys(QStringLiteral(","));
    w.clickCell(2, 3);
    w.type(QStringLiteral(")"));
    QVERIFY(w.errors.isEmpty());
    QCOMPARE(QString::fromStdString(ws.formula(5, 1)), QStringLiteral("=SUM(B2:C3,C2)"));
    QCOMPARE(ws.value(5, 1), CellValue::number(34));
    QCOMPARE(ws.value(2, 2), CellValue::number(5));
    QCOMPARE(w.view()->currentCell(), (CellRef{6, 1}));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.view()));
}

void FormulaPointingTest::arrowKeysPointFromTheEnteredCell() {
    Worksheet& ws = w.sheet();
    ws.setValue(1, 1, CellValue::number(2));
    ws.setValue(1, 2, CellValue::number(3));
    w.select(2, 2);
    w.typeKeys(QStringLiteral("="));
    w.press(Qt::Key_Up);
    QCOMPARE(editor()->text(), QStringLiteral("=B1"));
    w.press(Qt::Key_Left);
    QCOMPARE(editor()->text(), QStringLiteral("=A1"));
    w.press(Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(editor()->text(), QStringLiteral("=A1:B1"));
    w.typeKeys(QStringLiteral(")*"));
    editor()->setText(QStringLiteral("=SUM(A1:B1)*"));
    w.press(Qt::Key_Up);
    QCOMPARE(editor()->text(), QStringLiteral("=SUM(A1:B1)*B1"));
    w.press(Qt::Key_Return);
    QCOMPARE(ws.value(2, 2), CellValue::number(15));
    // Opened with F2, the arrows move in the text instead.
    w.select(2, 2);
    w.press(Qt::Key_F2);
    w.press(Qt::Key_Left);
    QCOMPARE(editor()->text(), QStringLiteral("=SUM(A1:B1)*B1"));
    QCOMPARE(editor()->cursorPosition(), 13);
    w.press(Qt::Key_Escape);
}

// A click while a plain value is typed confirms it and goes to the cell clicked, as before.
void FormulaPointingTest::clickOnTextEntryConfirmsIt() {
    w.select(1, 1);
    w.typeKeys(QStringLiteral("abc"));
    w.clickCell(3, 3);
    QCOMPARE(w.sheet().value(1, 1), CellValue::text("abc"));
    QCOMPARE(w.view()->currentCell(), (CellRef{3, 3}));
    QVERIFY(!w.view()->isEditing());
    w.type(QStringLiteral("5"));
    QCOMPARE(w.sheet().value(3, 3), CellValue::number(5));
}

void FormulaPointingTest::referencesAreOutlinedInColour() {
    w.select(6, 6);
    w.typeKeys(QStringLiteral("=B2+C4:D5"));
    QCoreApplication::processEvents();
    const QImage image = w.view()->viewport()->grab().toImage();
    const QRect b2 = w.view()->visualRect(w.model()->index(1, 1));
    const QRect c4 = w.view()->visualRect(w.model()->index(3, 2));
    QCOMPARE(QColor(image.pixel(b2.left() + 1, b2.center().y())), window::referenceColor(0));
    QCOMPARE(QColor(image.pixel(c4.left() + 1, c4.center().y())), window::referenceColor(1));
    w.press(Qt::Key_Escape);
    QCoreApplication::processEvents();
    const QImage after = w.view()->viewport()->grab().toImage();
    QVERIFY(QColor(after.pixel(b2.left() + 1, b2.center().y())) != window::referenceColor(0));
}

void FormulaPointingTest::namesAndCallsAtTheCursor_data() {
    QTest::addColumn<QString>("text"); // "|" marks the cursor
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("call");
    QTest::newRow("a name begun") << "=ro|"
                                  << "ro"
                                  << "";
    QTest::newRow("after an operator") << "=1+NORM.S|"
                                       << "NORM.S"
                                       << "";
    QTest::newRow("inside a call") << "=ROUND(A1,|"
                                   << ""
                                   << "ROUND";
    QTest::newRow("inner call") << "=SUM(ABS(|"
                                << ""
                                << "ABS";
    QTest::newRow("after a closed call") << "=SUM(ABS(1)|"
                                         << ""
                                         << "SUM";
    QTest::newRow("a name inside a call") << "=SUM(av|"
                                          << "av"
                                          << "SUM";
    QTest::newRow("no formula") << "ro|"
                                << ""
                                << "";
    QTest::newRow("inside quotes") << "=\"ro|"
                                   << ""
                                   << "";
    QTest::newRow("a sheet's cell") << "=Sheet1!A|"
                                    << ""
                                    << "";
}

void FormulaPointingTest::namesAndCallsAtTheCursor() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, call);
    const int cursor = static_cast<int>(text.indexOf(QLatin1Char('|')));
    text.remove(cursor, 1);
    QCOMPARE(window::nameAtCursor(text, cursor), name);
    QCOMPARE(window::callAtCursor(text, cursor), call);
}

// "=rou" offers ROUND, ROUNDDOWN, ROUNDUP; Enter takes the first and opens its parenthesis, and the
// arguments show as a hint.
void FormulaPointingTest::functionNamesComplete() {
    w.window->setFunctions({{"ROUND", 2, 2}, {"ROUNDDOWN", 2, 2}, {"ROUNDUP", 2, 2}, {"SUM", 1, -1}, {"RAND", 0, 0}});
    QCOMPARE(window::argumentHint({"ROUND", 2, 2}), QStringLiteral("ROUND(argument1, argument2)"));
    QCOMPARE(window::argumentHint({"SUM", 1, -1}), QStringLiteral("SUM(argument1, [argument2], ...)"));
    w.sheet().setValue(1, 1, CellValue::number(2.567));
    w.select(2, 1);
    w.typeKeys(QStringLiteral("=rou"));
    QCompleter* completer = w.window->functionCompleter()->completer();
    QVERIFY(completer->popup()->isVisible());
    QCOMPARE(completer->completionCount(), 3);
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(editor());
    QCOMPARE(editor()->text(), QStringLiteral("=ROUND("));
    QCOMPARE(w.window->functionCompleter()->currentHint(editor()), QStringLiteral("ROUND(argument1, argument2)"));
    w.typeKeys(QStringLiteral("A1,1)"));
    w.press(Qt::Key_Return);
    QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join('\n')));
    QCOMPARE(w.sheet().value(2, 1), CellValue::number(2.6));
}

QTEST_MAIN(FormulaPointingTest)
#include "FormulaPointingTest.moc"
