// The lens model dialog: its controls, the memory file and the three commands.
#include "dialogs/frmLens.h"

#include "analyses/LensAnalysis.h"
#include "core/Application.h"
#include "dialogs/MemoryFile.h"
#include "dialogs/WindowUnits.h"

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

template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QStringList selectedTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected()) texts.append(list->item(i)->text());
    }
    return texts;
}

std::vector<int> selectedRows(const QListWidget* list) {
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected()) rows.push_back(i);
    }
    return rows;
}

// Selects the last entry whose text is `text`, as a drop-down list's recall does, keeping the others.
void selectLastMatch(QListWidget* list, const QString& text) {
    for (int i = list->count() - 1; i >= 0; --i) {
        if (list->item(i)->text() == text) {
            list->item(i)->setSelected(true);
            return;
        }
    }
}

} // namespace

frmLens::frmLens(QWidget* parent) : AnalysisDialog(HelpTopic::LensModel, QStringLiteral("lens.cfg"), parent) {
    setObjectName(QStringLiteral("frmLens"));
    setWindowTitle(tr("Double Systems Lens Model"));

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(Toolbar);
    // The last button keeps a clear margin from the window's bottom edge.
    layout->setContentsMargins(FormPixels(10, this), FormPixels(4, this), FormPixels(10, this), FormPixels(14, this));
    layout->setSpacing(FormPixels(4, this));

    auto* lblCriterion = named(new QLabel(tr("Criterion"), this), "lblCriterion");
    cmbCriterion = named(new QComboBox(this), "cmbCriterion");
    auto* lblJudgment = named(new QLabel(tr("Judgment"), this), "lblJudgment");
    // A list rather than a drop-down, so that several judges can be chosen (Ctrl+click, Shift+click).
    lstJudgment = named(new QListWidget(this), "lstJudgment");
    lstJudgment->setSelectionMode(QAbstractItemView::ExtendedSelection);
    chkJudgesInRows = named(new QCheckBox(tr("Judges in rows"), this), "chkJudgesInRows");
    lblJudgeId = named(new QLabel(tr("Judge ID"), this), "lblJudgeId");
    cmbJudgeId = named(new QComboBox(this), "cmbJudgeId");
    auto* lblCues = named(new QLabel(tr("Potential Cues"), this), "lblCues");
    lstCues = named(new QListWidget(this), "lstCues");
    lstCues->setSelectionMode(QAbstractItemView::MultiSelection);
    cmdCorrel = named(new QPushButton(tr("Check Cue Correlations"), this), "cmdCorrel");
    chkConstant = named(new QCheckBox(tr("Make Intercept Zero In Regressions"), this), "chkConstant");
    cmdReg = named(new QPushButton(tr("Run Full Subset Regression"), this), "cmdReg");
    cmdModel = named(new QPushButton(tr("Generate Model"), this), "cmdModel");
    lblCriterion->setBuddy(cmbCriterion);
    lblJudgment->setBuddy(lstJudgment);
    lblJudgeId->setBuddy(cmbJudgeId);
    lblJudgeId->setEnabled(false);
    cmbJudgeId->setEnabled(false);
    lblCues->setBuddy(lstCues);
    // Enter generates the model, the command the dialog exists for.
    cmdModel->setDefault(true);

    layout->addWidget(lblCriterion);
    layout->addWidget(cmbCriterion);
    layout->addSpacing(FormPixels(4, this));
    layout->addWidget(lblJudgment);
    layout->addWidget(lstJudgment);
    layout->addWidget(chkJudgesInRows);
    layout->addWidget(lblJudgeId);
    layout->addWidget(cmbJudgeId);
    layout->addSpacing(FormPixels(4, this));
    layout->addWidget(lblCues);
    layout->addWidget(lstCues);
    layout->addWidget(cmdCorrel);
    layout->addWidget(chkConstant);
    layout->addWidget(cmdReg);
    layout->addWidget(cmdModel);
    lstJudgment->setMinimumHeight(FormPixels(80, this));
    lstCues->setMinimumHeight(FormPixels(110, this));
    setMinimumWidth(FormPixels(240, this));

    connect(chkConstant, &QCheckBox::clicked, this, &frmLens::chkConstant_Click);
    connect(chkJudgesInRows, &QCheckBox::toggled, this, &frmLens::chkJudgesInRows_Toggled);
    connect(cmdCorrel, &QPushButton::clicked, this, &frmLens::cmdCorrel_Click);
    connect(cmdReg, &QPushButton::clicked, this, &frmLens::cmdReg_Click);
    connect(cmdModel, &QPushButton::clicked, this, &frmLens::cmdModel_Click);
}

