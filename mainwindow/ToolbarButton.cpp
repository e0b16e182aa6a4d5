// A toolbar button whose drop-down arrow is reported apart from the button.
#include "mainwindow/ToolbarButton.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolButton>

namespace vello {

ToolbarButton::ToolbarButton(const QString& key, bool dropDown, QWidget* parent)
    : QToolButton(parent), m_key(key), m_dropDown(dropDown) {
    setAutoRaise(true);
    setIconSize(QSize(16, 16));
    setFocusPolicy(Qt::NoFocus);
    // Without a menu of its own the style still draws the arrow; the press on it is ours to report.
    if (m_dropDown) setPopupMode(QToolButton::MenuButtonPopup);
}

QRect ToolbarButton::arrowRect() const {
    if (!m_dropDown) return {};
    QStyleOptionToolButton option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
}

void ToolbarButton::mousePressEvent(QMouseEvent* event) {
    if (m_dropDown && event->button() == Qt::LeftButton && arrowRect().contains(event->position().toPoint())) {
        event->accept();
        emit dropDownClicked();
        return;
    }
    QToolButton::mousePressEvent(event);
}

} // namespace vello
