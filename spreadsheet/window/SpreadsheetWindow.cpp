// The spreadsheet application's window.
#include "spreadsheet/window/SpreadsheetWindow.h"

#include "core/Application.h"
#include "core/HostError.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/window/CellDelegate.h"
#include "spreadsheet/window/CellEditor.h"
#include "spreadsheet/window/FormulaBar.h"
#include "spreadsheet/window/ProgressReporter.h"
#include "spreadsheet/window/SelectionSummary.h"
#include "spreadsheet/window/SheetModel.h"
#include "spreadsheet/window/SheetView.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QHideEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vello::window {

namespace {

// Strings from the workbook side are std::string and are read as UTF-8; text the user typed goes
// back with toStdString(), which writes UTF-8 again.
QString qs(const std::string& s) { return QString::fromStdString(s); }

// The window's geometry and maximised state, kept across runs in the program's settings.
const QString kPlaceSetting = QStringLiteral("SpreadsheetWindow/Geometry");

// Gives null both for a null sheet and for a sheet of another kind, such as one that holds a
// chart. refresh() and the text import rely on that null to tell that there is no grid of cells to
// work on.
std::shared_ptr<Worksheet> asWorksheet(const std::shared_ptr<Sheet>& sheet) {
    return std::dynamic_pointer_cast<Worksheet>(sheet);
}

} // namespace

// The order of the steps matters. The view and its model come first, because createActions() hangs
// actions on the view and its headers; createMenus() places those actions; refresh() then enables
// them and fills the Window menu, so it needs both. The window registers with the application
// last, when it can answer the application's calls.
SpreadsheetWindow::SpreadsheetWindow(Application& app, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_textImport(filesTextImportBackend()) {
    setObjectName(QStringLiteral("SpreadsheetWindow"));
    // Shown again after an analysis, the window must not take the keyboard from the analysis dialog; the
    // commands that bring it forward for the user (New, Open) activate it themselves.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The prompts are a set of replaceable functions, and the code that uses one tests whether it
    // is set first. They are built from m_textImport, which the initialiser list has already
    // filled.
    m_prompts = WindowPrompts::interactive(this, m_textImport);
    m_progress = new ProgressReporter(this);
    // Errors from cell entries go through reportError(), so they get the same rewording as errors
    // from the menu commands while an analysis dialog is open.
    m_editor = new CellEditor([this](const QString& text) { reportError(text); }, this);
    m_model = new SheetModel(this);
    // Entries made in the grid reach the sheet through the same enterText() as those from the
    // formula bar. The sheet is asked for at the time of the entry, not captured here, so the
    // handler follows the model from one sheet to the next.
    m_model->setEditHandler([this](int row, int column, const QString& text) {
        return m_editor->enterText(m_model->sheet(), row, column, text);
    });

    m_formulaBar = new FormulaBar(this);
    m_view = new SheetView(m_model, m_editor, this);
    // The completer starts without functions. The view gets it here, the formula bar in
    // setFunctions() once there is a list to offer.
    m_functionCompleter = new FunctionCompleter(this);
    m_view->setFunctionCompleter(m_functionCompleter);
    m_chartPage = new QLabel(tr("This sheet holds a chart."), this);
    m_chartPage->setAlignment(Qt::AlignCenter);
    m_emptyPage = new QLabel(this);
    // One of the three pages shows at a time, chosen in refresh(): the grid for a worksheet, the
    // chart page for an active sheet of another kind, the empty page when there is no active
    // sheet.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(m_view);
    m_pages->addWidget(m_chartPage);
    m_pages->addWidget(m_emptyPage);
    m_sheetTabs = new QTabBar(this);
    m_sheetTabs->setShape(QTabBar::RoundedSouth);
    m_sheetTabs->setExpanding(false);
    m_sheetTabs->setDocumentMode(true);
    m_sheetTabs->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_formulaBar);
    // The stretch of 1 gives the pages the height left over; the formula bar and the sheet tabs
    // keep their own.
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_sheetTabs);
    setCentralWidget(central);

    m_stateLabel = new QLabel(tr("Ready"), this);
    m_stateLabel->setObjectName(QStringLiteral("stateLabel"));
    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    statusBar()->addWidget(m_stateLabel);
    statusBar()->addPermanentWidget(m_summaryLabel);

    createActions();
    createMenus();

    // Both the formula bar and the freeze command depend on which cell is current: freezing takes
    // what lies above and left of it, and at A1 the command is disabled.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        updateFormulaBar();
        updateFreezeAction();
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SpreadsheetWindow::scheduleStatusUpdate);
    connect(m_view, &SheetView::sheetStepRequested, this, &SpreadsheetWindow::stepSheet);
    connect(m_view, &SheetView::entryStateChanged, this, &SpreadsheetWindow::scheduleStatusUpdate);
    connect(m_view, &SheetView::fillHandleDragged, this, &SpreadsheetWindow::fillSeries);
    // Ctrl+wheel has already changed the view; going through setZoom() as the Zoom menu does also
    // stores the value for the sheet, so that it comes back when the sheet is shown again.
    connect(m_view, &SheetView::zoomChanged, this, &SpreadsheetWindow::setZoom);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A new selection model is not created on reset, but the current index is lost. The sheet
        // starts at its first cell, or right of and below its frozen panes where the view has scrolled.
        m_view->setCurrentCell(m_view->startCell());
    });
    // The text goes to the grid's current cell. The bar is then filled again from the sheet, so
    // that it shows what the cell now holds rather than what was typed, and the keyboard returns
    // to the grid.
    connect(m_formulaBar, &FormulaBar::contentsEntered, this, [this](const QString& text) {
        CellRef c = m_view->currentCell();
        m_editor->enterText(m_model->sheet(), c.row, c.column, text);
        updateFormulaBar();
        m_view->setFocus();
    });
    connect(m_formulaBar, &FormulaBar::arrayEntered, this, [this](const QString& text) { enterArray(text); });
    // An array formula can also be finished inside a cell, and both routes end in enterArray().
    // The cast gives null if the view uses another kind of delegate; then the formula bar alone
    // offers array entry.
    if (auto* delegate = qobject_cast<CellDelegate*>(m_view->itemDelegate()))
        connect(delegate, &CellDelegate::arrayEntered, this, [this](const QString& text) { enterArray(text); });
    connect(m_formulaBar, &FormulaBar::addressEntered, this, [this](const QString& text) { goToOrName(text); });
    // Two kinds of signal are ignored: those that refreshSheetTabs() sets off itself while
    // refresh() runs, which would otherwise activate sheets during the rebuild, and index -1,
    // which the tab bar sends when it has no tabs left.
    connect(m_sheetTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_refreshing || index < 0) return;
        try {
            // Tabs count from 0 and sheets from 1, so the third tab, index 2, activates sheet 3.
            // Hidden sheets keep an invisible tab, which is what makes this sum hold.
            if (auto wb = m_app.activeWorkbook()) wb->sheet(index + 1)->activate();
        } catch (const HostError& e) {
            reportError(qs(e.what()));
        }
        // Runs after a failed activation too: refreshSheetTabs() then moves the tab bar back to
        // the sheet that is really active.
        refresh();
    });
    connect(m_sheetTabs, &QTabBar::tabBarDoubleClicked, this, [this](int index) {
        if (index >= 0) renameSheetAt(index);
    });
    // The tab's menu acts on the tab clicked, which need not be the active one.
    connect(m_sheetTabs, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int index = m_sheetTabs->tabAt(at);
        if (index < 0) return;
        QMenu menu(this);
        menu.addAction(m_insertSheetAction);
        // Delete and Rename get actions of their own here that borrow just the text. The window's
        // own actions would work on the active sheet, while these must work on the tab under the
        // pointer. The insert action needs no tab and is used directly.
        QAction* remove = menu.addAction(m_deleteSheetAction->text());
        QAction* rename = menu.addAction(m_renameSheetAction->text());
        // exec() waits for the choice and returns null when the menu is dismissed, which matches
        // neither action below, so nothing happens.
        QAction* chosen = menu.exec(m_sheetTabs->mapToGlobal(at));
        if (chosen == rename) renameSheetAt(index);
        else if (chosen == remove) deleteSheetAt(index);
    });

    resize(1000, 700);
    updateTitle();
    m_view->setFocus();
    refresh();
    // From here on the application can call the window for prompts, notices and progress, so this
    // follows the setup and the first refresh().
    m_app.setUserInterface(this);
    // An application that is visible already gets its window at once; otherwise the window waits
    // for visibilityChanged().
    if (m_app.visible()) showPlaced();
}

