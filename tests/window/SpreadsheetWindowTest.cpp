// The spreadsheet window driven as a user drives it, over the real engine: typing into the grid, the
// sheet commands, the Open, Import Text File and Save As dialogs, closing and quitting. Every modal
// prompt is answered through the window's prompt hooks.
#include "spreadsheet/window/SpreadsheetWindow.h"

#include "core/Application.h"
#include "core/HostError.h"
#include "core/Range.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"
#include "spreadsheet/window/FormulaBar.h"
#include "spreadsheet/window/SheetModel.h"
#include "spreadsheet/window/SheetView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include "spreadsheet/window/WindowPrompts.h"
#include "spreadsheet/window/TextImportMemory.h"
#include <QTimer>
#include <QFileDialog>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

#include <fstream>

using namespace vello;
using vello::window::SpreadsheetWindow;

class SpreadsheetWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typedEntriesShowAsTheSpreadsheetShowsThem_data();
    void typedEntriesShowAsTheSpreadsheetShowsThem();
    void cellsShowThroughTheirNumberFormats_data();
    void cellsShowThroughTheirNumberFormats();
    void formulasRecalculateAtOnce();
    void tabMovesRightAndF2EditsInPlace();
    void entryKeysMoveOnce_data();
    void entryKeysMoveOnce();
    void newWorkbookTakesTheKeyboardInTheGrid();
    void controlHomeAndEndGoToTheCornersInUse();
    void nameBoxSelectsWholeAreas_data();
    void nameBoxSelectsWholeAreas();
    void malformedFormulaShowsTheEnginesMessage();
    void protectedSheetRefusesEdits();
    void deleteUndoRedo();
    void undoKeepsToTheActiveWorkbook();
    void copyAndPasteBlocks();
    void sheetTabsAndSheetCommands();
    void protectedWorkbookRefusesSheetChanges();
    void openDialog();
    void openDialogOffersValueLabelsAsText();
    void importSemicolonFileWithDecimalCommas();
    void saveAsAsksBeforeReplacing();
    void closeWorkbookAsksAboutUnsavedChanges_data();
    void closeWorkbookAsksAboutUnsavedChanges();
    void closeWorkbookRespectsBeforeClose();
    void closingTheWindowClosesItsWorkbooksAndKeepsTheAddIns();
    void visibilityAndCaptionFollowTheApplication();
    void windowKeepsItsPlaceAcrossHidingAndRuns();
    void windowMenuSwitchesWorkbooks();
    void formatsWidthsAndShapesArePainted();
    void textRunsOnWithoutGridLines_data();
    void textRunsOnWithoutGridLines();
    void largeSheetsScrollToTheLastRow();
    void frozenPanesStayWhileTheRestScrolls();
    void freezePanesAtTheCurrentCell();

private:
    // Looked up on each call, so it follows a change of the active sheet. There must be an active
    // sheet and it must be a worksheet, since the result of the cast is dereferenced at once. The
    // reference relies on the workbook to keep the sheet alive.
    Worksheet& sheet() { return *std::dynamic_pointer_cast<Worksheet>(m_app->activeSheet()); }
    // The owning form of sheet(), for setSheet on the model, which is given a shared pointer.
    std::shared_ptr<Worksheet> sheetHandle() { return std::dynamic_pointer_cast<Worksheet>(m_app->activeSheet()); }
    QString shown(int row, int column) const;
    void select(int row, int column);
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void typeKeys(const QString& text);
    void type(const QString& text, Qt::Key confirm = Qt::Key_Return);
    void clickCell(int row, int column);
    window::SheetView* view() const { return m_window->sheetView(); }

    std::unique_ptr<Application> m_app;
    std::unique_ptr<SpreadsheetWindow> m_window;
    QTemporaryDir m_dir;
    QStringList m_errors;
    QStringList m_saveQuestions;
    SaveChoice m_saveAnswer = SaveChoice::Cancel;
    QString m_savePath;
    QString m_openPath;
    bool m_openLabelsAsText = false;
    QStringList m_replaceQuestions;
    bool m_replaceAnswer = false;
};

void SpreadsheetWindowTest::init() {
    // Each test opens the window as on a first run, not where the last test left it.
    QSettings().remove("SpreadsheetWindow");
    m_app = engine::createApplication();
    m_window = std::make_unique<SpreadsheetWindow>(*m_app);
    m_errors.clear();
    m_saveQuestions.clear();
    m_replaceQuestions.clear();
    m_saveAnswer = SaveChoice::Cancel;
    m_savePath.clear();
    m_openPath.clear();
    m_openLabelsAsText = false;
    m_replaceAnswer = false;
    auto& p = m_window->prompts();
    p.error = [this](const QString& text) { m_errors << text; };
    p.notice = [this](const QString&, const QString& text) { m_errors << text; };
    p.saveChanges = [this](const QString& name) {
        m_saveQuestions << name;
        return m_saveAnswer;
    };
    p.saveFileName = [this](const QString&) { return m_savePath; };
    p.openFile = [this] { return window::OpenChoice{m_openPath, m_openLabelsAsText}; };
    p.confirmReplace = [this](const QString& path) {
        m_replaceQuestions << path;
        return m_replaceAnswer;
    };
    p.confirmDeleteSheet = [](const QString&) { return true; };
    m_app->addWorkbook();
    m_app->setVisible(true);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The signature of an entry confirmed twice.
    QTest::failOnWarning(QRegularExpression("does not belong to this view"));
}

void SpreadsheetWindowTest::cleanup() {
    // Nothing unsaved may hold the next test up.
    m_app->setDisplayAlerts(false);
    // The window goes before the application, as it was constructed on a reference to it.
    m_window.reset();
    m_app.reset();
}

// Takes rows and columns counted from 1, as the engine does, and turns them into the model's
// indexes from 0: shown(2, 2) reads index (1, 1), which is B2. An empty cell comes back as an
// empty string.
QString SpreadsheetWindowTest::shown(int row, int column) const {
    auto* model = m_window->sheetModel();
    return model->data(model->index(row - 1, column - 1), Qt::DisplayRole).toString();
}

// Moves the current cell directly, without key or mouse events, so it is a way to get to a
// starting point and not a test of navigation. The row and column count from 1.
void SpreadsheetWindowTest::select(int row, int column) { view()->setCurrentCell({row, column}); }

void SpreadsheetWindowTest::clickCell(int row, int column) {
    // visualRect answers in the viewport's coordinates, which is why the click goes to the
    // viewport and not to the view. The cell has to be scrolled into sight, or the point lies
    // outside the visible area.
    const QRect cell = view()->visualRect(m_window->sheetModel()->index(row - 1, column - 1));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // An entry that is still open when the click arrives is confirmed through a queued call, so it
    // has to be let through before the cells are looked at.
    QCoreApplication::processEvents();
}

// Keys go where a user's keys go: to the focused widget, which is the cell's editor once the first key
// of an entry has opened it.
void SpreadsheetWindowTest::press(int key, Qt::KeyboardModifiers modifiers) {
    // Looked up for each key, because the focus passes from the grid to the cell's editor and back
    // as an entry opens and closes. A widget remembered from an earlier key could already be gone.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    // The item delegate confirms an entry through a queued call.
    QCoreApplication::processEvents();
}

// Leaves the entry open: no confirming key is sent, so the caller can go on with Escape, an arrow
// or a click.
void SpreadsheetWindowTest::typeKeys(const QString& text) {
    for (QChar c : text) {
        // Asked again for each character: the first one goes to the grid and opens the editor, the
        // rest go to the editor.
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        // Only Latin-1 characters can be typed this way; toLatin1 turns others into a null
        // character.
        QTest::keyClick(focus, c.toLatin1());
    }
}

// Types into the current cell and confirms. With the default Return the current cell moves down,
// so calls in a row fill a column; with Qt::Key_Tab they fill a row.
void SpreadsheetWindowTest::type(const QString& text, Qt::Key confirm) {
    typeKeys(text);
    press(confirm);
}

