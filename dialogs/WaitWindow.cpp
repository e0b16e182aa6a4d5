// The wait window: 183 x 42 pixels, a soft gradient and one bold line of text.
#include "dialogs/WaitWindow.h"

#include "dialogs/WindowUnits.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace vello {

WaitWindow::WaitWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmWait"));
    setFixedSize(FormPixels(183, this), FormPixels(42, this));
    setCursor(Qt::WaitCursor);
    auto* label = new QLabel(tr("Please Wait . . ."), this);
    label->setObjectName(QStringLiteral("Label1"));
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(9.75);
    label->setFont(font);
    label->setGeometry(FormRect(8, 12, 153, 25, this));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void WaitWindow::showNow() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // The dialog's load runs without returning to the event loop, so paint now or never.
    repaint();
}

void WaitWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, QColor(0xdd, 0xe8, 0xf6));
    gradient.setColorAt(1, QColor(0x9c, 0xb8, 0xdc));
    painter.fillRect(rect(), gradient);
    painter.setPen(QColor(0x4a, 0x6a, 0x96));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace vello
