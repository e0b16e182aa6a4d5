// The skill score dialog: the judgment variable on the left, the criterion on the right. Ok validates
// both and adds one "Skill Score" sheet per run.
#pragma once

#include "dialogs/AnalysisDialog.h"

class QComboBox;

namespace vello {

class frmSkillScore : public AnalysisDialog {
    Q_OBJECT
public:
    explicit frmSkillScore(QWidget* parent = nullptr);

protected:
    void fillVariableLists(const QStringList& names) override;
    QStringList memoryLines() const override;
    void restoreFromMemory(const QStringList& lines) override;

private:
    void cmdOk_Click();

    QComboBox* cmbJudgment;
    QComboBox* cmbCriterion;
};

} // namespace vello