void SpreadsheetWindowTest::typedEntriesShowAsTheSpreadsheetShowsThem_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("display");
    // Held as an int because the expected value is a combination of flags, and the model's answer
    // is converted to an int for the comparison as well.
    QTest::addColumn<int>("alignment");
    const int right = Qt::AlignRight | Qt::AlignVCenter, left = Qt::AlignLeft | Qt::AlignVCenter,
              centre = Qt::AlignHCenter | Qt::AlignVCenter;
    QTest::newRow("number") << "3.5" << "3.5" << right;
    QTest::newRow("exponent") << "1e3" << "1000" << right;
    QTest::newRow("text") << "abc" << "abc" << left;
    QTest::newRow("Boolean") << "true" << "TRUE" << centre;
    // A failed calculation is a value of its own, centred like a Boolean, and does not go to the
    // error prompt: the test checks that m_errors stays empty.
    QTest::newRow("error result") << "=1/0" << "#DIV/0!" << centre;
    QTest::newRow("text compared without case") << "=\"a\"=\"A\"" << "TRUE" << centre;
    // The minus sign binds more tightly than the power, as spreadsheets have it: (-2)^2 is 4,
    // where ordinary algebra would read -(2^2) and give -4.
    QTest::newRow("precedence of unary minus") << "=-2^2" << "4" << right;
    // The General format shows a number in at most 11 characters, as a spreadsheet grid does.
    QTest::newRow("eleven characters") << "=1/3" << "0.333333333" << right;
    // The twelve digits do not fit into eleven characters, so the number is rounded to
    // 1.23457E+11, which is exactly eleven characters long.
    QTest::newRow("large number in exponent form") << "=123456789012" << "1.23457E+11" << right;
}

void SpreadsheetWindowTest::typedEntriesShowAsTheSpreadsheetShowsThem() {
    QFETCH(QString, typed);
    QFETCH(QString, display);
    QFETCH(int, alignment);
    select(2, 2);
    type(typed);
    QCOMPARE(shown(2, 2), display);
    auto* model = m_window->sheetModel();
    // Index (1, 1) counts from 0 and is B2, the cell that select(2, 2) chose above.
    QCOMPARE(model->data(model->index(1, 1), Qt::TextAlignmentRole).toInt(), alignment);
    QVERIFY(m_errors.isEmpty());
}

void SpreadsheetWindowTest::cellsShowThroughTheirNumberFormats_data() {
    // The colour is the text's: the one the shown section names, over the cell's brown font; none
    // where the section names none (the font's brown stays).
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("colour");
    // The same colour as the 0x996633 that the test gives to the cell's font. The two have to be
    // changed together.
    const QString brown = QStringLiteral("#996633");
    QTest::newRow("percent") << "0.25" << "0%" << "25%" << brown;
    QTest::newRow("thousands and decimals") << "1234.5" << "#,##0.00" << "1,234.50" << brown;
    // The second section applies to negative numbers. Its minus sign is written out in the format,
    // and the colour in brackets replaces the font's.
    QTest::newRow("negative section") << "-1234.5" << "#,##0.00;[Red]-#,##0.00" << "-1,234.50" << "#ff0000";
    // The same format with a positive number uses the first section, which names no colour, so the
    // red must not spill over from the second.
    QTest::newRow("positive of a red negative") << "1234.5" << "#,##0.00;[Red]-#,##0.00" << "1,234.50" << brown;
    QTest::newRow("blue General") << "-2.5" << "[Blue]General" << "-2.5" << "#0000ff";
    QTest::newRow("palette colour") << "7" << "[Color10]0" << "7" << "#008000";
    QTest::newRow("palette colour 45") << "7" << "[Color45]0" << "7" << "#ff9900";
    // Dates are serial day numbers: 45292 is 1 January 2024, so 45321 is 29 days later, 30
    // January.
    QTest::newRow("date") << "45321" << "d mmmm yyyy" << "30 January 2024" << brown;
    // The fraction of a serial number is the time of day, so half a day is noon.
    QTest::newRow("time") << "0.5" << "h:mm AM/PM" << "12:00 PM" << brown;
    // A date format cannot show a negative number; the painter fills the cell with "#" signs.
    QTest::newRow("negative date") << "-1" << "yyyy-mm-dd" << "#" << brown;
    // The fourth section is for text, and the @ in it stands for what was typed.
    QTest::newRow("text section") << "abc" << "0;-0;0;\"Name: \"@" << "Name: abc" << brown;
    QTest::newRow("coloured text section") << "abc" << "0;-0;0;[Magenta]@" << "abc" << "#ff00ff";
    // A format with a number section alone does not apply to text, which shows unchanged and keeps
    // the font's colour instead of taking the red.
    QTest::newRow("text under a red number code") << "abc" << "[Red]0" << "abc" << brown;
    QTest::newRow("General") << "2.5" << "General" << "2.5" << brown;
    QTest::newRow("formula result") << "=1/4" << "0.0%;[Red]-0.0%" << "25.0%" << brown;
    // The section is chosen by the formula's result, not by what was typed: -1/4 is -0.25, which
    // takes the second section and shows as -25.0% in red.
    QTest::newRow("negative formula result") << "=-1/4" << "0.0%;[Red]-0.0%" << "-25.0%" << "#ff0000";
}

void SpreadsheetWindowTest::cellsShowThroughTheirNumberFormats() {
    QFETCH(QString, typed);
    QFETCH(QString, format);
    QFETCH(QString, display);
    QFETCH(QString, colour);
    FontFormat font;
    font.color = Color::fromRgb(0x996633);
    // Font and number format are put on the empty cell before anything is typed, so the test also
    // shows that an entry keeps the formatting it finds.
    sheet().setFont(CellArea::cell(2, 2), font);
    sheet().setNumberFormat(CellArea::cell(2, 2), format.toStdString());
    select(2, 2);
    type(typed);
    QCOMPARE(shown(2, 2), display);
    auto* model = m_window->sheetModel();
    // QColor::name gives lower-case #rrggbb, so the expected colours in the data rows have to be
    // written in that form.
    QCOMPARE(model->data(model->index(1, 1), Qt::ForegroundRole).value<QBrush>().color().name(), colour);
    QVERIFY(m_errors.isEmpty());
}

// With A1 = 5 and A2 = 7 the formula in A3 gives 5*2+7 = 17. Changing A1 to 10 makes it 27, and
// then A2 = 1+1 = 2 makes it 10*2+2 = 22. No recalculation is asked for at any point.
void SpreadsheetWindowTest::formulasRecalculateAtOnce() {
    select(1, 1);
    type("5");
    type("7");
    type("=A1*2+A2");
    QCOMPARE(shown(3, 1), QStringLiteral("17"));
    // Enter moved down after each entry.
    QCOMPARE(view()->currentCell(), (CellRef{4, 1}));
    select(3, 1);
    // The formula bar shows what was entered, while the cell itself shows the result 17.
    QCOMPARE(m_window->formulaBar()->contentsBox()->text(), QStringLiteral("=A1*2+A2"));
    QCOMPARE(m_window->formulaBar()->addressBox()->text(), QStringLiteral("A3"));
    select(1, 1);
    type("10");
    QCOMPARE(shown(3, 1), QStringLiteral("27"));
    // The formula bar enters into the current cell too.
    select(2, 1);
    m_window->formulaBar()->contentsBox()->setText(QStringLiteral("=1+1"));
    // Sent straight to the box and not through press, since setText does not move the focus there.
    // The entry lands in A2 because that is the current cell.
    QTest::keyClick(m_window->formulaBar()->contentsBox(), Qt::Key_Return);
    QCOMPARE(shown(3, 1), QStringLiteral("22"));
}

void SpreadsheetWindowTest::tabMovesRightAndF2EditsInPlace() {
    select(1, 1);
    type("1", Qt::Key_Tab);
    QCOMPARE(view()->currentCell(), (CellRef{1, 2}));
    type("2", Qt::Key_Tab);
    QCOMPARE(view()->currentCell(), (CellRef{1, 3}));
    select(1, 1);
    press(Qt::Key_F2);
    QVERIFY(view()->isEditing());
    // F2 opens the editor on the contents already there. End puts the cursor behind the 1, so that
    // the 0 typed next makes 10 and cannot end up in front of it or replace it.
    press(Qt::Key_End);
    type("0");
    QCOMPARE(shown(1, 1), QStringLiteral("10"));
    // Opening and confirming A1 must leave its neighbour's value alone.
    QCOMPARE(shown(1, 2), QStringLiteral("2"));
    // Escape abandons an entry.
    select(1, 2);
    typeKeys("99");
    // The key goes to the open editor, which drops the 99, so B1 keeps the 2 from before.
    press(Qt::Key_Escape);
    QCOMPARE(shown(1, 2), QStringLiteral("2"));
}

