// The main window: a small bar with the menus, the toolbar and a status line that floats above every
// other window for the whole run. Its start-up starts the spreadsheet application and fills the Task
// Environments menu; closing it, by any means, quits the spreadsheet application and ends the program.
#pragma once

#include "core/CellArea.h"
#include "core/Message.h"
#include "dialogs/ProgramTopics.h"

#include <QList>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDialog;
class QMenu;
class QStatusBar;

namespace vello {

class ToolbarButton;
class Worksheet;

class frmVELLO : public QMainWindow {
    Q_OBJECT
public:
    // What start-up, shut-down and the analysis commands call outside the main window. The program
    // passes StartExcel, CloseExcel and the analysis dialogs; tests pass stand-ins.
    struct Services {
        // Starts the spreadsheet application (ExcelApp); a message it shows goes through the callback.
        // Throws on failure.
        std::function<void(const std::function<void(const Message&)>& showMessage)> startExcel;
        // Quits it; false when the user cancelled a save prompt and the workbooks are still open.
        std::function<bool()> closeExcel;
        // A new, loaded analysis dialog of a kind, or null.
        std::function<std::unique_ptr<QDialog>(AnalysisKind analysisKind, QWidget* parent)> createAnalysisDialog;
        // Called before an analysis dialog builds on the workbook (the recovery copies are written then).
        std::function<void()> beforeAnalysis;
    };

    static constexpr int HelpContextID = helpContextId(HelpTopic::MainWindow);

    frmVELLO(const QString& applicationFolder, Services services, QWidget* parent = nullptr);
    ~frmVELLO() override;

    // The start-up sequence. True when the window is shown and waits for commands; false when an error
    // ended start-up: the shut-down sequence has run, finished() was emitted and startUpError() says why.
    bool Load();
    QString startUpError() const { return m_startUpError; }

    // The toolbar's events for the button at a 1-based toolbar position: a click on the button itself
    // and a click on its drop-down arrow.
    void Toolbar_ButtonClick(int index);
    void Toolbar_ButtonDropDown(int index);
    // The widget at a 1-based toolbar position (buttons, the placeholder and the separators).
    QWidget* toolbarItem(int index) const;
    QString statusText() const;

    // The menus, for the toolbar's pop-ups and for tests.
    QMenu* menNew() const { return m_menNew; }
    QMenu* menOpenFile() const { return m_menOpenFile; }
    QMenu* menData() const { return m_menData; }
    QMenu* menAnalysis() const { return m_menAnalysis; }
    QMenu* menGraphs() const { return m_menGraphs; }
    QMenu* menHelp() const { return m_menHelp; }
    QList<QAction*> menEnvironment() const { return m_menEnvironment; }

    // The commands of the menus.
    void OpenExcelFile();
    void ImportTextFile();
    void SaveFile();
    void CloseWorkbook();
    void OpenAnalysis(AnalysisKind analysisKind);
    // Graphs, ROC Curve: adds the ROC chart to the active ROC sheet if it has none, and shows it.
    void ShowRocCurve();
    // Graphs, SDT Model: the signal detection model and single-point ROC of the active SDT sheet.
    void ShowSdtModel();
    // Graphs, zROC and Binormal Curve: the zROC with its least-squares line and the maximum-likelihood
    // binormal curve over the empirical points of the active ROC sheet.
    void ShowRocFits();
    // Graphs, Skill Score Decomposition: r² and the two biases beside the skill score of the active sheet.
    void ShowSkillScoreDecomposition();
    // Graphs, Fuzzy and Crisp Outcomes: the fuzzy sums beside the crisp counts of the active fuzzy SDT sheet.
    void ShowFuzzyOutcomes();
    // Graphs, Best Subsets: the best R² and adjusted R² per number of cues of the active regression sheet.
    void ShowBestSubsets();
    // Graphs, Lens Model Scatter Plots: achievement, both models and their cue weights of the active sheet.
    void ShowLensModelPlots();
    // Graphs, Judges' Achievement: G against Rs and ra by judge of the active many-judges sheet.
    void ShowJudgesAchievement();
    // Graphs, Histograms and Box Plot: the pictures of the active descriptive statistics sheet.
    void ShowHistograms();
    void StartTaskEnvironment(int index);
    void ShowWebPage();
    void ShowAbout();

    // The project's web page: the setting "WebPage" of the program's settings, or the default address.
    static QString WebPageAddress();

signals:
    // The shut-down sequence has run: the program ends.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ToolbarItem {
        QString toolTip;
        QWidget* widget;
    };

    void createMenus();
    void createToolbar(QWidget* client);
    void fitMenuBar(int width);
    void buildTaskEnvironments();
    void updateStatusLine(const QPoint& toolbarPosition);
    void popUpMenu(QMenu* menu, QWidget* button);
    void ShowAnalysisChart(std::optional<CellRef> (*addOrFind)(Worksheet&), const QString& refusal,
                           const QString& title);
    // Runs a command; a failing spreadsheet call is reported in a message box and the window stays usable.
    void runCommand(const std::function<void()>& command);
    // New Workbook and New Worksheet: the command, then the spreadsheet window in front for typing.
    void runNewCommand(const std::function<void()>& command);
    // Shut-down; false when the spreadsheet kept a workbook open at the user's request.
    bool unload();
    void placeAtStart();
    QRect topRightCorner() const; // the frame's place in the screen's top right corner

    QString m_applicationFolder;
    Services m_services;
    QString m_startUpError;
    bool m_excelStarted = false;
    bool m_finished = false;

    QMenu* m_menFile = nullptr;
    QMenu* m_menNew = nullptr;
    QMenu* m_menOpenFile = nullptr;
    QMenu* m_menData = nullptr;
    QMenu* m_menAnalysis = nullptr;
    QMenu* m_menGraphs = nullptr;
    QMenu* m_menHelp = nullptr;
    QList<QAction*> m_menEnvironment;

    QWidget* m_toolbar = nullptr;
    QList<ToolbarItem> m_toolbarItems;
    QStatusBar* m_statusBar = nullptr;
};

} // namespace vello
