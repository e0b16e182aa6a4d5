// The default hooks: no help viewer, the executable's folder.
#include "dialogs/DialogHooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace vello {
namespace {

DialogHooks::HelpTopicOpener& helpOpener() {
    static DialogHooks::HelpTopicOpener instance;
    return instance;
}

DialogHooks::FolderProvider& folderProvider() {
    static DialogHooks::FolderProvider instance;
    return instance;
}

} // namespace

void DialogHooks::showHelpTopic(int contextId) {
    if (helpOpener()) helpOpener()(contextId);
}

void DialogHooks::setHelpTopicOpener(HelpTopicOpener opener) { helpOpener() = std::move(opener); }

QString DialogHooks::applicationFolder() {
    if (folderProvider()) return folderProvider()();
    return QCoreApplication::applicationDirPath();
}

QString DialogHooks::memoryFolder() {
    // Only a folder that is there but closed to this user moves the files; anything else stays as it was,
    // so that a failing write is still reported with the folder it was meant for.
    const QString folder = applicationFolder();
    const QFileInfo info(folder);
    if (!info.isDir() || info.isWritable()) return folder;
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(own);
    return own;
}

void DialogHooks::setApplicationFolderProvider(FolderProvider provider) { folderProvider() = std::move(provider); }

} // namespace vello