void SpreadsheetWindowTest::entryKeysMoveOnce_data() {
    // Steps from A1: text is typed key by key, <Key> presses a key, <click B1> clicks a cell.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("cells");  // "A1=Price": what the cells hold afterwards
    QTest::addColumn<QString>("current");    // the current cell afterwards
    // The numbers are checked cell by cell, and A4= expects an empty cell. If Enter moved two
    // rows, 239 would land in A3 and the row would fail.
    QTest::newRow("Enter moves down one row")
        << QStringList{"Price", "<Return>", "239", "<Return>", "169", "<Return>"}
        << QStringList{"A1=Price", "A2=239", "A3=169", "A4="} << "A4";
    QTest::newRow("keypad Enter") << QStringList{"1", "<Enter>", "2", "<Enter>"} << QStringList{"A1=1", "A2=2"} << "A3";
    // Two presses of Down lead from A1 to A3, where the 7 is entered; Shift+Enter then goes up to
    // A2, which must still be empty.
    QTest::newRow("Shift+Enter moves up")
        << QStringList{"<Down>", "<Down>", "7", "<S-Return>"} << QStringList{"A3=7", "A2="} << "A2";
    QTest::newRow("Tab moves right") << QStringList{"1", "<Tab>", "2", "<Tab>"} << QStringList{"A1=1", "B1=2"} << "C1";
    // Two Tabs lead to C1, and Shift+Tab confirms the 3 there and goes back to B1.
    QTest::newRow("Shift+Tab moves left")
        << QStringList{"<Tab>", "<Tab>", "3", "<S-Backtab>"} << QStringList{"C1=3", "B1="} << "B1";
    QTest::newRow("Down confirms and moves one row")
        << QStringList{"5", "<Down>", "6", "<Down>"} << QStringList{"A1=5", "A2=6"} << "A3";
    QTest::newRow("Up confirms and moves up") << QStringList{"<Down>", "8", "<Up>"} << QStringList{"A2=8"} << "A1";
    QTest::newRow("Escape abandons the entry") << QStringList{"x", "<Escape>"} << QStringList{"A1="} << "A1";
    // The next column is started by a click on its first cell, with the last entry still open.
    QTest::newRow("a click confirms and goes to the clicked cell")
        << QStringList{"Price", "<Return>", "239", "<click B1>", "Estimate", "<Return>", "124", "<Return>"}
        << QStringList{"A1=Price", "A2=239", "B1=Estimate", "B2=124", "B3="} << "B3";
}

void SpreadsheetWindowTest::entryKeysMoveOnce() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, cells);
    QFETCH(QString, current);
    // Return and the keypad's Enter are different keys in Qt, and Shift+Tab arrives as Key_Backtab
    // with Shift held. A step that is not in this table and is not a click is typed as text, so a
    // misspelt key name would end up in a cell.
    const QMap<QString, std::pair<int, Qt::KeyboardModifiers>> keys = {
        {"<Return>", {Qt::Key_Return, Qt::NoModifier}},   {"<Enter>", {Qt::Key_Enter, Qt::KeypadModifier}},
        {"<S-Return>", {Qt::Key_Return, Qt::ShiftModifier}}, {"<Tab>", {Qt::Key_Tab, Qt::NoModifier}},
        {"<S-Backtab>", {Qt::Key_Backtab, Qt::ShiftModifier}}, {"<Down>", {Qt::Key_Down, Qt::NoModifier}},
        {"<Up>", {Qt::Key_Up, Qt::NoModifier}},           {"<Escape>", {Qt::Key_Escape, Qt::NoModifier}},
    };
    select(1, 1);
    for (const QString& step : steps) {
        if (keys.contains(step)) {
            press(keys[step].first, keys[step].second);
        } else if (step.startsWith("<click ")) {
            // Cuts the address out of the step: "<click B1>" has 10 characters, so mid(7, 2) skips
            // the seven of "<click " and leaves off the closing bracket, giving "B1".
            const auto cell = parseAreaAddress(step.mid(7, step.size() - 8).toStdString());
            QVERIFY(cell);
            clickCell(cell->firstRow, cell->firstColumn);
        } else {
            typeKeys(step);
        }
    }
    for (const QString& expected : cells) {
        // The part before the first equals sign is the address and all that follows is the
        // expected text, even if it contains another equals sign. "A4=" therefore asks for an
        // empty A4.
        const auto cell = parseAreaAddress(expected.section(QLatin1Char('='), 0, 0).toStdString());
        QVERIFY(cell);
        QCOMPARE(shown(cell->firstRow, cell->firstColumn), expected.section(QLatin1Char('='), 1));
    }
    QCOMPARE(QString::fromStdString(cellAddress(view()->currentCell().row, view()->currentCell().column, false)), current);
    // Whatever the last step was, it must have closed its entry; an editor left open could still
    // write to a cell later.
    QVERIFY(!view()->isEditing());
    QVERIFY(m_errors.isEmpty());
}

void SpreadsheetWindowTest::newWorkbookTakesTheKeyboardInTheGrid() {
    // A workbook made while the window is shown (File, New in the main window), and one opened.
    m_window->formulaBar()->addressBox()->setFocus();
    // The focus was put into the address box just before, so the next check passes only if adding
    // a workbook really moves the keyboard into the grid.
    m_app->addWorkbook();
    // QCOMPARE wants both sides to be of the same type, hence the cast to QWidget.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view()));
    type("Price");
    QCOMPARE(shown(1, 1), QStringLiteral("Price"));
    QCOMPARE(m_window->formulaBar()->addressBox()->text(), QStringLiteral("A2"));

    const QString path = m_dir.filePath("typed.xlsx");
    // Saved under a path first, so that the workbook can be closed and the same file then opened
    // through the dialog. The workbook from init stays open meanwhile.
    m_app->activeWorkbook()->saveAs(path.toStdString());
    m_app->activeWorkbook()->close();
    // The focus is taken away from the grid once more, so that the opened workbook has to bring it
    // back by itself.
    m_window->formulaBar()->addressBox()->setFocus();
    m_openPath = path;
    m_window->showBuiltInDialog(*m_app, xl::DialogOpen);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view()));
}

void SpreadsheetWindowTest::controlHomeAndEndGoToTheCornersInUse() {
    press(Qt::Key_End, Qt::ControlModifier); // an empty sheet: A1
    QCOMPARE(view()->currentCell(), (CellRef{1, 1}));
    // The entries are C5 and E2. The corner combines the last row of one with the last column of
    // the other, so Ctrl+End goes to E5, which is itself empty.
    select(5, 3);
    type("x");
    select(2, 5);
    type("y");
    select(9, 1);
    press(Qt::Key_End, Qt::ControlModifier); // the last row and the last column in use
    QCOMPARE(view()->currentCell(), (CellRef{5, 5}));
    press(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view()->currentCell(), (CellRef{1, 1}));
}

void SpreadsheetWindowTest::nameBoxSelectsWholeAreas_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected"); // the selection's bounding area
    QTest::addColumn<QString>("current");
    QTest::newRow("one cell") << "C7" << "C7" << "C7";
    QTest::newRow("a block") << "A2:E17" << "A2:E17" << "A2";
    QTest::newRow("absolute, lower case") << "$b$3:$c$4" << "B3:C4" << "B3";
    // The model does not hold every possible row from the start, so the area has to make it grow
    // before it can be selected.
    QTest::newRow("beyond the table so far") << "A2:B5000" << "A2:B5000" << "A2";
}

void SpreadsheetWindowTest::nameBoxSelectsWholeAreas() {
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    QFETCH(QString, current);
    QLineEdit* box = m_window->formulaBar()->addressBox();
    box->setFocus();
    // The box already shows the current cell's address; without this the typed text would be added
    // to it instead of replacing it.
    box->selectAll();
    typeKeys(typed);
    press(Qt::Key_Return);
    const CellArea area = view()->selectedArea();
    QCOMPARE(QString::fromStdString(areaAddress(area, false)), selected);
    // The current cell is the area's top left one, so that typing after A2:E17 starts in A2. The
    // false leaves out the dollar signs.
    QCOMPARE(QString::fromStdString(cellAddress(view()->currentCell().row, view()->currentCell().column, false)), current);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view()));
    QVERIFY(m_errors.isEmpty());
}

void SpreadsheetWindowTest::malformedFormulaShowsTheEnginesMessage() {
    QString engineMessage;
    try {
        sheet().setFormula(9, 9, "=1+");
    } catch (const HostError& e) {
        engineMessage = QString::fromStdString(e.what());
    }
    QVERIFY(!engineMessage.isEmpty());
    select(1, 1);
    type("=1+");
    QCOMPARE(m_errors, QStringList{engineMessage});
    QCOMPARE(shown(1, 1), QString());
    QVERIFY(!sheet().workbook()->canUndo());
}

