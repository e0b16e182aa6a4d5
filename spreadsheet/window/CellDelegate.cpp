// Cell painting with borders.
#include "spreadsheet/window/CellDelegate.h"

#include "core/Formats.h"
#include "spreadsheet/window/CellTextPainter.h"
#include "spreadsheet/window/SheetModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QTableView>

namespace vello::window {

namespace {

QPen borderPen(const BorderLine& line) {
    QColor color = Qt::black;
    if (xl::isPaletteEntry(line.colorIndex)) color = QColor::fromRgb(paletteColor(line.colorIndex));
    QPen pen(color, CellDelegate::penWidth(line.weight));
    pen.setCapStyle(Qt::FlatCap);
    switch (line.lineStyle) {
    case xl::Dash: pen.setStyle(Qt::DashLine); break;
    case xl::Dot: pen.setStyle(Qt::DotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    if (line.weight == xl::Hairline) pen.setStyle(Qt::DotLine);
    return pen;
}

// Draws one edge from a to b, keeping the whole pen inside the cell so neighbours do not paint over it.
// `inward` points from the edge into the cell.
void drawEdge(QPainter* p, const BorderLine& line, QPointF a, QPointF b, QPointF inward) {
    if (!line.isVisible()) return;
    QPen pen = borderPen(line);
    const double w = pen.widthF();
    QPointF shift = inward * (w / 2.0);
    if (line.lineStyle == xl::Double) {
        // Two thin lines three pixels apart, as a double underline looks on screen.
        pen.setWidth(1);
        p->setPen(pen);
        p->drawLine(QLineF(a + inward * 0.5, b + inward * 0.5));
        p->drawLine(QLineF(a + inward * 2.5, b + inward * 2.5));
        return;
    }
    p->setPen(pen);
    p->drawLine(QLineF(a + shift, b + shift));
}

} // namespace

CellDelegate::CellDelegate(const SheetModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

bool CellDelegate::isArrayEntry(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) == (Qt::ControlModifier | Qt::ShiftModifier);
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isArrayEntry(static_cast<QKeyEvent*>(event)))
        if (auto* editor = qobject_cast<QLineEdit*>(object)) {
            const QString text = editor->text();
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            emit arrayEntered(text);
            return true;
        }
    return QStyledItemDelegate::eventFilter(object, event);
}

int CellDelegate::penWidth(xl::BorderWeight weight) {
    switch (weight) {
    case xl::Medium: return 2;
    case xl::Thick: return 3;
    default: return 1;
    }
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The style draws the cell's fill, selection and focus; the text is drawn as a spreadsheet draws it.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text.clear();
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    CellTextPainter::paint(painter, cell, index, qobject_cast<const QTableView*>(widget));
    const CellFormat f = m_model->cellFormat(index);
    if (!f.left.isVisible() && !f.top.isVisible() && !f.bottom.isVisible() && !f.right.isVisible()) return;
    // The cell's rectangle stops one pixel short of the grid line; borders cover the grid line.
    const QRectF r = QRectF(option.rect).adjusted(0, 0, 1, 1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    drawEdge(painter, f.top, r.topLeft(), r.topRight(), {0, 1});
    drawEdge(painter, f.bottom, r.bottomLeft(), r.bottomRight(), {0, -1});
    drawEdge(painter, f.left, r.topLeft(), r.bottomLeft(), {1, 0});
    drawEdge(painter, f.right, r.topRight(), r.bottomRight(), {-1, 0});
    painter->restore();
}

} // namespace vello::window
