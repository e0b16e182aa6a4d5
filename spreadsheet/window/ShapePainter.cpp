// Painting of drawing objects.
#include "spreadsheet/window/ShapePainter.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <algorithm>
#include <cmath>

namespace vello::window {

QRectF ShapePainter::pixelRect(const Shape& s) {
    return QRectF(s.left * kPixelsPerPoint, s.top * kPixelsPerPoint, s.width * kPixelsPerPoint,
                  s.height * kPixelsPerPoint);
}

void ShapePainter::paint(QPainter& painter, const std::vector<Shape>& shapes, QPointF origin) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const Shape& s : shapes) paintOne(painter, s, origin);
    painter.restore();
}

void ShapePainter::paintOne(QPainter& painter, const Shape& s, QPointF origin) {
    QRectF r = pixelRect(s).translated(origin);
    QFont font = painter.font();
    font.setPointSizeF(s.fontSize > 0 ? s.fontSize : 10);
    font.setBold(s.bold);
    painter.setFont(font);
    const QString text = QString::fromStdString(s.text);
    // An auto-sized box grows to hold its text on one line per paragraph.
    if (s.autoSize && !text.isEmpty() && s.kind != ShapeKind::Line && s.kind != ShapeKind::Arrow) {
        QRectF needed = painter.fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, text);
        r.setSize(QSizeF(std::max(r.width(), needed.width() + 8), std::max(r.height(), needed.height() + 6)));
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    switch (s.kind) {
    case ShapeKind::Line:
    case ShapeKind::Arrow: {
        const QPointF from = r.topLeft(), to = r.topLeft() + QPointF(r.width(), r.height());
        painter.drawLine(from, to);
        if (s.kind == ShapeKind::Arrow) {
            const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
            if (length > 0) {
                const QPointF dir = (to - from) / length;
                const QPointF normal(-dir.y(), dir.x());
                const double head = 8;
                QPolygonF tip{to, to - dir * head + normal * head / 2, to - dir * head - normal * head / 2};
                painter.setBrush(Qt::black);
                painter.drawPolygon(tip);
            }
        }
        return;
    }
    case ShapeKind::Oval:
        painter.drawEllipse(r.normalized());
        break;
    case ShapeKind::Rectangle:
    case ShapeKind::TextBox:
        painter.drawRect(r.normalized());
        break;
    }
    if (text.isEmpty()) return;
    int align = Qt::AlignTop | Qt::TextWordWrap;
    switch (s.alignment) {
    case TextAlignment::Left: align |= Qt::AlignLeft; break;
    case TextAlignment::Center: align |= Qt::AlignHCenter; break;
    case TextAlignment::Right: align |= Qt::AlignRight; break;
    }
    painter.drawText(r.normalized().adjusted(4, 3, -4, -3), align, text);
}

} // namespace vello::window
