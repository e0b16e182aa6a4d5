// Takes the screenshots in docs/screenshots: the main window (also with its Analysis menu open), the
// splash window, About, the worksheet chooser and the help window. Run under a real display or Xvfb:
//   xvfb-run -a build/tests/mainwindow/vello_screenshots docs/screenshots
#include "core/Workbook.h"
#include "mainwindow/HelpWindow.h"
#include "mainwindow/HtmlHelp.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmSheetSelector.h"
#include "mainwindow/frmSplash.h"
#include "mainwindow/frmVELLO.h"
#include "spreadsheet/host/EngineApplication.h"
#include "workbooks/ExcelInterface.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

void settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// The screen area around a window, so that menus opened from it are in the picture too.
bool grabScreen(const QDir& folder, const QString& name, QRect area)
{
    settle();
    QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    return picture.save(folder.filePath(name));
}

bool grabWidget(QWidget* widget, const QDir& folder, const QString& name)
{
    settle();
    return widget->grab().save(folder.filePath(name));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(".");
    const QString applicationFolder = QStringLiteral(VELLO_BUILD_FOLDER);
    vello::SetHelpFile(applicationFolder + "/help/vello.qhc");
    bool ok = true;

    vello::frmSplash splash;
    splash.move(20, 20);
    splash.showPainted();
    ok &= grabWidget(&splash, folder, "splash.png");
    splash.hide();

    vello::frmVELLO::Services services;
    services.startExcel = [&](const std::function<void(const vello::Message&)>& showMessage) {
        vello::engine::EngineSettings settings;
        settings.applicationFolder = applicationFolder.toStdString();
        vello::StartExcel(vello::engine::applicationFactory(settings), showMessage);
    };
    services.closeExcel = [] { return vello::CloseExcel(); };
    vello::frmVELLO window(applicationFolder, services);
    if (!window.Load()) {
        std::fprintf(stderr, "start-up failed: %s\n", qPrintable(window.startUpError()));
        return 1;
    }
    window.move(20, 20);
    settle();
    const QRect frame = window.frameGeometry();
    ok &= grabScreen(folder, "main-window.png", frame.adjusted(-4, -4, 4, 4));
    window.Toolbar_ButtonDropDown(7);
    ok &= grabScreen(folder, "main-window-analysis-menu.png", QRect(frame.topLeft() - QPoint(4, 4), QSize(320, 200)));
    window.menAnalysis()->hide();

    vello::frmAbout about(&window);
    about.show();
    ok &= grabWidget(&about, folder, "about.png");
    about.hide();

    std::shared_ptr<vello::Workbook> book = vello::ExcelApp->addWorkbook();
    book->sheet(1)->setName("Data");
    book->addWorksheetAt(2)->setName("Variables 1");
    vello::frmSheetSelector chooser(book);
    chooser.show();
    ok &= grabWidget(&chooser, folder, "worksheet-selection.png");
    chooser.hide();
    book->setSaved(true);

    vello::ShowHelpTopic(2200);
    vello::HelpWindow* help = vello::CurrentHelpWindow();
    if (help) {
        help->move(0, 0);
        ok &= grabWidget(help, folder, "help-sdt.png");
    } else {
        ok = false;
    }
    vello::ShowHelpIndex();
    if (help)
        ok &= grabWidget(help, folder, "help-index.png");
    window.close();
    return ok ? 0 : 1;
}
