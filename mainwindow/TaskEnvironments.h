// Task environments: programs, scripts and launchers kept in the folder "Task Environments" beside the
// program, offered in the Task Environments menu and started the way the desktop's "Open" starts a file.
#pragma once

#include <QList>
#include <QString>

namespace vello {

struct TaskEnvironment {
    QString caption; // the file name without its last extension
    QString path;    // the full path of the file
};

class TaskEnvironments {
public:
    // <applicationFolder>/Task Environments
    static QString folder(const QString& applicationFolder);

    // The folder's files that can be started ("*.sh", "*.desktop", executable files, and "*.exe", "*.bat",
    // "*.lnk" for whatever the desktop runs them with), sorted by name without regard to letter case.
    // Hidden files and sub-folders are left out. Throws std::runtime_error when the folder does not exist
    // or cannot be read.
    static QList<TaskEnvironment> list(const QString& folder);

    // Starts the file detached and does not wait: an executable runs; a script that is not executable
    // runs with /bin/sh; a ".desktop" launcher runs the program of its Exec line; any other file opens
    // with the application the desktop associates with it. An empty path starts nothing. False when
    // nothing could be started (nothing is reported to the user).
    static bool start(const QString& path);

    // The program and arguments of a launcher's Exec line, field codes removed; empty when it has none.
    static QStringList desktopCommand(const QString& desktopFile);
};

} // namespace vello
