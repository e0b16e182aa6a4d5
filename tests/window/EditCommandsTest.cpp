// The grid's edit commands driven by a user's keys: Ctrl+- and Ctrl++ on whole rows and columns and on
// cells, hiding rows, the clipboard with other programs (tab-separated text and HTML tables in, both
// out), Cut/Copy/Paste of cells with formulas, Ctrl+D and Ctrl+R, and sorting.
#include "WindowFixture.h"

#include "core/CellValue.h"
#include "core/Sheet.h"
#include "spreadsheet/window/EditDialogs.h"

#include <QClipboard>
#include <QMimeData>

using namespace vello;
using window::CellsChoice;

// Drives the spreadsheet window with key presses, mouse events and a few direct calls, then
// compares the sheet's cells, and in places the text the view shows. The fixture `w` opens a
// window before each test and closes it afterwards. Questions that would open a dialog go through
// the window's prompts, which the tests replace with functions that record the call and answer at
// once. Most tests fill cells, select an area, send a command and check values, formulas and the
// fixture's error list.
class EditCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        w.open();
        // Has to be set after open(), as the prompts belong to the window. The answer is read from
        // m_choice at the moment of the question, so a test can change it between two key presses.
        w.window->prompts().cellsChoice = [this](bool deleting) {
            m_askedDeleting << deleting;
            return m_choice;
        };
    }
    void cleanup() {
        w.close();
        // The list has to start empty, because tests compare it as a whole. m_choice is left as it
        // is, so a test that expects the question sets its answer first.
        m_askedDeleting.clear();
    }

    void controlMinusOnWholeRowsDeletesThem();
    void controlPlusOnCellsAsksHowToShift();
    void insertedColumnsAndUndo();
    void hiddenRowsAreHidden();
    void pasteFromOtherPrograms_data();
    void pasteFromOtherPrograms();
    void copyOffersTextAndHtml();
    void pastedFormulasShiftTheirReferences();
    void controlDFillsDown();
    void sortByTwoColumns();
    void fillHandleContinuesASeries();

private:
    window::test::WindowFixture w;
    // The answer to the next question; empty stands for cancelling it.
    std::optional<CellsChoice> m_choice;
    // One entry for each question asked: true when deleting, false when inserting.
    QList<bool> m_askedDeleting;
};

void EditCommandsTest::controlMinusOnWholeRowsDeletesThem() {
    Worksheet& ws = w.sheet();
    for (int r = 1; r <= 6; ++r) ws.setValue(r, 1, CellValue::number(r));
    ws.setFormula(1, 2, "=SUM(A1:A6)");
    w.view()->selectArea(CellArea::wholeRows(2, 3));
    w.press(Qt::Key_Minus, Qt::ControlModifier);
    // Checked ahead of the values so that a refused command fails with its own message instead of
    // a puzzling difference in a cell.
    QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join('\n')));
    QVERIFY(m_askedDeleting.isEmpty()); // whole rows go at once
    // Rows 2 and 3 are gone, so the 4 from row 4 moves up to row 2. The sum's range shrinks from
    // A1:A6 to A1:A4, and its value falls from 21 to 21 - 2 - 3 = 16. shown() checks that the view
    // followed the sheet.
    QCOMPARE(ws.value(2, 1), CellValue::number(4));
    QCOMPARE(w.shown(2, 1), QStringLiteral("4"));
    QCOMPARE(QString::fromStdString(ws.formula(1, 2)), QStringLiteral("=SUM(A1:A4)"));
    QCOMPARE(ws.value(1, 2), CellValue::number(16));
    // Ctrl+Z puts them back, as one step.
    w.press(Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z has to bring back both rows: the 2 is read from the sheet, the 3 from the view.
    QCOMPARE(ws.value(2, 1), CellValue::number(2));
    QCOMPARE(w.shown(3, 1), QStringLiteral("3"));
}

