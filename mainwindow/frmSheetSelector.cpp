// The worksheet chooser.
#include "mainwindow/frmSheetSelector.h"

#include "core/Formats.h"
#include "core/Workbook.h"
#include "mainwindow/GlobalDeclarations.h"
#include "dialogs/MessageBoxes.h"
#include "mainwindow/TwipsLayout.h"
#include "workbooks/ExcelInterface.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace vello {

frmSheetSelector::frmSheetSelector(std::shared_ptr<Workbook> workbook, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      m_workbook(std::move(workbook)) {
    setObjectName("frmSheetSelector");
    setWindowTitle(tr("Worksheet Selection"));
    setModal(true);
    // The layout is measured for the small dialog font.
    QFont small = font();
    small.setPointSizeF(8.25);
    setFont(small);

    auto place = [this](QWidget* control, int left, int top, int width, int height) {
        control->setGeometry(TwipsToPixels(left, this), TwipsToPixels(top, this), TwipsToPixels(width, this),
                             TwipsToPixels(height, this));
    };
    m_cmbWorksheet = new QComboBox(this);
    m_cmbWorksheet->setObjectName("cmbWorksheet");
    place(m_cmbWorksheet, 120, 720, 4335, 315);
    m_cmdOk = new QPushButton(tr("Ok"), this);
    m_cmdOk->setObjectName("cmdOk");
    m_cmdOk->setDefault(true);
    place(m_cmdOk, 1320, 1200, 855, 375);
    m_cmdCancel = new QPushButton(tr("Cancel"), this);
    m_cmdCancel->setObjectName("cmdCancel");
    place(m_cmdCancel, 2400, 1200, 855, 375);
    auto* label = new QLabel(
        tr("Select the Excel worksheet that containes the source data you want to use in the analysis."), this);
    label->setObjectName("Label1");
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    place(label, 240, 120, 4095, 495);
    // Tab order: list, Ok, Cancel (the label takes no focus).
    setTabOrder(m_cmbWorksheet, m_cmdOk);
    setTabOrder(m_cmdOk, m_cmdCancel);
    SetClientSizeCentred(this, 4575, 1710);

    connect(m_cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Hidden sheets are left out: the analysis would protect and activate a sheet the user cannot see.
    // The sheet offered first is where the data is: the active worksheet if it holds variables, else
    // the first that does (after an analysis the active sheet is its result sheet, which holds none).
    int active = -1, firstWithVariables = -1;
    if (m_workbook) {
        const std::shared_ptr<Sheet> activeSheet = m_workbook->activeSheet();
        for (int i = 1; i <= m_workbook->sheetCount(); ++i) {
            std::shared_ptr<Sheet> sheet = m_workbook->sheet(i);
            if (!sheet || sheet->type() != xl::Worksheet || !sheet->visible()) continue;
            auto worksheet = std::dynamic_pointer_cast<Worksheet>(sheet);
            if (!worksheet) continue;
            const int index = static_cast<int>(m_worksheets.size());
            const bool holdsVariables = !GetVariables(worksheet).empty();
            if (sheet == activeSheet && holdsVariables) active = index;
            if (holdsVariables && firstWithVariables < 0) firstWithVariables = index;
            m_worksheets.push_back(worksheet);
            m_cmbWorksheet->addItem(QString::fromStdString(worksheet->name()));
        }
    }
    const int preselected = active >= 0 ? active : std::max(firstWithVariables, 0);
    if (!m_worksheets.empty()) m_cmbWorksheet->setCurrentIndex(preselected);
}

std::shared_ptr<Worksheet> frmSheetSelector::GetWorksheet() {
    if (m_worksheets.empty()) {
        ShowMessage(parentWidget(), Message{tr("No excel worksheets were found.").toStdString(),
                                            tr("Worksheet Selection").toStdString(), MessageIcon::Information});
        return nullptr;
    }
    if (exec() != QDialog::Accepted) return nullptr;
    return selectedWorksheet();
}

std::shared_ptr<Worksheet> frmSheetSelector::selectedWorksheet() const {
    const int index = m_cmbWorksheet->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_worksheets.size())) return nullptr;
    return m_worksheets[static_cast<size_t>(index)];
}

} // namespace vello
