// The criterion sentence of the signal detection dialogs.
#include "dialogs/CriterionSentence.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QToolBar>

namespace vello {

QLabel* namedLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

CriterionSentence addCriterionSentence(QWidget* dialog, QToolBar* toolbar)
{
    // The sentence's start, the variable, the relation, the threshold. The columns keep the form's
    // proportions (113 and 89 pixels) and grow with the font, so no text is cut.
    CriterionSentence s;
    s.layout = new QGridLayout(dialog);
    s.layout->setMenuBar(toolbar);
    s.layout->setContentsMargins(8, 2, 8, 8);
    s.layout->setHorizontalSpacing(6);
    s.layout->setVerticalSpacing(2);
    s.layout->setColumnMinimumWidth(1, 113);
    s.layout->setColumnMinimumWidth(2, 37);
    s.layout->setColumnMinimumWidth(3, 89);

    s.criterion = new QComboBox(dialog);
    s.criterion->setObjectName(QStringLiteral("cmbCriterion"));
    s.threshold = new QLineEdit(QStringLiteral("0"), dialog);
    s.threshold->setObjectName(QStringLiteral("txtCriterionLevel"));

    s.layout->addWidget(namedLabel(dialog, "Label4", QObject::tr("Criterion")), 0, 1);
    s.layout->addWidget(namedLabel(dialog, "Label9", QObject::tr("Criterion Threshold")), 0, 3);
    s.layout->addWidget(namedLabel(dialog, "Label1", QObject::tr("A signal was present if")), 1, 0);
    s.layout->addWidget(s.criterion, 1, 1);
    auto* signalRelation = namedLabel(dialog, "Label3", QObject::tr(">"));
    signalRelation->setAlignment(Qt::AlignCenter);
    s.layout->addWidget(signalRelation, 1, 2);
    s.layout->addWidget(s.threshold, 1, 3);
    s.layout->setRowMinimumHeight(2, 6);
    return s;
}

} // namespace vello