void SpreadsheetWindowTest::protectedSheetRefusesEdits() {
    sheet().setValue(1, 1, CellValue::number(1));
    sheet().protect();
    select(1, 1);
    type("2");
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().contains("protected sheet"), qPrintable(m_errors.first()));
    QCOMPARE(shown(1, 1), QStringLiteral("1"));

    select(1, 1);
    press(Qt::Key_Delete);
    QCOMPARE(m_errors.size(), 2);
    QCOMPARE(shown(1, 1), QStringLiteral("1"));

    QApplication::clipboard()->setText(QStringLiteral("7\t8\r\n"));
    select(1, 1);
    view()->paste();
    QCOMPARE(m_errors.size(), 3);
    QCOMPARE(shown(1, 1), QStringLiteral("1"));
    QCOMPARE(shown(1, 2), QString());
    QVERIFY(!sheet().workbook()->canUndo());
}

void SpreadsheetWindowTest::deleteUndoRedo() {
    select(1, 1);
    type("4");
    type("=A1*3");
    QCOMPARE(shown(2, 1), QStringLiteral("12"));
    view()->selectionModel()->select(QItemSelection(m_window->sheetModel()->index(0, 0),
                                                    m_window->sheetModel()->index(1, 0)),
                                     QItemSelectionModel::ClearAndSelect);
    press(Qt::Key_Delete);
    QCOMPARE(shown(1, 1), QString());
    QCOMPARE(shown(2, 1), QString());
    m_window->undo();
    QCOMPARE(shown(1, 1), QStringLiteral("4"));
    QCOMPARE(shown(2, 1), QStringLiteral("12"));
    QVERIFY(sheet().hasFormula(2, 1)); // the formula came back, not just its value
    m_window->undo(); // the typed formula
    QCOMPARE(shown(2, 1), QString());
    m_window->redo();
    QCOMPARE(shown(2, 1), QStringLiteral("12"));
    m_window->redo();
    QCOMPARE(shown(1, 1), QString());
    QVERIFY(m_errors.isEmpty());
}

void SpreadsheetWindowTest::undoKeepsToTheActiveWorkbook() {
    auto first = m_app->activeWorkbook();
    select(1, 1);
    type("1");
    QCOMPARE(m_window->undoAction()->text(), QStringLiteral("&Undo Typing '1' in A1"));
    auto second = m_app->addWorkbook();
    second->activate();
    QVERIFY(!m_window->undoAction()->isEnabled());
    second->worksheet(1)->deleteRows(1, 2);
    QCOMPARE(m_window->undoAction()->text(), QStringLiteral("&Undo Delete Rows"));
    m_window->undoAction()->trigger();
    QCOMPARE(first->worksheet(1)->value(1, 1), CellValue::number(1)); // the other workbook's step stays
    QVERIFY(!m_window->undoAction()->isEnabled());
    QCOMPARE(m_window->redoAction()->text(), QStringLiteral("&Redo Delete Rows"));
    first->activate();
    QCOMPARE(m_window->undoAction()->text(), QStringLiteral("&Undo Typing '1' in A1"));
    m_window->undoAction()->trigger();
    QCOMPARE(first->worksheet(1)->value(1, 1), CellValue());
    QVERIFY(m_errors.isEmpty());
}

void SpreadsheetWindowTest::copyAndPasteBlocks() {
    sheet().setValue(1, 1, CellValue::number(1));
    sheet().setValue(1, 2, CellValue::text("two"));
    sheet().setValue(2, 1, CellValue::number(3));
    sheet().setFormula(2, 2, "=A1+A2+1");
    auto* model = m_window->sheetModel();
    view()->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(1, 1)),
                                     QItemSelectionModel::ClearAndSelect);
    view()->copySelection();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1\ttwo\r\n3\t5\r\n"));

    select(1, 4);
    view()->paste();
    QCOMPARE(shown(1, 4), QStringLiteral("1"));
    QCOMPARE(shown(1, 5), QStringLiteral("two"));
    QCOMPARE(shown(2, 4), QStringLiteral("3"));
    QCOMPARE(shown(2, 5), QStringLiteral("5"));
    QVERIFY(sheet().value(2, 4).isNumber());

    // Text from another program: formulas are entered as formulas.
    QApplication::clipboard()->setText(QStringLiteral("x\t=D1*10\n"));
    select(5, 1);
    view()->paste();
    QCOMPARE(shown(5, 1), QStringLiteral("x"));
    QCOMPARE(shown(5, 2), QStringLiteral("10"));
    m_window->undo();
    QCOMPARE(shown(5, 1), QString());
    QCOMPARE(shown(5, 2), QString());
}

void SpreadsheetWindowTest::sheetTabsAndSheetCommands() {
    auto wb = m_app->activeWorkbook();
    QTabBar* tabs = m_window->sheetTabs();
    QCOMPARE(tabs->count(), wb->sheetCount());

    m_window->insertSheet();
    QCOMPARE(tabs->count(), wb->sheetCount());
    // Sheets are counted from 1 and tabs from 0, so sheet i belongs to tab i - 1.
    for (int i = 1; i <= wb->sheetCount(); ++i) QCOMPARE(tabs->tabText(i - 1), QString::fromStdString(wb->sheet(i)->name()));
    // Inserting also switches the grid: the model must hold the sheet that the workbook now calls
    // active.
    QCOMPARE(m_window->sheetModel()->sheet(), std::dynamic_pointer_cast<Worksheet>(wb->activeSheet()));

    // Clicking a tab activates that sheet and shows it.
    const int other = tabs->currentIndex() == 0 ? 1 : 0;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(other).center());
    QCOMPARE(wb->activeSheet(), wb->sheet(other + 1));
    QCOMPARE(m_window->sheetModel()->sheet(), std::dynamic_pointer_cast<Worksheet>(wb->sheet(other + 1)));

    QString answer = QStringLiteral("Data");
    // The answer is captured by reference, so assigning a new text to it further down changes what
    // the next rename receives.
    m_window->prompts().sheetName = [&answer](const QString&) { return std::optional<QString>(answer); };
    m_window->renameSheet();
    QCOMPARE(QString::fromStdString(wb->activeSheet()->name()), QStringLiteral("Data"));
    QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Data"));

    // A slash is not allowed in a sheet name. The refusal has to reach the error prompt and leave
    // the earlier name in place.
    answer = QStringLiteral("a/b");
    m_window->renameSheet();
    QCOMPARE(m_errors.size(), 1);
    QCOMPARE(QString::fromStdString(wb->activeSheet()->name()), QStringLiteral("Data"));

    const int before = wb->sheetCount();
    // The question is answered with yes by the hook from init. The sheet deleted is the active
    // one, just renamed to Data, which is why it is looked up by that name below.
    m_window->deleteSheet();
    QCOMPARE(wb->sheetCount(), before - 1);
    QCOMPARE(tabs->count(), before - 1);
    QVERIFY(!wb->worksheet("Data"));
    QCOMPARE(m_window->sheetModel()->sheet(), std::dynamic_pointer_cast<Worksheet>(wb->activeSheet()));

    // Cancelling the delete question keeps the sheet.
    m_window->prompts().confirmDeleteSheet = [](const QString&) { return false; };
    m_window->deleteSheet();
    QCOMPARE(wb->sheetCount(), before - 1);
}

void SpreadsheetWindowTest::protectedWorkbookRefusesSheetChanges() {
    auto wb = m_app->activeWorkbook();
    const std::string name = wb->activeSheet()->name();
    const int count = wb->sheetCount();
    wb->protect();
    m_window->prompts().sheetName = [](const QString&) { return std::optional<QString>(QStringLiteral("New")); };
    m_window->insertSheet();
    m_window->deleteSheet();
    m_window->renameSheet();
    QCOMPARE(m_errors.size(), 3);
    // The program protects a workbook only while an analysis dialog is open: that is the reason given.
    for (const QString& e : m_errors) QVERIFY2(e.contains("analysis dialog"), qPrintable(e));
    QCOMPARE(wb->sheetCount(), count);
    QCOMPARE(wb->activeSheet()->name(), name);
    QCOMPARE(m_window->sheetTabs()->count(), count);
}

