// The descriptive statistics dialog: any number of variables chosen in one list. Ok hands the selection,
// in list order, to the statistics procedure; with nothing selected it does nothing at all.
#pragma once

#include "dialogs/AnalysisDialog.h"

class QListWidget;

namespace vello {

class frmDescriptiveStat : public AnalysisDialog {
    Q_OBJECT
public:
    explicit frmDescriptiveStat(QWidget* parent = nullptr);

protected:
    void fillVariableLists(const QStringList& names) override;
    QStringList memoryLines() const override;
    void restoreFromMemory(const QStringList& lines) override;

private:
    void cmdOk_Click();
    // Rows of the selected entries, top to bottom (not the order in which they were clicked).
    std::vector<int> selectedRows() const;

    QListWidget* lstVariables;
};

} // namespace vello