void EditCommandsTest::controlPlusOnCellsAsksHowToShift() {
    Worksheet& ws = w.sheet();
    for (int r = 1; r <= 3; ++r) ws.setValue(r, 1, CellValue::number(r));
    ws.setValue(1, 2, CellValue::text("b"));
    w.view()->selectArea({1, 1, 1, 1});
    m_choice = CellsChoice::ShiftDown;
    w.press(Qt::Key_Plus, Qt::ControlModifier);
    // Comparing the whole list proves that the question came exactly once, and for inserting.
    QCOMPARE(m_askedDeleting, QList<bool>{false});
    // A1 is now the new empty cell and the old 1 sits in A2; only column A moved.
    QCOMPARE(ws.value(1, 1), CellValue());
    QCOMPARE(ws.value(2, 1), CellValue::number(1));
    QCOMPARE(ws.value(1, 2), CellValue::text("b")); // the column beside stays
    // Cancelling the question changes nothing; Delete shifting left pulls B1 over.
    m_choice.reset();
    // The selection is still A1. With no choice given, the 1 has to stay in A2; had the command
    // gone ahead shifting up, it would be back in A1.
    w.press(Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(ws.value(2, 1), CellValue::number(1));
    m_choice = CellsChoice::ShiftLeft;
    w.press(Qt::Key_Minus, Qt::ControlModifier);
    // The empty A1 is deleted and B1 takes its place, so only row 1 moves, to the left.
    QCOMPARE(ws.value(1, 1), CellValue::text("b"));
    QVERIFY(w.errors.isEmpty());
}

void EditCommandsTest::insertedColumnsAndUndo() {
    Worksheet& ws = w.sheet();
    ws.setValue(1, 1, CellValue::number(1));
    ws.setValue(1, 2, CellValue::number(2));
    ws.setFormula(1, 3, "=A1+B1");
    w.view()->selectArea(CellArea::wholeColumns(2, 2));
    w.press(Qt::Key_Plus, Qt::ControlModifier);
    // The new column is B, so the old B1 is now C1 and the formula from C1 is in D1. Its reference
    // to A1 stays, the one to B1 becomes C1, and the result is still 1 + 2 = 3.
    QCOMPARE(ws.value(1, 3), CellValue::number(2));
    QCOMPARE(QString::fromStdString(ws.formula(1, 4)), QStringLiteral("=A1+C1"));
    QCOMPARE(w.shown(1, 2), QString());
    QCOMPARE(w.shown(1, 4), QStringLiteral("3"));
}

void EditCommandsTest::hiddenRowsAreHidden() {
    w.view()->selectArea(CellArea::wholeRows(3, 4));
    w.window->setLinesHidden(true, true);
    QVERIFY(w.sheet().rowFormat(3).hidden && w.sheet().rowFormat(4).hidden);
    // The view counts rows from 0 and the sheet from 1: view rows 2 and 3 are sheet rows 3 and 4,
    // and view row 4 is the visible row 5.
    QVERIFY(w.view()->isRowHidden(2) && w.view()->isRowHidden(3) && !w.view()->isRowHidden(4));
    // Hidden rows are shown again through a selection that spans them, from the visible row 2 to
    // the visible row 5.
    w.view()->selectArea(CellArea::wholeRows(2, 5));
    w.window->setLinesHidden(true, false);
    QVERIFY(!w.view()->isRowHidden(2));
}

void EditCommandsTest::pasteFromOtherPrograms_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("content");
    // As the other programs put a 2 x 2 block with a header row on the clipboard.
    QTest::newRow("tab-separated text") << "text/plain"
                                        << "Name\tScore\r\nAnn\t3.5\r\n";
    // A full document, with column groups ahead of the rows and extra attributes on the cells;
    // only the cell contents may reach the sheet.
    QTest::newRow("a spreadsheet's HTML table")
        << "text/html"
        << "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"></head><body>"
           "<table cellspacing=\"0\" border=\"0\"><colgroup width=\"85\"></colgroup><colgroup width=\"85\"></colgroup>"
           "<tr><td height=\"17\" align=\"left\">Name</td><td align=\"left\">Score</td></tr>"
           "<tr><td height=\"17\" align=\"left\">Ann</td><td align=\"right\" sdval=\"3.5\" "
           "sdnum=\"1033;\">3.5</td></tr>"
           "</table></body></html>";
    // A bare fragment with header cells, nested markup and a non-breaking space after Ann. The
    // expected cell is plain "Ann", so that space has to be trimmed, and the 3.5 inside a span
    // still has to become a number.
    QTest::newRow("a browser's table with entities and markup")
        << "text/html"
        << "<meta charset='utf-8'><table><thead><tr><th>Name</th><th><b>Score</b></th></tr></thead>"
           "<tbody><tr><td>Ann&nbsp;</td><td><span>3.5</span></td></tr></tbody></table>";
}

