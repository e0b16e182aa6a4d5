// The double-systems lens model dialog: criterion, judgment and the potential cues, with three commands
// that each add a sheet (cue correlations, full subset regression, the model itself) and the option to
// force the regressions' intercept to zero.
#pragma once

#include "analyses/LensAnalysis.h"
#include "dialogs/AnalysisDialog.h"

class QCheckBox;
class QComboBox;
class QListWidget;

namespace vello {

class frmLens : public AnalysisDialog {
    Q_OBJECT
public:
    explicit frmLens(QWidget* parent = nullptr);

    // The variables of the selected lstCues entries, in list order.
    std::vector<Variable> GetSelectedCues() const;

protected:
    void fillVariableLists(const QStringList& names) override;
    void setRunCommandsEnabled(bool enabled) override;
    QStringList memoryLines() const override;
    void restoreFromMemory(const QStringList& lines) override;

private:
    void chkConstant_Click(bool checked);
    void cmdCorrel_Click();
    void cmdReg_Click();
    void cmdModel_Click();
    // The dialog's choices as the lens model's commands take them.
    LensAnalysis currentChoices() const;
    static Message failureMessage();

    QComboBox* cmbCriterion;
    QComboBox* cmbJudgment;
    QListWidget* lstCues;
    QPushButton* cmdCorrel;
    QCheckBox* chkConstant;
    QPushButton* cmdReg;
    QPushButton* cmdModel;
};

} // namespace vello
