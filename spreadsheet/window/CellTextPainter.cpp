// The text of a grid cell.
#include "spreadsheet/window/CellTextPainter.h"

#include "core/CellValue.h"
#include "spreadsheet/window/NarrowColumnText.h"
#include "spreadsheet/window/SheetModel.h"

#include <QAbstractItemModel>
#include <QPainter>
#include <QTableView>

namespace vello::window {

namespace {

using Kind = CellValue::Kind;

Kind kindOf(const QModelIndex& index) { return static_cast<Kind>(index.data(SheetModel::KindRole).toInt()); }

Qt::Alignment horizontalAlignment(const QModelIndex& index) {
    const QVariant a = index.data(Qt::TextAlignmentRole);
    return a.isValid() ? Qt::Alignment(a.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
}

QColor textColor(const QStyleOptionViewItem& option) {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    return option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
}

// Draws `text` in `room` with the given horizontal alignment, clipped to `clip`.
void drawText(QPainter* painter, const QStyleOptionViewItem& option, const QRect& room, const QRect& clip,
              Qt::Alignment alignment, const QString& text) {
    painter->save();
    painter->setClipRect(clip, Qt::IntersectClip);
    painter->setFont(option.font);
    painter->setPen(textColor(option));
    painter->drawText(room, static_cast<int>(alignment | Qt::AlignVCenter | Qt::TextSingleLine), text);
    painter->restore();
}

// The part of a left-aligned text further left in the row that runs on into this empty cell.
void drawRunOn(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index, const QTableView* view) {
    const QAbstractItemModel* model = index.model();
    for (int column = index.column() - 1; column >= 0 && column >= index.column() - CellTextPainter::kMaxRunColumns;
         --column) {
        const QModelIndex source = model->index(index.row(), column);
        const Kind kind = kindOf(source);
        if (kind == Kind::Empty) continue;
        if (kind != Kind::Text || horizontalAlignment(source) != Qt::AlignLeft) return;
        const QString text = source.data(Qt::DisplayRole).toString();
        // From the text's own cell, wherever this cell's rectangle is stretched to (over a grid line).
        const int start = view->columnViewportPosition(column) + CellTextPainter::kPadding;
        const int width = QFontMetrics(option.font).horizontalAdvance(text);
        if (start + width <= option.rect.left()) return;
        drawText(painter, option, QRect(start, option.rect.top(), width, option.rect.height()), option.rect,
                 Qt::AlignLeft, text);
        return;
    }
}

} // namespace

int CellTextPainter::runOnRight(const QFont& font, const QModelIndex& index, int cellLeft) {
    if (kindOf(index) != Kind::Text || horizontalAlignment(index) != Qt::AlignLeft) return -1;
    return cellLeft + kPadding + QFontMetrics(font).horizontalAdvance(index.data(Qt::DisplayRole).toString());
}

void CellTextPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                            const QTableView* view) {
    const Kind kind = kindOf(index);
    if (kind == Kind::Empty) {
        if (view) drawRunOn(painter, option, index, view);
        return;
    }
    const QFontMetrics metrics(option.font);
    const QRect room = option.rect.adjusted(kPadding, 0, -kPadding, 0);
    const auto fits = [&](std::string_view text) {
        return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) <=
               room.width();
    };
    Qt::Alignment alignment = horizontalAlignment(index);
    QString text = index.data(Qt::DisplayRole).toString();
    switch (kind) {
    case Kind::Number:
    case Kind::Date:
        // A number in General is rounded to what fits; one with a format, or a date, is all or nothing.
        if (kind == Kind::Number && !index.data(SheetModel::FormattedRole).toBool())
            text = QString::fromStdString(generalTextToFit(index.data(SheetModel::NumberRole).toDouble(), fits));
        else if (text == "#" || !fits(text.toStdString()))
            text = QString::fromStdString(hashesToFit(fits));
        break;
    case Kind::Boolean:
    case Kind::Error:
        // Shown from their start, as far as they fit.
        if (!fits(text.toStdString())) alignment = Qt::AlignLeft;
        break;
    default:
        break;
    }
    const int width = metrics.horizontalAdvance(text);
    if (alignment == Qt::AlignLeft && width > room.width()) {
        // Cut at the cell's edge; an empty neighbour to the right draws the rest from the same start.
        drawText(painter, option, QRect(room.left(), room.top(), width, room.height()), option.rect, alignment, text);
        return;
    }
    drawText(painter, option, room, option.rect, alignment, text);
}

} // namespace vello::window
