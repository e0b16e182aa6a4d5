// The analysis dialogs' toolbar images, drawn in code.
#include "dialogs/ToolbarImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vello {
namespace {

// A diskette: memorize keeps the choices.
void drawDiskette(QPainter& p) {
    p.setPen(QPen(QColor(0x20, 0x30, 0x60), 1));
    p.setBrush(QColor(0x3a, 0x5f, 0xb0));
    p.drawRect(1, 1, 13, 13);
    p.setBrush(QColor(0xf4, 0xf4, 0xf4));
    p.drawRect(4, 1, 7, 5);
    p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    p.drawRect(3, 9, 9, 5);
    p.fillRect(8, 2, 2, 3, QColor(0x20, 0x30, 0x60));
}

// An open folder with a returning arrow: recall brings the choices back.
void drawFolder(QPainter& p) {
    p.setPen(QPen(QColor(0x8a, 0x60, 0x10), 1));
    p.setBrush(QColor(0xf0, 0xc8, 0x50));
    QPainterPath back;
    back.moveTo(1, 4);
    back.lineTo(6, 4);
    back.lineTo(7, 5);
    back.lineTo(13, 5);
    back.lineTo(13, 14);
    back.lineTo(1, 14);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xfa, 0xdc, 0x78));
    QPolygonF front;
    front << QPointF(1, 14) << QPointF(4, 8) << QPointF(15, 8) << QPointF(13, 14);
    p.drawPolygon(front);
    p.setPen(QPen(QColor(0x10, 0x70, 0x20), 1.6));
    p.drawLine(QPointF(10, 1.5), QPointF(14, 1.5));
    p.drawLine(QPointF(10, 1.5), QPointF(12, 0));
    p.drawLine(QPointF(10, 1.5), QPointF(12, 3));
}

void drawQuestionMark(QPainter& p) {
    p.setPen(QPen(QColor(0x10, 0x40, 0x90), 1));
    p.setBrush(QColor(0x2f, 0x6f, 0xd0));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QFont font;
    font.setBold(true);
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
}

} // namespace

QIcon ToolbarImages::image(const QString& key) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (key == QLatin1String("m")) drawDiskette(painter);
    else if (key == QLatin1String("r")) drawFolder(painter);
    else if (key == QLatin1String("help")) drawQuestionMark(painter);
    else return {};
    painter.end();
    return QIcon(pixmap);
}

} // namespace vello
