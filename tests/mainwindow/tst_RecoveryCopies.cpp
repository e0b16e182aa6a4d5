// Recovery copies: a run killed (SIGKILL) after a change leaves a copy that the next run offers back,
// restored as an unsaved workbook that saves to the original; Discard and Later; copies go on a save and
// at a normal end. The killed run is this test program started again as a child.
#include "core/Application.h"
#include "core/Workbook.h"
#include "core/Sheet.h"
#include "mainwindow/RecoveryCopies.h"
#include "spreadsheet/host/EngineApplication.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace vello;

namespace {

std::unique_ptr<Application> lockingApplication() {
    engine::EngineSettings settings;
    settings.lockFiles = true;
    return engine::createApplication(settings);
}

void makeBook(const QString& path, double a1) {
    auto app = engine::createApplication();
    auto book = app->addWorkbook();
    book->worksheet(1)->range("A1").setValue(CellValue::number(a1));
    book->saveAs(path.toStdString());
    book->close(false);
}

double a1Of(Workbook& book) { return book.worksheet(1)->range("A1").value().asNumber(); }

// The child: opens `path`, changes A1 to 42 and keeps recovery copies every 50 ms in `folder`; says
// "copied" once the first copy is written, then waits to be killed.
int runChild(const QString& path, const QString& folder) {
    qputenv("VELLO_RECOVERY_INTERVAL_MS", "50");
    auto app = lockingApplication();
    auto book = app->openWorkbook(path.toStdString());
    book->worksheet(1)->range("A1").setValue(CellValue::number(42.0));
    RecoveryCopies copies(folder);
    copies.start(*app);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!copies.leftOvers().empty()) return; // (its own run is never a left-over)
        for (const QFileInfo& run : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (QFileInfo::exists(run.filePath() + "/index.json") && QFileInfo::exists(run.filePath() + "/1.xlsx")) {
                std::printf("copied\n");
                std::fflush(stdout);
                poll.stop();
            }
    });
    poll.start(20);
    return QCoreApplication::exec();
}

} // namespace

class tst_RecoveryCopies : public QObject {
    Q_OBJECT

private slots:
    void aKilledRunsChangeIsOfferedBackAndSavesToTheOriginal();
    void discardRemovesAndLaterKeeps();
    void copiesGoOnSaveAndAtANormalEnd();
};

void tst_RecoveryCopies::aKilledRunsChangeIsOfferedBackAndSavesToTheOriginal() {
    QTemporaryDir dir;
    const QString path = dir.filePath("study.xlsx");
    const QString folder = dir.filePath("recovery");
    makeBook(path, 1.0);

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--crash-child", path, folder});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    while (!said.contains("copied") && child.waitForReadyRead(20000)) said += child.readAllStandardOutput();
    QVERIFY2(said.contains("copied"), said.constData());
    child.kill(); // SIGKILL: no shut-down runs
    QVERIFY(child.waitForFinished());

    auto app = lockingApplication();
    RecoveryCopies copies(folder);
    copies.start(*app);
    const auto left = copies.leftOvers();
    QCOMPARE(left.size(), size_t(1));
    QCOMPARE(left[0].copies.size(), size_t(1));
    QCOMPARE(left[0].copies[0].original, QFileInfo(path).absoluteFilePath());
    QVERIFY(copies.restore(left[0]).isEmpty());
    QCOMPARE(app->workbookCount(), 1);
    auto book = app->workbook(1);
    QCOMPARE(QString::fromStdString(book->name()), QString("study.xlsx"));
    QCOMPARE(QString::fromStdString(book->fullName()), QFileInfo(path).absoluteFilePath());
    QVERIFY(!book->saved());
    QCOMPARE(a1Of(*book), 42.0);
    // The crashed run's lock on the original (this user's) is taken over, so Save writes the original.
    QVERIFY(book->save());
    QVERIFY(copies.leftOvers().empty());
    book->close(false);
    copies.finish();

    auto check = engine::createApplication();
    auto reopened = check->openWorkbook(path.toStdString());
    QCOMPARE(a1Of(*reopened), 42.0);
    QVERIFY(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

void tst_RecoveryCopies::discardRemovesAndLaterKeeps() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("recovery");
    // A crashed run: copies written, no normal end (its object is dropped without finish()).
    {
        auto app = engine::createApplication();
        auto book = app->addWorkbook();
        book->worksheet(1)->range("A1").setValue(CellValue::number(7.0));
        // Ended without finish(): the run's folder stays, its lock released as a killed run's goes stale.
        RecoveryCopies crashed(folder);
        crashed.start(*app);
        crashed.saveNow();
    }
    auto app = engine::createApplication();
    RecoveryCopies copies(folder);
    copies.start(*app);
    // Later: nothing changes, offered again next time.
    QCOMPARE(copies.leftOvers().size(), size_t(1));
    QCOMPARE(copies.leftOvers().size(), size_t(1));
    QCOMPARE(copies.leftOvers()[0].copies[0].original, QString("Book1"));
    RecoveryCopies::discard(copies.leftOvers()[0]);
    QVERIFY(copies.leftOvers().empty());
    copies.finish();
}

void tst_RecoveryCopies::copiesGoOnSaveAndAtANormalEnd() {
    QTemporaryDir dir;
    const QString path = dir.filePath("study.xlsx");
    const QString folder = dir.filePath("recovery");
    makeBook(path, 1.0);
    auto app = engine::createApplication();
    auto book = app->openWorkbook(path.toStdString());
    RecoveryCopies copies(folder);
    copies.start(*app);
    const auto copyFiles = [&] {
        QStringList files;
        for (const QFileInfo& run : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            files += QDir(run.filePath()).entryList({"*.xlsx"}, QDir::Files);
        return files;
    };
    copies.saveNow();
    QVERIFY(copyFiles().isEmpty()); // nothing changed: nothing copied
    book->worksheet(1)->range("A1").setValue(CellValue::number(5.0));
    copies.saveNow();
    QCOMPARE(copyFiles().size(), 1);
    QVERIFY(book->save());
    copies.saveNow();
    QVERIFY(copyFiles().isEmpty());
    book->worksheet(1)->range("A1").setValue(CellValue::number(6.0));
    copies.saveNow();
    QCOMPARE(copyFiles().size(), 1);
    copies.finish();
    QVERIFY(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--crash-child") return runChild(argv[2], argv[3]);
    tst_RecoveryCopies test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_RecoveryCopies.moc"
