// The fuzzy signal detection theory dialog: the S (signal) and R (response) membership variables side by
// side. Ok validates both and adds one "Fuzzy SDT" sheet per run.
#pragma once

#include "dialogs/AnalysisDialog.h"

class QComboBox;

namespace vello {

class frmFuzzySDT : public AnalysisDialog {
    Q_OBJECT
public:
    explicit frmFuzzySDT(QWidget* parent = nullptr);

protected:
    bool reportsMissingVariablesEarly() const override { return true; }
    void fillVariableLists(const QStringList& names) override;
    QStringList memoryLines() const override;
    void restoreFromMemory(const QStringList& lines) override;

private:
    void cmdOk_Click();

    QComboBox* cmbS;
    QComboBox* cmbR;
    QComboBox* cmbParticipant; // optional: one row per participant
};

} // namespace vello