SpreadsheetWindow::~SpreadsheetWindow() {
    // Withdraws only if this window is still the registered interface, so that one registered
    // since is left in place. The cast is needed because the window has several base classes, and
    // the address of its UserInterface part can differ from `this`.
    if (&m_app.userInterface() == static_cast<UserInterface*>(this)) m_app.setUserInterface(nullptr);
}

void SpreadsheetWindow::setTextImportBackend(TextImportBackend backend) {
    // Assigned before the prompts are built below, since the import dialog is made from the member
    // and would otherwise preview through the previous backend.
    m_textImport = std::move(backend);
    // The interactive import dialog previews through the backend; keep a replaced prompt as it is.
    WindowPrompts interactive = WindowPrompts::interactive(this, m_textImport);
    m_prompts.textImport = interactive.textImport;
}

// The function is used at most once, by showPlaced() at the first showing, and only if no saved
// geometry could be restored. Setting it after the window has been shown has no effect.
void SpreadsheetWindow::setFirstPlacement(std::function<void(QWidget*)> place) { m_firstPlacement = std::move(place); }

// Makes the commands as children of the window, in two groups: plain actions, whose keys work in
// the whole window, and those from gridAction, whose keys work only while the grid has the
// keyboard. createMenus() places the same objects in menus and the toolbar, and refresh() enables
// or disables many of them, so a command needs to exist here before either runs.
void SpreadsheetWindow::createActions() {
    m_newAction = new QAction(tr("&New Workbook"), this);
    m_newAction->setShortcut(QKeySequence::New);
    connect(m_newAction, &QAction::triggered, this, &SpreadsheetWindow::newWorkbook);

    m_openAction = new QAction(tr("&Open..."), this);
    m_openAction->setShortcut(QKeySequence::Open);
    // Open, Import and Save As go through the window's own showBuiltInDialog(), so the menu
    // command and a built-in dialog requested through that method behave alike.
    connect(m_openAction, &QAction::triggered, this, [this] { showBuiltInDialog(m_app, xl::DialogOpen); });

    m_importAction = new QAction(tr("&Import Text File..."), this);
    connect(m_importAction, &QAction::triggered, this,
            [this] { showBuiltInDialog(m_app, xl::DialogImportTextFile); });

    m_saveAction = new QAction(tr("&Save"), this);
    m_saveAction->setShortcut(QKeySequence::Save);
    connect(m_saveAction, &QAction::triggered, this, &SpreadsheetWindow::saveWorkbook);

    m_saveAsAction = new QAction(tr("Save &As..."), this);
    connect(m_saveAsAction, &QAction::triggered, this, [this] { showBuiltInDialog(m_app, xl::DialogSaveAs); });

    m_closeAction = new QAction(tr("&Close"), this);
    m_closeAction->setShortcut(QKeySequence::Close);
    connect(m_closeAction, &QAction::triggered, this, &SpreadsheetWindow::closeWorkbook);

    m_printAction = new QAction(tr("&Print..."), this);
    m_printAction->setShortcut(QKeySequence::Print);
    connect(m_printAction, &QAction::triggered, this, &SpreadsheetWindow::printSheet);
    m_previewAction = new QAction(tr("Print Pre&view..."), this);
    connect(m_previewAction, &QAction::triggered, this, &SpreadsheetWindow::previewPrint);
    m_pdfAction = new QAction(tr("Export as P&DF..."), this);
    connect(m_pdfAction, &QAction::triggered, this, &SpreadsheetWindow::exportPdfCommand);

    m_exitAction = new QAction(tr("E&xit"), this);
    // Exit takes the same route as the window's close button: closeEvent() closes the workbooks
    // first and can still refuse.
    connect(m_exitAction, &QAction::triggered, this, &QWidget::close);

    m_undoAction = new QAction(tr("&Undo"), this);
    m_undoAction->setShortcut(QKeySequence::Undo);
    // Undo and Redo start disabled; updateUndoActions() sets their state and text from the active
    // workbook's history.
    m_undoAction->setEnabled(false);
    connect(m_undoAction, &QAction::triggered, this, &SpreadsheetWindow::undo);
    m_redoAction = new QAction(tr("&Redo"), this);
    // Ctrl+Y and Ctrl+Shift+Z both redo, as in the spreadsheets people know.
    m_redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    m_redoAction->setEnabled(false);
    connect(m_redoAction, &QAction::triggered, this, &SpreadsheetWindow::redo);

    m_goToAction = new QAction(tr("&Go To..."), this);
    m_goToAction->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_G)});
    // There is no separate dialog: the command puts the cursor in the formula bar's address box
    // with its text selected, so typing replaces it. Confirming the box ends in goToOrName().
    connect(m_goToAction, &QAction::triggered, this, [this] {
        QLineEdit* box = m_formulaBar->addressBox();
        box->setFocus(Qt::ShortcutFocusReason);
        box->selectAll();
    });
    addAction(m_goToAction);

    // Copy, paste and clear act on the grid; their keys belong to the grid alone so that they keep
    // their usual meaning in the formula bar.
    auto gridAction = [this](const QString& text, const QList<QKeySequence>& keys, auto&& slot) {
        auto* a = new QAction(text, this);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, slot);
        // A widget shortcut works only on a widget the action has been added to. Without this line
        // the keys would do nothing in the grid, though a click in the menu would still work.
        m_view->addAction(a);
        return a;
    };
    // Cut and Copy share copyCells(); the flag is true for Cut. Fill Down and Fill Right share
    // fill() in the same way, with true for down, and the two commands for inserting and deleting
    // cells share insertOrDeleteCells(), with true for deleting.
    m_cutAction = gridAction(tr("Cu&t"), {QKeySequence::Cut}, [this] { copyCells(true); });
    m_copyAction = gridAction(tr("&Copy"), {QKeySequence::Copy}, [this] { copyCells(false); });
    m_pasteAction = gridAction(tr("&Paste"), {QKeySequence::Paste}, [this] { pasteCells(); });
    m_pasteSpecialAction = gridAction(tr("Paste &Special..."), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
                                      [this] { pasteSpecial(); });
    m_clearAction = gridAction(tr("Clear Co&ntents"), {QKeySequence::Delete}, [this] { m_view->clearSelection(); });
    m_fillDownAction = gridAction(tr("Fill &Down"), {QKeySequence(Qt::CTRL | Qt::Key_D)}, [this] { fill(true); });
    m_fillRightAction = gridAction(tr("Fill &Right"), {QKeySequence(Qt::CTRL | Qt::Key_R)}, [this] { fill(false); });
    // Ctrl++ and Ctrl+-: Qt also matches the key typed with Shift or on the number pad, so one sequence
    // each (several would make the shortcut ambiguous).
    m_insertCellsAction = gridAction(tr("Insert C&ells..."), {QKeySequence(Qt::CTRL | Qt::Key_Plus)},
                                     [this] { insertOrDeleteCells(false); });
    m_deleteCellsAction = gridAction(tr("Delete Ce&lls..."), {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                                     [this] { insertOrDeleteCells(true); });
    m_hideRowsAction = new QAction(tr("&Hide Rows"), this);
    // The first flag picks rows (true) or columns (false), the second hides them (true) or shows
    // them again (false).
    connect(m_hideRowsAction, &QAction::triggered, this, [this] { setLinesHidden(true, true); });
    m_showRowsAction = new QAction(tr("&Show Rows"), this);
    connect(m_showRowsAction, &QAction::triggered, this, [this] { setLinesHidden(true, false); });
    m_hideColumnsAction = new QAction(tr("Hide &Columns"), this);
    connect(m_hideColumnsAction, &QAction::triggered, this, [this] { setLinesHidden(false, true); });
    m_showColumnsAction = new QAction(tr("Show Col&umns"), this);
    connect(m_showColumnsAction, &QAction::triggered, this, [this] { setLinesHidden(false, false); });
    m_sortAction = new QAction(tr("&Sort..."), this);
    connect(m_sortAction, &QAction::triggered, this, &SpreadsheetWindow::sortDialog);
    m_sortAscendingAction = new QAction(tr("Sort &Ascending"), this);
    m_sortAscendingAction->setToolTip(tr("Sort Ascending (A to Z, smallest to largest)"));
    connect(m_sortAscendingAction, &QAction::triggered, this, [this] { sortByCurrentColumn(true); });
    m_sortDescendingAction = new QAction(tr("Sort &Descending"), this);
    m_sortDescendingAction->setToolTip(tr("Sort Descending (Z to A, largest to smallest)"));
    connect(m_sortDescendingAction, &QAction::triggered, this, [this] { sortByCurrentColumn(false); });

    m_formatCellsAction = gridAction(tr("&Cells..."), {QKeySequence(Qt::CTRL | Qt::Key_1)}, [this] { formatCells(); });
    m_boldAction = gridAction(tr("&Bold"), {QKeySequence::Bold}, [this] { toggleFontStyle(FontStyle::Bold); });
    m_italicAction = gridAction(tr("&Italic"), {QKeySequence::Italic}, [this] { toggleFontStyle(FontStyle::Italic); });
    m_underlineAction =
        gridAction(tr("&Underline"), {QKeySequence::Underline}, [this] { toggleFontStyle(FontStyle::Underline); });
    // An empty key list gives a command without a shortcut. The argument counts places: 1 adds
    // one, -1 takes one away.
    m_moreDecimalsAction = gridAction(tr("Add &Decimal Place"), {}, [this] { changeDecimalPlaces(1); });
    m_fewerDecimalsAction = gridAction(tr("Delete D&ecimal Place"), {}, [this] { changeDecimalPlaces(-1); });
    m_rowHeightAction = gridAction(tr("Row &Height..."), {}, [this] { setLineSize(true); });
    m_columnWidthAction = gridAction(tr("Column &Width..."), {}, [this] { setLineSize(false); });

    m_findAction = new QAction(tr("&Find..."), this);
    m_findAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(m_findAction, &QAction::triggered, this, [this] { showFind(false); });
    m_replaceAction = new QAction(tr("R&eplace..."), this);
    m_replaceAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(m_replaceAction, &QAction::triggered, this, [this] { showFind(true); });
    // Added to the window itself, with the default shortcut context, so that their keys also work
    // while the formula bar or another widget of the window has the keyboard.
    addActions({m_findAction, m_replaceAction,
                       m_printAction, m_previewAction, m_pdfAction});

    // With this policy a right click sends a signal instead of opening a default menu. The two
    // headers are widgets of their own, so each needs the policy and a connection;
    // showHeaderMenu() is told by its flag whether rows (true) or columns (false) were clicked,
    // and gets a position relative to that header.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &SpreadsheetWindow::showCellMenu);
    m_view->verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view->verticalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showHeaderMenu(true, at); });
    m_view->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showHeaderMenu(false, at); });

    m_insertSheetAction = new QAction(tr("&Insert Worksheet"), this);
    connect(m_insertSheetAction, &QAction::triggered, this, &SpreadsheetWindow::insertSheet);
    m_deleteSheetAction = new QAction(tr("&Delete Sheet"), this);
    connect(m_deleteSheetAction, &QAction::triggered, this, &SpreadsheetWindow::deleteSheet);
    m_renameSheetAction = new QAction(tr("&Rename Sheet..."), this);
    connect(m_renameSheetAction, &QAction::triggered, this, &SpreadsheetWindow::renameSheet);

    m_freezeAction = new QAction(tr("&Freeze Panes"), this);
    connect(m_freezeAction, &QAction::triggered, this, &SpreadsheetWindow::toggleFrozenPanes);
}

