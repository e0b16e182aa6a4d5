// A drop-down list of variables that may be left unchosen (a participant or condition variable): its first
// entry "(none)" stands for no variable, entry i + 1 for the sheet's variable i, so the keyboard can go
// back to none. The memory file keeps the variable's name, or an empty line for none.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace vello {

// Fills `list` with "(none)" and the names, "(none)" selected.
void fillOptionalDropDown(QComboBox* list, const QStringList& names);
// The position of the chosen variable among the sheet's variables, or -1 for none.
int optionalVariableRow(const QComboBox* list);
// The line the memory file keeps: the name, or empty for none.
QString optionalMemoryText(const QComboBox* list);
// Selects the entry `line` names; an empty line or an unknown name selects "(none)".
void restoreOptional(QComboBox* list, const QString& line);

} // namespace vello
