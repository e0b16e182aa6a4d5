// The embedded spreadsheet application's window: one top-level window titled with the application's
// caption and shown or hidden with its Visible property. It shows the active workbook's active sheet as
// a grid with a formula bar and sheet tabs, switches workbooks from its Window menu, lets the user edit
// cells and sheets, and supplies the engine's user-interface hook: the Open, Import Text File and Save As
// dialogs, the save prompts, notices and repaints. It works only through the host interface of core/.
#pragma once

#include "core/CellArea.h"
#include "core/Chart.h"
#include "core/SheetEdits.h"
#include "core/Shape.h"
#include "core/UserInterface.h"
#include "spreadsheet/window/FindReplaceDialog.h"
#include "spreadsheet/window/FormatCellsDialog.h"
#include "spreadsheet/window/FunctionCompleter.h"
#include "spreadsheet/window/SheetPrinter.h"
#include "spreadsheet/window/TextImportBackend.h"
#include "spreadsheet/window/WindowPrompts.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;

namespace vello {
class Application;
class Workbook;
class Worksheet;
} // namespace vello

namespace vello::window {

class CellEditor;
class ProgressReporter;
class FormulaBar;
class SheetModel;
class SheetView;

class SpreadsheetWindow : public QMainWindow, public UserInterface {
    Q_OBJECT

public:
    // Installs itself as the application's user interface; the destructor uninstalls it.
    explicit SpreadsheetWindow(Application& app, QWidget* parent = nullptr);
    ~SpreadsheetWindow() override;

    // The modal prompts; replace any of them to answer without a dialog.
    WindowPrompts& prompts() { return m_prompts; }
    // The text importer behind dialog 666 (the files layer's by default).
    void setTextImportBackend(TextImportBackend backend);
    // Places the window the first time it is shown, when no place of an earlier run is saved. Later the
    // window keeps its size, place and maximised state across hiding and showing and across runs.
    void setFirstPlacement(std::function<void(QWidget* window)> place);

    SheetView* sheetView() const { return m_view; }
    SheetModel* sheetModel() const { return m_model; }
    FormulaBar* formulaBar() const { return m_formulaBar; }
    QTabBar* sheetTabs() const { return m_sheetTabs; }
    QMenu* windowMenu() const { return m_windowMenu; }
    // View > Freeze Panes: freezes the rows above and the columns left of the current cell, or
    // unfreezes the sheet's panes.
    QAction* freezePanesAction() const { return m_freezeAction; }
    // Edit > Undo and Redo: the last step of the active workbook's own history.
    QAction* undoAction() const { return m_undoAction; }
    QAction* redoAction() const { return m_redoAction; }
    // The status bar's state (Ready, Edit, Point, Calculating) and the selection's sum, average, count.
    QLabel* stateLabel() const { return m_stateLabel; }
    QLabel* summaryLabel() const { return m_summaryLabel; }
    // Edit > Go To (F5, Ctrl+G): the Name Box takes the keyboard.
    QAction* goToAction() const { return m_goToAction; }
    ProgressReporter* progressReporter() const { return m_progress; }

    // The commands of the window's menus.
    void newWorkbook();
    void saveWorkbook();
    void closeWorkbook();
    void insertSheet();
    void deleteSheet();
    void renameSheet();
    // The sheet of a tab (0-based), as its right-click menu and a double click act on it.
    void renameSheetAt(int tabIndex);
    void deleteSheetAt(int tabIndex);
    void toggleFrozenPanes();
    void undo();
    void redo();

    // The grid's edit commands (SpreadsheetWindowEdits.cpp).
    void copyCells(bool cut);
    // Pastes the clipboard at the selection: cells copied here with their formulas and formats (or as
    // Paste Special chose), another program's HTML table or tab-separated text as if typed.
    void pasteCells(std::optional<PasteOptions> special = std::nullopt);
    void pasteSpecial();
    void fill(bool down); // Ctrl+D, Ctrl+R
    // The fill handle: the series the source starts, continued over the destination.
    void fillSeries(const CellArea& source, const CellArea& destination);
    // Ctrl++ and Ctrl+-: whole rows or columns at once, otherwise as the user chooses.
    void insertOrDeleteCells(bool deleting);
    void setLinesHidden(bool rows, bool hidden);
    void sortDialog();
    void sortByCurrentColumn(bool ascending);

