// What every analysis dialog shares: binding to the workbook under analysis (DataBook) and refusing its
// closing while the dialog lives, the variables of the active worksheet (SheetVariables), the load
// sequence, the toolbar (memorize, recall, help), the memory file and the frame of an output build.
//
// A dialog is created, then load() runs once; after that it is shown modally. Destroying the dialog
// (or closing it) releases the workbook so that it can be closed again.
#pragma once

#include "core/Message.h"
#include "core/Variable.h"
#include "dialogs/ProgramTopics.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QGridLayout;
class QPushButton;
class QToolBar;

namespace vello {

class Application;
class Workbook;

class AnalysisDialog : public QDialog {
    Q_OBJECT
public:
    ~AnalysisDialog() override;

    // The load sequence: hides the spreadsheet, shows the wait window, binds DataBook to the active
    // workbook, reads the active worksheet's variables into the lists, makes the dialog topmost with a
    // task-bar entry of its own, sets ConfigPath, and shows the spreadsheet again. A worksheet without
    // variables is reported ("No Variables") and leaves the run buttons disabled.
    void load();

    // Writes the current choices to the memory file; a file that cannot be written is reported and
    // nothing changes.
    void Memorize();
    // Restores the choices from the memory file; a missing file does nothing, and a short, long or
    // garbled one never fails.
    void Recall();

    int HelpContextID() const { return helpContextId(m_helpTopic); }
    const QString& configPath() const { return ConfigPath; }
    const std::vector<Variable>& sheetVariables() const { return SheetVariables; }

    // Dispatches a toolbar button by its key, case-sensitively: "m", "r", "help"; others do nothing.
    void onToolbarButton(const QString& key);

    void done(int result) override;

protected:
    AnalysisDialog(HelpTopic helpTopic, QString memoryFileName, QWidget* parent);

    // Preparation that needs no variables (load step 4).
    virtual void prepareControls() {}
    // True for dialogs that report an empty worksheet before filling their lists.
    virtual bool reportsMissingVariablesEarly() const { return false; }
    // Adds every name, in order, to each of the dialog's variable lists (load step 6).
    virtual void fillVariableLists(const QStringList& names) = 0;
    // Enables or disables the buttons that run an analysis; the default handles cmdOk.
    virtual void setRunCommandsEnabled(bool enabled);
    // The memory file's lines for the current choices, and the restoring of choices from them.
    virtual QStringList memoryLines() const = 0;
    virtual void restoreFromMemory(const QStringList& lines) = 0;

    // The common frame of an output build: busy pointer, then `build`; whatever happens, afterwards the
    // spreadsheet is visible with alerts on, DataBook is protected again and the pointer restored. A thrown
    // error is reported after that restoring, with the title and icon of `failure` and the error's text
    // below failure.text (when that is not empty). Returns true when the build finished.
    bool runBuild(const std::function<void()>& build, const Message& failure);
    bool runBuild(const std::function<void()>& build);

    void showMessage(const Message& message);
    // The spreadsheet application of the run, or null before it was started.
    static Application* hostApplication();

    // The selected entries' variables, in list order (entry i stands for SheetVariables item i + 1).
    std::vector<Variable> variablesAt(const std::vector<int>& rows) const;
    // The variable of a drop-down entry, or nothing for no selection.
    std::optional<Variable> variableAt(int row) const;

    QPushButton* createOkButton();
    // The Ok button (createOkButton) centred in `row` across `columns` columns of `layout`, as wide as the
    // form has it; the layout then keeps the dialog at its natural size.
    QPushButton* addOkRow(QGridLayout* layout, int row, int columns);
    // Fills each drop-down with every variable name, none selected.
    static void fillDropDowns(const QStringList& names, std::initializer_list<QComboBox*> lists);

    std::shared_ptr<Workbook> DataBook;
    std::vector<Variable> SheetVariables;
    QString ConfigPath;
    QToolBar* Toolbar = nullptr;
    QPushButton* cmdOk = nullptr;

private:
    void onDataBookBeforeClose(bool& cancel);
    void reportMissingVariables();
    void fitTitle();
    void restoreAfterBuild();
    void unload();

    HelpTopic m_helpTopic;
    QString m_memoryFileName;
    int m_beforeCloseHandler = 0;
    bool m_closeGuardSet = false;
};

} // namespace vello
