// The criterion sentence of the signal detection dialogs.
#include "dialogs/CriterionDialog.h"

#include "dialogs/WindowUnits.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QToolBar>

namespace vello {

// Builds the part of the grid that criterion dialogs have in common: headings in row 0, the
// sentence in row 1 and a gap in row 2. The base constructor runs first, because it makes the
// toolbar that the grid takes over. The variable list stays empty here and is filled later, during
// load().
QLabel* namedLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

CriterionDialog::CriterionDialog(HelpTopic helpTopic, QString memoryFileName, QWidget* parent)
    : AnalysisDialog(helpTopic, std::move(memoryFileName), parent) {
    // The sentence's start, the variable, the relation, the threshold. The columns keep the form's
    // proportions (113 and 89 pixels) and grow with the font, so no text is cut.
    QGridLayout* grid = criterionGrid = new QGridLayout(this);
    // A menu bar sits above the cells and takes no grid row, so row 0 stays free for the headings.
    grid->setMenuBar(Toolbar);
    grid->setContentsMargins(FormPixels(8, this), FormPixels(2, this), FormPixels(8, this), FormPixels(8, this));
    grid->setHorizontalSpacing(FormPixels(6, this));
    grid->setVerticalSpacing(FormPixels(2, this));
    grid->setColumnMinimumWidth(1, FormPixels(113, this));
    grid->setColumnMinimumWidth(2, FormPixels(37, this));
    grid->setColumnMinimumWidth(3, FormPixels(89, this));

    // Qt's tab order follows creation order, so these two fields come before those a derived
    // constructor adds.
    cmbCriterion = new QComboBox(this);
    cmbCriterion->setObjectName(QStringLiteral("cmbCriterion"));
    txtCriterionLevel = new QLineEdit(QStringLiteral("0"), this);
    txtCriterionLevel->setObjectName(QStringLiteral("txtCriterionLevel"));

    grid->addWidget(namedLabel(this, "Label4", QObject::tr("Criterion")), 0, 1);
    grid->addWidget(namedLabel(this, "Label9", QObject::tr("Criterion Threshold")), 0, 3);
    grid->addWidget(namedLabel(this, "Label1", QObject::tr("A signal was present if")), 1, 0);
    grid->addWidget(cmbCriterion, 1, 1);
    auto* signalRelation = namedLabel(this, "Label3", QObject::tr(">"));
    signalRelation->setAlignment(Qt::AlignCenter);
    grid->addWidget(signalRelation, 1, 2);
    grid->addWidget(txtCriterionLevel, 1, 3);
    // Row 2 holds no widget and would collapse without a minimum height.
    grid->setRowMinimumHeight(2, FormPixels(6, this));
}

} // namespace vello
