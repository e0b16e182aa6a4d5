// Where memory files go: the application folder when it can be written, the user's data folder when the
// program is installed read-only (as /usr/lib/vello is for everyone but the administrator).
#include "dialogs/DialogHooks.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class MemoryFolderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { vello::DialogHooks::setApplicationFolderProvider({}); }

    void writableApplicationFolderKeepsTheFiles()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        vello::DialogHooks::setApplicationFolderProvider([&] { return folder.path(); });
        QCOMPARE(vello::DialogHooks::memoryFolder(), folder.path());
    }

    void readOnlyApplicationFolderFallsBackToTheUsersDataFolder()
    {
        if (geteuid() == 0)
            QSKIP("root may write into a read-only folder; the fallback cannot be seen");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        vello::DialogHooks::setApplicationFolderProvider([&] { return folder.path(); });
        const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QCOMPARE(vello::DialogHooks::memoryFolder(), own);
        QVERIFY(QFileInfo(own).isDir());
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A missing folder is a fault to report when memorizing, not a reason to write elsewhere.
    void missingApplicationFolderIsKept()
    {
        vello::DialogHooks::setApplicationFolderProvider([] { return QStringLiteral("/nonexistent/vello"); });
        QCOMPARE(vello::DialogHooks::memoryFolder(), QStringLiteral("/nonexistent/vello"));
    }
};

QTEST_MAIN(MemoryFolderTest)
#include "MemoryFolderTest.moc"
