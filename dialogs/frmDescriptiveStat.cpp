// The descriptive statistics dialog: its controls, the memory file and the Ok command.
// Positions are the form's own, in pixels at 96 dpi (twips / 15).
#include "dialogs/frmDescriptiveStat.h"

#include "analyses/DescriptiveStatisticsAnalysis.h"
#include "dialogs/WindowUnits.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>

namespace vello {

frmDescriptiveStat::frmDescriptiveStat(QWidget* parent)
    : AnalysisDialog(HelpTopic::DescriptiveStatistics, QStringLiteral("dstat.cfg"), parent) {
    setObjectName(QStringLiteral("frmDescriptiveStat"));
    setWindowTitle(tr("Descriptive Statistics"));
    setFixedSize(FormPixels(201, this), FormPixels(193, this));
    Toolbar->setGeometry(FormRect(0, 0, 201, 28, this));

    auto* lblVariables = new QLabel(tr("Variables"), this);
    lblVariables->setObjectName(QStringLiteral("lblVariables"));
    lblVariables->setGeometry(FormRect(8, 30, 185, 17, this));
    lstVariables = new QListWidget(this);
    lstVariables->setObjectName(QStringLiteral("lstVariables"));
    lstVariables->setGeometry(FormRect(8, 48, 185, 109, this));
    // A click toggles an entry, so several variables are picked without holding a key.
    lstVariables->setSelectionMode(QAbstractItemView::MultiSelection);
    lblVariables->setBuddy(lstVariables);

    createOkButton()->setGeometry(FormRect(72, 160, 57, 25, this));
    connect(cmdOk, &QPushButton::clicked, this, &frmDescriptiveStat::cmdOk_Click);
}

void frmDescriptiveStat::fillVariableLists(const QStringList& names) { lstVariables->addItems(names); }

std::vector<int> frmDescriptiveStat::selectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < lstVariables->count(); ++i) {
        if (lstVariables->item(i)->isSelected()) rows.push_back(i);
    }
    return rows;
}

QStringList frmDescriptiveStat::memoryLines() const {
    QStringList lines;
    for (int row : selectedRows()) lines.append(lstVariables->item(row)->text());
    return lines;
}

void frmDescriptiveStat::restoreFromMemory(const QStringList& lines) {
    // Selections are only added, so the order of the lines does not matter, and a name that occurs
    // twice in the list selects both entries.
    lstVariables->clearSelection();
    for (const QString& line : lines) {
        for (int i = 0; i < lstVariables->count(); ++i) {
            if (lstVariables->item(i)->text() == line) lstVariables->item(i)->setSelected(true);
        }
    }
}

void frmDescriptiveStat::cmdOk_Click() {
    DescriptiveStatisticsAnalysis analysis;
    analysis.variables = variablesAt(selectedRows());
    if (analysis.variables.empty()) return;
    if (std::optional<Message> refusal = analysis.Validate()) {
        showMessage(*refusal);
        return;
    }
    runBuild([&] { analysis.Build(DataBook); });
}

} // namespace vello