void SpreadsheetWindowTest::openDialog() {
    const int count = m_app->workbookCount();
    // Cancelled.
    QVERIFY(!m_app->showDialog(xl::DialogOpen));
    QCOMPARE(m_app->workbookCount(), count);

    // A file that is not a workbook: the files layer's message, nothing opened.
    m_openPath = m_dir.filePath(QStringLiteral("broken.xlsx"));
    std::ofstream(m_openPath.toStdString()) << "this is not a zip archive";
    QVERIFY(!m_app->showDialog(xl::DialogOpen));
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().contains("broken.xlsx"), qPrintable(m_errors.first()));
    QCOMPARE(m_app->workbookCount(), count);

    m_openPath = m_dir.filePath(QStringLiteral("data.csv"));
    std::ofstream(m_openPath.toStdString()) << "Score,Name\n12,ann\n30,bob\n";
    QVERIFY(m_app->showDialog(xl::DialogOpen));
    QCOMPARE(m_app->workbookCount(), count + 1);
    QCOMPARE(QString::fromStdString(m_app->activeWorkbook()->name()), QStringLiteral("data.csv"));
    QCOMPARE(shown(1, 1), QStringLiteral("Score"));
    QCOMPARE(shown(3, 1), QStringLiteral("30"));
    QCOMPARE(shown(3, 2), QStringLiteral("bob"));

    // A statistics program's data file, with the codes or with their labels as text.
    const QString sav = QStringLiteral(VELLO_STATISTICS_DATA_DIR "/haven_study.sav");
    m_openPath = m_dir.filePath(QStringLiteral("study.sav"));
    QVERIFY(QFile::copy(sav, m_openPath));
    QVERIFY(m_app->showDialog(xl::DialogOpen));
    QCOMPARE(shown(1, 3), QStringLiteral("group"));
    QCOMPARE(shown(2, 3), QStringLiteral("1.00")); // as SPSS shows it: haven writes numbers as F8.2
    m_app->activeWorkbook()->close(false);
    m_openLabelsAsText = true;
    QVERIFY(m_app->showDialog(xl::DialogOpen));
    QCOMPARE(shown(2, 3), QStringLiteral("Control"));
    QCOMPARE(m_errors.size(), 2); // the notice that the labels are shown as text
    QVERIFY2(m_errors.last().contains("Show value labels as text"), qPrintable(m_errors.last()));
}

void SpreadsheetWindowTest::openDialogOffersValueLabelsAsText() {
    const QString sav = QStringLiteral(VELLO_STATISTICS_DATA_DIR "/haven_study.sav");
    const QString first = m_dir.filePath(QStringLiteral("wave_1.sav")),
                  second = m_dir.filePath(QStringLiteral("wave_2.sav"));
    QVERIFY(QFile::copy(sav, first) && QFile::copy(sav, second));
    window::rememberValueLabelsAsText(first, false);
    window::WindowPrompts prompts =
        window::WindowPrompts::interactive(m_window.get(), window::filesTextImportBackend());

    // Answers the real Open dialog once it is shown: chooses `path`, notes what the option says for it,
    // sets the option to `tick` and presses Open.
    auto answer = [](const QString& path, bool tick, bool* offered) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, path, tick, offered] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            poll->stop();
            poll->deleteLater();
            auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("valueLabelsAsText"));
            if (!box) {
                dialog->reject();
                return;
            }
            // What a person types into the file name box; the list would report the same file.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
            emit dialog->currentChanged(path);
            *offered = box->isChecked();
            box->setChecked(tick);
            static_cast<QDialog*>(dialog)->accept();
            if (dialog->isVisible()) dialog->reject(); // nothing chosen: the test fails, not hangs
        });
        poll->start(20);
    };
    bool offered = true;
    answer(first, true, &offered);
    window::OpenChoice choice = prompts.openFile();
    QVERIFY(!offered);
    QCOMPARE(QFileInfo(choice.path).fileName(), QStringLiteral("wave_1.sav"));
    QVERIFY(choice.valueLabelsAsText);
    // A file named alike is offered the choice made last.
    answer(second, false, &offered);
    choice = prompts.openFile();
    QVERIFY(offered);
    QVERIFY(!choice.valueLabelsAsText);
    QVERIFY(!window::recallValueLabelsAsText(first));
}

void SpreadsheetWindowTest::importSemicolonFileWithDecimalCommas() {
    const QString path = m_dir.filePath(QStringLiteral("measures.txt"));
    std::ofstream(path.toStdString()) << "Weight;Height\n1,5;2,25\n10,75;-0,5\n";
    QString chosenFile;
    auto& p = m_window->prompts();
    p.importFileName = [&chosenFile] { return chosenFile; };
    // Stays empty until the import prompt is called, which lets the test tell a run that ended at
    // the file dialog from one that got as far as the settings.
    std::optional<window::TextImportSettings> detected;
    bool accept = false;
    // Keeps the settings worked out from the file and hands them back unchanged, or returns
    // nullopt to play a cancelled dialog. What is imported later therefore rests on the detection
    // alone.
    p.textImport = [&](const QString&, const window::TextImportSettings& d) -> std::optional<window::TextImportSettings> {
        detected = d;
        if (!accept) return std::nullopt;
        return d;
    };

    QVERIFY(!m_app->showDialog(xl::DialogImportTextFile)); // no file chosen
    QVERIFY(!detected);

    chosenFile = path;
    QVERIFY(!m_app->showDialog(xl::DialogImportTextFile)); // import dialog cancelled
    QVERIFY(detected);
    // The commas inside 1,5 and 2,25 must not be taken for the separator between fields: each line
    // splits at its semicolon, and the comma is left for the decimals.
    QCOMPARE(detected->delimiter, U';');
    QCOMPARE(detected->decimalSeparator, ',');
    // Cancelling the settings leaves the sheet untouched.
    QCOMPARE(shown(1, 1), QString());

    accept = true;
    QVERIFY(m_app->showDialog(xl::DialogImportTextFile));
    QCOMPARE(shown(1, 1), QStringLiteral("Weight"));
    // Checked as numbers and not as shown text, since a cell holding the text "1,5" would mean
    // that the decimal comma was not understood.
    QCOMPARE(sheet().value(2, 1), CellValue::number(1.5));
    QCOMPARE(sheet().value(2, 2), CellValue::number(2.25));
    QCOMPARE(sheet().value(3, 1), CellValue::number(10.75));
    QCOMPARE(sheet().value(3, 2), CellValue::number(-0.5));
    // The file's comma only matters for reading; the grid shows the number with a point.
    QCOMPARE(shown(2, 2), QStringLiteral("2.25"));
    QVERIFY(m_errors.isEmpty());
}

void SpreadsheetWindowTest::saveAsAsksBeforeReplacing() {
    sheet().setValue(1, 1, CellValue::number(42));
    QVERIFY(!m_app->showDialog(xl::DialogSaveAs)); // cancelled: no path
    m_savePath = m_dir.filePath(QStringLiteral("results")); // the suffix is added
    QVERIFY(m_app->showDialog(xl::DialogSaveAs));
    const QString file = m_dir.filePath(QStringLiteral("results.xlsx"));
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(m_replaceQuestions.isEmpty());
    auto wb = m_app->activeWorkbook();
    QCOMPARE(QString::fromStdString(wb->name()), QStringLiteral("results.xlsx"));
    QVERIFY(wb->saved());
    QCOMPARE(m_window->windowMenu()->actions().first()->text(), QStringLiteral("&1 results.xlsx"));

    // Declining to replace leaves the file alone and goes back to the file dialog, where the user
    // cancels this time.
    sheet().setValue(1, 1, CellValue::number(43));
    const QByteArray before = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    QStringList offered;
    m_window->prompts().saveFileName = [&](const QString& suggested) {
        offered << suggested;
        return offered.size() == 1 ? file : QString();
    };
    QVERIFY(!m_app->showDialog(xl::DialogSaveAs));
    QCOMPARE(m_replaceQuestions, QStringList{file});
    QCOMPARE(offered.size(), 2);
    QCOMPARE(offered.last(), file); // the dialog comes back with the name chosen
    m_window->prompts().saveFileName = [this](const QString&) { return m_savePath; };
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QVERIFY(!wb->saved());

    m_replaceAnswer = true;
    QVERIFY(m_app->showDialog(xl::DialogSaveAs));
    QVERIFY(wb->saved());
    QVERIFY(m_errors.isEmpty());

    // An ods name saves an OpenDocument spreadsheet, and Save then keeps it one.
    m_savePath = m_dir.filePath(QStringLiteral("results.ods"));
    QVERIFY(m_app->showDialog(xl::DialogSaveAs));
    QCOMPARE(QString::fromStdString(wb->name()), QStringLiteral("results.ods"));
    sheet().setValue(1, 1, CellValue::number(44));
    QVERIFY(wb->save());
    QVERIFY(m_errors.isEmpty());
    QFile ods(m_savePath);
    QVERIFY(ods.open(QIODevice::ReadOnly));
    QCOMPARE(ods.read(2), QByteArray("PK"));
    auto reopened = m_app->openWorkbook(m_savePath.toStdString());
    QCOMPARE(reopened->worksheet(1)->value(1, 1), CellValue::number(44));
}

