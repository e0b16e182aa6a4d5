// The Find and Replace dialog.
#include "spreadsheet/window/FindReplaceDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vello::window {

FindReplaceDialog::FindReplaceDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("findReplaceDialog"));
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("findText"));
    m_replace = new QLineEdit(this);
    m_replace->setObjectName(QStringLiteral("replaceText"));
    m_replaceLabel = new QLabel(tr("Re&place with:"), this);
    m_replaceLabel->setBuddy(m_replace);
    m_lookIn = new QComboBox(this);
    m_lookIn->addItems({tr("Values"), tr("Formulas")});
    m_matchCase = new QCheckBox(tr("Match &case"), this);
    m_wholeCell = new QCheckBox(tr("Match entire cell c&ontents"), this);
    m_allSheets = new QCheckBox(tr("Search all &sheets"), this);

    auto* form = new QFormLayout;
    form->addRow(tr("Fi&nd:"), m_find);
    form->addRow(m_replaceLabel, m_replace);
    form->addRow(tr("&Look in:"), m_lookIn);
    form->addRow(m_matchCase);
    form->addRow(m_wholeCell);
    form->addRow(m_allSheets);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* findNext = buttons->addButton(tr("&Find Next"), QDialogButtonBox::ActionRole);
    findNext->setDefault(true);
    m_replaceButton = buttons->addButton(tr("&Replace"), QDialogButtonBox::ActionRole);
    m_replaceAllButton = buttons->addButton(tr("Replace &All"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    connect(findNext, &QPushButton::clicked, this, &FindReplaceDialog::findNextRequested);
    connect(m_replaceButton, &QPushButton::clicked, this, &FindReplaceDialog::replaceRequested);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &FindReplaceDialog::replaceAllRequested);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void FindReplaceDialog::showFor(bool replace) {
    setWindowTitle(replace ? tr("Find and Replace") : tr("Find"));
    for (QWidget* w : {static_cast<QWidget*>(m_replace), static_cast<QWidget*>(m_replaceLabel),
                       static_cast<QWidget*>(m_replaceButton), static_cast<QWidget*>(m_replaceAllButton)})
        w->setVisible(replace);
    show();
    raise();
    activateWindow();
    m_find->setFocus();
    m_find->selectAll();
}

SearchOptions FindReplaceDialog::options() const {
    SearchOptions o;
    o.text = m_find->text();
    o.replacement = m_replace->text();
    o.inFormulas = m_lookIn->currentIndex() == 1;
    o.matchCase = m_matchCase->isChecked();
    o.wholeCell = m_wholeCell->isChecked();
    o.allSheets = m_allSheets->isChecked();
    return o;
}

} // namespace vello::window
