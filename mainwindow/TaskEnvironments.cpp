// The "Task Environments" folder: what it offers and how an entry is started.
#include "mainwindow/TaskEnvironments.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace vello {

namespace {

bool hasSuffix(const QFileInfo& file, std::initializer_list<const char*> suffixes) {
    const QString suffix = file.suffix();
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&](const char* s) { return suffix.compare(QLatin1String(s), Qt::CaseInsensitive) == 0; });
}

bool isStartable(const QFileInfo& file) {
    return hasSuffix(file, {"sh", "desktop", "exe", "bat", "lnk"}) || file.isExecutable();
}

// The Exec key allows field codes for files and URLs the launcher would be given; none are given here.
QString withoutFieldCodes(const QString& exec) {
    QString result;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] != '%' || i + 1 == exec.size()) {
            result += exec[i];
            continue;
        }
        ++i;
        if (exec[i] == '%') result += '%';
    }
    return result;
}

} // namespace

QString TaskEnvironments::folder(const QString& applicationFolder) {
    return QDir(applicationFolder).filePath(QStringLiteral("Task Environments"));
}

QList<TaskEnvironment> TaskEnvironments::list(const QString& folder) {
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir() || !dir.isReadable())
        throw std::runtime_error("The folder \"" + folder.toStdString() + "\" does not exist or cannot be read.");
    QList<TaskEnvironment> environments;
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        if (isStartable(file)) environments.append({file.completeBaseName(), file.absoluteFilePath()});
    }
    return environments;
}

QStringList TaskEnvironments::desktopCommand(const QString& desktopFile) {
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QTextStream in(&file);
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith('[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return QProcess::splitCommand(withoutFieldCodes(line.mid(5)));
    }
    return {};
}

bool TaskEnvironments::start(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo file(path);
    if (!file.isFile()) return false;
    if (hasSuffix(file, {"desktop"})) {
        QStringList command = desktopCommand(path);
        if (command.isEmpty()) return false;
        const QString program = command.takeFirst();
        return QProcess::startDetached(program, command);
    }
    if (file.isExecutable()) return QProcess::startDetached(file.absoluteFilePath(), {});
    if (hasSuffix(file, {"sh"})) return QProcess::startDetached(QStringLiteral("/bin/sh"), {file.absoluteFilePath()});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

} // namespace vello
