// Opening the project's web page through the desktop's opener, with its failure reported.
#include "mainwindow/WebPage.h"

#include <QCoreApplication>
#include <QProcess>

namespace vello {

void OpenWebPage(const QUrl& url, std::function<void(const QString&)> failed) {
    // Without a parent and deleted only once it has ended: the opener may run the browser in the
    // foreground, and a QProcess destroyed at the program's end would kill the user's browser with it.
    auto* opener = new QProcess;
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        failed(QCoreApplication::translate("vello::WebPage", "There is no program to open web pages (xdg-open)."));
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener, [opener, failed](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            failed(QCoreApplication::translate("vello::WebPage", "No web browser could be started."));
        opener->deleteLater();
    });
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->start(QStringLiteral("xdg-open"), {url.toString()});
}

} // namespace vello
