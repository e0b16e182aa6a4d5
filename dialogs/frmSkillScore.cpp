// The skill score dialog: its controls, the memory file and the Ok command.
#include "dialogs/frmSkillScore.h"

#include "analyses/SkillScoreAnalysis.h"
#include "dialogs/MemoryFile.h"
#include "dialogs/WindowUnits.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

namespace vello {

frmSkillScore::frmSkillScore(QWidget* parent)
    : AnalysisDialog(HelpTopic::SkillScore, QStringLiteral("skillscore.cfg"), parent) {
    setObjectName(QStringLiteral("frmSkillScore"));
    setWindowTitle(tr("Skill Score"));

    auto* layout = new QGridLayout(this);
    layout->setMenuBar(Toolbar);
    layout->setContentsMargins(FormPixels(8, this), FormPixels(4, this), FormPixels(8, this), FormPixels(8, this));
    layout->setHorizontalSpacing(FormPixels(16, this));
    auto* lblJudgment = new QLabel(tr("Judgment"), this);
    lblJudgment->setObjectName(QStringLiteral("lblJudgment"));
    auto* lblCriterion = new QLabel(tr("Criterion"), this);
    lblCriterion->setObjectName(QStringLiteral("lblCriterion"));
    cmbJudgment = new QComboBox(this);
    cmbJudgment->setObjectName(QStringLiteral("cmbJudgment"));
    cmbJudgment->setMinimumWidth(FormPixels(137, this));
    cmbCriterion = new QComboBox(this);
    cmbCriterion->setObjectName(QStringLiteral("cmbCriterion"));
    cmbCriterion->setMinimumWidth(FormPixels(137, this));
    lblJudgment->setBuddy(cmbJudgment);
    lblCriterion->setBuddy(cmbCriterion);
    layout->addWidget(lblJudgment, 0, 0);
    layout->addWidget(lblCriterion, 0, 1);
    layout->addWidget(cmbJudgment, 1, 0);
    layout->addWidget(cmbCriterion, 1, 1);
    layout->setRowMinimumHeight(2, FormPixels(8, this));
    addOkRow(layout, 3, 2);
    connect(cmdOk, &QPushButton::clicked, this, &frmSkillScore::cmdOk_Click);
}

void frmSkillScore::fillVariableLists(const QStringList& names) {
    fillDropDowns(names, {cmbJudgment, cmbCriterion});
}

QStringList frmSkillScore::memoryLines() const { return {cmbJudgment->currentText(), cmbCriterion->currentText()}; }

void frmSkillScore::restoreFromMemory(const QStringList& lines) {
    if (lines.size() > 0) MemoryFile::SelectComboItem(lines[0], cmbJudgment);
    if (lines.size() > 1) MemoryFile::SelectComboItem(lines[1], cmbCriterion);
}

void frmSkillScore::cmdOk_Click() {
    SkillScoreAnalysis analysis;
    analysis.judgment = variableAt(cmbJudgment->currentIndex());
    analysis.criterion = variableAt(cmbCriterion->currentIndex());
    if (std::optional<Message> refusal = analysis.Validate()) {
        showMessage(*refusal);
        return;
    }
    runBuild([&] { analysis.Build(DataBook); });
}

} // namespace vello
