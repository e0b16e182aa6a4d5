// The signal detection theory dialog: a criterion variable and its threshold, a judgment variable, the
// relation that makes a judgment a YES and its threshold; optionally the participant (and condition) of
// each trial. Ok validates and adds one SDT sheet per run.
#pragma once

#include "dialogs/CriterionDialog.h"

class QComboBox;
class QLineEdit;

namespace vello {

class frmSDT : public CriterionDialog {
    Q_OBJECT
public:
    explicit frmSDT(QWidget* parent = nullptr);

protected:
    void prepareControls() override;
    void fillVariableLists(const QStringList& names) override;
    QStringList memoryLines() const override;
    void restoreFromMemory(const QStringList& lines) override;

private:
    void cmdOk_Click();

    QComboBox* cmbJudgment;
    QComboBox* cmbOperator;
    QLineEdit* txtValue;
    // Optional: one row per participant (and condition) instead of one observer.
    QComboBox* cmbParticipant;
    QComboBox* cmbCondition;
};

} // namespace vello
