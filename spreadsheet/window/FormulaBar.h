// The bar above the grid: the current cell's address (type an address to go there) and the cell's
// formula or constant (edit it and press Enter to enter it, Ctrl+Shift+Enter for an array formula).
#pragma once

#include <QWidget>

class QLineEdit;

namespace vello::window {

class FormulaBar : public QWidget {
    Q_OBJECT

public:
    explicit FormulaBar(QWidget* parent = nullptr);

    void setCell(const QString& address, const QString& contents);
    QLineEdit* addressBox() const { return m_address; }
    QLineEdit* contentsBox() const { return m_contents; }

signals:
    void addressEntered(const QString& address);
    void contentsEntered(const QString& contents);
    // Ctrl+Shift+Enter in the formula box: the contents as an array formula over the selection.
    void arrayEntered(const QString& contents);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QLineEdit* m_address;
    QLineEdit* m_contents;
};

} // namespace vello::window
