// The signal detection theory dialog: its controls, the memory file and the Ok command.
#include "dialogs/frmSDT.h"

#include "analyses/SdtAnalysis.h"
#include "dialogs/MemoryFile.h"
#include "dialogs/OptionalVariable.h"
#include "dialogs/WindowUnits.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

namespace vello {

frmSDT::frmSDT(QWidget* parent) : CriterionDialog(HelpTopic::Sdt, QStringLiteral("sdt.cfg"), parent) {
    setObjectName(QStringLiteral("frmSDT"));
    setWindowTitle(tr("Signal Detection Theory"));

    // Two sentences in the grid of the criterion sentence: the judgment's goes below it.
    QGridLayout* layout = criterionGrid;
    cmbJudgment = new QComboBox(this);
    cmbJudgment->setObjectName(QStringLiteral("cmbJudgment"));
    cmbOperator = new QComboBox(this);
    cmbOperator->setObjectName(QStringLiteral("cmbOperator"));
    txtValue = new QLineEdit(QStringLiteral("1"), this);
    txtValue->setObjectName(QStringLiteral("txtValue"));

    layout->addWidget(namedLabel(this, "Label10", tr("Judgment")), 3, 1);
    layout->addWidget(namedLabel(this, "Label2", tr("A YES judgment was made if")), 4, 0);
    layout->addWidget(cmbJudgment, 4, 1);
    layout->addWidget(cmbOperator, 4, 2);
    layout->addWidget(txtValue, 4, 3);
    layout->setRowMinimumHeight(5, FormPixels(6, this));

    // The grouping of the trials, below the two sentences; "(none)" keeps the one-observer sheet.
    cmbParticipant = new QComboBox(this);
    cmbParticipant->setObjectName(QStringLiteral("cmbParticipant"));
    cmbCondition = new QComboBox(this);
    cmbCondition->setObjectName(QStringLiteral("cmbCondition"));
    QLabel* lblParticipant = namedLabel(this, "lblParticipant", tr("&Participant (optional)"));
    lblParticipant->setBuddy(cmbParticipant);
    QLabel* lblCondition = namedLabel(this, "lblCondition", tr("Con&dition (optional)"));
    lblCondition->setBuddy(cmbCondition);
    layout->addWidget(lblParticipant, 6, 0);
    layout->addWidget(cmbParticipant, 6, 1);
    layout->addWidget(lblCondition, 7, 0);
    layout->addWidget(cmbCondition, 7, 1);
    // A condition groups the trials of participants, so it waits for a participant.
    auto followParticipant = [this, lblCondition](int index) {
        lblCondition->setEnabled(index > 0);
        cmbCondition->setEnabled(index > 0);
    };
    connect(cmbParticipant, &QComboBox::currentIndexChanged, this, followParticipant);
    followParticipant(-1);
    layout->setRowMinimumHeight(8, FormPixels(8, this));
    addOkRow(layout, 9, 4);
    connect(cmdOk, &QPushButton::clicked, this, &frmSDT::cmdOk_Click);

    // Reading order: the criterion sentence, then the judgment sentence, then Ok.
    setTabOrder(cmbCriterion, txtCriterionLevel);
    setTabOrder(txtCriterionLevel, cmbJudgment);
    setTabOrder(cmbJudgment, cmbOperator);
    setTabOrder(cmbOperator, txtValue);
    setTabOrder(txtValue, cmbParticipant);
    setTabOrder(cmbParticipant, cmbCondition);
    setTabOrder(cmbCondition, cmdOk);
}

void frmSDT::prepareControls() {
    // The relations are the spreadsheet's own comparison operators, pasted into the "Yes" formula.
    for (const char* relation : SdtAnalysis::kRelations) cmbOperator->addItem(QString::fromLatin1(relation));
    cmbOperator->setCurrentIndex(0);
}

void frmSDT::fillVariableLists(const QStringList& names) {
    fillDropDowns(names, {cmbCriterion, cmbJudgment});
    fillOptionalDropDown(cmbParticipant, names);
    fillOptionalDropDown(cmbCondition, names);
}

QStringList frmSDT::memoryLines() const {
    QStringList lines{cmbCriterion->currentText(), txtCriterionLevel->text(), cmbJudgment->currentText(),
                      cmbOperator->currentText(), txtValue->text()};
    // The grouping follows in lines of its own only when chosen, so the file stays as it always was without.
    if (cmbParticipant->currentIndex() > 0 || cmbCondition->currentIndex() > 0)
        lines << optionalMemoryText(cmbParticipant) << optionalMemoryText(cmbCondition);
    return lines;
}

void frmSDT::restoreFromMemory(const QStringList& lines) {
    // A short file restores the fields it has and leaves the rest as they are.
    const std::function<void(const QString&)> fields[] = {
        [this](const QString& line) { MemoryFile::SelectComboItem(line, cmbCriterion); },
        [this](const QString& line) { txtCriterionLevel->setText(line); },
        [this](const QString& line) { MemoryFile::SelectComboItem(line, cmbJudgment); },
        [this](const QString& line) { MemoryFile::SelectComboItem(line, cmbOperator); },
        [this](const QString& line) { txtValue->setText(line); },
        // Lines kept after the first five, which older files do not have.
        [this](const QString& line) { restoreOptional(cmbParticipant, line); },
        [this](const QString& line) { restoreOptional(cmbCondition, line); },
    };
    for (qsizetype i = 0; i < lines.size() && i < qsizetype(std::size(fields)); ++i) fields[i](lines[i]);

}

void frmSDT::cmdOk_Click() {
    SdtAnalysis analysis;
    analysis.criterion = variableAt(cmbCriterion->currentIndex());
    analysis.criterionThreshold = txtCriterionLevel->text().toStdString();
    analysis.judgment = variableAt(cmbJudgment->currentIndex());
    // Empty after a recall of an unknown relation; the analysis refuses that rather than guess one.
    analysis.relation = cmbOperator->currentText().toStdString();
    analysis.judgmentThreshold = txtValue->text().toStdString();
    analysis.participant = variableAt(optionalVariableRow(cmbParticipant));
    if (analysis.participant) analysis.condition = variableAt(optionalVariableRow(cmbCondition));
    if (std::optional<Message> refusal = analysis.Validate()) {
        showMessage(*refusal);
        return;
    }
    runBuild([&] { analysis.Build(DataBook); });
}

} // namespace vello
