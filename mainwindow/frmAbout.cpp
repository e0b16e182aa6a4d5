// The About window.
#include "mainwindow/frmAbout.h"

#include "mainwindow/CreditLine.h"
#include "mainwindow/GlobalDeclarations.h"
#include "mainwindow/Pictures.h"
#include "mainwindow/TwipsLayout.h"

#include <QLabel>

#ifndef VELLO_VERSION_MAJOR
#error "the build passes the program's version as VELLO_VERSION_MAJOR, _MINOR and _PATCH"
#endif

namespace vello {

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmAbout");
    setWindowTitle(tr("About VELLO"));
    setWindowIcon(ApplicationIcon());
    setModal(true);
    AddPicture(this, "gradient", {-240, 0, 6765, 2610}, true);
    AddPicture(this, "logo", {1200, 240, 3045, 750}, true);
    AddHorizontalLine(this, 600, 5040, 1080);
    AddLabel(this, tr("VELLO Teaching Software"), {1320, 1200, 3015, 495}, Qt::AlignHCenter, true)
        ->setObjectName("Label1");
    m_lblVersion = AddLabel(this, QString(), {480, 1800, 4695, 255}, Qt::AlignHCenter, true);
    m_lblVersion->setObjectName("lblVersion");
    QPalette black = m_lblVersion->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    m_lblVersion->setPalette(black);
    QLabel* credit = AddLabel(this, CreditLine(), {480, 2160, 4695, 255}, Qt::AlignHCenter, false);
    QPalette grey = credit->palette();
    grey.setColor(QPalette::WindowText, QColor(64, 64, 64));
    credit->setPalette(grey);
    SetClientSizeCentred(this, 5700, 2535);

    // What the window does when it loads.
    MakeTopmost(this);
    m_lblVersion->setText(VersionText());
}

QString frmAbout::VersionText() {
    return tr("Version: ") +
           QStringLiteral("%1.%2.%3").arg(VELLO_VERSION_MAJOR).arg(VELLO_VERSION_MINOR).arg(VELLO_VERSION_PATCH) +
           tr(" Beta");
}

} // namespace vello
