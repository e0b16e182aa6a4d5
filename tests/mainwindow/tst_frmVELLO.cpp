// The main window over the embedded spreadsheet: start-up and its failures, shut-down, the toolbar's
// dispatch and pop-up positions, the status line, the file and analysis commands' messages, and the
// protections around an analysis dialog.
#include "analyses/DescriptiveStatisticsAnalysis.h"
#include "analyses/FuzzySdtAnalysis.h"
#include "analyses/LensAnalysis.h"
#include "analyses/LensJudgesAnalysis.h"
#include "analyses/RocAnalysis.h"
#include "analyses/SdtAnalysis.h"
#include "analyses/SkillScoreAnalysis.h"
#include "analyses/RocChart.h"
#include "core/HostError.h"
#include "core/Workbook.h"
#include "mainwindow/HelpWindow.h"
#include "mainwindow/HtmlHelp.h"
#include "dialogs/MessageBoxes.h"
#include "mainwindow/ToolbarButton.h"
#include "mainwindow/frmSheetSelector.h"
#include "mainwindow/frmVELLO.h"
#include "spreadsheet/host/EngineApplication.h"
#include "workbooks/ExcelInterface.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QSettings>
#include <QtTest>

#include <functional>
#include <stdexcept>

using namespace vello;

namespace {

// Runs the main window over the embedded spreadsheet in a temporary application folder. The hooks
// from services() start and close the spreadsheet and supply analysis dialogs, so tests can count
// calls and substitute dialogs, while messages are collected in m_messages. Most tests call
// startNormally, drive the menus, toolbar or commands, and check the state left behind. Blocking
// dialogs are answered by timers set beforehand. ExcelApp, the help window, the message presenter
// and the stored settings outlive a single test, so init and cleanup reset them, the window going
// before the spreadsheet and the folder last.
QWidget* visibleTopLevel(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == objectName && widget->isVisible())
            return widget;
    return nullptr;
}

