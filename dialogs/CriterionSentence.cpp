// The criterion sentence of the signal detection dialogs.
#include "dialogs/CriterionSentence.h"

#include "dialogs/WindowUnits.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QToolBar>

namespace vello {

// Lays out the criterion sentence in a dialog passed in from outside and returns the grid with its
// two input fields, so that the caller can add rows and read the choices. Every widget made here
// is a child of that dialog, which deletes it.
QLabel* namedLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

CriterionSentence addCriterionSentence(QWidget* dialog, QToolBar* toolbar) {
    // The sentence's start, the variable, the relation, the threshold. The columns keep the form's
    // proportions (113 and 89 pixels) and grow with the font, so no text is cut.
    CriterionSentence s;
    // Constructing the grid on the dialog installs it as the dialog's layout; a widget takes only
    // one, so the dialog must have none yet.
    s.layout = new QGridLayout(dialog);
    s.layout->setMenuBar(toolbar);
    s.layout->setContentsMargins(FormPixels(8, dialog), FormPixels(2, dialog), FormPixels(8, dialog),
                                 FormPixels(8, dialog));
    s.layout->setHorizontalSpacing(FormPixels(6, dialog));
    s.layout->setVerticalSpacing(FormPixels(2, dialog));
    s.layout->setColumnMinimumWidth(1, FormPixels(113, dialog));
    s.layout->setColumnMinimumWidth(2, FormPixels(37, dialog));
    // Column 0 has no minimum and takes its width from its text. The rest needs at least 113 + 37
    // + 89, three gaps of 6 and two margins of 8: 273 form pixels.
    s.layout->setColumnMinimumWidth(3, FormPixels(89, dialog));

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
    s.layout->setRowMinimumHeight(2, FormPixels(6, dialog));
    return s;
}

} // namespace vello