void SpreadsheetWindowTest::closeWorkbookAsksAboutUnsavedChanges_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("givePath");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<bool>("fileWritten");
    // A path is on offer here and in the next row although none is needed, so that a file written
    // by mistake would show up.
    QTest::newRow("cancel") << int(SaveChoice::Cancel) << true << true << false;
    QTest::newRow("don't save") << int(SaveChoice::DontSave) << true << false << false;
    QTest::newRow("save, file chosen") << int(SaveChoice::Save) << true << false << true;
    // Choosing to save and then cancelling the file dialog has to call off the closing as well, or
    // the entry would be lost.
    QTest::newRow("save, file dialog cancelled") << int(SaveChoice::Save) << false << true << false;
}

void SpreadsheetWindowTest::closeWorkbookAsksAboutUnsavedChanges() {
    QFETCH(int, answer);
    QFETCH(bool, givePath);
    QFETCH(bool, staysOpen);
    QFETCH(bool, fileWritten);
    auto wb = m_app->activeWorkbook();
    // Taken before closing, because saving gives the workbook the file's name while the question
    // is expected to use the old one.
    const QString name = QString::fromStdString(wb->name());
    select(1, 1);
    type("5");
    m_saveAnswer = static_cast<SaveChoice>(answer);
    // The data row's name goes into the file name, since the folder is shared: a file left by one
    // row would spoil the existence check of another.
    const QString file = m_dir.filePath(QStringLiteral("closing %1.xlsx").arg(QTest::currentDataTag()));
    if (givePath) m_savePath = file;
    m_window->closeWorkbook();
    QCOMPARE(m_saveQuestions, QStringList{name});
    // wb still holds the workbook after it is closed, so it can be asked whether it is open.
    QCOMPARE(wb->isOpen(), staysOpen);
    QCOMPARE(m_app->workbookCount(), staysOpen ? 1 : 0);
    QCOMPARE(QFileInfo::exists(file), fileWritten);
    if (staysOpen) QCOMPARE(shown(1, 1), QStringLiteral("5"));
    else QCOMPARE(m_window->sheetModel()->rowCount(), 0);
    QVERIFY(m_errors.isEmpty());
}

void SpreadsheetWindowTest::closeWorkbookRespectsBeforeClose() {
    auto wb = m_app->activeWorkbook();
    sheet().setValue(1, 1, CellValue::number(1));
    // The handler gets the flag by reference, and setting it calls off the closing.
    const int id = wb->addBeforeCloseHandler([](bool& cancel) { cancel = true; });
    m_window->closeWorkbook();
    QVERIFY(wb->isOpen());
    QVERIFY(m_saveQuestions.isEmpty()); // the handler had its say first, silently
    wb->removeBeforeCloseHandler(id);
    // Marking the workbook as saved is enough to suppress the question, even though it was never
    // written to a file.
    wb->setSaved(true);
    m_window->closeWorkbook(); // saved: closes without asking
    QVERIFY(!wb->isOpen());
    QVERIFY(m_saveQuestions.isEmpty());
}

void SpreadsheetWindowTest::closingTheWindowClosesItsWorkbooksAndKeepsTheAddIns() {
    // The statistics add-in, as start-up loads it.
    const QString addInFolder = m_dir.filePath("Library/Analysis");
    QVERIFY(QDir().mkpath(addInFolder));
    QFile addInFile(addInFolder + "/ATPVBAEN.XLAM");
    // Opened and closed without writing anything: an empty file in this folder and under this name
    // is all the test needs to load the add-in.
    QVERIFY(addInFile.open(QIODevice::WriteOnly));
    addInFile.close();
    m_app->openWorkbook(addInFile.fileName().toStdString());
    m_app->addWorkbook();
    // Makes the added workbook the only one with a change. The workbook from init is untouched, so
    // exactly one question is expected.
    sheet().setValue(1, 1, CellValue::number(1));

    m_saveAnswer = SaveChoice::Cancel;
    // close returns false because the cancelled question refuses the close event; both the window
    // and the application must then still count as visible.
    QVERIFY(!m_window->close());
    QCOMPARE(m_saveQuestions.size(), 1);
    QVERIFY(m_window->isVisible());
    QVERIFY(m_app->visible());
    // The workbook from init and the one added here. The add-in is loaded but not counted.
    QCOMPARE(m_app->workbookCount(), 2);

    m_saveAnswer = SaveChoice::DontSave;
    QVERIFY(m_window->close());
    QVERIFY(!m_window->isVisible());
    QVERIFY(!m_app->visible());
    QCOMPARE(m_app->workbookCount(), 0);
    // The program goes on with the same application: its add-in is still loaded and a new workbook
    // brings the window back.
    QCOMPARE(QString::fromStdString(m_app->workbook("atpvbaen.xlam")->name()).toLower(), QStringLiteral("atpvbaen.xlam"));
    // The application must be usable after its window was closed, so this repeats the opening
    // steps of init on the same objects.
    m_app->addWorkbook();
    m_app->setVisible(true);
    QVERIFY(m_window->isVisible());
    QVERIFY(m_errors.isEmpty());
}

void SpreadsheetWindowTest::visibilityAndCaptionFollowTheApplication() {
    // The title names the active workbook, marked while it has unsaved changes, then the caption.
    m_app->setCaption("VELLO Excel Workbook");
    const QString book = QString::fromStdString(m_app->activeWorkbook()->name());
    QCOMPARE(m_window->windowTitle(), book + QStringLiteral(" - VELLO Excel Workbook"));
    select(1, 1);
    type("5");
    QCOMPARE(m_window->windowTitle(), book + QStringLiteral("* - VELLO Excel Workbook"));
    m_savePath = m_dir.filePath(QStringLiteral("titled.xlsx"));
    QVERIFY(m_app->showDialog(xl::DialogSaveAs));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("titled.xlsx - VELLO Excel Workbook"));
    type("6");
    QCOMPARE(m_window->windowTitle(), QStringLiteral("titled.xlsx* - VELLO Excel Workbook"));
    m_window->saveWorkbook();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("titled.xlsx - VELLO Excel Workbook"));
    m_app->activeWorkbook()->close();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("VELLO Excel Workbook"));
    m_app->setVisible(false);
    QVERIFY(!m_window->isVisible());
    m_app->setVisible(true);
    QVERIFY(m_window->isVisible());
    // A window made after the application was shown starts visible, one made before starts hidden.
    auto fresh = engine::createApplication();
    SpreadsheetWindow hidden(*fresh);
    QVERIFY(!hidden.isVisible());
    QCOMPARE(&fresh->userInterface(), static_cast<UserInterface*>(&hidden));
}

void SpreadsheetWindowTest::windowKeepsItsPlaceAcrossHidingAndRuns() {
    // The first time, with nothing saved, the program places the window.
    QSettings().remove("SpreadsheetWindow");
    const QRect first(30, 40, 600, 400);
    auto freshApp = engine::createApplication();
    SpreadsheetWindow fresh(*freshApp);
    // The placement is only handed over here and is used when the window is first shown. It
    // captures first by reference, so that rectangle has to outlive the window.
    fresh.setFirstPlacement([&](QWidget* w) { w->setGeometry(first); });
    freshApp->setVisible(true);
    QCOMPARE(fresh.geometry(), first);

    // An analysis hides the window and shows it again: it comes back where the user put it.
    const QRect placed(60, 70, 640, 480);
    // Stands in for the user moving and resizing the window. The geometry differs from the first
    // placement in every number, so the two cannot be confused.
    fresh.setGeometry(placed);
    freshApp->setVisible(false);
    freshApp->setVisible(true);
    QCOMPARE(fresh.geometry(), placed);
    fresh.showMaximized();
    // The window system may change the state some time after the call, so the check is repeated
    // until it holds or times out. The return to normal size is awaited in the same way.
    QTRY_VERIFY(fresh.isMaximized());
    freshApp->setVisible(false);
    freshApp->setVisible(true);
    QVERIFY(fresh.isMaximized());
    fresh.showNormal();
    QTRY_COMPARE(fresh.geometry(), placed);
    // The place has to be stored by the time the next window is shown. Nothing destroys this
    // window in between, so storing it only on destruction would be too late.
    freshApp->setVisible(false);

    // The next run's window opens at the same place, not at the first placement.
    auto nextApp = engine::createApplication();
    SpreadsheetWindow next(*nextApp);
    next.setFirstPlacement([&](QWidget* w) { w->setGeometry(first); });
    nextApp->setVisible(true);
    QCOMPARE(next.geometry(), placed);
}

