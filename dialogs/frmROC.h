// The ROC analysis dialog, in the manner of the SDT dialog: a criterion variable and its threshold (a
// signal was present if criterion > threshold), a rating variable, and whether higher or lower ratings
// speak for a signal. Ok validates and adds one ROC sheet, with its chart, per run.
#pragma once

#include "dialogs/CriterionDialog.h"

class QComboBox;
class QRadioButton;

namespace vello {

class frmROC : public CriterionDialog {
    Q_OBJECT
public:
    explicit frmROC(QWidget* parent = nullptr);

protected:
    void fillVariableLists(const QStringList& names) override;
    // roc.cfg: the criterion, the criterion threshold, the rating, and 1 when lower ratings mean signal.
    QStringList memoryLines() const override;
    void restoreFromMemory(const QStringList& lines) override;

private:
    void cmdOk_Click();

    QComboBox* cmbRating;
    QComboBox* cmbParticipant; // optional: one row per participant
    QRadioButton* optHigher;
    QRadioButton* optLower;
};

} // namespace vello