    // The format commands (SpreadsheetWindowFormats.cpp).
    enum class FontStyle { Bold, Italic, Underline };
    void formatCells();
    void toggleFontStyle(FontStyle style);
    void changeDecimalPlaces(int delta);
    void setLineSize(bool rows); // Row Height... and Column Width...
    void applyFormatChange(const FormatChange& change);

    // The functions whose names complete while a formula is typed, with their argument counts.
    void setFunctions(std::vector<FunctionSignature> functions);
    FunctionCompleter* functionCompleter() const { return m_functionCompleter; }

    // View > Zoom: the shown sheet's zoom in percent; each sheet keeps its own while the window is open.
    void setZoom(int percent);

    // File > Print..., Print Preview... and Export as PDF... (SpreadsheetWindowPrint.cpp).
    void printSheet();
    void previewPrint();
    void exportPdfCommand();
    bool exportPdf(const QString& path, const PrintOptions& options); // the active sheet

    // Find (Ctrl+F) and Replace (Ctrl+H), SpreadsheetWindowFind.cpp.
    FindReplaceDialog* findDialog();
    void showFind(bool replace);
    bool findNext(const SearchOptions& options); // false when nothing matches
    void replaceCurrent(const SearchOptions& options);
    int replaceAll(const SearchOptions& options); // the number of cells changed

    // UserInterface.
    bool showBuiltInDialog(Application& app, xl::BuiltInDialog dialog) override;
    SaveChoice askSaveChanges(Workbook& workbook) override;
    LockedFileChoice askOpenLocked(const std::string& path, const std::string& holder, const std::string& since) override;
    std::string askSaveFileName(Workbook& workbook) override;
    void showNotice(const std::string& title, const std::string& text) override;
    bool progress(const std::string& task, double fraction) override;
    bool confirmSaveLosses(Workbook& workbook, const std::string& path, const std::vector<std::string>& losses) override;
    void activateWindow() override;
    void showCell(Worksheet& sheet, const CellRef& cell) override;
    void visibilityChanged(bool visible) override;
    void captionChanged() override;
    void workbooksChanged() override;
    void cellsChanged(Worksheet& sheet, const CellArea& area) override;

protected:
    // Closing the window (close box, Alt+F4, File, Exit) closes its workbooks, asking about unsaved ones,
    // and hides it. The application and its add-ins stay loaded, since the program goes on using them:
    // only the program's own shut-down quits the application. When the user keeps a workbook open the
    // window stays open.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void createActions();
    void createMenus();
    void refresh();
    void refreshWindowMenu();
    void refreshSheetTabs(const std::shared_ptr<Workbook>& workbook);
    void updateFormulaBar();
    void updateTitle();
    void afterStructureChange();
    CellFormat currentFormat() const;
    CellArea currentRegion() const; // the block of filled cells around the current cell
    CellArea sortArea() const;
    bool looksLikeHeader(const CellArea& area) const;
    void sortRows(const SortOptions& options, const CellArea& area);
    void showCellMenu(const QPoint& at);
    void showHeaderMenu(bool rows, const QPoint& at);
    void scheduleStatusUpdate();
    void updateStatus();
    void stepSheet(int step); // Ctrl+Page Down / Up
    void updateFreezeAction();
    // The Undo and Redo items name the active workbook's next steps ("Undo Delete Rows").
    void updateUndoActions();
    // Ctrl+Shift+Enter: the text as an array formula over the selection.
    void enterArray(const QString& text);
    // The Name Box: an address or a defined name goes there; another name is given to the selection.
    void goToOrName(const QString& text);
    void scheduleLayoutRefresh();
    void refreshLayout(); // column widths and drawing objects of the shown sheet
    void showPlaced();     // shows the window where the user last had it
    void rememberPlace();
    void reportError(const QString& text);
    bool closeAllWorkbooks(); // false when one stays open
    bool runOpenDialog();
    bool runImportDialog();
    bool runSaveAsDialog();
    // Asks for an xlsx path, and whether to replace an existing file; "" when the user declined.
    QString chooseSavePath(Workbook& workbook);