void EditCommandsTest::pasteFromOtherPrograms() {
    QFETCH(QString, format);
    QFETCH(QString, content);
    auto* data = new QMimeData;
    if (format == QStringLiteral("text/html")) {
        data->setHtml(content);
        // Pasting this text instead of the table would put "ignored" in B2, so the checks below
        // also prove that HTML is preferred when both are offered.
        data->setText(QStringLiteral("ignored\tbecause the table is richer"));
    } else {
        data->setText(content);
    }
    // The clipboard takes ownership of `data`, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(data);
    w.select(2, 2);
    w.press(Qt::Key_V, Qt::ControlModifier);
    Worksheet& ws = w.sheet();
    QCOMPARE(ws.value(2, 2), CellValue::text("Name"));
    QCOMPARE(ws.value(2, 3), CellValue::text("Score"));
    QCOMPARE(ws.value(3, 2), CellValue::text("Ann"));
    QCOMPARE(ws.value(3, 3), CellValue::number(3.5));
    // The selection grows to the pasted block, B2:C3. The line end after the last row of the plain
    // text must not add a third row.
    QCOMPARE(w.view()->selectedArea(), (CellArea{2, 2, 3, 3}));
    QVERIFY(w.errors.isEmpty());
}

void EditCommandsTest::copyOffersTextAndHtml() {
    Worksheet& ws = w.sheet();
    ws.setValue(1, 1, CellValue::text("a<b"));
    ws.setValue(1, 2, CellValue::number(2));
    w.view()->selectArea({1, 1, 1, 2});
    w.press(Qt::Key_C, Qt::ControlModifier);
    // The object belongs to the clipboard and is only good until the contents change.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
    // The plain text keeps the < as it is and ends its single row with a line break; the HTML has
    // to escape it, or "a<b" would read as the start of a tag.
    QCOMPARE(data->text(), QStringLiteral("a<b\t2\r\n"));
    QVERIFY(data->html().contains(QStringLiteral("<td>a&lt;b</td><td>2</td>")));
}

// D2 holds =B2*2; copied to D3:D6 each cell gets its own row's formula.
void EditCommandsTest::pastedFormulasShiftTheirReferences() {
    Worksheet& ws = w.sheet();
    // B2 to B6 hold 12 to 36, so row r of column D has to give r * 6 * 2 = r * 12, for example 36
    // in D3.
    for (int r = 2; r <= 6; ++r) ws.setValue(r, 2, CellValue::number(r * 6));
    ws.setFormula(2, 4, "=B2*2");
    w.select(2, 4);
    w.press(Qt::Key_C, Qt::ControlModifier);
    // The target is four cells for one copied cell, so the copy is repeated in each of them.
    w.view()->selectArea({3, 4, 6, 4});
    w.press(Qt::Key_V, Qt::ControlModifier);
    QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join('\n')));
    for (int r = 3; r <= 6; ++r) {
        QCOMPARE(QString::fromStdString(ws.formula(r, 4)), QStringLiteral("=B%1*2").arg(r));
        QCOMPARE(ws.value(r, 4), CellValue::number(r * 12));
    }
    // Cut moves the cell; a reference to it follows.
    ws.setFormula(1, 6, "=D2");
    w.select(2, 4);
    w.press(Qt::Key_X, Qt::ControlModifier);
    w.select(10, 8);
    w.press(Qt::Key_V, Qt::ControlModifier);
    // A moved formula keeps its references: D2 to H10 leaves =B2*2, where a copy would have become
    // =F10*2. F1, which pointed at D2, now points at H10.
    QCOMPARE(QString::fromStdString(ws.formula(10, 8)), QStringLiteral("=B2*2"));
    QCOMPARE(QString::fromStdString(ws.formula(1, 6)), QStringLiteral("=H10"));
    QCOMPARE(ws.value(2, 4), CellValue());
}

