// The bar above the grid: the current cell's address (type an address to go there) and the cell's
// formula or constant (edit it and press Enter to enter it).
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

private:
    QLineEdit* m_address;
    QLineEdit* m_contents;
};

} // namespace vello::window