    Application& m_app;
    WindowPrompts m_prompts;
    TextImportBackend m_textImport;

    ProgressReporter* m_progress = nullptr;
    CellEditor* m_editor = nullptr;
    SheetModel* m_model = nullptr;
    SheetView* m_view = nullptr;
    FormulaBar* m_formulaBar = nullptr;
    QTabBar* m_sheetTabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_chartPage = nullptr;
    QLabel* m_emptyPage = nullptr;
    QMenu* m_windowMenu = nullptr;
    QLabel* m_stateLabel = nullptr;
    QLabel* m_summaryLabel = nullptr;
    bool m_statusPending = false;

    QAction* m_newAction = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_importAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_saveAsAction = nullptr;
    QAction* m_closeAction = nullptr;
    QAction* m_exitAction = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_pasteAction = nullptr;
    QAction* m_clearAction = nullptr;
    QAction* m_goToAction = nullptr;
    QAction* m_cutAction = nullptr;
    QAction* m_pasteSpecialAction = nullptr;
    QAction* m_fillDownAction = nullptr;
    QAction* m_fillRightAction = nullptr;
    QAction* m_insertCellsAction = nullptr;
    QAction* m_deleteCellsAction = nullptr;
    QAction* m_hideRowsAction = nullptr;
    QAction* m_showRowsAction = nullptr;
    QAction* m_hideColumnsAction = nullptr;
    QAction* m_showColumnsAction = nullptr;
    QAction* m_sortAction = nullptr;
    QAction* m_sortAscendingAction = nullptr;
    QAction* m_sortDescendingAction = nullptr;
    QAction* m_formatCellsAction = nullptr;
    QAction* m_findAction = nullptr;
    QAction* m_printAction = nullptr;
    QAction* m_previewAction = nullptr;
    QAction* m_pdfAction = nullptr;
    QAction* m_replaceAction = nullptr;
    FindReplaceDialog* m_findDialog = nullptr;
    QMenu* m_zoomMenu = nullptr;
    FunctionCompleter* m_functionCompleter = nullptr;
    std::map<const Worksheet*, int> m_zoomBySheet;
    QAction* m_boldAction = nullptr;
    QAction* m_italicAction = nullptr;
    QAction* m_underlineAction = nullptr;
    QAction* m_moreDecimalsAction = nullptr;
    QAction* m_fewerDecimalsAction = nullptr;
    QAction* m_rowHeightAction = nullptr;
    QAction* m_columnWidthAction = nullptr;
    // The cells last copied or cut here, to paste them as cells while the clipboard still holds them.
    std::weak_ptr<Worksheet> m_copySheet;
    CellArea m_copyArea;
    bool m_copyIsCut = false;
    QString m_copyToken;
    QAction* m_insertSheetAction = nullptr;
    QAction* m_deleteSheetAction = nullptr;
    QAction* m_renameSheetAction = nullptr;
    QAction* m_freezeAction = nullptr;

    std::vector<const Workbook*> m_openWorkbooks; // to notice a closed workbook
    std::vector<const Workbook*> m_watchedHistories; // workbooks whose undo history the menu follows
    std::vector<vello::Shape> m_shapes;                  // to notice added or changed shapes
    std::vector<vello::Chart> m_charts;                  // ... and charts
    bool m_refreshing = false;
    bool m_layoutRefreshPending = false;
    bool m_syncingVisibility = false;
    std::function<void(QWidget*)> m_firstPlacement;
    bool m_placed = false; // shown once: from then on the window keeps its own place
};

} // namespace vello::window
