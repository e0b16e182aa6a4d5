// The fuzzy signal detection theory dialog: its controls, the memory file and the Ok command.
#include "dialogs/frmFuzzySDT.h"

#include "analyses/FuzzySdtAnalysis.h"
#include "dialogs/MemoryFile.h"
#include "dialogs/OptionalVariable.h"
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
    // The optional grouping of the trials below the two lists.
    auto* lblParticipant = new QLabel(tr("&Participant (optional)"), this);
    lblParticipant->setObjectName(QStringLiteral("lblParticipant"));
    cmbParticipant = new QComboBox(this);
    cmbParticipant->setObjectName(QStringLiteral("cmbParticipant"));
    lblParticipant->setBuddy(cmbParticipant);
    layout->setRowMinimumHeight(2, FormPixels(4, this));
    layout->addWidget(lblParticipant, 3, 0);
    layout->addWidget(cmbParticipant, 4, 0);
    layout->setRowMinimumHeight(5, FormPixels(8, this));
    addOkRow(layout, 6, 2);
    connect(cmdOk, &QPushButton::clicked, this, &frmFuzzySDT::cmdOk_Click);
}

void frmFuzzySDT::fillVariableLists(const QStringList& names) {
    fillDropDowns(names, {cmbS, cmbR});
    fillOptionalDropDown(cmbParticipant, names);
}

QStringList frmFuzzySDT::memoryLines() const {
    QStringList lines{cmbS->currentText(), cmbR->currentText()};
    // The participant in a line of its own after the two, only when chosen.
    if (cmbParticipant->currentIndex() > 0) lines << optionalMemoryText(cmbParticipant);
    return lines;
}

void frmFuzzySDT::restoreFromMemory(const QStringList& lines) {
    if (lines.size() > 0) MemoryFile::SelectComboItem(lines[0], cmbS);
    if (lines.size() > 1) MemoryFile::SelectComboItem(lines[1], cmbR);
    if (lines.size() > 2) restoreOptional(cmbParticipant, lines[2]);
}

void frmFuzzySDT::cmdOk_Click() {
    FuzzySdtAnalysis analysis;
    analysis.s = variableAt(cmbS->currentIndex());
    analysis.r = variableAt(cmbR->currentIndex());
    analysis.participant = variableAt(optionalVariableRow(cmbParticipant));
    if (std::optional<Message> refusal = analysis.Validate()) {
        showMessage(*refusal);
        return;
    }
    runBuild([&] { analysis.Build(DataBook); });
}

} // namespace vello
