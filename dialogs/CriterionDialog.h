// The signal detection dialogs that open with the criterion sentence (SDT and ROC). The sentence
// stands in a grid: headings over the variable and threshold columns, then "A signal was present if"
// [criterion] > [threshold], then a gap. Each dialog adds its judgment or rating rows below, from row 3,
// in the same four columns.
#pragma once

#include "dialogs/AnalysisDialog.h"

#include <QString>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace vello {

class CriterionDialog : public AnalysisDialog {
protected:
    // Lays out the dialog with the toolbar as its menu bar and the sentence's rows; the criterion and
    // threshold fields are the first of the dialog's fields in the tab order.
    CriterionDialog(HelpTopic helpTopic, QString memoryFileName, QWidget* parent);

    // Both report an empty worksheet before filling their lists.
    bool reportsMissingVariablesEarly() const override { return true; }

    QGridLayout* criterionGrid = nullptr;
    QComboBox* cmbCriterion = nullptr;
    QLineEdit* txtCriterionLevel = nullptr; // "0" at first
};

// A label with the object name the form gives it.
QLabel* namedLabel(QWidget* parent, const char* name, const QString& text);

} // namespace vello
