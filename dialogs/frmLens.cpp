#include "dialogs/frmLens.h"

#include "analyses/LensAnalysis.h"
#include "core/Application.h"
#include "dialogs/MemoryFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace vello {
namespace {

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

frmLens::frmLens(QWidget* parent) : AnalysisDialog(2400, QStringLiteral("lens.cfg"), parent)
{
    setObjectName(QStringLiteral("frmLens"));
    setWindowTitle(tr("Double Systems Lens Model"));

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(Toolbar);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->setSpacing(4);

    auto* lblCriterion = named(new QLabel(tr("Criterion"), this), "lblCriterion");
    cmbCriterion = named(new QComboBox(this), "cmbCriterion");
    auto* lblJudgment = named(new QLabel(tr("Judgment"), this), "lblJudgment");
    cmbJudgment = named(new QComboBox(this), "cmbJudgment");
    auto* lblCues = named(new QLabel(tr("Potential Cues"), this), "lblCues");
    lstCues = named(new QListWidget(this), "lstCues");
    lstCues->setSelectionMode(QAbstractItemView::MultiSelection);
    cmdCorrel = named(new QPushButton(tr("Check Cue Correlations"), this), "cmdCorrel");
    chkConstant = named(new QCheckBox(tr("Make Intercept Zero In Regressions"), this), "chkConstant");
    cmdReg = named(new QPushButton(tr("Run Full Subset Regression"), this), "cmdReg");
    cmdModel = named(new QPushButton(tr("Generate Model"), this), "cmdModel");
    lblCriterion->setBuddy(cmbCriterion);
    lblJudgment->setBuddy(cmbJudgment);
    lblCues->setBuddy(lstCues);
    // Enter generates the model, the command the dialog exists for.
    cmdModel->setDefault(true);

    layout->addWidget(lblCriterion);
    layout->addWidget(cmbCriterion);
    layout->addSpacing(4);
    layout->addWidget(lblJudgment);
    layout->addWidget(cmbJudgment);
    layout->addSpacing(4);
    layout->addWidget(lblCues);
    layout->addWidget(lstCues);
    layout->addWidget(cmdCorrel);
    layout->addWidget(chkConstant);
    layout->addWidget(cmdReg);
    layout->addWidget(cmdModel);
    lstCues->setMinimumHeight(110);
    setMinimumWidth(240);

    connect(chkConstant, &QCheckBox::clicked, this, &frmLens::chkConstant_Click);
    connect(cmdCorrel, &QPushButton::clicked, this, &frmLens::cmdCorrel_Click);
    connect(cmdReg, &QPushButton::clicked, this, &frmLens::cmdReg_Click);
    connect(cmdModel, &QPushButton::clicked, this, &frmLens::cmdModel_Click);
}

void frmLens::fillVariableLists(const QStringList& names)
{
    for (QComboBox* list : {cmbCriterion, cmbJudgment}) {
        list->addItems(names);
        list->setCurrentIndex(-1);
    }
    lstCues->addItems(names);
}

void frmLens::setRunCommandsEnabled(bool enabled)
{
    for (QPushButton* command : {cmdCorrel, cmdReg, cmdModel})
        command->setEnabled(enabled);
}

std::vector<Variable> frmLens::GetSelectedCues() const
{
    std::vector<int> rows;
    for (int i = 0; i < lstCues->count(); ++i) {
        if (lstCues->item(i)->isSelected())
            rows.push_back(i);
    }
    return variablesAt(rows);
}

QStringList frmLens::memoryLines() const
{
    QStringList lines{cmbCriterion->currentText(), cmbJudgment->currentText(),
                      MemoryFile::checkStateText(chkConstant->isChecked())};
    for (int i = 0; i < lstCues->count(); ++i) {
        if (lstCues->item(i)->isSelected())
            lines.append(lstCues->item(i)->text());
    }
    return lines;
}

void frmLens::restoreFromMemory(const QStringList& lines)
{
    if (lines.size() > 0)
        MemoryFile::SelectComboItem(lines[0], cmbCriterion);
    if (lines.size() > 1)
        MemoryFile::SelectComboItem(lines[1], cmbJudgment);
    if (lines.size() > 2) {
        // A state that is neither 0 nor 1 leaves the box as it is; the warning belongs to a click only.
        if (std::optional<bool> checked = MemoryFile::readCheckState(lines[2]))
            chkConstant->setChecked(*checked);
        lstCues->clearSelection();
    }
    for (qsizetype line = 3; line < lines.size(); ++line) {
        for (int i = 0; i < lstCues->count(); ++i) {
            if (lstCues->item(i)->text() == lines[line])
                lstCues->item(i)->setSelected(true);
        }
    }
}

void frmLens::chkConstant_Click(bool checked)
{
    Application* app = hostApplication();
    if (!app)
        return;
    // A version text that is no number says nothing about old regressions, so it warns of nothing.
    std::optional<Message> warning;
    try {
        warning = LensAnalysis::InterceptWarning(app->version(), checked);
    } catch (const std::exception&) {
        return;
    }
    if (warning)
        showMessage(*warning);
}

LensAnalysis frmLens::currentChoices() const
{
    LensAnalysis analysis;
    analysis.criterion = variableAt(cmbCriterion->currentIndex());
    analysis.judgment = variableAt(cmbJudgment->currentIndex());
    analysis.cues = GetSelectedCues();
    analysis.zeroIntercept = chkConstant->isChecked();
    return analysis;
}

Message frmLens::failureMessage()
{
    return Message{tr("Errors were reported during the compuation.").toStdString(), std::string(), MessageIcon::Information};
}

void frmLens::cmdCorrel_Click()
{
    const LensAnalysis analysis = currentChoices();
    if (std::optional<Message> refusal = analysis.ValidateCues()) {
        showMessage(*refusal);
        return;
    }
    runBuild([&] { analysis.BuildCueCorrelations(DataBook); }, failureMessage());
}

void frmLens::cmdReg_Click()
{
    const LensAnalysis analysis = currentChoices();
    if (std::optional<Message> refusal = analysis.ValidateSubsetRegression()) {
        showMessage(*refusal);
        return;
    }
    QProgressDialog progress(tr("Fitting every subset of the cues..."), tr("Cancel"), 0, 1000, this);
    progress.setObjectName(QStringLiteral("progress"));
    progress.setWindowTitle(tr("Run Full Subset Regression"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    const SubsetProgress report = [&progress](long long done, long long total) {
        if (total > 0)
            progress.setValue(static_cast<int>(done * 1000 / total));
        return !progress.wasCanceled();
    };
    // A cancelled run changes nothing and needs no message.
    runBuild([&] { analysis.BuildSubsetRegression(DataBook, report); }, failureMessage());
}

void frmLens::cmdModel_Click()
{
    const LensAnalysis analysis = currentChoices();
    if (std::optional<Message> refusal = analysis.ValidateModel()) {
        showMessage(*refusal);
        return;
    }
    runBuild([&] { analysis.BuildModel(DataBook); }, failureMessage());
}

} // namespace vello
