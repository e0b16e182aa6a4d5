// The signal detection theory dialog: a criterion variable and its threshold, a judgment variable, the
// relation that makes a judgment a YES and its threshold. Ok validates and adds one SDT sheet per run.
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
};

} // namespace vello
