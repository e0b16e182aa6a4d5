// The formula bar.
#include "spreadsheet/window/FormulaBar.h"

#include "spreadsheet/window/CellDelegate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace vello::window {

FormulaBar::FormulaBar(QWidget* parent) : QWidget(parent) {
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("addressBox"));
    m_address->setFixedWidth(100);
    m_address->setToolTip(tr("Name Box"));
    m_contents = new QLineEdit(this);
    m_contents->setObjectName(QStringLiteral("formulaBox"));
    m_contents->setToolTip(tr("Formula Bar"));
    auto* fx = new QLabel(tr("fx"), this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_address);
    layout->addWidget(fx);
    layout->addWidget(m_contents, 1);

    connect(m_address, &QLineEdit::returnPressed, this, [this] { emit addressEntered(m_address->text()); });
    connect(m_contents, &QLineEdit::returnPressed, this, [this] { emit contentsEntered(m_contents->text()); });
    m_contents->installEventFilter(this);
}

bool FormulaBar::eventFilter(QObject* object, QEvent* event) {
    if (object == m_contents && event->type() == QEvent::KeyPress &&
        CellDelegate::isArrayEntry(static_cast<QKeyEvent*>(event))) {
        emit arrayEntered(m_contents->text());
        return true;
    }
    return QWidget::eventFilter(object, event);
}

void FormulaBar::setCell(const QString& address, const QString& contents) {
    m_address->setText(address);
    m_contents->setText(contents);
}

} // namespace vello::window
