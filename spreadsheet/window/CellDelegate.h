// Draws a grid cell: the fill and selection as Qt's item delegate draws them, the value as a spreadsheet
// shows it (CellTextPainter), then the cell's border lines with their style, weight and colour on top.
#pragma once

#include "core/AutomationConstants.h"

#include <QStyledItemDelegate>

class QKeyEvent;

namespace vello {
struct BorderLine;
}

namespace vello::window {

class SheetModel;

class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CellDelegate(const SheetModel* model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Pixel width of a border weight (hairline and thin 1, medium 2, thick 3).
    static int penWidth(xl::BorderWeight weight);
    // Ctrl+Shift+Enter (or Return): the key that enters an array formula.
    static bool isArrayEntry(const QKeyEvent* key);

signals:
    // Ctrl+Shift+Enter in a cell's editor: the text is to be entered as an array formula over the
    // selection; the editor closes without entering it as an ordinary formula.
    void arrayEntered(const QString& text);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    const SheetModel* m_model;
};

} // namespace vello::window
