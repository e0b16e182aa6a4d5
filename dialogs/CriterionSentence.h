// The sentence the signal detection dialogs (SDT and ROC) open with, in a grid: headings over the
// variable and threshold columns, then "A signal was present if" [criterion] > [threshold], then a gap.
// Each dialog adds its judgment or rating rows below, from row 3, in the same four columns.
#pragma once

#include <QString>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolBar;
class QWidget;

namespace vello {

struct CriterionSentence {
    QGridLayout* layout = nullptr;
    QComboBox* criterion = nullptr; // cmbCriterion
    QLineEdit* threshold = nullptr; // txtCriterionLevel, "0" at first
};

// Lays out `dialog` with `toolbar` as its menu bar and the sentence's rows; the criterion and threshold
// fields are the first of the dialog's fields in the tab order.
CriterionSentence addCriterionSentence(QWidget* dialog, QToolBar* toolbar);

// A label with the object name the form gives it.
QLabel* namedLabel(QWidget* parent, const char* name, const QString& text);

} // namespace vello
