// The splash window shown while the program starts.
#include "mainwindow/frmSplash.h"

#include "mainwindow/CreditLine.h"
#include "mainwindow/Pictures.h"
#include "mainwindow/TwipsLayout.h"

#include <QCoreApplication>
#include <QLabel>

namespace vello {

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("frmSplash");
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowIcon(ApplicationIcon());
    AddPicture(this, "gradient", {0, 0, 6765, 2610}, true);
    AddPicture(this, "logo", {1080, 360, 3045, 750}, true);
    AddHorizontalLine(this, 480, 4920, 1200);
    AddLabel(this, tr("VELLO Teaching Software"), {1080, 1320, 3135, 495}, Qt::AlignHCenter, true);
    QLabel* credit = AddLabel(this, CreditLine(), {360, 2040, 4695, 255}, Qt::AlignHCenter, false);
    QPalette palette = credit->palette();
    palette.setColor(QPalette::WindowText, QColor(64, 64, 64));
    credit->setPalette(palette);
    SetClientSizeCentred(this, 5430, 2370);
}

void frmSplash::showPainted() {
    show();
    raise();
    // Let the windowing system map the window, then paint it now rather than at the first idle moment,
    // which start-up does not reach until the spreadsheet is running.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace vello
