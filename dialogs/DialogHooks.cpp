// The default hooks: a real message box, no help viewer, the executable's folder.
#include "dialogs/DialogHooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

#include <utility>

namespace vello {
namespace {

void showMessageBox(const Message& message, QWidget* parent)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (message.icon) {
    case MessageIcon::Critical: icon = QMessageBox::Critical; break;
    case MessageIcon::Warning: icon = QMessageBox::Warning; break;
    case MessageIcon::Information: icon = QMessageBox::Information; break;
    }
    QMessageBox box(icon, QString::fromStdString(message.title), QString::fromStdString(message.text),
                    QMessageBox::Ok, parent);
    // The dialogs stay above other windows; their messages must not open behind them.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

DialogHooks::MessagePresenter& presenter()
{
    static DialogHooks::MessagePresenter instance;
    return instance;
}

DialogHooks::HelpTopicOpener& helpOpener()
{
    static DialogHooks::HelpTopicOpener instance;
    return instance;
}

DialogHooks::FolderProvider& folderProvider()
{
    static DialogHooks::FolderProvider instance;
    return instance;
}

} // namespace

void DialogHooks::showMessage(const Message& message, QWidget* parent)
{
    if (presenter())
        presenter()(message, parent);
    else
        showMessageBox(message, parent);
}

void DialogHooks::setMessagePresenter(MessagePresenter p)
{
    presenter() = std::move(p);
}

void DialogHooks::showHelpTopic(int contextId)
{
    if (helpOpener())
        helpOpener()(contextId);
}

void DialogHooks::setHelpTopicOpener(HelpTopicOpener opener)
{
    helpOpener() = std::move(opener);
}

QString DialogHooks::applicationFolder()
{
    if (folderProvider())
        return folderProvider()();
    return QCoreApplication::applicationDirPath();
}

QString DialogHooks::memoryFolder()
{
    // Only a folder that is there but closed to this user moves the files; anything else stays as it was,
    // so that a failing write is still reported with the folder it was meant for.
    const QString folder = applicationFolder();
    const QFileInfo info(folder);
    if (!info.isDir() || info.isWritable())
        return folder;
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(own);
    return own;
}

void DialogHooks::setApplicationFolderProvider(FolderProvider provider)
{
    folderProvider() = std::move(provider);
}

} // namespace vello