// Menus and toolbar hold the action objects themselves, not copies, so a change of text or state
// made in refresh(), updateUndoActions() or updateFreezeAction() shows wherever the command
// appears. The Window menu stays empty here; refreshWindowMenu() fills it.
void SpreadsheetWindow::createMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(m_newAction);
    file->addAction(m_openAction);
    file->addAction(m_importAction);
    file->addSeparator();
    file->addAction(m_saveAction);
    file->addAction(m_saveAsAction);
    file->addSeparator();
    file->addAction(m_printAction);
    file->addAction(m_previewAction);
    file->addAction(m_pdfAction);
    file->addSeparator();
    file->addAction(m_closeAction);
    file->addAction(m_exitAction);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(m_undoAction);
    edit->addAction(m_redoAction);
    edit->addSeparator();
    edit->addAction(m_cutAction);
    edit->addAction(m_copyAction);
    edit->addAction(m_pasteAction);
    edit->addAction(m_pasteSpecialAction);
    edit->addAction(m_clearAction);
    edit->addSeparator();
    QMenu* fillMenu = edit->addMenu(tr("F&ill"));
    fillMenu->addAction(m_fillDownAction);
    fillMenu->addAction(m_fillRightAction);
    edit->addSeparator();
    edit->addAction(m_findAction);
    edit->addAction(m_replaceAction);
    edit->addAction(m_goToAction);

    QMenu* sheet = menuBar()->addMenu(tr("&Sheet"));
    sheet->addAction(m_insertCellsAction);
    sheet->addAction(m_deleteCellsAction);
    sheet->addSeparator();
    sheet->addAction(m_hideRowsAction);
    sheet->addAction(m_showRowsAction);
    sheet->addAction(m_hideColumnsAction);
    sheet->addAction(m_showColumnsAction);
    sheet->addSeparator();
    sheet->addAction(m_insertSheetAction);
    sheet->addAction(m_deleteSheetAction);
    sheet->addAction(m_renameSheetAction);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(m_freezeAction);
    m_zoomMenu = view->addMenu(tr("&Zoom"));
    auto* zoomGroup = new QActionGroup(m_zoomMenu);
    for (int percent : {50, 75, 100, 125, 150, 200, 300, 400}) {
        QAction* a = m_zoomMenu->addAction(tr("%1%").arg(percent));
        a->setCheckable(true);
        // The percentage is kept as the action's data because the text is translated; the check
        // marks below are worked out from the data.
        a->setData(percent);
        zoomGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, percent] { setZoom(percent); });
    }
    // The marks are set as the menu opens, from the view's present zoom, since Ctrl+wheel changes
    // it without touching this menu. A zoom of 110, say, equals none of the listed values.
    connect(m_zoomMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* a : m_zoomMenu->actions()) a->setChecked(a->data().toInt() == m_view->zoom());
    });
    // Checked again as the menu opens, so that the text is right even if the frozen panes changed
    // without the current cell moving.
    connect(view, &QMenu::aboutToShow, this, &SpreadsheetWindow::updateFreezeAction);

    QMenu* format = menuBar()->addMenu(tr("F&ormat"));
    format->addAction(m_formatCellsAction);
    format->addSeparator();
    format->addAction(m_boldAction);
    format->addAction(m_italicAction);
    format->addAction(m_underlineAction);
    format->addSeparator();
    format->addAction(m_moreDecimalsAction);
    format->addAction(m_fewerDecimalsAction);
    format->addSeparator();
    format->addAction(m_rowHeightAction);
    format->addAction(m_columnWidthAction);

    QMenu* data = menuBar()->addMenu(tr("&Data"));
    data->addAction(m_sortAction);
    data->addAction(m_sortAscendingAction);
    data->addAction(m_sortDescendingAction);

    m_windowMenu = menuBar()->addMenu(tr("&Window"));

    QToolBar* tools = addToolBar(tr("Standard"));
    tools->setObjectName(QStringLiteral("standardToolBar"));
    tools->setMovable(false);
    tools->addAction(m_boldAction);
    tools->addAction(m_italicAction);
    tools->addAction(m_underlineAction);
    tools->addSeparator();
    tools->addAction(m_moreDecimalsAction);
    tools->addAction(m_fewerDecimalsAction);
    tools->addSeparator();
    tools->addAction(m_sortAscendingAction);
    tools->addAction(m_sortDescendingAction);
}

