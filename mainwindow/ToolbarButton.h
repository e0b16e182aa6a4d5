// A button of the main window's toolbar: a plain button, or a drop-down button whose arrow is reported
// separately from the button itself, so that the main window decides what either one opens.
#pragma once

#include <QToolButton>

namespace vello {

class ToolbarButton : public QToolButton {
    Q_OBJECT
public:
    ToolbarButton(const QString& key, bool dropDown, QWidget* parent = nullptr);

    // What the commands test ("new", "open", ...); empty for a button without a key.
    QString key() const { return m_key; }
    bool isDropDown() const { return m_dropDown; }
    // The arrow part of a drop-down button in the button's own coordinates (empty for a plain button).
    QRect arrowRect() const;

signals:
    // The arrow of a drop-down button was pressed (clicking the button itself emits clicked()).
    void dropDownClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_key;
    bool m_dropDown;
};

} // namespace vello
