// The drop-down list of an optional variable.
#include "dialogs/OptionalVariable.h"

#include <QComboBox>
#include <QObject>

namespace vello {

void fillOptionalDropDown(QComboBox* list, const QStringList& names) {
    list->addItem(QObject::tr("(none)"));
    list->addItems(names);
    list->setCurrentIndex(0);
}

int optionalVariableRow(const QComboBox* list) { return list->currentIndex() - 1; }

QString optionalMemoryText(const QComboBox* list) { return list->currentIndex() > 0 ? list->currentText() : QString(); }

void restoreOptional(QComboBox* list, const QString& line) {
    // Like SelectComboItem: the last entry with the text wins; "(none)" itself is not a variable's entry.
    int chosen = 0;
    for (int i = 1; i < list->count(); ++i)
        if (!line.isEmpty() && list->itemText(i) == line) chosen = i;
    list->setCurrentIndex(chosen);
}

} // namespace vello