void frmLens::fillVariableLists(const QStringList& names) {
    fillDropDowns(names, {cmbCriterion, cmbJudgeId});
    lstJudgment->addItems(names);
    lstCues->addItems(names);
}

void frmLens::setRunCommandsEnabled(bool enabled) {
    for (QPushButton* command : {cmdCorrel, cmdReg, cmdModel}) command->setEnabled(enabled);
}

std::vector<Variable> frmLens::GetSelectedCues() const { return variablesAt(selectedRows(lstCues)); }

std::vector<Variable> frmLens::GetSelectedJudgments() const { return variablesAt(selectedRows(lstJudgment)); }

// lens.cfg: criterion, judgment, intercept box, then one line per selected cue. Several judges or judges in
// rows add, after an empty line (no variable has an empty name, so no cue line is ever empty): the
// judges-in-rows box, the Judge ID and the judges after the first. A single judge's file keeps exactly the
// lines it always had.
QStringList frmLens::memoryLines() const {
    const QStringList judges = selectedTexts(lstJudgment);
    QStringList lines{cmbCriterion->currentText(), judges.value(0),
                      MemoryFile::checkStateText(chkConstant->isChecked())};
    lines.append(selectedTexts(lstCues));
    if (judges.size() > 1 || chkJudgesInRows->isChecked() || cmbJudgeId->currentIndex() >= 0) {
        lines << QString() << MemoryFile::checkStateText(chkJudgesInRows->isChecked()) << cmbJudgeId->currentText();
        lines.append(judges.mid(1));
    }
    return lines;
}

void frmLens::restoreFromMemory(const QStringList& lines) {
    const qsizetype end = lines.indexOf(QString(), 3);
    const qsizetype cuesEnd = end < 0 ? lines.size() : end;
    if (lines.size() > 0) MemoryFile::SelectComboItem(lines[0], cmbCriterion);
    // The judges-in-rows state first: it decides how many judgments the list may hold.
    if (end >= 0) {
        if (std::optional<bool> inRows = MemoryFile::readCheckState(lines.value(end + 1)))
            chkJudgesInRows->setChecked(*inRows);
        MemoryFile::SelectComboItem(lines.value(end + 2), cmbJudgeId);
    } else if (lines.size() > 2) {
        // A file from before several judges: one judge, judges in columns.
        chkJudgesInRows->setChecked(false);
        cmbJudgeId->setCurrentIndex(-1);
    }
    if (lines.size() > 1) {
        lstJudgment->clearSelection();
        selectLastMatch(lstJudgment, lines[1]);
        if (end >= 0 && !chkJudgesInRows->isChecked()) {
            for (qsizetype line = end + 3; line < lines.size(); ++line) selectLastMatch(lstJudgment, lines[line]);
        }
    }
    if (lines.size() > 2) {
        // A state that is neither 0 nor 1 leaves the box as it is; the warning belongs to a click only.
        if (std::optional<bool> checked = MemoryFile::readCheckState(lines[2])) chkConstant->setChecked(*checked);
        lstCues->clearSelection();
    }
    for (qsizetype line = 3; line < cuesEnd; ++line) {
        for (int i = 0; i < lstCues->count(); ++i) {
            if (lstCues->item(i)->text() == lines[line]) lstCues->item(i)->setSelected(true);
        }
    }
}

