// The embedded spreadsheet application's window: one top-level window titled with the application's
// caption and shown or hidden with its Visible property. It shows the active workbook's active sheet as
// a grid with a formula bar and sheet tabs, switches workbooks from its Window menu, lets the user edit
// cells and sheets, and supplies the engine's user-interface hook: the Open, Import Text File and Save As
// dialogs, the save prompts, notices and repaints. It works only through the host interface of core/.
#pragma once

#include "core/Shape.h"
#include "core/UserInterface.h"
#include "spreadsheet/window/TextImportBackend.h"
#include "spreadsheet/window/WindowPrompts.h"

#include <QMainWindow>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QUndoStack;

namespace vello {
class Application;
class Workbook;
} // namespace vello

namespace vello::window {

class CellEditor;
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

    SheetView* sheetView() const { return m_view; }
    SheetModel* sheetModel() const { return m_model; }
    FormulaBar* formulaBar() const { return m_formulaBar; }
    QTabBar* sheetTabs() const { return m_sheetTabs; }
    QMenu* windowMenu() const { return m_windowMenu; }
    QUndoStack* undoStack() const { return m_undoStack; }

    // The commands of the window's menus.
    void newWorkbook();
    void saveWorkbook();
    void closeWorkbook();
    void insertSheet();
    void deleteSheet();
    void renameSheet();

    // UserInterface.
    bool showBuiltInDialog(Application& app, int dialogNumber) override;
    SaveChoice askSaveChanges(Workbook& workbook) override;
    std::string askSaveFileName(Workbook& workbook) override;
    void showNotice(const std::string& title, const std::string& text) override;
    void activateWindow() override;
    void visibilityChanged(bool visible) override;
    void captionChanged() override;
    void workbooksChanged() override;
    void cellsChanged(Worksheet& sheet, const CellArea& area) override;

protected:
    // Closing the window quits the spreadsheet application; when the user cancels a save prompt the
    // window stays open and every workbook in it stays as it was.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createActions();
    void createMenus();
    void refresh();
    void refreshWindowMenu();
    void refreshSheetTabs(const std::shared_ptr<Workbook>& workbook);
    void updateFormulaBar();
    void scheduleLayoutRefresh();
    void refreshLayout(); // column widths and drawing objects of the shown sheet
    void reportError(const QString& text);
    bool runOpenDialog();
    bool runImportDialog();
    bool runSaveAsDialog();
    // Asks for an xlsx path, and whether to replace an existing file; "" when the user declined.
    QString chooseSavePath(Workbook& workbook);

    Application& m_app;
    WindowPrompts m_prompts;
    TextImportBackend m_textImport;

    QUndoStack* m_undoStack = nullptr;
    CellEditor* m_editor = nullptr;
    SheetModel* m_model = nullptr;
    SheetView* m_view = nullptr;
    FormulaBar* m_formulaBar = nullptr;
    QTabBar* m_sheetTabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_chartPage = nullptr;
    QLabel* m_emptyPage = nullptr;
    QMenu* m_windowMenu = nullptr;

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
    QAction* m_insertSheetAction = nullptr;
    QAction* m_deleteSheetAction = nullptr;
    QAction* m_renameSheetAction = nullptr;

    std::vector<const Workbook*> m_openWorkbooks; // to notice a closed workbook
    std::vector<vello::Shape> m_shapes;                  // to notice added or changed shapes
    bool m_refreshing = false;
    bool m_layoutRefreshPending = false;
    bool m_syncingVisibility = false;
};

} // namespace vello::window