void SpreadsheetWindowTest::windowMenuSwitchesWorkbooks() {
    auto first = m_app->activeWorkbook();
    first->worksheet(1)->setValue(1, 1, CellValue::text("first"));
    auto second = m_app->addWorkbook();
    second->worksheet(1)->setValue(1, 1, CellValue::text("second"));
    QCOMPARE(shown(1, 1), QStringLiteral("second"));
    // The entries follow the order in which the workbooks were added, so index 0 is the first
    // workbook, and the check mark belongs to the active one.
    const QList<QAction*> actions = m_window->windowMenu()->actions();
    QCOMPARE(actions.size(), 2);
    QVERIFY(actions.at(1)->isChecked());
    actions.at(0)->trigger();
    QCOMPARE(m_app->activeWorkbook(), first);
    QCOMPARE(shown(1, 1), QStringLiteral("first"));
    // The actions are fetched from the menu again, not taken from the list above, so the check
    // holds even if the menu was filled anew after the switch.
    QVERIFY(m_window->windowMenu()->actions().at(0)->isChecked());
}

void SpreadsheetWindowTest::formatsWidthsAndShapesArePainted() {
    // As an analysis writes its output: with the spreadsheet hidden, shown again afterwards.
    m_app->setVisible(false);
    Worksheet& ws = sheet();
    ws.setInteriorColorIndex(CellArea::cell(2, 2), xl::ColorIndexGrey);
    ws.setBorderLineStyle(CellArea::cell(4, 2), xl::EdgeBottom, xl::Continuous);
    ws.setBorderWeight(CellArea::cell(4, 2), xl::EdgeBottom, xl::Medium);
    ws.setColumnWidth(4, 20);
    Shape box;
    // Points become pixels at 96 to 72: 300 points are 400 pixels and 150 are 200. The box is thus
    // 80 by 40 pixels and reaches from 400 to 480 across and from 200 to 240 down.
    box.kind = ShapeKind::Rectangle;
    box.left = 300; // points: 400 pixels from the sheet's left edge
    box.top = 150;  // 200 pixels from its top
    box.width = 60;
    box.height = 30;
    ws.addShape(box);
    m_app->setVisible(true);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    QCOMPARE(view()->columnWidth(3), 145); // 20 characters: 20 * 7 + 5 pixels
    // By the same rule 8.43 * 7 + 5 is about 64.
    QCOMPARE(view()->columnWidth(0), 64);  // the default 8.43 characters

    select(20, 8); // keep the selection highlight away from the cells looked at
    // Renders the viewport into an image, so what other windows cover on the screen does not
    // matter to the pixels read below.
    const QImage image = view()->viewport()->grab().toImage();
    auto* model = m_window->sheetModel();
    const QRect grey = view()->visualRect(model->index(1, 1));
    QCOMPARE(QColor(image.pixel(grey.center())), QColor(0xC0, 0xC0, 0xC0));
    const QRect bordered = view()->visualRect(model->index(3, 1));
    const QColor bottom(image.pixel(bordered.center().x(), bordered.bottom()));
    // The limits on lightness leave room for differences in how the line is drawn: the cell's
    // bottom row of pixels only has to be clearly dark, and the row three pixels higher clearly
    // light.
    QVERIFY2(bottom.lightness() < 60, qPrintable(bottom.name()));
    const QColor above(image.pixel(bordered.center().x(), bordered.bottom() - 3));
    QVERIFY2(above.lightness() > 200, qPrintable(above.name()));
    // The shape's left edge, 400 pixels from the first column's left.
    const int x0 = view()->columnViewportPosition(0) + 400, y0 = view()->rowViewportPosition(0) + 220;
    const QColor edge(image.pixel(x0, y0));
    QVERIFY2(edge.lightness() < 160, qPrintable(edge.name()));
    // 20 pixels to the right of the edge and halfway down the box, so well inside it, where its
    // fill must show.
    const QColor inside(image.pixel(x0 + 20, y0));
    QCOMPARE(inside, QColor(Qt::white));
}

void SpreadsheetWindowTest::textRunsOnWithoutGridLines_data() {
    // A1 holds the entry, B1 the neighbour; the grid line between A1 and B1 is looked at. Spaces make
    // the text wide without ink, so the line, where left out, leaves only the cell's white.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("neighbour");
    QTest::addColumn<bool>("lineShown");
    // Forty spaces make the text wider than a column, and the dot at the end gives it something to
    // reach for beyond the cell.
    const QString wide = QString(40, QLatin1Char(' ')) + QLatin1Char('.');
    QTest::newRow("long text into an empty cell") << wide << QString() << false;
    // The same entry as before with B1 filled: the text now has to stop at its own cell, so the
    // line between the two comes back.
    QTest::newRow("long text stops at a filled cell") << wide << QStringLiteral("x") << true;
    QTest::newRow("short text") << QStringLiteral("ab") << QString() << true;
    QTest::newRow("numbers do not run on") << QStringLiteral("123456789012345") << QString() << true;
}

void SpreadsheetWindowTest::textRunsOnWithoutGridLines() {
    QFETCH(QString, entry);
    QFETCH(QString, neighbour);
    QFETCH(bool, lineShown);
    select(1, 1);
    type(entry);
    if (!neighbour.isEmpty()) {
        select(1, 2);
        type(neighbour);
    }
    select(20, 8); // keep the selection highlight away from the cells looked at
    const QImage image = view()->viewport()->grab().toImage();
    // Column B starts at this position in the viewport, so one pixel to the left is the grid line
    // at the right edge of A.
    const int gridX = view()->columnViewportPosition(1) - 1;
    // The line runs on through the cells of row 3 in every case: it is the grid line's colour there.
    const QColor gridColour(image.pixel(gridX, view()->rowViewportPosition(2) + 5));
    QVERIFY2(gridColour != QColor(Qt::white), qPrintable(gridColour.name()));
    int lineRows = 0;
    // Goes down row 1 along that line but leaves out the last pixel, which belongs to the
    // horizontal grid line and would count in every case. The line must therefore be there for
    // kRowHeight - 1 pixels or for none.
    for (int y = view()->rowViewportPosition(0); y < view()->rowViewportPosition(0) + window::SheetView::kRowHeight - 1; ++y)
        if (QColor(image.pixel(gridX, y)) == gridColour) ++lineRows;
    if (lineShown) QCOMPARE(lineRows, window::SheetView::kRowHeight - 1);
    else QCOMPARE(lineRows, 0);
}

void SpreadsheetWindowTest::largeSheetsScrollToTheLastRow() {
    sheet().setValue(500000, 1, CellValue::number(1));
    auto* model = m_window->sheetModel();
    // The model covers the rows in use and some more, but not the whole sheet; the rest is added
    // only when something goes there.
    QVERIFY(model->rowCount() > 500000);
    QVERIFY(model->rowCount() < kMaxRows);
    QCOMPARE(shown(500000, 1), QStringLiteral("1"));
    m_window->formulaBar()->addressBox()->setText(QStringLiteral("A1048576"));
    QTest::keyClick(m_window->formulaBar()->addressBox(), Qt::Key_Return);
    // A1048576 is the last row a sheet can have, so the address also checks the value of kMaxRows.
    QCOMPARE(view()->currentCell(), (CellRef{kMaxRows, 1}));
    QCOMPARE(model->rowCount(), kMaxRows);
    select(kMaxRows, 1);
    // A500000 holds 1, so the result is 2, which shows that the last row can be edited and
    // calculated like any other.
    type("=A500000+1");
    QCOMPARE(shown(kMaxRows, 1), QStringLiteral("2"));
}