// Sends the event straight to the widget, without moving the real pointer. The position is in the
// widget's own coordinates, and the handlers have run by the time this returns.
void moveMouse(QWidget* widget, QPoint position)
{
    QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

// One object serves all the tests, so its members describe just the test now running. The window
// is declared last and would therefore be destroyed before the folder and the other members its
// hooks use.
class tst_frmVELLO : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    // In the order shown, so a test that provokes several messages can check them by index.
    std::vector<Message> m_messages;
    // Counts attempts to start the spreadsheet, failed ones included.
    int m_startCalls = 0;
    int m_closeCalls = 0;
    // Has to be sampled inside the start hook, because the splash window is gone again once Load
    // returns.
    bool m_splashShownAtStart = false;
    // Looked up when a dialog is requested, so a test may set it after the window has been built.
    // Left empty, the hook returns no dialog.
    std::function<std::unique_ptr<QDialog>(AnalysisKind, QWidget*)> m_dialogFactory;
    std::unique_ptr<frmVELLO> m_window;

    // An application folder: the add-in library with the given files, and the task environment folder
    // with the given files unless it is missing.
    void makeFolder(const QStringList& addInFiles, bool taskFolder, const QStringList& taskFiles = {})
    {
        // Meant to run once per test: QFile::copy refuses to overwrite, so a second call with the
        // same add-in names in the same folder would fail the check.
        QDir root(m_folder->path());
        QVERIFY(root.mkpath("Library/Analysis"));
        for (const QString& name : addInFiles)
            QVERIFY(QFile::copy(QStringLiteral(VELLO_TEST_ADDINS "/") + name, root.filePath("Library/Analysis/" + name)));
        // Without the folder, taskFiles has no effect.
        if (!taskFolder)
            return;
        QVERIFY(root.mkpath("Task Environments"));
        for (const QString& name : taskFiles) {
            QFile file(root.filePath("Task Environments/" + name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A stub that gets no execute permission; the menu tests depend on the file's name,
            // not on its running.
            file.write("#!/bin/sh\n");
        }
    }

    frmVELLO::Services services()
    {
        frmVELLO::Services s;
        // The hooks capture this object and are handed to the window, so the window must not
        // outlive the test object.
        s.startExcel = [this](const std::function<void(const Message&)>& showMessage) {
            // Counted before the attempt, so a start that fails part of the way is still recorded.
            ++m_startCalls;
            m_splashShownAtStart = visibleTopLevel("frmSplash") != nullptr;
            engine::EngineSettings settings;
            // The same folder that makeFolder fills and the window is given, so the add-in files a
            // test leaves out are missing for the spreadsheet as well.
            settings.applicationFolder = m_folder->path().toStdString();
            StartExcel(engine::applicationFactory(settings), showMessage);
        };
        // Adds only the count and passes the answer of CloseExcel back to the window unchanged.
        s.closeExcel = [this] {
            ++m_closeCalls;
            return CloseExcel();
        };
        s.createAnalysisDialog = [this](AnalysisKind kind, QWidget* parent) {
            return m_dialogFactory ? m_dialogFactory(kind, parent) : nullptr;
        };
        return s;
    }

    // Fills the folder before Load looks into it. The returned pointer is owned by m_window and
    // goes stale as soon as m_window is replaced or reset.
    frmVELLO* startNormally(const QStringList& taskFiles = {})
    {
        makeFolder({"ANALYS32.XLL", "ATPVBAEN.XLAM"}, true, taskFiles);
        m_window = std::make_unique<frmVELLO>(m_folder->path(), services());
        // The reason goes to the test log, and the window is returned whether or not it started.
        if (!m_window->Load())
            qWarning() << "start-up failed:" << m_window->startUpError();
        return m_window.get();
    }

    // Null when the item is not a ToolbarButton, so a caller that may meet another kind of item
    // has to check.
    ToolbarButton* button(int index) { return qobject_cast<ToolbarButton*>(m_window->toolbarItem(index)); }

private slots:
    // Runs once before the first test; the help file's path comes from the build.
    void initTestCase() { SetHelpFile(QStringLiteral(VELLO_TEST_HELP_FILE)); }

    // Runs before each test, and again for each data row, so rows do not see one another's folder,
    // messages or counts.
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_messages.clear();
        m_startCalls = m_closeCalls = 0;
        m_splashShownAtStart = false;
        // An earlier test's factory may hold references to local variables of a function that has
        // since returned.
        m_dialogFactory = nullptr;
        // Every test starts as a first run, with the main window in its first place.
        QSettings().remove("MainWindow");
        SetMessagePresenter([this](QWidget*, const Message& message) { m_messages.push_back(message); });
    }

    // Runs after failed tests too, so it has to cope with a window that did not start and with a
    // spreadsheet already closed.
    void cleanup()
    {
        // The drop-down tests leave their menu open. It would still be the active popup in the
        // next test, which looks for exactly that.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(widget))
                menu->hide();
        // After a failed start or a completed shut-down there is no ExcelApp, and so no workbooks
        // to mark.
        if (m_window && ExcelApp) {
            // Leave nothing unsaved behind, so that the shut-down does not stop at a save prompt.
            for (int i = ExcelApp->workbookCount(); i >= 1; --i)
                ExcelApp->workbook(i)->setSaved(true);
        }
        // The window goes while the spreadsheet and the folder it was built on still exist; the
        // folder goes last, after the spreadsheet that was started from it.
        m_window.reset();
        CloseHelp();
        // Also reached when the test has already shut the spreadsheet down, as shutDown does.
        CloseExcel();
        SetMessagePresenter({});
        m_folder.reset();
    }

    void startUp_data()
    {
        QTest::addColumn<bool>("taskFolder");
        QTest::addColumn<QStringList>("addInFiles");
        QTest::addColumn<bool>("started");
        // A value of 0 means that the start was given up before the spreadsheet was tried.
        QTest::addColumn<int>("startCalls");
        QTest::addColumn<int>("messages");
        QTest::newRow("normal start") << true << QStringList{"ANALYS32.XLL", "ATPVBAEN.XLAM"} << true << 1 << 0;
        // The missing folder is noticed before the spreadsheet is started, so the counts are 0 and
        // 0. The failure shows in startUpError instead of in a message.
        QTest::newRow("no Task Environments folder") << false << QStringList{"ANALYS32.XLL", "ATPVBAEN.XLAM"} << false
                                                     << 0 << 0;
        // One of the two add-in files is not enough: ATPVBAEN.XLAM alone gives the same refusal as
        // an empty library.
        QTest::newRow("Analysis ToolPak file missing") << true << QStringList{"ATPVBAEN.XLAM"} << false << 1 << 1;
        QTest::newRow("no add-in at all") << true << QStringList{} << false << 1 << 1;
    }

    void startUp()
    {
        QFETCH(bool, taskFolder);
        QFETCH(QStringList, addInFiles);
        QFETCH(bool, started);
        QFETCH(int, startCalls);
        QFETCH(int, messages);
        makeFolder(addInFiles, taskFolder);
        m_window = std::make_unique<frmVELLO>(m_folder->path(), services());
        // Attached before Load, because a failed start emits the signal during that call.
        QSignalSpy finished(m_window.get(), &frmVELLO::finished);

        QCOMPARE(m_window->Load(), started);
        QCOMPARE(m_startCalls, startCalls);
        // The flag is set only inside the start hook, so it stays false in the row where the hook
        // is not reached.
        QCOMPARE(m_splashShownAtStart, startCalls > 0);
        QVERIFY(!visibleTopLevel("frmSplash"));
        QCOMPARE(int(m_messages.size()), messages);
        // Just the beginning of the text is compared; what follows \"See\" is left open.
        if (messages) {
            QVERIFY(QString::fromStdString(m_messages[0].text)
                        .startsWith("You do not appear to have the Analysis ToolPak or the Analysis ToolPak - VBA "
                                    "installed. Both are required for VELLO. See "));
            QCOMPARE(m_messages[0].icon, MessageIcon::Critical);
        }
        QCOMPARE(m_window->isVisible(), started);
        // A failed start ends the program's run just as a shut-down does, with one finished
        // signal.
        QCOMPARE(finished.count(), started ? 0 : 1);
        QCOMPARE(bool(ExcelApp), started);
        // A spreadsheet that was created is quit again; one that never was is left alone.
        QCOMPARE(m_closeCalls, started ? 0 : startCalls);
        // The reason is kept on the window even in the row that shows no message.
        if (!started)
            QVERIFY(!m_window->startUpError().isEmpty());
    }

    void mainWindowAfterStart()
    {
        frmVELLO* window = startNormally();
        QCOMPARE(window->windowTitle(), QString(" VELLO"));
        QCOMPARE(window->centralWidget()->size(), QSize(265, 40));
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(window->statusText(), QString());
        QStringList titles;
        // The ampersand marks the keyboard shortcut in a Qt caption, so it is removed before the
        // comparison.
        for (QAction* menu : window->menuBar()->actions())
            titles << menu->text().remove('&');
        QCOMPARE(titles, QStringList({"File", "Task Environments", "Analysis", "Graphs", "Help"}));
        QStringList analyses;
        for (QAction* item : window->menAnalysis()->actions())
            analyses << item->text().remove('&');
        QCOMPARE(analyses, QStringList({"Descriptive Statistics", "Signal Detection Theory", "ROC Analysis",
                                        "Fuzzy Signal Detection Theory", "Double Systems Lens Model", "Skill Score"}));
        // All five menus are on the bar itself, none in its overflow.
        QVERIFY(window->menuBar()->sizeHint().width() <= window->centralWidget()->width());
        // Item 3 has no arrow and is 23 pixels wide; the others are 23 plus their arrow's width.
        // Items 4 and 6, the placeholder and the separator, are left out.
        for (int index : {1, 2, 3, 5, 7, 8, 10})
            QCOMPARE(button(index)->size(), QSize(23 + (index == 3 ? 0 : button(index)->arrowRect().width()), 22));
    }

    void webPage_data()
    {
        QTest::addColumn<QString>("opener"); // the desktop's opener: a script's body, or none at all
        QTest::addColumn<QString>("message");
        QTest::newRow("a browser opens") << "exit 0" << "";
        QTest::newRow("no browser") << "exit 3" << "No web browser could be started.";
        QTest::newRow("no opener") << "" << "There is no program to open web pages (xdg-open).";
    }

    // Plays the desktop's opener with a small script whose exit code stands for the outcome: 0 for
    // a browser that opened, 3 for one that did not.
    void webPage()
    {
        QFETCH(QString, opener);
        QFETCH(QString, message);
        frmVELLO* window = startNormally();
        // This folder becomes the whole of PATH, so an xdg-open installed on the machine cannot be
        // found. Left empty, it stands for a desktop without an opener.
        QTemporaryDir bin;
        if (!opener.isEmpty()) {
            QFile script(bin.filePath("xdg-open"));
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The interpreter is named by its full path and exit is built into the shell, so the
            // script runs although PATH holds nothing else.
            script.write(("#!/bin/sh\n" + opener + "\n").toUtf8());
            script.close();
            // Without the execute permission the script could not be started, and the row would
            // test a different failure.
            script.setPermissions(script.permissions() | QFile::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8());
        window->ShowWebPage();
        // Restored before the checks, since a failed check returns from the function at once and
        // would leave later tests with the replaced PATH.
        qputenv("PATH", path);
        // The exit code is known only after the script has ended, so both outcomes are given time
        // in the event loop. Success leaves nothing to wait for, hence the fixed 300 ms in which
        // an unwanted message could still arrive.
        if (message.isEmpty()) {
            QTest::qWait(300);
            QVERIFY(m_messages.empty());
            return;
        }
        // A failure says so, with the address to type into a browser.
        QTRY_COMPARE(int(m_messages.size()), 1);
        const QString text = QString::fromStdString(m_messages[0].text);
        QVERIFY2(text.contains(message), qPrintable(text));
        QVERIFY2(text.contains(frmVELLO::WebPageAddress()), qPrintable(text));
        QCOMPARE(QString::fromStdString(m_messages[0].title), QStringLiteral("VELLO on the Web"));
    }

    // Covers three starts: without a stored place, with a usable one, and with one that lies
    // mostly off the screen.
    void placeAcrossRuns()
    {
        // The first start: the screen's top right corner.
        QSettings().remove("MainWindow");
        frmVELLO* window = startNormally();
        const QRect available = window->screen()->availableGeometry();
        // Retried for a while, because a window manager may place and frame the window only after
        // Load has returned.
        QTRY_COMPARE(window->frameGeometry().topRight(), available.topRight());
        // Where the user leaves it, the next start puts it, as long as it is on the screen.
        window->move(120, 140);
        // The files from startNormally are still in the folder, so makeFolder is not called again.
        // Closing shuts the spreadsheet down and Load starts a new one. Afterwards the local
        // pointer window refers to a deleted object, which is why the code below uses m_window.
        const auto restart = [this] {
            QVERIFY(m_window->close());
            m_window = std::make_unique<frmVELLO>(m_folder->path(), services());
            QVERIFY(m_window->Load());
        };
        restart();
        QCOMPARE(m_window->pos(), QPoint(120, 140));
        // Leaves a strip of about 20 by 10 pixels on the screen. The next start must not use this
        // place as it stands but bring the whole frame back into view.
        m_window->move(available.right() - 20, available.bottom() - 10);
        restart();
        QVERIFY(available.contains(m_window->frameGeometry()));
    }

    void taskEnvironmentMenu_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("captions");
        // Three files give two items: notes.txt is not offered, and the captions lose .exe and
        // .lnk.
        QTest::newRow("sorted without regard to case") << QStringList{"b.exe", "A.lnk", "notes.txt"} << QStringList{"A", "b"};
        // The menu is not left without items, so the test can trigger its first item in this row
        // too.
        QTest::newRow("empty folder: one empty item") << QStringList{} << QStringList{""};
    }

    void taskEnvironmentMenu()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, captions);
        frmVELLO* window = startNormally(files);
        QStringList shown;
        for (QAction* item : window->menEnvironment())
            shown << item->text();
        QCOMPARE(shown, captions);
        // Compares the action pointers, so the two menus must share the same items and not merely
        // show equal captions.
        QCOMPARE(window->menData()->actions(), window->menEnvironment());
        // Choosing an item minimises the main window, whether or not anything started.
        window->menEnvironment().first()->trigger();
        QVERIFY(window->isMinimized());
    }

    // Restored by the window manager, the main window may still be recorded as minimised; an analysis
    // started from it brings it back restored when its dialog closes, not minimised again.
    void restoredAfterTaskEnvironmentStaysRestored()
    {
        frmVELLO* window = startNormally({"a.exe"});
        window->menEnvironment().first()->trigger();
        QVERIFY(window->isMinimized());
        // Without an open workbook OpenAnalysis would stop at its error message and not reach the
        // dialog.
        std::shared_ptr<Workbook> book = ExcelApp->addWorkbook();
        bool opened = false;
        m_dialogFactory = [&opened](AnalysisKind, QWidget* parent) -> std::unique_ptr<QDialog> {
            opened = true;
            auto dialog = std::make_unique<QDialog>(parent);
            // The timer fires once the dialog's event loop runs. As the dialog is also the timer's
            // context, nothing is called if the dialog is destroyed first.
            QTimer::singleShot(0, dialog.get(), &QDialog::accept);
            return dialog;
        };
        // Returns after the dialog has closed, so the window's final state can be checked
        // directly.
        window->OpenAnalysis(AnalysisKind::Sdt);
        // Guards the checks below, which would mean little if the analysis had been refused before
        // a dialog was made.
        QVERIFY(opened);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
    }

    void toolbarDropDown_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("menu"); // title of the menu that pops up, empty for none
        QTest::newRow("new") << 1 << "New";
        QTest::newRow("open") << 2 << "Open File";
        QTest::newRow("data") << 5 << "Task Environments";
        QTest::newRow("calc") << 7 << "Analysis";
        // This button has an arrow like its neighbours, but no menu opens from it.
        QTest::newRow("Graphs") << 8 << "";
        QTest::newRow("help") << 10 << "Help";
    }

    // A press on the arrow itself reaches the dispatch; the menu opens at the button's bottom-left corner.
    void toolbarDropDown()
    {
        QFETCH(int, index);
        QFETCH(QString, menu);
        startNormally();
        // Away from the screen's edge, where a menu would be moved to stay on the screen.
        m_window->move(100, 100);
        ToolbarButton* target = button(index);
        QVERIFY(target);
        // The arrow's rectangle is in the button's own coordinates, as is the click position. The
        // click is handled before this returns, so the menu must open without blocking for the
        // next line to find it.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->arrowRect().center());
        QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu.isEmpty()) {
            QVERIFY(!popup);
            return;
        }
        QVERIFY(popup);
        QCOMPARE(popup->title().remove('&'), menu);
        // For a button 22 pixels high this is its point (0, 22), the first row of pixels below it,
        // converted to screen coordinates.
        QCOMPARE(popup->pos(), target->mapToGlobal(QPoint(0, target->height())));
    }

    void toolbarClick_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("menu");      // the menu that pops up, if any
        // Counted in a spreadsheet that starts without workbooks, so 1 means that the click made
        // one.
        QTest::addColumn<int>("workbooks");     // open workbooks afterwards
        QTest::addColumn<QString>("message");   // the message shown, if any
        QTest::addColumn<bool>("help");         // the help window opened
        QTest::newRow("new: a new workbook") << 1 << "" << 1 << "" << false;
        QTest::newRow("open: the Open dialog, nothing chosen") << 2 << "" << 0 << "" << false;
        QTest::newRow("save without a workbook") << 3 << "" << 0 << "You do not have a woorkbook open." << false;
        QTest::newRow("placeholder") << 4 << "" << 0 << "" << false;
        QTest::newRow("data: its menu") << 5 << "Task Environments" << 0 << "" << false;
        QTest::newRow("separator") << 6 << "" << 0 << "" << false;
        QTest::newRow("calc: its menu") << 7 << "Analysis" << 0 << "" << false;
        QTest::newRow("Graphs: nothing") << 8 << "" << 0 << "" << false;
        QTest::newRow("help: the contents") << 10 << "" << 0 << "" << true;
    }

    void toolbarClick()
    {
        QFETCH(int, index);
        QFETCH(QString, menu);
        QFETCH(int, workbooks);
        QFETCH(QString, message);
        QFETCH(bool, help);
        frmVELLO* window = startNormally();
        window->move(100, 100);
        QWidget* item = window->toolbarItem(index);
        auto* toolButton = qobject_cast<ToolbarButton*>(item);
        // An enabled button is clicked 5 pixels from its left edge, on the face and not the arrow.
        // The placeholder and the separator cannot be clicked that way, so the dispatch is called
        // directly with their index.
        if (toolButton && toolButton->isEnabled())
            QTest::mouseClick(toolButton, Qt::LeftButton, {}, QPoint(5, toolButton->height() / 2));
        else
            window->Toolbar_ButtonClick(index);

        QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // No popup is compared as an empty title, so a menu that opens unexpectedly fails the row
        // as well.
        QCOMPARE(popup ? popup->title().remove('&') : QString(), menu);
        if (popup)
            QCOMPARE(popup->pos(), item->mapToGlobal(QPoint(0, item->height())));
        QCOMPARE(ExcelApp->workbookCount(), workbooks);
        QCOMPARE(m_messages.empty() ? QString() : QString::fromStdString(m_messages[0].text), message);
        // cleanup closes the help window, so one found here was opened by this click.
        QCOMPARE(CurrentHelpWindow() != nullptr, help);
        if (help)
            QCOMPARE(CurrentHelpWindow()->currentView(), HelpWindow::View::Contents);
        // Whatever the button did, the main window must be ready for input again afterwards.
        QVERIFY(window->isEnabled());
    }

    void statusLine()
    {
        frmVELLO* window = startNormally();
        // The items' rectangles are in this parent's coordinates, so positions taken from them are
        // sent to the parent and not to the items.
        QWidget* toolbar = window->toolbarItem(1)->parentWidget();
        const QRect first = window->toolbarItem(1)->geometry();
        const QRect second = window->toolbarItem(2)->geometry();
        const QRect placeholder = window->toolbarItem(4)->geometry();
        const QRect graphs = window->toolbarItem(8)->geometry();

        // From here the moves alternate between events sent to an item and events sent to the
        // toolbar behind it; both have to reach the same status text.
        moveMouse(window->toolbarItem(1), QPoint(3, 3));
        QCOMPARE(window->statusText(), QString("New"));
        // The shared edge of two buttons belongs to the right-hand one.
        moveMouse(toolbar, QPoint(second.left(), 5));
        // Confirms that the two items touch. A first item at 0 with a width of 40 would cover 0 to
        // 39, and x = 40 would belong to the second.
        QCOMPARE(second.left(), first.left() + first.width());
        QCOMPARE(window->statusText(), QString("Open"));
        // The line still reads Open at this point, so an empty text shows that the placeholder
        // clears it.
        moveMouse(toolbar, QPoint(placeholder.center().x(), 5));
        QCOMPARE(window->statusText(), QString());
        moveMouse(window->toolbarItem(8), QPoint(graphs.width() / 2, 5));
        QCOMPARE(window->statusText(), QString("Graphs"));
        moveMouse(window->toolbarItem(10), QPoint(3, 3));
        QCOMPARE(window->statusText(), QString("Help"));
        // Onto the status bar: the line is cleared.
        moveMouse(window->findChild<QWidget*>("StatusBar"), QPoint(10, 5));
        QCOMPARE(window->statusText(), QString());
    }

    void commandsWithoutWorkbook_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::newRow("Save File") << "save" << "You do not have a woorkbook open." << "" << int(MessageIcon::Information);
        QTest::newRow("Analysis") << "analysis"
                                  << "You must have an excel document open in order to perform an analysis."
                                  << "Error" << int(MessageIcon::Critical);
        // An empty text means that no message is expected; title and icon are then not looked at.
        QTest::newRow("Close is silent") << "close" << "" << "" << 0;
    }

    void commandsWithoutWorkbook()
    {
        QFETCH(QString, command);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, icon);
        frmVELLO* window = startNormally();
        if (command == "save")
            window->SaveFile();
        else if (command == "analysis")
            window->OpenAnalysis(AnalysisKind::Sdt);
        else
            window->CloseWorkbook();
        if (text.isEmpty()) {
            QVERIFY(m_messages.empty());
        } else {
            QCOMPARE(int(m_messages.size()), 1);
            // Text, title and icon are compared together; the icon travels through the table as an
            // int and is converted back here.
            QCOMPARE(m_messages[0], (Message{text.toStdString(), title.toStdString(), MessageIcon(icon)}));
        }
        // A refused command must leave the main window usable, neither hidden nor disabled.
        QVERIFY(window->isVisible());
        QVERIFY(window->isEnabled());
    }

    void analysisProtections_data()
    {
        // The first entry has to be a worksheet, because it only renames the one sheet that the
        // new workbook keeps.
        QTest::addColumn<QStringList>("sheets");  // "w:Name" worksheet, "c:Name" chart sheet, in tab order
        QTest::addColumn<QString>("chooser");     // "" not expected, "ok:N" pick entry N, "cancel"
        QTest::addColumn<QString>("analysed");    // the sheet the dialog opened on, "" for no dialog
        QTest::newRow("one worksheet: no chooser") << QStringList{"w:Data"} << "" << "Data";
        QTest::newRow("two worksheets and a chart: the chooser")
            << QStringList{"w:Data", "w:Variables 1", "c:Chart 1"} << "ok:1" << "Variables 1";
        // The number of sheets decides, not the number of worksheets: one worksheet and one chart
        // make two sheets, so the chooser appears although it has a single entry.
        QTest::newRow("worksheet and chart: the chooser") << QStringList{"w:Data", "c:Chart 1"} << "ok:0" << "Data";
        QTest::newRow("chooser cancelled") << QStringList{"w:Data", "w:Other"} << "cancel" << "";
    }

    // OpenAnalysis blocks through two dialogs, so what happens in between is noted in seen by
    // callbacks and checked after it returns.
    void analysisProtections()
    {
        QFETCH(QStringList, sheets);
        QFETCH(QString, chooser);
        QFETCH(QString, analysed);
        frmVELLO* window = startNormally();
        std::shared_ptr<Workbook> book = ExcelApp->addWorkbook();
        while (book->sheetCount() > 1)
            book->sheet(2)->remove();
        // mid(2) cuts off the kind prefix, so \"w:Data\" becomes \"Data\".
        book->sheet(1)->setName(sheets[0].mid(2).toStdString());
        // List positions count from 0 and tab positions from 1, so entry 2 becomes sheet 3. Adding
        // in ascending order keeps the tab order equal to the list.
        for (int i = 1; i < sheets.size(); ++i) {
            if (sheets[i].startsWith("c:"))
                book->addChartAt(i + 1)->setName(sheets[i].mid(2).toStdString());
            else
                book->addWorksheetAt(i + 1)->setName(sheets[i].mid(2).toStdString());
        }

        // Everything starts as false or empty, so a callback that does not run shows up as a
        // failed check, or as no dialog in the cancelled row.
        struct Seen {
            bool chooser = false;
            QString sheet;
            bool sheetProtected = false;
            bool bookProtected = false;
            bool mainHidden = false;
            bool modal = false;
            bool besideMainWindow = false;
        } seen;
        m_dialogFactory = [&](AnalysisKind, QWidget* parent) {
            auto dialog = std::make_unique<QDialog>(parent);
            // Read at the moment the dialog is made, so the chosen sheet must already be the
            // active one by then.
            seen.sheet = QString::fromStdString(ExcelApp->activeSheet()->name());
            // The raw pointer is copied because the local unique_ptr has been handed to the caller
            // by the time the timer fires. The other names refer to variables of the test
            // function, which is still waiting in OpenAnalysis.
            QTimer::singleShot(0, dialog.get(), [&, d = dialog.get()] {
                auto ws = book->worksheet(seen.sheet.toStdString());
                // Protection is sampled while the dialog is open; after OpenAnalysis returns it
                // has been lifted again.
                seen.sheetProtected = ws && ws->isProtected();
                seen.bookProtected = book->isProtected();
                seen.mainHidden = !window->isVisible();
                // Modal to the main window alone: the spreadsheet window and the help stay usable.
                seen.modal = d->isVisible() && d->windowModality() == Qt::WindowModal && d->parentWidget() == window;
                // Fully on the screen, just below the main window's place (the main window is in the top
                // right corner).
                const QRect frame = d->frameGeometry();
                // (Before a window is framed its frame is an estimate, within a title bar's height.)
                const QRect main = window->frameGeometry();
                // The tolerances are 40 pixels between the dialog's top and the main window's
                // bottom, and 10 between their right edges.
                seen.besideMainWindow = d->screen()->availableGeometry().contains(frame)
                                        && std::abs(frame.top() - main.bottom()) <= 40
                                        && std::abs(frame.right() - main.right()) <= 10;
                // Ends the dialog's event loop; without it OpenAnalysis would not return.
                d->close();
            });
            return dialog;
        };
        // Polls every 10 ms, because the chooser appears at some point inside OpenAnalysis, and in
        // one row not at all.
        QTimer chooserDriver;
        connect(&chooserDriver, &QTimer::timeout, this, [&] {
            // The cast gives null both when no modal window is open and when the modal window is
            // the analysis dialog, so that dialog is left to its own timer.
            auto* selector = qobject_cast<frmSheetSelector*>(QApplication::activeModalWidget());
            if (!selector)
                return;
            seen.chooser = true;
            // Stopped before the buttons are pressed, so that a later tick cannot act on the
            // chooser a second time.
            chooserDriver.stop();
            if (chooser.startsWith("ok:")) {
                // The number after \"ok:\" is a list index counted from 0: \"ok:1\" picks
                // Variables 1, the second worksheet.
                selector->findChild<QComboBox*>("cmbWorksheet")->setCurrentIndex(chooser.mid(3).toInt());
                selector->findChild<QPushButton*>("cmdOk")->click();
            } else {
                selector->findChild<QPushButton*>("cmdCancel")->click();
            }
        });
        // Has to run before the call below, which does not return until the dialogs are closed.
        chooserDriver.start(10);

        window->OpenAnalysis(AnalysisKind::Sdt);

        QCOMPARE(seen.chooser, !chooser.isEmpty());
        QCOMPARE(seen.sheet, analysed);
        // After a cancelled chooser no dialog was made, so there is nothing noted about one.
        if (!analysed.isEmpty()) {
            QVERIFY(seen.sheetProtected);
            QVERIFY(seen.bookProtected);
            QVERIFY(seen.mainHidden);
            QVERIFY(seen.modal);
            QVERIFY(seen.besideMainWindow);
            // The analysed sheet stays active after the dialog has closed.
            QCOMPARE(QString::fromStdString(ExcelApp->activeSheet()->name()), analysed);
        }
        // Afterwards both protections are gone and the main window is back.
        QVERIFY(!book->isProtected());
        for (int i = 1; i <= book->worksheetCount(); ++i)
            QVERIFY(!book->worksheet(i)->isProtected());
        QVERIFY(window->isVisible());
        QVERIFY(m_messages.empty());
    }

    void failingCallIsReported()
    {
        frmVELLO* window = startNormally();
        std::shared_ptr<Workbook> book = ExcelApp->addWorkbook();
        // With a single sheet left the chooser does not appear, so nothing has to answer it.
        while (book->sheetCount() > 1)
            book->sheet(2)->remove();
        // Fails at the point where the dialog would be made. The exception must end inside
        // OpenAnalysis as a message, with protection and main window as they were before.
        m_dialogFactory = [](AnalysisKind, QWidget*) -> std::unique_ptr<QDialog> {
            throw HostError("The analysis could not be prepared.");
        };
        window->OpenAnalysis(AnalysisKind::LensModel);
        QCOMPARE(int(m_messages.size()), 1);
        // The exception's own text is shown unchanged under the title Error.
        QCOMPARE(m_messages[0], (Message{"The analysis could not be prepared.", "Error", MessageIcon::Critical}));
        QVERIFY(!book->isProtected());
        QVERIFY(!book->worksheet(1)->isProtected());
        QVERIFY(window->isVisible());
    }

    // Graphs, ROC Curve: refused on any sheet but an ROC sheet; adds the chart to an ROC sheet without one
    // (as a sheet read back from a file is) and shows it; a second time only shows it.
    void rocCurveFromTheGraphsMenu()
    {
        frmVELLO* window = startNormally();
        QCOMPARE(window->menGraphs()->isEnabled(), true);
        // The Graphs tests find their items by position, so a new or moved item changes the
        // indices used here and in the two tests below.
        QCOMPARE(window->menGraphs()->actions().size(), 9);
        QAction* rocCurve = window->menGraphs()->actions().first();
        QCOMPARE(rocCurve->text().remove('&'), QString("ROC Curve"));
        const Message refusal{"The active sheet is not an ROC sheet. Run Analysis, ROC Analysis, or activate a sheet "
                              "it made, then choose Graphs, ROC Curve again.",
                              "ROC Curve", MessageIcon::Information};
        // No workbook is open yet, and that gets the same message as a sheet of the wrong kind.
        rocCurve->trigger();
        QCOMPARE(int(m_messages.size()), 1);
        QCOMPARE(m_messages[0], refusal);

        std::shared_ptr<Workbook> book = ExcelApp->addWorkbook();
        std::shared_ptr<Worksheet> data = book->worksheet(1);
        data->setName("Data");
        const double truth[] = {1, 1, 1, 0, 0, 0}, rating[] = {3, 2, 3, 1, 2, 1};
        data->setValue(1, 1, CellValue::text("Truth"));
        data->setValue(1, 2, CellValue::text("Rating"));
        // Row 1 holds the headers, so the six cases go to rows 2 to 7.
        for (int i = 0; i < 6; ++i) {
            data->setValue(i + 2, 1, CellValue::number(truth[i]));
            data->setValue(i + 2, 2, CellValue::number(rating[i]));
        }
        rocCurve->trigger();
        QCOMPARE(int(m_messages.size()), 2);
        QCOMPARE(m_messages[1], refusal);

        // An ROC sheet written by the analysis and read back from a file: the file reader keeps no charts.
        RocAnalysis roc;
        const std::vector<Variable> variables = GetVariables(data);
        // The variables come in column order: Truth first, then Rating.
        roc.criterion = variables[0];
        roc.rating = variables[1];
        // An empty result means that there is no objection to the settings.
        QVERIFY(!roc.Validate());
        roc.Build(book);
        const QString path = m_folder->filePath("roc.xlsx");
        book->saveAs(path.toStdString());
        // Closed so that the sheet examined below comes from the file and not from the workbook in
        // memory.
        book->close(false);
        std::shared_ptr<Workbook> reopened = ExcelApp->openWorkbook(path.toStdString());
        // The name has two spaces before the number and must be matched exactly.
        std::shared_ptr<Worksheet> sheet = reopened->worksheet("ROC  1");
        QVERIFY(sheet);
        sheet->activate();
        // Allows for both outcomes of reading the file: with no chart the command must bring the
        // count to 1, otherwise the count must stay as it was.
        const std::size_t chartsBefore = sheet->chartObjects().size();
        // Hidden first, so that being visible afterwards is the command's doing.
        ExcelApp->setVisible(false);
        rocCurve->trigger();
        QCOMPARE(int(m_messages.size()), 2);
        QCOMPARE(sheet->chartObjects().size(), chartsBefore == 0 ? 1u : chartsBefore);
        QVERIFY(findRocChart(*sheet));
        QVERIFY(ExcelApp->visible());
        const std::size_t charts = sheet->chartObjects().size();
        // The second run finds the chart in place and must leave the count alone.
        rocCurve->trigger();
        QCOMPARE(sheet->chartObjects().size(), charts);
        QCOMPARE(int(m_messages.size()), 2);
        reopened->setSaved(true);
    }

    // Graphs, SDT Model: refused on any sheet but an SDT sheet; on an SDT sheet it shows the picture the
    // analysis drew, and adds it to an SDT sheet that has none.
    void sdtModelFromTheGraphsMenu()
    {
        frmVELLO* window = startNormally();
        QAction* sdtModel = window->menGraphs()->actions().at(1);
        QCOMPARE(sdtModel->text().remove('&'), QString("SDT Model"));
        // Triggered before there is a workbook, so the refusal also covers having no active sheet.
        sdtModel->trigger();
        QCOMPARE(int(m_messages.size()), 1);
        QCOMPARE(m_messages[0], (Message{"The active sheet is not an SDT sheet. Run Analysis, Signal Detection "
                                         "Theory, or activate a sheet it made, then choose Graphs, SDT Model again.",
                                         "SDT Model", MessageIcon::Information}));
        std::shared_ptr<Workbook> book = ExcelApp->addWorkbook();
        std::shared_ptr<Worksheet> data = book->worksheet(1);
        data->setName("Data");
        data->setValue(1, 1, CellValue::text("Truth"));
        data->setValue(1, 2, CellValue::text("Said"));
        // Taking 1 as yes in both columns, the six rows hold 2 hits, 1 miss, 1 false alarm and 2
        // correct rejections, so no outcome is empty.
        const double truth[] = {1, 1, 1, 0, 0, 0}, said[] = {1, 1, 0, 1, 0, 0};
        for (int i = 0; i < 6; ++i) {
            data->setValue(i + 2, 1, CellValue::number(truth[i]));
            data->setValue(i + 2, 2, CellValue::number(said[i]));
        }
        SdtAnalysis sdt;
        const std::vector<Variable> variables = GetVariables(data);
        sdt.criterion = variables[0];
        sdt.criterionThreshold = "0.5";
        sdt.judgment = variables[1];
        sdt.relation = "=";
        sdt.judgmentThreshold = "1";
        QVERIFY(!sdt.Validate());
        std::shared_ptr<Worksheet> sheet = sdt.Build(book);
        sheet->activate();
        // Build has already drawn both charts, so after the menu command the count must still be
        // 2.
        QCOMPARE(sheet->chartObjects().size(), 2u);
        sdtModel->trigger();
        QCOMPARE(int(m_messages.size()), 1);
        QCOMPARE(sheet->chartObjects().size(), 2u);
        QVERIFY(ExcelApp->visible());
        book->setSaved(true);
    }

    // The Graphs menu's pictures of the other analyses: each refused on a sheet not of its kind with the
    // message that names the item, and on a sheet of its kind shown without being added a second time.
    void analysisPicturesFromTheGraphsMenu()
    {
        frmVELLO* window = startNormally();
        std::shared_ptr<Workbook> book = ExcelApp->addWorkbook();
        std::shared_ptr<Worksheet> data = book->worksheet(1);
        data->setName("Data");
        data->setValue(1, 1, CellValue::text("Truth"));
        data->setValue(1, 2, CellValue::text("Rating"));
        const double truth[] = {1, 1, 1, 0, 0, 0}, rating[] = {3, 2, 3, 1, 2, 1};
        for (int i = 0; i < 6; ++i) {
            data->setValue(i + 2, 1, CellValue::number(truth[i]));
            data->setValue(i + 2, 2, CellValue::number(rating[i]));
        }
        const std::vector<Variable> variables = GetVariables(data);
        // The message is put together from these fields: sheetKind carries its own article, and
        // text serves as both menu caption and message title.
        struct Item {
            int index;
            const char* text;
            const char* sheetKind;
            const char* analysis;
            // Kept as a function so that the sheet is made after the refusal has been checked, not
            // when the table is set up.
            std::function<std::shared_ptr<Worksheet>()> build;
        };
        const Item items[] = {
            {2, "zROC and Binormal Curve", "an ROC sheet", "ROC Analysis",
             [&] {
                 RocAnalysis roc;
                 roc.criterion = variables[0];
                 roc.rating = variables[1];
                 return roc.Build(book);
             }},
            {3, "Skill Score Decomposition", "a skill score sheet", "Skill Score",
             [&] { return SkillScoreAnalysis{variables[1], variables[0]}.Build(book); }},
            {4, "Fuzzy and Crisp Outcomes", "a fuzzy SDT sheet", "Fuzzy Signal Detection Theory",
             [&] {
                 FuzzySdtAnalysis fuzzy;
                 // Both fields take Truth, whose 0 and 1 are valid degrees of membership; Rating
                 // goes up to 3.
                 fuzzy.s = variables[0];
                 fuzzy.r = variables[0];
                 return fuzzy.Build(book);
             }},
            {5, "Best Subsets", "a subset regression sheet", "Double Systems Lens Model, Run Full Subset Regression",
             [&] {
                 LensAnalysis lens;
                 lens.criterion = variables[1];
                 lens.judgment = variables[1];
                 lens.cues = {variables[0]};
                 return lens.BuildSubsetRegression(book);
             }},
            {6, "Lens Model Scatter Plots", "a lens model sheet", "Double Systems Lens Model, Generate Model",
             [&] {
                 LensAnalysis lens;
                 lens.criterion = variables[1];
                 lens.judgment = variables[1];
                 lens.cues = {variables[0]};
                 return lens.BuildModel(book);
             }},
            {7, "Judges' Achievement", "a sheet of many judges",
             "Double Systems Lens Model, Generate Model with several judgment variables",
             [&] {
                 LensJudgesAnalysis judges;
                 judges.criterion = variables[1];
                 // Two judgment variables are given, as this sheet is the one for several judges.
                 judges.judgments = {variables[0], variables[1]};
                 judges.cues = {variables[0]};
                 return judges.Build(book);
             }},
            {8, "Histograms and Box Plot", "a descriptive statistics sheet", "Descriptive Statistics",
             [&] {
                 DescriptiveStatisticsAnalysis descriptive;
                 descriptive.variables = variables;
                 return descriptive.Build(book);
             }},
        };
        for (const Item& item : items) {
            // Cleared for each item, so the count of 1 below refers to this item alone.
            m_messages.clear();
            QAction* action = window->menGraphs()->actions().at(item.index);
            QCOMPARE(action->text().remove('&'), QString(item.text));
            // The previous round left its result sheet active; the data sheet is of none of the
            // listed kinds and so brings the refusal.
            data->activate();
            action->trigger();
            QCOMPARE(int(m_messages.size()), 1);
            // For item 3 this gives: \"The active sheet is not a skill score sheet. Run Analysis,
            // Skill Score, or activate a sheet it made, then choose Graphs, Skill Score
            // Decomposition again.\"
            const std::string refusal = std::string("The active sheet is not ") + item.sheetKind + ". Run Analysis, " +
                                        item.analysis + ", or activate a sheet it made, then choose Graphs, " +
                                        item.text + " again.";
            QCOMPARE(m_messages[0], (Message{refusal, item.text, MessageIcon::Information}));
            std::shared_ptr<Worksheet> sheet = item.build();
            sheet->activate();
            // Counted after the analysis has drawn its charts, so a picture added a second time
            // would raise the number.
            const std::size_t charts = sheet->chartObjects().size();
            ExcelApp->setVisible(false);
            action->trigger();
            // Still the one refusal from before: on its own kind of sheet the command says
            // nothing.
            QCOMPARE(int(m_messages.size()), 1);
            QCOMPARE(sheet->chartObjects().size(), charts);
            QVERIFY(ExcelApp->visible());
        }
        book->setSaved(true);
    }

    void shutDown_data()
    {
        QTest::addColumn<bool>("byExit");
        QTest::newRow("close box") << false;
        QTest::newRow("File, Exit") << true;
    }

    void shutDown()
    {
        QFETCH(bool, byExit);
        frmVELLO* window = startNormally();
        QSignalSpy finished(window, &frmVELLO::finished);
        // Opened so that the shut-down has a help window to close.
        ShowHelpContents();
        QVERIFY(CurrentHelpWindow());
        if (byExit) {
            QMenu* file = window->menuBar()->actions().first()->menu();
            // Exit is found by its place as the last item of the first menu.
            file->actions().last()->trigger();
        } else {
            window->close();
        }
        QVERIFY(!window->isVisible());
        QVERIFY(!CurrentHelpWindow());
        // Both ways out must close the spreadsheet exactly once, and likewise report the end once.
        QCOMPARE(m_closeCalls, 1);
        QVERIFY(!ExcelApp);
        QCOMPARE(finished.count(), 1);
    }

    // The spreadsheet lives inside the program: when the user cancels the question about an unsaved
    // workbook, the program keeps running rather than throw the workbook away.
    void cancelledSaveQuestionKeepsProgram()
    {
        frmVELLO* window = startNormally();
        QSignalSpy finished(window, &frmVELLO::finished);
        std::shared_ptr<Workbook> book = ExcelApp->addWorkbook();
        // One changed cell is enough to make the workbook unsaved, which the next line confirms.
        book->worksheet(1)->setValue(1, 1, CellValue::number(42.0));
        QVERIFY(!book->saved());
        // Without a window the spreadsheet answers its save question with Cancel.
        window->close();
        // The cancelled close must stop before the end is reported, with spreadsheet, workbook and
        // window all still there. Later cleanup marks the workbook as saved, so that its own
        // shut-down can go through.
        QCOMPARE(finished.count(), 0);
        QVERIFY(ExcelApp);
        QVERIFY(book->isOpen());
        QVERIFY(window->isVisible());
    }
};

QTEST_MAIN(tst_frmVELLO)
#include "tst_frmVELLO.moc"
