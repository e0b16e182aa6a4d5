// The fuzzy signal detection theory dialog: its controls, the memory file and the Ok command.
#include "dialogs/frmFuzzySDT.h"

#include "analyses/FuzzySdtAnalysis.h"
#include "dialogs/MemoryFile.h"
#include "dialogs/WindowUnits.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

namespace vello {

frmFuzzySDT::frmFuzzySDT(QWidget* parent) : AnalysisDialog(HelpTopic::FuzzySdt, QStringLiteral("fuzzy.cfg"), parent) {
    setObjectName(QStringLiteral("frmFuzzySDT"));
    setWindowTitle(tr("Fuzzy Signal Detection Theory"));

    auto* layout = new QGridLayout(this);
    layout->setMenuBar(Toolbar);
    layout->setContentsMargins(FormPixels(8, this), FormPixels(4, this), FormPixels(8, this), FormPixels(8, this));
    layout->setHorizontalSpacing(FormPixels(16, this));
    auto* lblS = new QLabel(tr("S Membership"), this);
    lblS->setObjectName(QStringLiteral("lblS"));
    auto* lblR = new QLabel(tr("R Membership"), this);
    lblR->setObjectName(QStringLiteral("lblR"));
    cmbS = new QComboBox(this);
    cmbS->setObjectName(QStringLiteral("cmbS"));
    cmbS->setMinimumWidth(FormPixels(137, this));
    cmbR = new QComboBox(this);
    cmbR->setObjectName(QStringLiteral("cmbR"));
    cmbR->setMinimumWidth(FormPixels(137, this));
    lblS->setBuddy(cmbS);
    lblR->setBuddy(cmbR);
    layout->addWidget(lblS, 0, 0);
    layout->addWidget(lblR, 0, 1);
    layout->addWidget(cmbS, 1, 0);
    layout->addWidget(cmbR, 1, 1);
    layout->setRowMinimumHeight(2, FormPixels(8, this));
    addOkRow(layout, 3, 2);
    connect(cmdOk, &QPushButton::clicked, this, &frmFuzzySDT::cmdOk_Click);
}

void frmFuzzySDT::fillVariableLists(const QStringList& names) {
    fillDropDowns(names, {cmbS, cmbR});
}

QStringList frmFuzzySDT::memoryLines() const { return {cmbS->currentText(), cmbR->currentText()}; }

void frmFuzzySDT::restoreFromMemory(const QStringList& lines) {
    if (lines.size() > 0) MemoryFile::SelectComboItem(lines[0], cmbS);
    if (lines.size() > 1) MemoryFile::SelectComboItem(lines[1], cmbR);
}

void frmFuzzySDT::cmdOk_Click() {
    FuzzySdtAnalysis analysis;
    analysis.s = variableAt(cmbS->currentIndex());
    analysis.r = variableAt(cmbR->currentIndex());
    if (std::optional<Message> refusal = analysis.Validate()) {
        showMessage(*refusal);
        return;
    }
    runBuild([&] { analysis.Build(DataBook); });
}

} // namespace vello
