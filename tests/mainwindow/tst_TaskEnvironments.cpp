// The task environment folder: which files it offers, in which order and under which captions, and how
// a chosen one is started.
#include "mainwindow/TaskEnvironments.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using vello::TaskEnvironment;
using vello::TaskEnvironments;

namespace {

void writeFile(const QString& path, const QByteArray& content, bool executable)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    QVERIFY(file.setPermissions(permissions));
}

} // namespace

class tst_TaskEnvironments : public QObject {
    Q_OBJECT

private slots:
    void folderBesideTheProgram()
    {
        QCOMPARE(TaskEnvironments::folder("/opt/vello"), QString("/opt/vello/Task Environments"));
    }

    void listing_data()
    {
        // Files as "name" or "name*" for an executable one; expected captions in menu order.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("windows kinds, case ignored, text left out")
            << QStringList{"b.exe", "A.lnk", "notes.txt"} << QStringList{"A", "b"};
        QTest::newRow("only the last extension goes") << QStringList{"Lens Task 1.2.exe"} << QStringList{"Lens Task 1.2"};
        QTest::newRow("empty folder") << QStringList{} << QStringList{};
        QTest::newRow("scripts, launchers and executables")
            << QStringList{"run.bat", "Tracking.sh", "reaction*", "Survey.desktop", "readme.md", "data.csv*"}
            << QStringList{"data", "reaction", "run", "Survey", "Tracking"};
        QTest::newRow("hidden files are not offered") << QStringList{".secret.sh", "visible.sh"} << QStringList{"visible"};
        QTest::newRow("upper-case extensions") << QStringList{"TASK.EXE", "Other.SH"} << QStringList{"Other", "TASK"};
    }

    void listing()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, captions);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (QString name : files) {
            const bool executable = name.endsWith('*');
            if (executable)
                name.chop(1);
            writeFile(dir.filePath(name), "#!/bin/sh\n", executable);
        }
        QVERIFY(QDir(dir.path()).mkdir("subfolder.exe"));

        const QList<TaskEnvironment> environments = TaskEnvironments::list(dir.path());
        QStringList listed;
        for (const TaskEnvironment& environment : environments) {
            listed << environment.caption;
            QCOMPARE(QFileInfo(environment.path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
            QVERIFY(QFileInfo(environment.path).isFile());
        }
        QCOMPARE(listed, captions);
    }

    void missingFolderIsAnError()
    {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, TaskEnvironments::list(dir.filePath("Task Environments")));
    }

    void desktopCommand_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("command");
        QTest::newRow("program and arguments")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Lens\nExec=/usr/bin/lens-task --trials 40\n")
            << QStringList{"/usr/bin/lens-task", "--trials", "40"};
        QTest::newRow("field codes dropped, %% kept")
            << QByteArray("[Desktop Entry]\nExec=\"/opt/my task/run\" %U --rate 50%% %f\n")
            << QStringList{"/opt/my task/run", "--rate", "50%"};
        QTest::newRow("Exec of another group ignored")
            << QByteArray("[Desktop Action New]\nExec=wrong\n[Desktop Entry]\nExec=right\n") << QStringList{"right"};
        QTest::newRow("no Exec line") << QByteArray("[Desktop Entry]\nName=Nothing\n") << QStringList{};
    }

    void desktopCommand()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, command);
        QTemporaryDir dir;
        writeFile(dir.filePath("task.desktop"), content, false);
        QCOMPARE(TaskEnvironments::desktopCommand(dir.filePath("task.desktop")), command);
    }

    // Each kind of file runs detached; the started program leaves a marker file behind.
    void start_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("content"); // %1 is the marker file
        QTest::newRow("executable script") << "task" << true << "#!/bin/sh\ntouch '%1'\n";
        QTest::newRow("script without the executable bit") << "task.sh" << false << "touch '%1'\n";
        QTest::newRow("launcher") << "task.desktop" << false
                                  << "[Desktop Entry]\nType=Application\nName=T\nExec=/usr/bin/touch \"%1\"\n";
    }

    void start()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, executable);
        QFETCH(QString, content);
        QTemporaryDir dir;
        const QString marker = dir.filePath("started");
        writeFile(dir.filePath(fileName), content.arg(marker).toUtf8(), executable);
        QVERIFY(TaskEnvironments::start(dir.filePath(fileName)));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
    }

    void startNothing()
    {
        QVERIFY(!TaskEnvironments::start(QString()));
        QTemporaryDir dir;
        QVERIFY(!TaskEnvironments::start(dir.filePath("deleted since start-up.sh")));
    }
};

QTEST_MAIN(tst_TaskEnvironments)
#include "tst_TaskEnvironments.moc"