void frmLens::chkJudgesInRows_Toggled(bool checked) {
    lblJudgeId->setEnabled(checked);
    cmbJudgeId->setEnabled(checked);
    // With judges in rows one judgment variable holds every judge's judgments.
    if (checked) {
        const std::vector<int> rows = selectedRows(lstJudgment);
        lstJudgment->setSelectionMode(QAbstractItemView::SingleSelection);
        lstJudgment->clearSelection();
        if (!rows.empty()) {
            lstJudgment->item(rows.front())->setSelected(true);
            lstJudgment->setCurrentRow(rows.front(), QItemSelectionModel::NoUpdate);
        }
    } else {
        lstJudgment->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
}

void frmLens::chkConstant_Click(bool checked) {
    Application* app = hostApplication();
    if (!app) return;
    // A version text that is no number says nothing about old regressions, so it warns of nothing.
    std::optional<Message> warning;
    try {
        warning = LensAnalysis::InterceptWarning(app->version(), checked);
    } catch (const std::exception&) {
        return;
    }
    if (warning) showMessage(*warning);
}

LensAnalysis frmLens::currentChoices() const {
    LensAnalysis analysis;
    analysis.criterion = variableAt(cmbCriterion->currentIndex());
    const std::vector<int> judges = selectedRows(lstJudgment);
    analysis.judgment = variableAt(judges.empty() ? -1 : judges.front());
    analysis.cues = GetSelectedCues();
    analysis.zeroIntercept = chkConstant->isChecked();
    return analysis;
}

bool frmLens::severalJudges() const { return chkJudgesInRows->isChecked() || selectedRows(lstJudgment).size() > 1; }

LensJudgesAnalysis frmLens::currentJudgesChoices() const {
    LensJudgesAnalysis analysis;
    analysis.criterion = variableAt(cmbCriterion->currentIndex());
    analysis.judgments = GetSelectedJudgments();
    analysis.judgesInRows = chkJudgesInRows->isChecked();
    if (analysis.judgesInRows) analysis.judgeId = variableAt(cmbJudgeId->currentIndex());
    analysis.cues = GetSelectedCues();
    analysis.zeroIntercept = chkConstant->isChecked();
    return analysis;
}

Message frmLens::failureMessage() {
    return Message{tr("Errors were reported during the compuation.").toStdString(), std::string(),
                   MessageIcon::Information};
}

void frmLens::cmdCorrel_Click() {
    const LensAnalysis analysis = currentChoices();
    if (std::optional<Message> refusal = analysis.ValidateCues()) {
        showMessage(*refusal);
        return;
    }
    runBuild([&] { analysis.BuildCueCorrelations(DataBook); }, failureMessage());
}

void frmLens::cmdReg_Click() {
    if (selectedRows(lstJudgment).size() > 1) {
        showMessage(
            Message{tr("The full subset regression takes one judgment variable; select only one.").toStdString(),
                    std::string(), MessageIcon::Information});
        return;
    }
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
        if (total > 0) progress.setValue(static_cast<int>(done * 1000 / total));
        return !progress.wasCanceled();
    };
    // A cancelled run changes nothing and needs no message.
    runBuild([&] { analysis.BuildSubsetRegression(DataBook, report); }, failureMessage());
}

void frmLens::cmdModel_Click() {
    if (severalJudges()) {
        const LensJudgesAnalysis judges = currentJudgesChoices();
        if (std::optional<Message> refusal = judges.Validate()) {
            showMessage(*refusal);
            return;
        }
        runBuild([&] { judges.Build(DataBook); }, failureMessage());
        return;
    }
    const LensAnalysis analysis = currentChoices();
    if (std::optional<Message> refusal = analysis.ValidateModel()) {
        showMessage(*refusal);
        return;
    }
    runBuild([&] { analysis.BuildModel(DataBook); }, failureMessage());
}

} // namespace vello