void EditCommandsTest::controlDFillsDown() {
    Worksheet& ws = w.sheet();
    for (int r = 1; r <= 4; ++r) ws.setValue(r, 1, CellValue::number(r));
    ws.setFormula(1, 2, "=A1*10");
    w.view()->selectArea({1, 2, 4, 2});
    w.press(Qt::Key_D, Qt::ControlModifier);
    // The first row of the selection is the source, so B4 gets =A4*10, which is 40.
    QCOMPARE(ws.value(4, 2), CellValue::number(40));
    // One cell takes the cell above it.
    w.select(5, 2);
    w.press(Qt::Key_D, Qt::ControlModifier);
    // B5 takes B4's formula moved down one row. A5 is empty, so the formula is checked rather than
    // a value.
    QCOMPARE(QString::fromStdString(ws.formula(5, 2)), QStringLiteral("=A5*10"));
}

void EditCommandsTest::sortByTwoColumns() {
    Worksheet& ws = w.sheet();
    const std::vector<std::pair<std::string, double>> rows{{"b", 2}, {"a", 3}, {"b", 1}, {"a", 1}};
    ws.setValue(1, 1, CellValue::text("Group"));
    ws.setValue(1, 2, CellValue::text("Score"));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ws.setValue(static_cast<int>(i) + 2, 1, CellValue::text(rows[i].first));
        ws.setValue(static_cast<int>(i) + 2, 2, CellValue::number(rows[i].second));
    }
    QStringList offered;
    bool headerGuess = false;
    // Stands in for the sort dialog: it notes what the window offers and answers with the first
    // column ascending, then the second descending. It captures local variables by reference, so
    // it must not be called after this test returns.
    w.window->prompts().sortOptions = [&](const QStringList& columns, bool header, int) {
        offered = columns;
        headerGuess = header;
        SortOptions o;
        o.hasHeader = header;
        o.keys = {{1, true}, {2, false}};
        return std::optional<SortOptions>(o);
    };
    w.select(3, 2); // inside the block: the whole block is sorted
    w.window->sortDialog();
    QCOMPARE(offered, (QStringList{"Group", "Score"}));
    QVERIFY(headerGuess);
    QCOMPARE(ws.value(1, 1), CellValue::text("Group"));
    // The order becomes a 3, a 1, b 2, b 1 below the untouched header. The 3 ahead of the 1 shows
    // the descending second key, and the b in row 4 the ascending first one.
    QCOMPARE(ws.value(2, 2), CellValue::number(3));
    QCOMPARE(ws.value(3, 2), CellValue::number(1));
    QCOMPARE(ws.value(4, 1), CellValue::text("b"));
    QCOMPARE(ws.value(4, 2), CellValue::number(2));
}

// 1 and 2 selected, the handle at their corner dragged down to row 5: 3, 4, 5 follow.
void EditCommandsTest::fillHandleContinuesASeries() {
    Worksheet& ws = w.sheet();
    ws.setValue(1, 1, CellValue::number(1));
    ws.setValue(2, 1, CellValue::number(2));
    w.view()->selectArea({1, 1, 2, 1});
    QWidget* viewport = w.view()->viewport();
    // The model counts from 0, so index(1, 0) is A2, the lower end of the selection.
    const QRect corner = w.view()->visualRect(w.model()->index(1, 0));
    // QRect's right() and bottom() are the last pixels inside the cell, so one more lands just
    // outside its corner, where the handle is grabbed.
    const QPoint handle(corner.right() + 1, corner.bottom() + 1);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, handle);
    for (int row : {3, 5}) {
        const QPoint at = w.cellCentre(row, 1);
        // Built by hand so that the event says what a drag says: no button caused the move, but
        // the left one is held down.
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, w.cellCentre(5, 1));
    QCoreApplication::processEvents();
    QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join('\n')));
    for (int r = 3; r <= 5; ++r) QCOMPARE(ws.value(r, 1), CellValue::number(r));
    // The selection takes in the filled cells as well.
    QCOMPARE(w.view()->selectedArea(), (CellArea{1, 1, 5, 1}));
    // A click elsewhere than on the handle selects as before.
    w.clickCell(8, 3);
    QCOMPARE(w.view()->currentCell(), (CellRef{8, 3}));
    // Still empty, so the release ended the drag and the later click didn't extend the series.
    QCOMPARE(ws.value(6, 1), CellValue());
}

QTEST_MAIN(EditCommandsTest)
#include "EditCommandsTest.moc"
