// The edit commands' dialogs, built from Qt's widgets.
#include "spreadsheet/window/EditDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

namespace vello::window {

namespace {

// A dialog of radio buttons with OK and Cancel: the index of the button chosen, or nothing.
std::optional<int> chooseOne(QWidget* parent, const QString& title, const QString& objectName,
                             const QStringList& choices, QCheckBox* extra = nullptr) {
    QDialog dialog(parent);
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* group = new QButtonGroup(&dialog);
    for (int i = 0; i < choices.size(); ++i) {
        auto* button = new QRadioButton(choices[i], &dialog);
        group->addButton(button, i);
        layout->addWidget(button);
        if (i == 0) button->setChecked(true);
    }
    if (extra) {
        extra->setParent(&dialog);
        layout->addWidget(extra);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (dialog.exec() != QDialog::Accepted) {
        if (extra) extra->setParent(nullptr);
        return std::nullopt;
    }
    if (extra) extra->setParent(nullptr);
    return group->checkedId();
}

} // namespace

std::optional<CellsChoice> askCellsChoice(QWidget* parent, bool deleting) {
    const QStringList choices =
        deleting ? QStringList{QObject::tr("Shift cells &up"), QObject::tr("Shift cells &left"),
                               QObject::tr("Delete entire &row"), QObject::tr("Delete entire &column")}
                 : QStringList{QObject::tr("Shift cells &down"), QObject::tr("Shift cells &right"),
                               QObject::tr("Entire &row"), QObject::tr("Entire &column")};
    const auto chosen =
        chooseOne(parent, deleting ? QObject::tr("Delete Cells") : QObject::tr("Insert Cells"),
                  deleting ? QStringLiteral("deleteCellsDialog") : QStringLiteral("insertCellsDialog"), choices);
    if (!chosen) return std::nullopt;
    switch (*chosen) {
    case 0: return deleting ? CellsChoice::ShiftUp : CellsChoice::ShiftDown;
    case 1: return deleting ? CellsChoice::ShiftLeft : CellsChoice::ShiftRight;
    case 2: return CellsChoice::EntireRow;
    default: return CellsChoice::EntireColumn;
    }
}

std::optional<PasteOptions> askPasteSpecial(QWidget* parent) {
    QCheckBox transpose(QObject::tr("&Transpose"));
    const auto chosen = chooseOne(
        parent, QObject::tr("Paste Special"), QStringLiteral("pasteSpecialDialog"),
        {QObject::tr("&All"), QObject::tr("&Values"), QObject::tr("&Formulas"), QObject::tr("F&ormats")}, &transpose);
    if (!chosen) return std::nullopt;
    PasteOptions options;
    options.content = *chosen == 1   ? PasteContent::Values
                      : *chosen == 2 ? PasteContent::Formulas
                      : *chosen == 3 ? PasteContent::Formats
                                     : PasteContent::All;
    options.transpose = transpose.isChecked();
    return options;
}

std::optional<SortOptions> askSortOptions(QWidget* parent, const QStringList& columns, bool header, int firstColumn) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("sortDialog"));
    dialog.setWindowTitle(QObject::tr("Sort"));
    auto* layout = new QGridLayout(&dialog);
    std::vector<QComboBox*> keys;
    std::vector<QComboBox*> orders;
    const QStringList labels{QObject::tr("Sort &by"), QObject::tr("&Then by"), QObject::tr("Then b&y")};
    for (int k = 0; k < kMaxSortKeys; ++k) {
        auto* key = new QComboBox(&dialog);
        key->setObjectName(QStringLiteral("sortKey%1").arg(k + 1));
        if (k > 0) key->addItem(QObject::tr("(none)"), 0);
        for (int c = 0; c < columns.size(); ++c) key->addItem(columns[c], firstColumn + c);
        auto* order = new QComboBox(&dialog);
        order->setObjectName(QStringLiteral("sortOrder%1").arg(k + 1));
        order->addItems({QObject::tr("Ascending"), QObject::tr("Descending")});
        auto* label = new QLabel(labels[k], &dialog);
        label->setBuddy(key);
        layout->addWidget(label, k, 0);
        layout->addWidget(key, k, 1);
        layout->addWidget(order, k, 2);
        keys.push_back(key);
        orders.push_back(order);
    }
    auto* headerBox = new QCheckBox(QObject::tr("Range contains column &labels"), &dialog);
    headerBox->setChecked(header);
    layout->addWidget(headerBox, kMaxSortKeys, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons, kMaxSortKeys + 1, 0, 1, 3);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    SortOptions options;
    options.hasHeader = headerBox->isChecked();
    for (int k = 0; k < kMaxSortKeys; ++k) {
        const int column = keys[static_cast<std::size_t>(k)]->currentData().toInt();
        if (column > 0) options.keys.push_back({column, orders[static_cast<std::size_t>(k)]->currentIndex() == 0});
    }
    return options;
}

} // namespace vello::window
