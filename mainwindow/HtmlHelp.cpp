// The help module: one help window over the help collection, opened at a view or a topic.
#include "mainwindow/HtmlHelp.h"

#include "mainwindow/HelpWindow.h"
#include "dialogs/MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace vello {

namespace {

QString& helpFile() {
    static QString file;
    return file;
}

QPointer<HelpWindow>& window() {
    static QPointer<HelpWindow> current;
    return current;
}

// Copies the shipped file when the copy is missing or older, so that a new installation's help is used.
bool refresh(const QString& source, const QString& target) {
    const QFileInfo from(source), to(target);
    if (to.exists() && to.lastModified() >= from.lastModified() && to.size() == from.size()) return true;
    QFile::remove(target);
    if (!QFile::copy(source, target)) return false;
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

// The help engine writes its search index beside the collection, which the program folder may not allow.
QString writableCollection(QString* error) {
    const QFileInfo shipped(HelpFile());
    if (!shipped.exists()) {
        *error = QCoreApplication::translate("vello::HtmlHelp", "The help file %1 was not found.")
                     .arg(QDir::toNativeSeparators(shipped.absoluteFilePath()));
        return {};
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/help";
    QDir().mkpath(folder);
    const QString documentation = shipped.absoluteDir().filePath(shipped.completeBaseName() + ".qch");
    const QString collection = folder + '/' + shipped.fileName();
    if (!refresh(shipped.absoluteFilePath(), collection) ||
        (QFileInfo::exists(documentation) &&
         !refresh(documentation, folder + '/' + QFileInfo(documentation).fileName()))) {
        *error = QCoreApplication::translate("vello::HtmlHelp", "The help could not be copied to %1.")
                     .arg(QDir::toNativeSeparators(folder));
        return {};
    }
    return collection;
}

HelpWindow* openWindow() {
    if (window()) return window();
    QString error;
    const QString collection = writableCollection(&error);
    auto* help = collection.isEmpty() ? nullptr : new HelpWindow(collection);
    if (help && !help->isValid()) {
        error = help->errorText();
        delete help;
        help = nullptr;
    }
    if (!help) {
        ShowMessage(nullptr, Message{error.toStdString(),
                                     QCoreApplication::translate("vello::HtmlHelp", "VELLO Help").toStdString(),
                                     MessageIcon::Information});
        return nullptr;
    }
    help->setAttribute(Qt::WA_DeleteOnClose);
    window() = help;
    return help;
}

void present(HelpWindow* help) {
    help->show();
    help->raise();
    help->activateWindow();
}

} // namespace

void SetHelpFile(const QString& collectionFile) { helpFile() = collectionFile; }

QString HelpFile() {
    if (!helpFile().isEmpty()) return helpFile();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/vello.qhc"));
}

void ShowHelpContents() {
    if (HelpWindow* help = openWindow()) {
        help->showView(HelpWindow::View::Contents);
        if (help->currentUrl().isEmpty()) help->showHome();
        present(help);
    }
}

void ShowHelpIndex() {
    if (HelpWindow* help = openWindow()) {
        help->showView(HelpWindow::View::Index);
        if (help->currentUrl().isEmpty()) help->showHome();
        present(help);
    }
}

void ShowHelpSearch() {
    if (HelpWindow* help = openWindow()) {
        help->showView(HelpWindow::View::Search);
        if (help->currentUrl().isEmpty()) help->showHome();
        present(help);
    }
}

void ShowHelpTopic(int helpContextId) {
    if (HelpWindow* help = openWindow()) {
        help->showView(HelpWindow::View::Contents);
        if (!help->showTopic(helpContextId)) help->showHome();
        present(help);
    }
}

void CloseHelp() {
    if (window()) delete window().data();
}

HelpWindow* CurrentHelpWindow() { return window(); }

} // namespace vello
