// Recovery copies of unsaved work. While the program runs, each changed workbook is written every few
// minutes (and before an analysis is built) as an xlsx copy into the user's data folder
// (XDG_DATA_HOME/VELLO/recovery), in a folder of this run with an index of each copy's original name
// and path; a copy goes as soon as its workbook is saved or closed, and the run's folder at a normal end.
// A run's folder that is still there when no running program holds it is work left by a crash: the next
// start offers it back (Restore / Discard / Later).
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class QWidget;

namespace vello {

class Application;
class Workbook;

class RecoveryCopies : public QObject {
    Q_OBJECT

public:
    struct Copy {
        QString file;     // the xlsx copy
        QString original; // the original's full path, or its name when it was never saved
    };
    // What a crashed run left: its folder and its copies.
    struct LeftOver {
        QString folder;
        std::vector<Copy> copies;
    };

    // `folder` holds the runs' folders; by default XDG_DATA_HOME/VELLO/recovery. The interval between
    // two rounds of copies is VELLO_RECOVERY_INTERVAL_MS when set, else ten minutes.
    explicit RecoveryCopies(QString folder = defaultFolder(), QObject* parent = nullptr);
    ~RecoveryCopies() override;

    static QString defaultFolder();

    // Starts copying the workbooks of `app` (the run's folder is made now).
    void start(Application& app);
    // Writes a copy of each changed workbook now and removes those of saved or closed ones.
    void saveNow();
    // The normal end: every copy of this run is removed.
    void finish();

    // The work crashed runs left, oldest first.
    std::vector<LeftOver> leftOvers() const;
    // Opens each copy in `app` as an unsaved workbook bearing its original's name and path, then removes
    // the crashed run's folder (the restored workbooks are copied again by this run). Returns the texts
    // of copies that could not be opened.
    QStringList restore(const LeftOver& leftOver);
    static void discard(const LeftOver& leftOver);

private:
    void removeStale();
    void writeIndex();

    QString m_folder;
    QString m_runFolder;
    std::unique_ptr<QLockFile> m_runLock;
    Application* m_app = nullptr;
    QTimer m_timer;
    QTimer m_sweep;
    int m_nextCopy = 1;
    // Each changed workbook's copy; a workbook that has gone (closed) expires its entry.
    std::vector<std::pair<std::weak_ptr<Workbook>, Copy>> m_copies;
};

// Offers the work of crashed runs back at start-up: Restore / Discard / Later (Later keeps it for the next
// start), asked in a message box that lists the workbooks.
enum class RecoveryChoice { Restore, Discard, Later };
RecoveryChoice AskRecovery(QWidget* parent, const QStringList& workbooks);

} // namespace vello