// Rows 1-2 and column A frozen, the file's view scrolled to E40: the panes show the frozen cells in
// place while keys move and scroll across the edge, and frozen cells are edited where they show.
void SpreadsheetWindowTest::frozenPanesStayWhileTheRestScrolls() {
    Worksheet& ws = sheet();
    // Fills column A far enough down to leave plenty to scroll through, with each number equal to
    // its row.
    for (int r = 1; r <= 300; ++r) ws.setValue(r, 1, CellValue::number(r));
    // Two frozen rows, one frozen column, then the first row and column to show in the scrolling
    // part: 40 and 5, that is E40.
    ws.setFrozenPanes({2, 1, 40, 5});
    m_window->sheetModel()->setSheet(sheetHandle()); // as a sheet opened from a file is shown
    QCoreApplication::processEvents();
    QCOMPARE(view()->frozenPanes(), (FrozenPanes{2, 1, 40, 5}));
    auto* vertical = view()->verticalScrollBar();
    auto* horizontal = view()->horizontalScrollBar();
    // The scroll bars count rows and columns from 0, so row 40 is 39 and column E is 4.
    QCOMPARE(vertical->value(), 39); // row 40 first below the frozen rows
    QCOMPARE(horizontal->value(), 4); // column E first right of column A

    // Each frozen part shows in its own pane, with its first cell at the pane's top left.
    auto* model = m_window->sheetModel();
    // One cell from each frozen part: A1 lies in both the rows and the column, G2 only in the rows
    // and A50 only in the column. B3, the first cell outside both, belongs to the scrolling view
    // itself.
    const QTableView* corner = view()->viewShowing({1, 1});
    const QTableView* top = view()->viewShowing({2, 7});
    const QTableView* left = view()->viewShowing({50, 1});
    QCOMPARE(view()->viewShowing({3, 2}), static_cast<const QTableView*>(view()));
    QVERIFY(corner != view() && top != view() && left != view() && corner != top && top != left);
    for (const QTableView* pane : {corner, top, left}) QVERIFY(pane->isVisible());
    QCOMPARE(corner->visualRect(model->index(0, 0)).topLeft(), QPoint(0, 0));
    QCOMPARE(top->rowAt(0), 0);
    // The top pane stands still vertically but moves sideways with the grid, so its first column
    // is E. The left pane does the reverse and starts at row 40.
    QCOMPARE(top->columnAt(0), 4);
    QCOMPARE(left->rowAt(0), 39);
    QCOMPARE(left->columnAt(0), 0);
    // The panes sit over the scrolling view's cells: the top pane right above them, the left one beside.
    const QPoint cells = view()->viewport()->mapTo(view(), QPoint(0, 0));
    // QRect::bottom and right name the last pixel inside the rectangle, so one more is the first
    // pixel of the scrolling cells: no gap and no overlap.
    QCOMPARE(top->geometry().bottom() + 1, cells.y());
    QCOMPARE(left->geometry().right() + 1, cells.x());
    QCOMPARE(top->height(), 2 * window::SheetView::kRowHeight);

    // Ctrl+Home goes to the first unfrozen cell and scrolls back to it.
    view()->setFocus();
    press(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view()->currentCell(), (CellRef{3, 2}));
    // Rows 1 and 2 are shown by the pane above, so scrolled all the way back the grid starts at
    // index 2, which is row 3.
    QCOMPARE(vertical->value(), 2);
    QCOMPARE(horizontal->value(), 1);
    // Page Down scrolls the rest; the frozen rows stay, and the left pane follows the scrolling.
    press(Qt::Key_PageDown);
    press(Qt::Key_PageDown);
    QVERIFY(view()->currentCell().row > 10);
    QVERIFY(vertical->value() > 5);
    QCOMPARE(top->rowAt(0), 0);
    QCOMPARE(left->rowAt(0), view()->rowAt(0));
    // The wheel over the frozen rows scrolls the rest down, as it does over the grid.
    const int scrolled = vertical->value();
    const QPointF at(10, 10);
    // One notch of the wheel towards the user, sent to the frozen pane's own viewport, which has
    // to pass it on to the scrolling view.
    QWheelEvent wheel(at, top->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(top->viewport(), &wheel);
    QVERIFY(vertical->value() > scrolled);
    QCOMPARE(top->rowAt(0), 0);
    // Arrows and Shift+arrows cross the edge into the frozen cells without scrolling them away.
    press(Qt::Key_Home, Qt::ControlModifier);
    press(Qt::Key_Up);
    QCOMPARE(view()->currentCell(), (CellRef{2, 2}));
    press(Qt::Key_Left);
    QCOMPARE(view()->currentCell(), (CellRef{2, 1}));
    // Moving up into the frozen rows must not scroll the grid, as those cells are in sight
    // already.
    QCOMPARE(vertical->value(), 2);
    press(Qt::Key_Down, Qt::ShiftModifier);
    press(Qt::Key_Right, Qt::ShiftModifier);
    // Starting at A2, Shift+Down and Shift+Right stretch the selection to A2:B3, which spans all
    // four panes.
    QCOMPARE(view()->selectedArea(), (CellArea{2, 1, 3, 2}));

    // Typing into a frozen cell opens its entry in the pane that shows it.
    select(1, 1);
    typeKeys(QStringLiteral("x"));
    QVERIFY(view()->isEditing());
    // The editor has to be a child of the corner pane. Opened in the scrolling view, it would lie
    // under the pane and out of sight.
    QVERIFY(corner->isAncestorOf(QApplication::focusWidget()));
    press(Qt::Key_Return);
    QCOMPARE(ws.value(1, 1), CellValue::text("x"));
    QCOMPARE(view()->currentCell(), (CellRef{2, 1}));
    // After the entry the keyboard returns to the main view and not to the pane, so the keys that
    // follow go through one place.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view()));
    // F2 in the top pane, and Down confirms and moves on into the scrolling part.
    select(2, 3);
    // The cell is C2, which was empty, so F2 followed by a 7 leaves just the 7.
    press(Qt::Key_F2);
    typeKeys(QStringLiteral("7"));
    press(Qt::Key_Down);
    QCOMPARE(ws.value(2, 3), CellValue::number(7));
    QCOMPARE(view()->currentCell(), (CellRef{3, 3}));
    QVERIFY(!view()->isEditing());

    // The frozen rows' grid line is drawn over by the divider, in the window's text colour.
    const QImage image = top->viewport()->grab().toImage();
    // The last row of pixels in the pane, where the grid line of row 2 would otherwise be.
    QCOMPARE(QColor(image.pixel(10, image.height() - 1)), top->palette().color(QPalette::WindowText));
}

void SpreadsheetWindowTest::freezePanesAtTheCurrentCell() {
    QAction* freeze = m_window->freezePanesAction();
    select(1, 1);
    freeze->trigger(); // nothing above or left of A1
    QVERIFY(!sheet().frozenPanes().any());
    // Freezing keeps what lies above and to the left of the current cell: for C4 that is three
    // rows and two columns.
    select(4, 3);
    freeze->trigger();
    // Both the sheet and the view are checked, because the sheet's setting is what gets saved and
    // the view's is what is seen.
    QCOMPARE(sheet().frozenPanes(), (FrozenPanes{3, 2}));
    QCOMPARE(view()->frozenPanes(), (FrozenPanes{3, 2}));
    QCOMPARE(view()->verticalScrollBar()->value(), 3);
    QCOMPARE(freeze->text(), QStringLiteral("Un&freeze Panes"));
    QVERIFY(view()->viewShowing({1, 1}) != view());
    // The same action takes the panes away again while any are set, wherever the current cell is;
    // its text changes along with it.
    freeze->trigger();
    QVERIFY(!sheet().frozenPanes().any());
    QCOMPARE(view()->viewShowing({1, 1}), static_cast<const QTableView*>(view()));
    // With the panes gone, rows 1 to 3 have to be reachable again by scrolling the grid itself.
    QCOMPARE(view()->verticalScrollBar()->minimum(), 0);
    QCOMPARE(freeze->text(), QStringLiteral("&Freeze Panes"));

    // Saved with the workbook and shown again when it is opened.
    select(2, 2);
    // Freezes at B2, so one row and one column, which differ from the earlier three and two and
    // cannot be left over from them.
    freeze->trigger();
    const QString path = m_dir.filePath(QStringLiteral("frozen.xlsx"));
    m_app->activeWorkbook()->saveAs(path.toStdString());
    m_app->setDisplayAlerts(false);
    // Closes the workbook without saving again, so that the panes found after opening can only
    // come from the file.
    m_app->activeWorkbook()->close(false);
    m_app->openWorkbook(path.toStdString());
    QCoreApplication::processEvents();
    QCOMPARE(sheet().frozenPanes(), (FrozenPanes{1, 1}));
    QCOMPARE(view()->frozenPanes(), (FrozenPanes{1, 1}));
}

// Supplies a main that creates the QApplication and runs the slots. The moc include below it is
// needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(SpreadsheetWindowTest)
#include "SpreadsheetWindowTest.moc"
