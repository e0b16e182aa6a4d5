#include "mainwindow/frmWait.h"

#include "mainwindow/TwipsLayout.h"

#include <QCoreApplication>
#include <QLabel>

namespace vello {

frmWait::frmWait(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("frmWait");
    setCursor(Qt::WaitCursor);
    AddPicture(this, "gradient", {0, 0, 0, 0}, false);
    QLabel* label = AddLabel(this, tr("Please Wait . . ."), {120, 180, 2295, 375}, Qt::AlignLeft, true, 9.75);
    label->setObjectName("Label1");
    SetClientSizeCentred(this, 2745, 630);
}

void frmWait::showPainted()
{
    show();
    raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

} // namespace vello
