#include "app/vello/VelloProgram.h"

#include "app/vello/SampleOpener.h"
#include "dialogs/AnalysisDialogs.h"
#include "dialogs/DialogHooks.h"
#include "mainwindow/HtmlHelp.h"
#include "mainwindow/RecoveryCopies.h"
#include "mainwindow/WindowPlacement.h"
#include "mainwindow/frmVELLO.h"
#include "spreadsheet/window/SpreadsheetWindow.h"
#include "spreadsheet/formula/FunctionTable.h"
#include "spreadsheet/host/EngineApplication.h"
#include "workbooks/ExcelInterface.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>

namespace vello {

VelloProgram::VelloProgram(const QString& applicationFolder)
    : m_folder(applicationFolder), m_samples(std::make_unique<SampleOpener>(applicationFolder + "/samples"))
{
    // The help's sample links open the sample studies installed beside the program.
    QDesktopServices::setUrlHandler(QStringLiteral("vello-sample"), m_samples.get(), "open");
    OnScreenGuard::install();

    frmVELLO::Services services;
    services.startExcel = [this](const std::function<void(const Message&)>& showMessage) {
        engine::EngineSettings settings;
        settings.applicationFolder = m_folder.toStdString();
        settings.lockFiles = true;
        StartExcel(engine::applicationFactory(settings), showMessage);
        // The window installs itself as the application's user interface.
        m_spreadsheetWindow = std::make_unique<window::SpreadsheetWindow>(*ExcelApp);
        // Function names complete from the engine's own function table.
        std::vector<window::FunctionSignature> functions;
        for (int i = 0; i < engine::functionCount(); ++i) {
            const engine::FunctionInfo& f = engine::functionAt(i);
            functions.push_back({QString::fromUtf8(f.name.data(), static_cast<int>(f.name.size())), f.minArgs, f.maxArgs});
        }
        m_spreadsheetWindow->setFunctions(std::move(functions));
        m_recovery = std::make_unique<RecoveryCopies>();
        m_recovery->start(*ExcelApp);
        // Until the user has placed it, the spreadsheet window takes the screen below the main window, so
        // that neither covers the other.
        m_spreadsheetWindow->setFirstPlacement([this](QWidget* window) {
            const auto place = [this, window] {
                const QRect available = AvailableArea(m_mainWindow.get());
                QRect below = available;
                below.setTop(std::min(ExpectedFrame(m_mainWindow.get()).bottom() + 1, available.center().y()));
                SetFrameGeometry(window, below);
            };
            place();
            // Its frame is known only once the window manager has drawn it; then it is placed exactly.
            QTimer::singleShot(400, window, place);
        });
    };
    services.closeExcel = [this] {
        // The window asks the save questions while the application quits, and must be gone before the
        // application is released (it uninstalls itself from it); CloseExcel then finds nothing left open.
        if (m_spreadsheetWindow && ExcelApp) {
            if (ExcelApp->visible())
                ExcelApp->userInterface().activateWindow();
            if (!ExcelApp->quit())
                return false;
            if (m_recovery) m_recovery->finish();
            m_recovery.reset();
            m_spreadsheetWindow.reset();
        }
        return CloseExcel();
    };
    services.createAnalysisDialog = &createAnalysisDialog;
    services.beforeAnalysis = [this] {
        if (m_recovery) m_recovery->saveNow();
    };
    DialogHooks::setHelpTopicOpener(&ShowHelpTopic);
    DialogHooks::setApplicationFolderProvider([folder = m_folder] { return folder; });

    m_mainWindow = std::make_unique<frmVELLO>(m_folder, services);
    QObject::connect(m_mainWindow.get(), &frmVELLO::finished, QCoreApplication::instance(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
}

VelloProgram::~VelloProgram()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("vello-sample"));
}

bool VelloProgram::start()
{
    if (!m_mainWindow->Load())
        return false;
    offerRecovery();
    return true;
}

void VelloProgram::offerRecovery()
{
    if (!m_recovery)
        return;
    for (const RecoveryCopies::LeftOver& left : m_recovery->leftOvers()) {
        QStringList names;
        for (const auto& copy : left.copies)
            names << copy.original;
        switch (AskRecovery(m_mainWindow.get(), names)) {
        case RecoveryChoice::Restore:
            if (const QStringList failed = m_recovery->restore(left); !failed.isEmpty())
                QMessageBox::warning(m_mainWindow.get(), QObject::tr("Document Recovery"), failed.join('\n'));
            if (ExcelApp && ExcelApp->workbookCount() > 0)
                ExcelApp->setVisible(true);
            break;
        case RecoveryChoice::Discard:
            RecoveryCopies::discard(left);
            break;
        case RecoveryChoice::Later:
            return;
        }
    }
}

} // namespace vello
