// The ROC analysis dialog: its controls, the memory file and the Ok command.
#include "dialogs/frmROC.h"

#include "analyses/RocAnalysis.h"
#include "dialogs/MemoryFile.h"
#include "dialogs/OptionalVariable.h"
#include "dialogs/WindowUnits.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

namespace vello {

frmROC::frmROC(QWidget* parent) : CriterionDialog(HelpTopic::Roc, QStringLiteral("roc.cfg"), parent) {
    setObjectName(QStringLiteral("frmROC"));
    setWindowTitle(tr("ROC Analysis"));

    // The SDT dialog's grid: the criterion sentence on top, the rating below it, the direction of the
    // ratings under the rating.
    QGridLayout* layout = criterionGrid;
    cmbRating = new QComboBox(this);
    cmbRating->setObjectName(QStringLiteral("cmbRating"));
    optHigher = new QRadioButton(tr("Higher ratings mean signal"), this);
    optHigher->setObjectName(QStringLiteral("optHigher"));
    optLower = new QRadioButton(tr("Lower ratings mean signal"), this);
    optLower->setObjectName(QStringLiteral("optLower"));
    auto* direction = new QButtonGroup(this);
    direction->addButton(optHigher);
    direction->addButton(optLower);
    optHigher->setChecked(true);

    layout->addWidget(namedLabel(this, "Label10", tr("Rating")), 3, 1);
    layout->addWidget(namedLabel(this, "Label2", tr("The confidence rating is")), 4, 0);
    layout->addWidget(cmbRating, 4, 1);
    layout->addWidget(optHigher, 5, 1, 1, 3);
    layout->addWidget(optLower, 6, 1, 1, 3);
    layout->setRowMinimumHeight(7, FormPixels(6, this));
    cmbParticipant = new QComboBox(this);
    cmbParticipant->setObjectName(QStringLiteral("cmbParticipant"));
    QLabel* lblParticipant = namedLabel(this, "lblParticipant", tr("&Participant (optional)"));
    lblParticipant->setBuddy(cmbParticipant);
    layout->addWidget(lblParticipant, 8, 0);
    layout->addWidget(cmbParticipant, 8, 1);
    layout->setRowMinimumHeight(9, FormPixels(8, this));
    addOkRow(layout, 10, 4);
    connect(cmdOk, &QPushButton::clicked, this, &frmROC::cmdOk_Click);

    setTabOrder(cmbCriterion, txtCriterionLevel);
    setTabOrder(txtCriterionLevel, cmbRating);
    setTabOrder(cmbRating, optHigher);
    setTabOrder(optHigher, optLower);
    setTabOrder(optLower, cmbParticipant);
    setTabOrder(cmbParticipant, cmdOk);
}

void frmROC::fillVariableLists(const QStringList& names) {
    fillDropDowns(names, {cmbCriterion, cmbRating});
    fillOptionalDropDown(cmbParticipant, names);
}

QStringList frmROC::memoryLines() const {
    QStringList lines{cmbCriterion->currentText(), txtCriterionLevel->text(), cmbRating->currentText(),
                      MemoryFile::checkStateText(optLower->isChecked())};
    // The participant in a line of its own after the four, only when chosen.
    if (cmbParticipant->currentIndex() > 0) lines << optionalMemoryText(cmbParticipant);
    return lines;
}

void frmROC::restoreFromMemory(const QStringList& lines) {
    // A short file restores the fields it has; a direction that is neither 0 nor 1 leaves it as it is.
    if (lines.size() > 0) MemoryFile::SelectComboItem(lines[0], cmbCriterion);
    if (lines.size() > 1) txtCriterionLevel->setText(lines[1]);
    if (lines.size() > 2) MemoryFile::SelectComboItem(lines[2], cmbRating);
    if (lines.size() > 3)
        if (std::optional<bool> lower = MemoryFile::readCheckState(lines[3]))
            (*lower ? optLower : optHigher)->setChecked(true);
    if (lines.size() > 4) restoreOptional(cmbParticipant, lines[4]);
}

void frmROC::cmdOk_Click() {
    RocAnalysis analysis;
    analysis.criterion = variableAt(cmbCriterion->currentIndex());
    analysis.criterionThreshold = txtCriterionLevel->text().toStdString();
    analysis.rating = variableAt(cmbRating->currentIndex());
    analysis.lowerMeansSignal = optLower->isChecked();
    analysis.participant = variableAt(optionalVariableRow(cmbParticipant));
    if (std::optional<Message> refusal = analysis.Validate()) {
        showMessage(*refusal);
        return;
    }
    runBuild([&] { analysis.Build(DataBook); });
}

} // namespace vello
