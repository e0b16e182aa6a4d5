// What every analysis dialog shares: its load sequence, the close guard, the toolbar, the memory file and
// the frame around an output build.
#include "dialogs/AnalysisDialog.h"

#include "core/Application.h"
#include "core/ScopeExit.h"
#include "core/Workbook.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/MemoryFile.h"
#include "dialogs/MessageBoxes.h"
#include "dialogs/ToolbarImages.h"
#include "dialogs/WaitWindow.h"
#include "dialogs/WindowUnits.h"
#include "workbooks/ExcelInterface.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QToolBar>

#include <exception>
#include <utility>

namespace vello {

namespace {
// Room in a title bar for the window icon, three buttons and the gaps between them, in pixels.
constexpr int kTitleBarExtras = 110;
} // namespace

AnalysisDialog::AnalysisDialog(HelpTopic helpTopic, QString memoryFileName, QWidget* parent)
    : QDialog(parent), m_helpTopic(helpTopic), m_memoryFileName(std::move(memoryFileName)) {
    Toolbar = new QToolBar(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setIconSize(QSize(16, 16));
    Toolbar->setMovable(false);
    Toolbar->setFloatable(false);
    const struct {
        const char* key;
        QString toolTip;
    } buttons[] = {
        {"m", tr("Memorize Configuration")},
        {"r", tr("Recall Configuration")},
        {"help", tr("Help")},
    };
    for (const auto& button : buttons) {
        const QString key = QString::fromLatin1(button.key);
        QAction* action = Toolbar->addAction(ToolbarImages::image(key), button.toolTip);
        action->setObjectName(key);
        action->setData(key);
        action->setToolTip(button.toolTip);
        connect(action, &QAction::triggered, this, [this, key] { onToolbarButton(key); });
    }
}

AnalysisDialog::~AnalysisDialog() { unload(); }

QPushButton* AnalysisDialog::createOkButton() {
    cmdOk = new QPushButton(tr("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    return cmdOk;
}

QPushButton* AnalysisDialog::addOkRow(QGridLayout* layout, int row, int columns) {
    layout->addWidget(createOkButton(), row, 0, 1, columns, Qt::AlignHCenter);
    cmdOk->setFixedWidth(FormPixels(57, this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return cmdOk;
}

void AnalysisDialog::fillDropDowns(const QStringList& names, std::initializer_list<QComboBox*> lists) {
    for (QComboBox* list : lists) {
        list->addItems(names);
        list->setCurrentIndex(-1);
    }
}

Application* AnalysisDialog::hostApplication() { return ExcelApp ? &*ExcelApp : nullptr; }

void AnalysisDialog::load() {
    Application* app = hostApplication();
    // The spreadsheet stays hidden while the dialog reads the sheet and comes back on every way out.
    if (app) app->setVisible(false);
    ScopeExit showSpreadsheet([app] {
        if (app) app->setVisible(true);
    });

    auto wait = std::make_unique<WaitWindow>();
    wait->showNow();

    DataBook = app ? app->activeWorkbook() : nullptr;
    if (DataBook) {
        m_beforeCloseHandler = DataBook->addBeforeCloseHandler([this](bool& cancel) { onDataBookBeforeClose(cancel); });
        m_closeGuardSet = true;
    }

    prepareControls();

    std::shared_ptr<Worksheet> sheet;
    if (app) sheet = std::dynamic_pointer_cast<Worksheet>(app->activeSheet());
    if (sheet) SheetVariables = GetVariables(sheet);

    bool reported = false;
    if (SheetVariables.empty() && reportsMissingVariablesEarly()) {
        reportMissingVariables();
        reported = true;
    }

    QStringList names;
    names.reserve(static_cast<qsizetype>(SheetVariables.size()));
    for (const Variable& variable : SheetVariables) names.append(QString::fromStdString(variable.GetName()));
    fillVariableLists(names);

    // Topmost, and a normal window rather than a transient dialog so that the window manager gives it
    // a task-bar entry of its own while the main window is hidden.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    fitTitle();

    ConfigPath = DialogHooks::memoryFolder() + QLatin1Char('/') + m_memoryFileName;

    wait.reset();

    if (SheetVariables.empty() && !reported) reportMissingVariables();
}

void AnalysisDialog::fitTitle() {
    // The window manager writes the title in a bold face between the window's icon and its buttons; a
    // dialog narrower than that gets its title cut ("Double Syst... Lens Model").
    QFont bold = font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(windowTitle()) + kTitleBarExtras;
    if (minimumWidth() < needed) setMinimumWidth(needed);
}

void AnalysisDialog::reportMissingVariables() {
    showMessage(Message{tr("There are no varaibles in the selected sheet.").toStdString(),
                        tr("No Variables").toStdString(), MessageIcon::Information});
    setRunCommandsEnabled(false);
}

void AnalysisDialog::setRunCommandsEnabled(bool enabled) {
    if (cmdOk) cmdOk->setEnabled(enabled);
}

void AnalysisDialog::onDataBookBeforeClose(bool& cancel) {
    showMessage(Message{tr("You cannot close this workbook until you close the current analysis method.").toStdString(),
                        std::string(), MessageIcon::Information});
    cancel = true;
}

void AnalysisDialog::done(int result) {
    QDialog::done(result);
    unload();
}

void AnalysisDialog::unload() {
    SheetVariables.clear();
    if (DataBook && m_closeGuardSet) {
        m_closeGuardSet = false;
        // A workbook closed behind the guard's back (a forced close) throws here; the dialog is going
        // away anyway, so there is nothing left to release.
        try {
            DataBook->removeBeforeCloseHandler(m_beforeCloseHandler);
        } catch (const std::exception&) {
        }
    }
    DataBook.reset();
}

void AnalysisDialog::onToolbarButton(const QString& key) {
    if (key == QLatin1String("m")) Memorize();
    else if (key == QLatin1String("r")) Recall();
    else if (key == QLatin1String("help")) DialogHooks::showHelpTopic(helpContextId(m_helpTopic));
}

void AnalysisDialog::Memorize() {
    const MemoryFile file(ConfigPath);
    if (std::optional<QString> reason = file.write(memoryLines())) {
        showMessage(Message{tr("The configuration could not be memorized in %1: %2")
                                .arg(QDir::toNativeSeparators(ConfigPath), *reason)
                                .toStdString(),
                            tr("Error").toStdString(), MessageIcon::Critical});
    }
}

void AnalysisDialog::Recall() {
    if (std::optional<QStringList> lines = MemoryFile(ConfigPath).read()) restoreFromMemory(*lines);
}

void AnalysisDialog::showMessage(const Message& message) { ShowMessage(this, message); }

std::vector<Variable> AnalysisDialog::variablesAt(const std::vector<int>& rows) const {
    std::vector<Variable> result;
    result.reserve(rows.size());
    for (int row : rows) {
        if (row >= 0 && static_cast<std::size_t>(row) < SheetVariables.size())
            result.push_back(SheetVariables[static_cast<std::size_t>(row)]);
    }
    return result;
}

std::optional<Variable> AnalysisDialog::variableAt(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= SheetVariables.size()) return std::nullopt;
    return SheetVariables[static_cast<std::size_t>(row)];
}

bool AnalysisDialog::runBuild(const std::function<void()>& build) {
    return runBuild(build, Message{std::string(), tr("Error").toStdString(), MessageIcon::Critical});
}

bool AnalysisDialog::runBuild(const std::function<void()>& build, const Message& failure) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ScopeExit restore([this] {
        restoreAfterBuild();
        QGuiApplication::restoreOverrideCursor();
    });
    QString errorText;
    try {
        build();
        return true;
    } catch (const std::exception& error) {
        errorText = QString::fromStdString(error.what());
    } catch (...) {
        errorText = tr("An unknown error occurred.");
    }
    // The user reads the message with the spreadsheet back and the pointer normal.
    restore.runNow();
    // An error that already opens with the failure text is not told twice.
    Message message = failure;
    const std::string detail = errorText.toStdString();
    if (failure.text.empty() || detail.starts_with(failure.text)) message.text = detail;
    else message.text = failure.text + "\n\n" + detail;
    showMessage(message);
    return false;
}

void AnalysisDialog::restoreAfterBuild() {
    // Each step on its own, so that one refusal cannot keep the others from running.
    if (Application* app = hostApplication()) {
        try {
            app->setDisplayAlerts(true);
        } catch (const std::exception&) {
        }
        try {
            app->setVisible(true);
        } catch (const std::exception&) {
        }
    }
    if (DataBook) {
        try {
            if (DataBook->isOpen() && !DataBook->isProtected()) DataBook->protect();
        } catch (const std::exception&) {
        }
    }
}

} // namespace vello
