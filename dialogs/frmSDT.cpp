// Positions are the form's own, in pixels at 96 dpi (twips / 15).
#include "dialogs/frmSDT.h"

#include "analyses/SdtAnalysis.h"
#include "dialogs/MemoryFile.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

namespace vello {
namespace {

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(left, top, width, 21);
    return label;
}

} // namespace

frmSDT::frmSDT(QWidget* parent) : AnalysisDialog(2200, QStringLiteral("sdt.cfg"), parent)
{
    setObjectName(QStringLiteral("frmSDT"));
    setWindowTitle(tr("Signal Detection Theory"));
    setFixedSize(401, 153);
    Toolbar->setGeometry(0, 0, 401, 28);

    addLabel(this, "Label4", tr("Criterion"), 152, 30, 113);
    addLabel(this, "Label9", tr("Criterion Threshold"), 304, 30, 89);
    addLabel(this, "Label1", tr("A signal was present if"), 8, 48, 137);
    cmbCriterion = new QComboBox(this);
    cmbCriterion->setObjectName(QStringLiteral("cmbCriterion"));
    cmbCriterion->setGeometry(152, 48, 113, 22);
    auto* signalRelation = addLabel(this, "Label3", tr(">"), 264, 48, 41);
    signalRelation->setAlignment(Qt::AlignCenter);
    txtCriterionLevel = new QLineEdit(QStringLiteral("0"), this);
    txtCriterionLevel->setObjectName(QStringLiteral("txtCriterionLevel"));
    txtCriterionLevel->setGeometry(304, 48, 89, 22);

    addLabel(this, "Label10", tr("Judgment"), 152, 70, 113);
    addLabel(this, "Label2", tr("A YES judgment was made if"), 8, 91, 137);
    cmbJudgment = new QComboBox(this);
    cmbJudgment->setObjectName(QStringLiteral("cmbJudgment"));
    cmbJudgment->setGeometry(152, 88, 113, 22);
    cmbOperator = new QComboBox(this);
    cmbOperator->setObjectName(QStringLiteral("cmbOperator"));
    cmbOperator->setGeometry(266, 88, 37, 22);
    txtValue = new QLineEdit(QStringLiteral("1"), this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    txtValue->setGeometry(304, 88, 89, 22);

    createOkButton()->setGeometry(176, 120, 57, 25);
    connect(cmdOk, &QPushButton::clicked, this, &frmSDT::cmdOk_Click);

    // Reading order: the criterion sentence, then the judgment sentence, then Ok.
    setTabOrder(cmbCriterion, txtCriterionLevel);
    setTabOrder(txtCriterionLevel, cmbJudgment);
    setTabOrder(cmbJudgment, cmbOperator);
    setTabOrder(cmbOperator, txtValue);
    setTabOrder(txtValue, cmdOk);
}

void frmSDT::prepareControls()
{
    // The relations are the spreadsheet's own comparison operators, pasted into the "Yes" formula.
    for (const char* relation : SdtAnalysis::kRelations)
        cmbOperator->addItem(QString::fromLatin1(relation));
    cmbOperator->setCurrentIndex(0);
}

void frmSDT::fillVariableLists(const QStringList& names)
{
    for (QComboBox* list : {cmbCriterion, cmbJudgment}) {
        list->addItems(names);
        list->setCurrentIndex(-1);
    }
}

QStringList frmSDT::memoryLines() const
{
    return {cmbCriterion->currentText(), txtCriterionLevel->text(), cmbJudgment->currentText(),
            cmbOperator->currentText(), txtValue->text()};
}

void frmSDT::restoreFromMemory(const QStringList& lines)
{
    // A short file restores the fields it has and leaves the rest as they are.
    const std::function<void(const QString&)> fields[] = {
        [this](const QString& line) { MemoryFile::SelectComboItem(line, cmbCriterion); },
        [this](const QString& line) { txtCriterionLevel->setText(line); },
        [this](const QString& line) { MemoryFile::SelectComboItem(line, cmbJudgment); },
        [this](const QString& line) { MemoryFile::SelectComboItem(line, cmbOperator); },
        [this](const QString& line) { txtValue->setText(line); },
    };
    for (qsizetype i = 0; i < lines.size() && i < qsizetype(std::size(fields)); ++i)
        fields[i](lines[i]);
}

void frmSDT::cmdOk_Click()
{
    SdtAnalysis analysis;
    analysis.criterion = variableAt(cmbCriterion->currentIndex());
    analysis.criterionThreshold = txtCriterionLevel->text().toStdString();
    analysis.judgment = variableAt(cmbJudgment->currentIndex());
    // Empty after a recall of an unknown relation; the analysis refuses that rather than guess one.
    analysis.relation = cmbOperator->currentText().toStdString();
    analysis.judgmentThreshold = txtValue->text().toStdString();
    if (std::optional<Message> refusal = analysis.Validate()) {
        showMessage(*refusal);
        return;
    }
    runBuild([&] { analysis.Build(DataBook); });
}

} // namespace vello
