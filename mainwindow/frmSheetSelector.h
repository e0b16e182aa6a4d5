// The worksheet chooser: asks which worksheet of a workbook holds the data of an analysis. One list of
// the workbook's visible worksheets in tab order (the first preselected), "Ok" and "Cancel".
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QPushButton;

namespace vello {

class Workbook;
class Worksheet;

class frmSheetSelector : public QDialog {
    Q_OBJECT
public:
    frmSheetSelector(std::shared_ptr<Workbook> workbook, QWidget* parent = nullptr);

    // Shows the window modally and returns the worksheet chosen with "Ok" (or Enter); null after
    // "Cancel", Esc or the close box. A workbook without a visible worksheet gets the message
    // "No excel worksheets were found." and null, without showing the window.
    std::shared_ptr<Worksheet> GetWorksheet();

    // The worksheet selected in the list at this moment (null when the list is empty).
    std::shared_ptr<Worksheet> selectedWorksheet() const;

private:
    std::shared_ptr<Workbook> m_workbook;
    std::vector<std::shared_ptr<Worksheet>> m_worksheets;
    QComboBox* m_cmbWorksheet;
    QPushButton* m_cmdOk;
    QPushButton* m_cmdCancel;
};

} // namespace vello
