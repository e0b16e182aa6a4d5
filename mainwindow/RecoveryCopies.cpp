// Recovery copies of unsaved workbooks and the offer to restore them after a crash.
#include "mainwindow/RecoveryCopies.h"

#include "core/Application.h"
#include "core/HostError.h"
#include "core/Workbook.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace vello {

namespace {

const QString kIndex = QStringLiteral("index.json");
const QString kOwner = QStringLiteral("owner.lock");

std::vector<RecoveryCopies::Copy> readIndex(const QString& folder) {
    QFile file(QDir(folder).filePath(kIndex));
    std::vector<RecoveryCopies::Copy> copies;
    if (!file.open(QIODevice::ReadOnly)) return copies;
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue& e : entries) {
        const QJsonObject o = e.toObject();
        const QString copy = QDir(folder).filePath(QFileInfo(o.value(QStringLiteral("copy")).toString()).fileName());
        const QString original = o.value(QStringLiteral("original")).toString();
        if (!original.isEmpty() && QFileInfo::exists(copy)) copies.push_back({copy, original});
    }
    return copies;
}

int intervalMs() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("VELLO_RECOVERY_INTERVAL_MS", &ok);
    return ok && ms > 0 ? ms : 10 * 60 * 1000;
}

} // namespace

RecoveryCopies::RecoveryCopies(QString folder, QObject* parent) : QObject(parent), m_folder(std::move(folder)) {
    m_timer.setInterval(intervalMs());
    connect(&m_timer, &QTimer::timeout, this, &RecoveryCopies::saveNow);
    // Copies of workbooks saved or closed meanwhile go soon, without waiting for the next round.
    m_sweep.setInterval(std::min(2000, m_timer.interval()));
    connect(&m_sweep, &QTimer::timeout, this, &RecoveryCopies::removeStale);
}

RecoveryCopies::~RecoveryCopies() = default;

QString RecoveryCopies::defaultFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("VELLO/recovery"));
}

void RecoveryCopies::start(Application& app) {
    m_app = &app;
    const QString name =
        QStringLiteral("run-%1-%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
    m_runFolder = QDir(m_folder).filePath(name);
    if (!QDir().mkpath(m_runFolder)) {
        m_runFolder.clear();
        return;
    }
    // Held while this run lives: a folder whose lock a running program holds is no crash's.
    m_runLock = std::make_unique<QLockFile>(QDir(m_runFolder).filePath(kOwner));
    m_runLock->setStaleLockTime(0);
    m_runLock->tryLock(0);
    m_timer.start();
    m_sweep.start();
}

void RecoveryCopies::removeStale() {
    if (!m_app) return;
    bool changed = false;
    for (auto it = m_copies.begin(); it != m_copies.end();) {
        const std::shared_ptr<Workbook> book = it->first.lock();
        if (book && book->isOpen() && !book->saved()) {
            ++it;
            continue;
        }
        QFile::remove(it->second.file);
        it = m_copies.erase(it);
        changed = true;
    }
    if (changed) writeIndex();
}

void RecoveryCopies::saveNow() {
    if (!m_app || m_runFolder.isEmpty()) return;
    removeStale();
    for (int i = 1; i <= m_app->workbookCount(); ++i) {
        std::shared_ptr<Workbook> book = m_app->workbook(i);
        if (book->saved()) continue;
        auto found = std::find_if(m_copies.begin(), m_copies.end(),
                                  [&](const auto& entry) { return entry.first.lock() == book; });
        if (found == m_copies.end()) {
            m_copies.emplace_back(book,
                                  Copy{QDir(m_runFolder).filePath(QStringLiteral("%1.xlsx").arg(m_nextCopy++)), {}});
            found = std::prev(m_copies.end());
        }
        const std::string full = book->fullName();
        found->second.original = QString::fromStdString(full.empty() ? book->name() : full);
        try {
            book->saveCopyAs(found->second.file.toStdString());
        } catch (const HostError&) {
            // A full disk keeps the last good copy (the writer leaves the old file as it was).
        }
    }
    writeIndex();
}

void RecoveryCopies::writeIndex() {
    QJsonArray entries;
    for (const auto& [book, copy] : m_copies)
        if (QFileInfo::exists(copy.file))
            entries.append(QJsonObject{{QStringLiteral("copy"), QFileInfo(copy.file).fileName()},
                                       {QStringLiteral("original"), copy.original}});
    QSaveFile index(QDir(m_runFolder).filePath(kIndex));
    if (!index.open(QIODevice::WriteOnly)) return;
    index.write(QJsonDocument(entries).toJson());
    index.commit();
}

void RecoveryCopies::finish() {
    m_timer.stop();
    m_sweep.stop();
    m_copies.clear();
    m_app = nullptr;
    if (m_runFolder.isEmpty()) return;
    m_runLock.reset();
    QDir(m_runFolder).removeRecursively();
    m_runFolder.clear();
}

std::vector<RecoveryCopies::LeftOver> RecoveryCopies::leftOvers() const {
    std::vector<LeftOver> found;
    const QFileInfoList runs = QDir(m_folder).entryInfoList(
        {QStringLiteral("run-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
    for (const QFileInfo& run : runs) {
        const QString folder = run.absoluteFilePath();
        if (folder == QFileInfo(m_runFolder).absoluteFilePath()) continue;
        QLockFile owner(QDir(folder).filePath(kOwner));
        owner.setStaleLockTime(0);
        // A lock held by a running program: that run is alive. A stale one (its program is gone) is taken.
        if (!owner.tryLock(0)) continue;
        owner.unlock();
        LeftOver left{folder, readIndex(folder)};
        if (left.copies.empty()) QDir(folder).removeRecursively();
        else found.push_back(std::move(left));
    }
    return found;
}

QStringList RecoveryCopies::restore(const LeftOver& leftOver) {
    QStringList failed;
    if (!m_app) return failed;
    for (const Copy& copy : leftOver.copies) {
        OpenOptions options;
        options.recoveredAs = copy.original.toStdString();
        try {
            m_app->openWorkbook(copy.file.toStdString(), options);
        } catch (const HostError& error) {
            failed << copy.original + QStringLiteral(": ") + QString::fromStdString(error.what());
        }
    }
    if (failed.isEmpty()) {
        // The restored workbooks are unsaved work of this run now: copy them here at once.
        saveNow();
        QDir(leftOver.folder).removeRecursively();
    }
    return failed;
}

void RecoveryCopies::discard(const LeftOver& leftOver) { QDir(leftOver.folder).removeRecursively(); }

RecoveryChoice AskRecovery(QWidget* parent, const QStringList& workbooks) {
    QMessageBox box(QMessageBox::Question, QObject::tr("Document Recovery"),
                    QObject::tr("VELLO ended without saving the following workbooks. They can be restored as "
                                "they were at the last recovery copy:\n\n%1")
                        .arg(QStringLiteral("\u2022 ") + workbooks.join(QStringLiteral("\n\u2022 "))),
                    QMessageBox::NoButton, parent);
    QPushButton* restore = box.addButton(QObject::tr("Restore"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QObject::tr("Discard"), QMessageBox::DestructiveRole);
    box.addButton(QObject::tr("Later"), QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    box.exec();
    if (box.clickedButton() == restore) return RecoveryChoice::Restore;
    if (box.clickedButton() == discard) return RecoveryChoice::Discard;
    return RecoveryChoice::Later;
}

} // namespace vello
