// Edit > Find (Ctrl+F) and Replace (Ctrl+H): a dialog beside the grid that stays open while the user
// goes from match to match. It only collects the search; the window finds and replaces.
#pragma once

#include "spreadsheet/window/CellSearch.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vello::window {

class FindReplaceDialog : public QDialog {
    Q_OBJECT

public:
    explicit FindReplaceDialog(QWidget* parent = nullptr);

    // Find shows the search alone; Replace adds the replacement and its buttons.
    void showFor(bool replace);
    SearchOptions options() const;

    QLineEdit* findBox() const { return m_find; }
    QLineEdit* replaceBox() const { return m_replace; }
    QCheckBox* matchCaseBox() const { return m_matchCase; }
    QCheckBox* wholeCellBox() const { return m_wholeCell; }
    QCheckBox* allSheetsBox() const { return m_allSheets; }
    QComboBox* lookInBox() const { return m_lookIn; }

signals:
    void findNextRequested();
    void replaceRequested();
    void replaceAllRequested();

private:
    QLineEdit* m_find;
    QLineEdit* m_replace;
    QLabel* m_replaceLabel;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeCell;
    QCheckBox* m_allSheets;
    QComboBox* m_lookIn;
    QPushButton* m_replaceButton;
    QPushButton* m_replaceAllButton;
};

} // namespace vello::window
