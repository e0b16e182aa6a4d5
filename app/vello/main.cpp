// The desktop program: creates the main window, whose start-up starts the spreadsheet application, and
// runs until the main window has closed it again.
#include "mainwindow/HtmlHelp.h"
#include "mainwindow/Pictures.h"
#include "mainwindow/frmVELLO.h"
#include "workbooks/ExcelInterface.h"

#include "app/vello/SampleOpener.h"
#include "dialogs/AnalysisDialogs.h"
#include "dialogs/DialogHooks.h"
#include "spreadsheet/window/SpreadsheetWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VELLO"));
    QApplication::setApplicationName(QStringLiteral("VELLO"));
    QApplication::setWindowIcon(vello::ApplicationIcon());
    // The program ends when the main window's shut-down has quit the spreadsheet, not when the last window
    // happens to close (the main window is hidden while an analysis dialog is open).
    QApplication::setQuitOnLastWindowClosed(false);

    const QString folder = QCoreApplication::applicationDirPath();
    std::unique_ptr<vello::window::SpreadsheetWindow> spreadsheetWindow;
    // The help's sample links open the sample studies installed beside the program.
    vello::SampleOpener samples(folder + QStringLiteral("/samples"));
    QDesktopServices::setUrlHandler(QStringLiteral("vello-sample"), &samples, "open");

    vello::frmVELLO::Services services;
    services.startExcel = [&](const std::function<void(const vello::Message&)>& showMessage) {
        vello::engine::EngineSettings settings;
        settings.applicationFolder = folder.toStdString();
        vello::StartExcel(settings, showMessage);
        // The window installs itself as the application's user interface.
        spreadsheetWindow = std::make_unique<vello::window::SpreadsheetWindow>(*vello::ExcelApp);
    };
    services.closeExcel = [&] {
        // The window asks the save questions while the application quits, and must be gone before the
        // application is released (it uninstalls itself from it); CloseExcel then finds nothing left open.
        if (spreadsheetWindow && vello::ExcelApp) {
            if (vello::ExcelApp->visible())
                vello::ExcelApp->userInterface().activateWindow();
            if (!vello::ExcelApp->quit())
                return false;
            spreadsheetWindow.reset();
        }
        return vello::CloseExcel();
    };
    services.createAnalysisDialog = &vello::createAnalysisDialog;
    vello::DialogHooks::setHelpTopicOpener(&vello::ShowHelpTopic);
    vello::DialogHooks::setApplicationFolderProvider([folder] { return folder; });

    vello::frmVELLO mainWindow(folder, services);
    QObject::connect(&mainWindow, &vello::frmVELLO::finished, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (!mainWindow.Load())
        return 1;
    return QApplication::exec();
}