// ---- commands ----

void SpreadsheetWindow::reportError(const QString& text) {
    // Without an error prompt the message is dropped; the calling command simply ends.
    if (!m_prompts.error) return;
    // The program protects the workbook and its data sheet only while an analysis dialog is open; the
    // user cannot unprotect them, and the reason to give is the dialog.
    bool analysisOpen = false;
    // The message is replaced only if the workbook is protected and the text itself speaks of
    // protection. An unrelated error that occurs while a dialog is open therefore keeps its own
    // wording. If asking the workbook fails, the original text is shown.
    try {
        auto wb = m_app.activeWorkbook();
        analysisOpen = wb && wb->isProtected() && text.contains(QStringLiteral("protected"));
    } catch (const HostError&) {
    }
    m_prompts.error(analysisOpen ? tr("The sheet cannot be changed while an analysis dialog is open. Close the "
                                      "analysis dialog first, then make the change.")
                                 : text);
}

void SpreadsheetWindow::newWorkbook() {
    try {
        m_app.addWorkbook();
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
}

void SpreadsheetWindow::saveWorkbook() {
    try {
        if (auto wb = m_app.activeWorkbook()) wb->save();
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
    // Runs after a failed save as well: the star in the title follows the workbook's saved state,
    // not the outcome assumed by the command.
    updateTitle();
}

void SpreadsheetWindow::closeWorkbook() {
    // The workbook raises BeforeClose and asks about unsaved changes itself (askSaveChanges).
    try {
        if (auto wb = m_app.activeWorkbook()) wb->close();
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
}

void SpreadsheetWindow::insertSheet() {
    try {
        if (auto wb = m_app.activeWorkbook()) wb->addWorksheet();
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
    refresh();
}

// -1 stands for the active sheet, both here and in renameSheet(); the tab's menu passes the index
// of the tab clicked instead.
void SpreadsheetWindow::deleteSheet() { deleteSheetAt(-1); }

void SpreadsheetWindow::deleteSheetAt(int tabIndex) {
    try {
        auto wb = m_app.activeWorkbook();
        if (!wb) return;
        // A tab index from 0 up to the last tab picks that sheet, so tab 2 of four gives sheet 3.
        // Any other value, such as the -1 from the menu command, gives the active sheet.
        auto sheet = tabIndex >= 0 && tabIndex < wb->sheetCount() ? wb->sheet(tabIndex + 1) : wb->activeSheet();
        if (!sheet) return;
        // Declining leaves before anything has changed. If no confirmation prompt is set, the
        // sheet is removed without a question.
        if (m_prompts.confirmDeleteSheet && !m_prompts.confirmDeleteSheet(qs(sheet->name()))) return;
        sheet->remove();
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
    refresh();
}

void SpreadsheetWindow::renameSheet() { renameSheetAt(-1); }

void SpreadsheetWindow::renameSheetAt(int tabIndex) {
    try {
        auto wb = m_app.activeWorkbook();
        if (!wb) return;
        auto sheet = tabIndex >= 0 && tabIndex < wb->sheetCount() ? wb->sheet(tabIndex + 1) : wb->activeSheet();
        if (!sheet || !m_prompts.sheetName) return;
        auto name = m_prompts.sheetName(qs(sheet->name()));
        // An empty result means the user cancelled. An unchanged name is treated the same way, so
        // the sheet is not touched for nothing.
        if (!name || *name == qs(sheet->name())) return;
        // A name that is refused with a HostError is reported below, and the refresh() after it
        // shows the name the sheet still has.
        sheet->setName(name->toStdString());
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
    refresh();
}

// ---- the built-in dialogs ----

bool SpreadsheetWindow::showBuiltInDialog(Application&, xl::BuiltInDialog dialog) {
    // The result is true only if the dialog was carried through: cancelling, an error and a kind
    // of dialog not listed here all give false.
    switch (dialog) {
    case xl::DialogOpen: return runOpenDialog();
    case xl::DialogImportTextFile: return runImportDialog();
    case xl::DialogSaveAs: return runSaveAsDialog();
    default: return false;
    }
}

bool SpreadsheetWindow::runOpenDialog() {
    // A missing prompt counts as a cancelled one: the path stays empty and nothing is opened.
    const OpenChoice choice = m_prompts.openFile ? m_prompts.openFile() : OpenChoice{};
    if (choice.path.isEmpty()) return false;
    // A big workbook takes a while; the user may stop the open, which then leaves nothing loaded.
    ProgressReporter::Cancellable cancellable(*m_progress);
    try {
        OpenOptions options;
        options.valueLabelsAsText = choice.valueLabelsAsText;
        m_app.openWorkbook(choice.path.toStdString(), options);
    } catch (const HostError& e) {
        // Stopping the open also arrives as an exception. The user asked for that, so no error is
        // shown, but the result is still false.
        if (!m_progress->cancelled()) reportError(qs(e.what()));
        return false;
    }
    return true;
}

bool SpreadsheetWindow::runImportDialog() {
    // Asked before the file dialog, so that the user does not choose a file that could not be
    // imported anyway.
    if (!m_textImport.isAvailable()) {
        reportError(tr("Text files cannot be imported in this version."));
        return false;
    }
    const QString path = m_prompts.importFileName ? m_prompts.importFileName() : QString();
    if (path.isEmpty()) return false;
    try {
        // The detected settings are the starting point of the import dialog; what the user makes
        // of them in `chosen` is what the import uses.
        const TextImportSettings detected = m_textImport.detect(path.toStdString());
        auto chosen = m_prompts.textImport ? m_prompts.textImport(path, detected) : std::nullopt;
        // Leaves before a workbook or sheet is added below, so a cancelled import changes nothing.
        if (!chosen) return false;
        // The text goes into the active worksheet; with nothing open it gets a workbook of its own.
        auto wb = m_app.activeWorkbook();
        if (!wb) wb = m_app.addWorkbook();
        // The active sheet may hold a chart; the cast then gives null and a worksheet is added to
        // take the text.
        auto sheet = asWorksheet(wb->activeSheet());
        if (!sheet) sheet = wb->addWorksheet();
        const std::vector<std::string> notices = m_textImport.import(path.toStdString(), *chosen, *sheet);
        // The grid is brought up to date before the notices, so that the imported cells are
        // already there while the message is open.
        refresh();
        if (!notices.empty() && m_prompts.notice) {
            QStringList lines;
            for (const auto& n : notices) lines.append(qs(n));
            m_prompts.notice(tr("Import Text File"), lines.join(QLatin1Char('\n')));
        }
    } catch (const HostError& e) {
        reportError(qs(e.what()));
        return false;
    }
    return true;
}

bool SpreadsheetWindow::runSaveAsDialog() {
    auto wb = m_app.activeWorkbook();
    if (!wb) return false;
    try {
        const QString path = chooseSavePath(*wb);
        // An empty path means the user backed out of the dialog; this is not an error and the
        // workbook stays as it was.
        if (path.isEmpty()) return false;
        wb->saveAs(path.toStdString());
    } catch (const HostError& e) {
        reportError(qs(e.what()));
        return false;
    }
    // Saving under another name changes the title, the Window menu and the star for unsaved
    // changes.
    refresh();
    return true;
}

// Serves both the Save As command and askSaveFileName(). Returns a path that ends in one of the
// kinds written below, or an empty string if the user cancels.
QString SpreadsheetWindow::chooseSavePath(Workbook& workbook) {
    // The full name is preferred because it carries the folder; where it is empty, the plain name
    // is the base of the suggestion.
    QString suggested = qs(workbook.fullName());
    if (suggested.isEmpty()) suggested = qs(workbook.name());
    QFileInfo info(suggested);
    // The kinds VELLO writes: xlsx (xlsm with macros) and ods; other files are suggested as xlsx.
    auto written = [](const QString& suffix) {
        return suffix.compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0 ||
               suffix.compare(QStringLiteral("xlsm"), Qt::CaseInsensitive) == 0 ||
               suffix.compare(QStringLiteral("ods"), Qt::CaseInsensitive) == 0;
    };
    if (!written(info.suffix())) {
        suggested = info.path() == QStringLiteral(".") && !suggested.startsWith(QStringLiteral("./"))
                        ? info.completeBaseName() + QStringLiteral(".xlsx")
                        : info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".xlsx");
    }
    // Declining to replace an existing file goes back to the file dialog, to choose another name.
    for (;;) {
        QString path = m_prompts.saveFileName ? m_prompts.saveFileName(suggested) : QString();
        if (path.isEmpty()) return {};
        // The suffix is appended, not exchanged: report becomes report.xlsx and report.csv becomes
        // report.csv.xlsx. This has to come before the next line, so that the check for an
        // existing file looks at the name that will really be written.
        if (!written(QFileInfo(path).suffix())) path += QStringLiteral(".xlsx");
        if (!QFileInfo::exists(path) || (m_prompts.confirmReplace && m_prompts.confirmReplace(path))) return path;
        // The declined name is offered again, so the user can change it slightly instead of
        // starting over.
        suggested = path;
    }
}

SaveChoice SpreadsheetWindow::askSaveChanges(Workbook& workbook) {
    // With nobody to ask, the answer is Cancel, so unsaved changes are neither thrown away nor
    // written unasked.
    if (!m_prompts.saveChanges) return SaveChoice::Cancel;
    return m_prompts.saveChanges(qs(workbook.name()));
}

LockedFileChoice SpreadsheetWindow::askOpenLocked(const std::string& path, const std::string& holder,
                                                 const std::string& since) {
    // With nobody to ask, the file is opened read-only, which leaves the other holder's file
    // alone.
    if (!m_prompts.lockedFile) return LockedFileChoice::OpenReadOnly;
    return m_prompts.lockedFile(qs(path), qs(holder), qs(since));
}

std::string SpreadsheetWindow::askSaveFileName(Workbook& workbook) {
    // An empty string tells the caller that the user cancelled.
    return chooseSavePath(workbook).toStdString();
}

void SpreadsheetWindow::showNotice(const std::string& title, const std::string& text) {
    if (m_prompts.notice) m_prompts.notice(qs(title), qs(text));
}

bool SpreadsheetWindow::progress(const std::string& task, double fraction) {
    return m_progress->report(qs(task), fraction);
}

bool SpreadsheetWindow::confirmSaveLosses(Workbook&, const std::string& path, const std::vector<std::string>& losses) {
    // True means that the save goes on. Without a prompt the losses are accepted unasked.
    if (!m_prompts.confirmLosses) return true;
    QStringList items;
    for (const auto& l : losses) items << qs(l);
    return m_prompts.confirmLosses(qs(path), items);
}

// ---- notices from the application ----

void SpreadsheetWindow::activateWindow() {
    // A hidden window stays hidden here; showing it is left to visibilityChanged() and the
    // constructor.
    if (!isVisible()) return;
    raise();
    // The class name is needed: without it this method would call itself, since it hides the one
    // of QWidget.
    QWidget::activateWindow();
}

void SpreadsheetWindow::visibilityChanged(bool visible) {
    // Ignores notices that the window caused itself. closeEvent() sets the flag before it makes
    // the application invisible, and without this check the notice coming back would call hide()
    // in the middle of closing.
    if (m_syncingVisibility) return;
    QScopedValueRollback guard(m_syncingVisibility, true);
    if (visible) showPlaced();
    else hide();
}

void SpreadsheetWindow::showPlaced() {
    // A window that is already showing is left where it is. A minimised one counts as visible to
    // Qt, so it is not restored here either.
    if (isVisible()) return;
    // The first time, where the user left the window in the last run (maximised or not), else where the
    // program puts it. Once placed, the window keeps its place and state while hidden, so an analysis that
    // hides and shows it brings it back as the user left it rather than wherever the window manager
    // would put a new window.
    if (!m_placed) {
        m_placed = true;
        const QByteArray saved = QSettings().value(kPlaceSetting).toByteArray();
        // The placement function has its turn if there is no saved geometry or restoreGeometry()
        // cannot use it. If no function was set, the size given in the constructor remains.
        if ((saved.isEmpty() || !restoreGeometry(saved)) && m_firstPlacement) m_firstPlacement(this);
    }
    show();
}

// The saved data holds the maximised state along with position and size. showPlaced() reads it
// under the same key.
void SpreadsheetWindow::rememberPlace() { QSettings().setValue(kPlaceSetting, saveGeometry()); }

// Closing the window and hiding it for an analysis both end here, so the place is saved at this
// one point for both.
void SpreadsheetWindow::hideEvent(QHideEvent* event) {
    // Minimising hides the window too, but the window manager keeps its place then.
    if (!event->spontaneous()) rememberPlace();
    QMainWindow::hideEvent(event);
}

void SpreadsheetWindow::captionChanged() { updateTitle(); }

// The active workbook's name, marked while it has unsaved changes, then the application's caption.
void SpreadsheetWindow::updateTitle() {
    // With a caption App and an unsaved workbook Book1 the title reads "Book1* - App"; with an
    // empty caption it is "Book1*", and without a workbook the caption stands alone. If asking for
    // the workbook fails, what has been put together so far is used.
    QString title = qs(m_app.caption());
    try {
        if (auto wb = m_app.activeWorkbook()) {
            QString name = qs(wb->name());
            if (!wb->saved()) name += QLatin1Char('*');
            title = title.isEmpty() ? name : name + QStringLiteral(" - ") + title;
        }
    } catch (const HostError&) {
    }
    // cellsChanged() calls this for each notice of changed cells, so an unchanged title is not set
    // again.
    if (title != windowTitle()) setWindowTitle(title);
}

void SpreadsheetWindow::workbooksChanged() {
    // refresh() reads shapes and charts again only when another worksheet comes into view. The
    // layout pass scheduled after it catches changes to widths, heights and drawing objects of the
    // sheet already shown.
    refresh();
    scheduleLayoutRefresh();
}

void SpreadsheetWindow::showCell(Worksheet& sheet, const CellRef& cell) {
    // Brings the active sheet into the model first. If the given sheet is still not the one shown,
    // there is no scrolling, since the cell would be sought in the wrong sheet.
    refresh();
    if (&sheet == m_model->sheet().get()) m_view->scrollToCorner(cell);
}

// Sorts the work by how far a change reaches. Charts and the title may be affected by cells of
// another sheet, so they come before the test for the sheet shown; the model, the layout, the
// formula bar and the selection's summary concern the shown sheet alone.
void SpreadsheetWindow::cellsChanged(Worksheet& sheet, const CellArea& area) {
    // A chart shows cells that may lie anywhere, on this sheet or another: it is drawn anew.
    if (!m_charts.empty()) m_view->viewport()->update();
    updateTitle();
    if (&sheet != m_model->sheet().get()) return;
    m_model->cellsChanged(area);
    scheduleLayoutRefresh();
    const CellRef current = m_view->currentCell();
    // The contents are read again only if the current cell itself lies in the changed area.
    if (area.contains(current.row, current.column)) updateFormulaBar();
    const CellArea selected = m_view->selectedArea();
    // Two areas overlap if each starts no later than the other ends, in rows and in columns.
    // Changed rows 3 to 5 and selected rows 5 to 9 meet, as 3 <= 9 and 5 <= 5; changed rows 3 to 4
    // do not, as 5 <= 4 fails.
    if (area.firstRow <= selected.lastRow && selected.firstRow <= area.lastRow &&
        area.firstColumn <= selected.lastColumn && selected.firstColumn <= area.lastColumn)
        scheduleStatusUpdate();
}

void SpreadsheetWindow::scheduleStatusUpdate() {
    // A drag or Shift+arrows change the selection many times over; the sum is worked out once.
    if (m_statusPending) return;
    m_statusPending = true;
    // The timer is tied to the window, so the call is dropped if the window goes first. The flag
    // is cleared before the update, so that a change during the update can schedule another one.
    QTimer::singleShot(0, this, [this] {
        m_statusPending = false;
        updateStatus();
    });
}

void SpreadsheetWindow::updateStatus() {
    QString summary;
    const auto& sheet = m_model->sheet();
    try {
        // Reading the cells may fail; the summary is then left empty without a message, because
        // this runs on its own and not at the user's command.
        if (sheet) summary = SelectionSummary::of(*sheet, m_view->selectedArea()).text();
    } catch (const HostError&) {
    }
    m_summaryLabel->setText(summary);
    // Pointing is tested first because it happens while a formula is being typed; tested the other
    // way round, the label would say Edit in point mode.
    m_stateLabel->setText(m_view->isPointing() ? tr("Point") : m_view->isEditing() ? tr("Edit") : tr("Ready"));
}

void SpreadsheetWindow::setFunctions(std::vector<FunctionSignature> functions) {
    // Has to be read before the new list goes in. The formula bar's box is attached when the
    // completer had no functions until now; a later list replaces the functions without attaching
    // the box a second time.
    const bool first = m_functionCompleter->functions().empty();
    m_functionCompleter->setFunctions(std::move(functions));
    if (first) m_functionCompleter->attach(m_formulaBar->contentsBox());
}

void SpreadsheetWindow::setZoom(int percent) {
    m_view->setZoom(percent);
    // The zoom is read back from the view, so that the value remembered is the one the view really
    // took. refresh() looks it up when the sheet comes into view again and uses 100 for a sheet
    // without an entry.
    if (const auto& sheet = m_model->sheet()) m_zoomBySheet[sheet.get()] = m_view->zoom();
}

void SpreadsheetWindow::stepSheet(int step) {
    auto wb = m_app.activeWorkbook();
    if (!wb) return;
    try {
        int index = 0;
        const auto active = wb->activeSheet();
        // Finds the active sheet's position, from which the second loop walks in the direction of
        // the step. With four sheets, the second active, the third hidden and a step of 1,
        // position 3 is passed over and sheet 4 activated. On the last sheet the loop ends at
        // once: there is no wrapping round to the first.
        for (int i = 1; i <= wb->sheetCount(); ++i)
            if (wb->sheet(i) == active) index = i;
        // Hidden sheets are passed over.
        for (int i = index + step; i >= 1 && i <= wb->sheetCount(); i += step) {
            auto sheet = wb->sheet(i);
            if (!sheet->visible()) continue;
            sheet->activate();
            break;
        }
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
    refresh();
}

void SpreadsheetWindow::scheduleLayoutRefresh() {
    // Column widths and drawing objects change without a notice of their own, typically right after
    // the cells they belong to (an analysis writes its columns, then fits their widths and adds its
    // diagram). One refresh once control is back in the event loop catches them all.
    if (m_layoutRefreshPending) return;
    m_layoutRefreshPending = true;
    QTimer::singleShot(0, this, [this] {
        m_layoutRefreshPending = false;
        refreshLayout();
    });
}

void SpreadsheetWindow::refreshLayout() {
    const auto& sheet = m_model->sheet();
    if (!sheet) return;
    // Comes before the drawing objects, and runs even if they are unchanged: widths, heights,
    // hidden lines and merged cells are read again on each pass.
    m_view->applySheetLayout();
    try {
        // Both lists are read into local variables first, so if the second call throws, the lists
        // from the last pass stay complete. The grid is repainted only if something differs, as
        // this pass follows changes of cells that mostly leave the drawings alone.
        std::vector<vello::Shape> shapes = sheet->shapes();
        std::vector<vello::Chart> charts = sheet->chartObjects();
        if (shapes != m_shapes || charts != m_charts) {
            m_shapes = std::move(shapes);
            m_charts = std::move(charts);
            m_view->viewport()->update();
        }
    } catch (const HostError&) {
    }
}

void SpreadsheetWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Layout changes made while the window was hidden are taken up as it appears.
    refreshLayout();
}

void SpreadsheetWindow::closeEvent(QCloseEvent* event) {
    // The workbooks are closed before the window is. If one stays open, ignoring the event keeps
    // the window open with it; those closed before it remain closed.
    if (!closeAllWorkbooks()) {
        event->ignore();
        return;
    }
    event->accept();
    // The application's own visible state has to follow the window. The guard makes
    // visibilityChanged() ignore the notice this causes, since the window is already on its way
    // out.
    if (m_app.visible()) {
        QScopedValueRollback guard(m_syncingVisibility, true);
        m_app.setVisible(false);
    }
}

bool SpreadsheetWindow::closeAllWorkbooks() {
    // The newest first, as they are listed in the Window menu from the bottom up; each asks about
    // unsaved changes, and one the user keeps (or an open analysis keeps) ends the closing there.
    try {
        // Counting down also keeps the numbers right while the list shrinks: with three workbooks
        // the calls go to 3, 2 and 1, whereas counting up would pass over the one that moves into
        // a freed place.
        for (int i = m_app.workbookCount(); i >= 1; --i)
            if (!m_app.workbook(i)->close()) return false;
    } catch (const HostError& e) {
        reportError(qs(e.what()));
        return false;
    }
    return true;
}

// ---- showing the active workbook ----

void SpreadsheetWindow::refresh() {
    // Brings the whole window in line with the active workbook and sheet, and is called after
    // nearly any command. The steps below change tabs and focus, which sends signals that lead
    // back here; such nested calls return at once and the outer one finishes the work. The guard
    // clears the flag on each way out, exceptions included.
    if (m_refreshing) return;
    QScopedValueRollback guard(m_refreshing, true);
    std::shared_ptr<Workbook> wb;
    std::shared_ptr<Sheet> active;
    // If the application cannot say what is active, the window is shown as if no workbook were
    // open, rather than in a half-known state.
    try {
        wb = m_app.activeWorkbook();
        if (wb) active = wb->activeSheet();
    } catch (const HostError&) {
        wb.reset();
        active.reset();
    }

    // Undo steps of a closed workbook can no longer be undone.
    std::vector<const Workbook*> open;
    try {
        // These addresses are gathered for comparison with the lists kept from the last refresh;
        // nothing is read through them here.
        for (int i = 1; i <= m_app.workbookCount(); ++i) open.push_back(m_app.workbook(i).get());
    } catch (const HostError&) {
    }
    // Each workbook keeps its own history (a closed one's goes with it); the menu follows the active one.
    try {
        for (int i = 1; i <= m_app.workbookCount(); ++i) {
            auto w = m_app.workbook(i);
            // A workbook is given a handler once. Without this test each refresh would add
            // another, and a single undo step would call updateUndoActions() many times over.
            if (std::find(m_watchedHistories.begin(), m_watchedHistories.end(), w.get()) != m_watchedHistories.end())
                continue;
            // The handler is kept by the workbook, which may outlive the window. The guarded
            // pointer turns null when the window is destroyed, and the handler then does nothing.
            QPointer<SpreadsheetWindow> self(this);
            w->addUndoHistoryHandler([self] {
                if (self) self->updateUndoActions();
            });
            m_watchedHistories.push_back(w.get());
        }
    } catch (const HostError&) {
    }
    // The list holds bare addresses, so those of closed workbooks are taken out: a later workbook
    // may get the same address and needs a handler of its own.
    std::erase_if(m_watchedHistories,
                  [&](const Workbook* w) { return std::find(open.begin(), open.end(), w) == open.end(); });
    m_openWorkbooks = std::move(open);
    updateUndoActions();

    refreshWindowMenu();
    // Must run while m_refreshing is set, because changing the current tab sends the signal that
    // would otherwise activate a sheet.
    refreshSheetTabs(wb);

    const bool hasWorkbook = wb != nullptr;
    // Commands that need a workbook; disabling one turns off its key as well. New, Open, Import
    // and Exit are left out since they make sense with nothing open, and Undo, Redo and Freeze
    // Panes have their state set by methods of their own. A new command that needs a workbook has
    // to be added here.
    for (QAction* a : {m_saveAction, m_saveAsAction, m_closeAction, m_insertSheetAction, m_deleteSheetAction,
                       m_renameSheetAction, m_copyAction, m_pasteAction, m_clearAction, m_cutAction,
                       m_pasteSpecialAction, m_fillDownAction, m_fillRightAction, m_insertCellsAction,
                       m_deleteCellsAction, m_hideRowsAction, m_showRowsAction, m_hideColumnsAction,
                       m_showColumnsAction, m_sortAction, m_sortAscendingAction, m_sortDescendingAction,
                       m_formatCellsAction, m_boldAction, m_italicAction, m_underlineAction, m_moreDecimalsAction,
                       m_fewerDecimalsAction, m_rowHeightAction, m_columnWidthAction, m_findAction, m_replaceAction,
                       m_printAction, m_previewAction, m_pdfAction})
        a->setEnabled(hasWorkbook);

    auto worksheet = asWorksheet(active);
    if (worksheet) {
        // The model is given a sheet only when it is a different one. Otherwise an ordinary
        // refresh after a command would set the model up anew and cost the user the current cell
        // and the scroll position.
        if (worksheet != m_model->sheet()) {
            m_model->setSheet(worksheet);
            const auto zoom = m_zoomBySheet.find(worksheet.get());
            m_view->setZoom(zoom == m_zoomBySheet.end() ? 100 : zoom->second);
            updateFreezeAction();
            // A new workbook, an opened or imported one, or another sheet: typing goes into its grid
            // (the window's focus moves; the window itself is not raised).
            m_view->setFocus();
            try {
                // Read right away, so that the next refreshLayout() compares with this sheet's
                // objects and not with those of the sheet shown before. If reading fails, both
                // lists are emptied for the same reason.
                m_shapes = worksheet->shapes();
                m_charts = worksheet->chartObjects();
            } catch (const HostError&) {
                m_shapes.clear();
                m_charts.clear();
            }
        }
        m_pages->setCurrentWidget(m_view);
    } else {
        // The model lets go of a sheet that is no longer shown; methods such as updateFormulaBar()
        // take a null sheet as the sign that there are no cells to read.
        if (m_model->sheet()) m_model->setSheet(nullptr);
        updateFreezeAction();
        m_shapes.clear();
        m_charts.clear();
        // An active sheet that is not a worksheet gets the chart page; no active sheet, the empty
        // one.
        m_pages->setCurrentWidget(active ? static_cast<QWidget*>(m_chartPage) : m_emptyPage);
    }
    m_formulaBar->setEnabled(worksheet != nullptr);
    updateFormulaBar();
    updateTitle();
    scheduleStatusUpdate();
}

void SpreadsheetWindow::undo() {
    try {
        // Asks the workbook again instead of trusting the menu's state, so a command without a
        // step to undo does nothing. redo() does the same.
        if (auto wb = m_app.activeWorkbook(); wb && wb->canUndo()) wb->undo();
    } catch (const HostError& e) {
        reportError(QString::fromStdString(e.what()));
    }
    updateUndoActions();
}

void SpreadsheetWindow::redo() {
    try {
        if (auto wb = m_app.activeWorkbook(); wb && wb->canRedo()) wb->redo();
    } catch (const HostError& e) {
        reportError(QString::fromStdString(e.what()));
    }
    updateUndoActions();
}

void SpreadsheetWindow::updateUndoActions() {
    if (!m_undoAction) return;
    std::shared_ptr<Workbook> wb;
    try {
        wb = m_app.activeWorkbook();
    } catch (const HostError&) {
    }
    // Both values are false without a workbook, so undoName() and redoName() below are asked for
    // only when there is one. If asking for the active workbook fails, both commands are disabled.
    const bool canUndo = wb && wb->canUndo(), canRedo = wb && wb->canRedo();
    m_undoAction->setEnabled(canUndo);
    m_undoAction->setText(canUndo ? tr("&Undo %1").arg(QString::fromStdString(wb->undoName())) : tr("&Undo"));
    m_redoAction->setEnabled(canRedo);
    m_redoAction->setText(canRedo ? tr("&Redo %1").arg(QString::fromStdString(wb->redoName())) : tr("&Redo"));
}

void SpreadsheetWindow::toggleFrozenPanes() {
    const auto& sheet = m_model->sheet();
    if (!sheet) return;
    try {
        // Any frozen rows or columns are released together. Otherwise what lies above and left of
        // the current cell is frozen: at C5, row 5 and column 3, that is 4 rows and 2 columns; at
        // A5, 4 rows and no columns. At A1 both counts would be 0 and the sheet is left as it is.
        if (sheet->frozenPanes().any()) {
            sheet->setFrozenPanes({});
        } else {
            const CellRef c = m_view->currentCell();
            if (c.row > 1 || c.column > 1) sheet->setFrozenPanes({c.row - 1, c.column - 1});
        }
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
    // The view reads the panes back from the sheet, so it is right after a refused change too.
    m_view->applyFrozenPanes();
    updateFreezeAction();
    m_view->setFocus();
}

// The command says what it will do; at A1 there is nothing above or left of the cell to freeze.
void SpreadsheetWindow::updateFreezeAction() {
    bool frozen = false;
    try {
        frozen = m_model->sheet() && m_model->sheet()->frozenPanes().any();
    } catch (const HostError&) {
    }
    m_freezeAction->setText(frozen ? tr("Un&freeze Panes") : tr("&Freeze Panes"));
    // Releasing is possible from any cell, freezing only from a cell other than A1.
    m_freezeAction->setEnabled(m_model->sheet() && (frozen || m_view->currentCell() != CellRef{1, 1}));
}

void SpreadsheetWindow::refreshWindowMenu() {
    // The entries are made anew on each refresh, so that numbers, names and the check mark follow
    // the open workbooks.
    m_windowMenu->clear();
    auto* group = new QActionGroup(m_windowMenu);
    try {
        auto active = m_app.activeWorkbook();
        for (int i = 1; i <= m_app.workbookCount(); ++i) {
            std::shared_ptr<Workbook> wb = m_app.workbook(i);
            // The & before the number makes its first digit the access key. The bare name, without
            // number or &, is kept as the action's data.
            QAction* a = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(i).arg(qs(wb->name())));
            a->setCheckable(true);
            a->setChecked(wb == active);
            a->setData(qs(wb->name()));
            group->addAction(a);
            // A weak pointer, so that a menu entry does not keep a closed workbook alive.
            // Something else may still hold it, which is why the entry also asks isOpen() before
            // activating.
            std::weak_ptr<Workbook> weak = wb;
            connect(a, &QAction::triggered, this, [this, weak] {
                try {
                    if (auto w = weak.lock(); w && w->isOpen()) w->activate();
                } catch (const HostError& e) {
                    reportError(qs(e.what()));
                }
                refresh();
            });
        }
    } catch (const HostError&) {
    }
    m_windowMenu->setEnabled(!m_windowMenu->isEmpty());
}

void SpreadsheetWindow::refreshSheetTabs(const std::shared_ptr<Workbook>& wb) {
    // Names of the sheets in tab order; a hidden sheet keeps its place (as an invisible tab) so that
    // tab i is always sheet i + 1.
    QStringList names;
    std::vector<bool> visible;
    // Stays -1 if there is no active sheet; the tab bar's own choice is then left alone at the
    // end.
    int current = -1;
    try {
        if (wb) {
            auto active = wb->activeSheet();
            for (int i = 1; i <= wb->sheetCount(); ++i) {
                auto sheet = wb->sheet(i);
                names << QString::fromStdString(sheet->name());
                visible.push_back(sheet->visible());
                if (sheet == active) current = i - 1;
            }
        }
    } catch (const HostError&) {
    }
    // The tabs are rebuilt only when the sheets changed: a click on a tab lands here while the tab bar
    // is still handling that click, and must not pull the tab out from under it.
    bool same = m_sheetTabs->count() == names.size();
    for (int i = 0; same && i < names.size(); ++i)
        same = m_sheetTabs->tabText(i) == names[i] && m_sheetTabs->isTabVisible(i) == visible[static_cast<std::size_t>(i)];
    if (!same) {
        while (m_sheetTabs->count() > 0) m_sheetTabs->removeTab(m_sheetTabs->count() - 1);
        for (int i = 0; i < names.size(); ++i) {
            m_sheetTabs->addTab(names[i]);
            m_sheetTabs->setTabVisible(i, visible[static_cast<std::size_t>(i)]);
        }
    }
    // Set even if the tabs were kept, because the active sheet may have been changed by something
    // other than a click on a tab.
    if (current >= 0) m_sheetTabs->setCurrentIndex(current);
}

void SpreadsheetWindow::enterArray(const QString& text) {
    const CellRef c = m_view->currentCell();
    // Blanks around the text do not hide a formula: " =A1:A3*2 " counts as one and is passed on
    // trimmed, whereas plain text is entered with its blanks.
    if (!text.trimmed().startsWith(QLatin1Char('='))) {
        m_editor->enterText(m_model->sheet(), c.row, c.column, text); // no formula: entered as typed
    } else {
        // Over the selection when it holds the current cell, else over the current cell alone.
        CellArea area = m_view->selectedArea();
        if (!area.contains(c.row, c.column)) area = CellArea::cell(c.row, c.column);
        m_editor->enterArray(m_model->sheet(), area, text.trimmed());
    }
    updateFormulaBar();
    m_view->setFocus();
}

// Tries three meanings in turn. An address such as B2:C4 is selected; failing that, the area of a
// defined name is selected; failing that, the text becomes a new name for the present selection.
// The order means that text which reads as an address is not looked up or defined as a name.
void SpreadsheetWindow::goToOrName(const QString& typed) {
    const std::string text = typed.trimmed().toStdString();
    auto wb = m_app.activeWorkbook();
    const auto& sheet = m_model->sheet();
    auto select = [this](const CellArea& a) {
        m_view->selectArea(a);
        m_view->setFocus();
    };
    if (auto area = parseAreaAddress(text); area && area->isValid()) return select(*area);
    try {
        // Thrown here so that this case ends in the same error report as the others below.
        if (!wb || !sheet) throw HostError("Reference isn't valid.");
        // A defined name goes to the area it names, on its own sheet.
        if (auto named = wb->nameArea(text, sheet->name())) {
            if (named->first != sheet->name())
                if (auto target = wb->worksheet(named->first)) target->activate();
            // The model has to show the named sheet before the selection is made; otherwise the
            // area would be selected in the sheet shown until now.
            refresh();
            return select(named->second);
        }
        // Any other name is given to the selection, as a name of the workbook.
        const CellArea selection = m_view->selectedArea();
        NameDefinition d;
        d.name = text;
        std::string quoted = "'"; // quotes are always allowed around a sheet name; the engine drops needless ones
        // An apostrophe within the quotes has to be doubled, or it would end the sheet's name
        // early: a sheet called Q1's gives ='Q1''s'! followed by the area's address.
        for (char ch : sheet->name()) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
        d.refersTo = "=" + quoted + "'!" + areaAddress(selection, true);
        wb->addName(d, false);
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
    // Puts the current cell's address back into the box, in place of the name just typed or
    // refused.
    updateFormulaBar();
}

void SpreadsheetWindow::updateFormulaBar() {
    const auto& sheet = m_model->sheet();
    // Without a worksheet both boxes are emptied, so nothing of the last sheet remains on view.
    if (!sheet) {
        m_formulaBar->setCell(QString(), QString());
        return;
    }
    const CellRef c = m_view->currentCell();
    QString contents;
    try {
        // If the cell cannot be read, the contents stay empty while the address is still shown.
        contents = qs(sheet->formula(c.row, c.column));
        // An array formula shows in braces, as it was entered with Ctrl+Shift+Enter.
        if (sheet->arrayArea(c.row, c.column)) contents = QLatin1Char('{') + contents + QLatin1Char('}');
    } catch (const HostError&) {
    }
    m_formulaBar->setCell(qs(cellAddress(c.row, c.column, false)), contents);
}

} // namespace vello::window
