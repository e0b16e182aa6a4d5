// The spreadsheet window's Find and Replace: the dialog's requests carried out on the active workbook.
// Replacing enters the new text as if typed, one undo step per cell.
#include "spreadsheet/window/SpreadsheetWindow.h"

#include "core/Application.h"
#include "core/HostError.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/window/CellEditor.h"
#include "spreadsheet/window/SheetModel.h"
#include "spreadsheet/window/SheetView.h"

#include <QApplication>

namespace vello::window {

// Creates the dialog on first use and connects it just that once. The window is its parent, so
// later calls return the same dialog with its entries kept.
FindReplaceDialog* SpreadsheetWindow::findDialog() {
    if (!m_findDialog) {
        m_findDialog = new FindReplaceDialog(this);
        connect(m_findDialog, &FindReplaceDialog::findNextRequested, this, [this] {
            // The options are read at the moment of the request, so changes made in the open
            // dialog count.
            if (!findNext(m_findDialog->options()) && m_prompts.notice)
                m_prompts.notice(tr("Find"), tr("Search key not found."));
        });
        connect(m_findDialog, &FindReplaceDialog::replaceRequested, this,
                [this] { replaceCurrent(m_findDialog->options()); });
        connect(m_findDialog, &FindReplaceDialog::replaceAllRequested, this, [this] {
            const int count = replaceAll(m_findDialog->options());
            if (m_prompts.notice)
                m_prompts.notice(tr("Replace"),
                                 count == 0 ? tr("Search key not found.") : tr("%n cell(s) replaced.", nullptr, count));
        });
    }
    return m_findDialog;
}

void SpreadsheetWindow::showFind(bool replace) {
    if (!m_model->sheet()) return;
    findDialog()->showFor(replace);
}

namespace {
// Sheets are numbered from 1. A sheet that is not in the workbook gives 1, so the search then
// begins at the first sheet.
int sheetIndexOf(const Workbook& wb, const std::shared_ptr<Worksheet>& sheet) {
    for (int i = 1; i <= wb.sheetCount(); ++i)
        if (wb.sheet(i) == sheet) return i;
    return 1;
}
} // namespace

// Moves the current cell to the next match, counted from where it stands now.
bool SpreadsheetWindow::findNext(const SearchOptions& options) {
    auto wb = m_app.activeWorkbook();
    const auto& sheet = m_model->sheet();
    if (!wb || !sheet) return false;
    try {
        // The qualified name is needed: inside the class a plain findNext would mean this method.
        const auto hit = window::findNext(*wb, sheetIndexOf(*wb, sheet), m_view->currentCell(), options);
        if (!hit) return false;
        if (wb->sheet(hit->sheet) != sheet) {
            // The other sheet has to be active and loaded into the grid before the cell is set, or
            // the cell would be selected on the sheet shown before.
            wb->sheet(hit->sheet)->activate();
            refresh();
        }
        m_view->setCurrentCell(hit->cell);
        return true;
    } catch (const HostError& e) {
        reportError(QString::fromStdString(e.what()));
        return false;
    }
}

namespace {
// The text to enter in place of a cell's: in formulas the formula's text; in values only constants
// change, as a formula's result is not typed.
std::optional<QString> replacementFor(const Worksheet& sheet, const CellRef& c, const SearchOptions& options) {
    // When values are searched, a cell with a formula is left alone; replacing in its result would
    // overwrite the formula with a constant.
    if (!options.inFormulas && sheet.hasFormula(c.row, c.column)) return std::nullopt;
    if (!matches(searchedText(sheet, c.row, c.column, options.inFormulas), options)) return std::nullopt;
    // A constant is replaced in the form it was typed in.
    const QString typed = QString::fromStdString(sheet.formula(c.row, c.column));
    const QString replaced = replaceMatches(typed, options);
    // The match is found in the searched text but replaced in the typed text, and the two can
    // differ. When the typed text stays the same the cell is skipped, so it is neither entered
    // again nor counted.
    if (replaced == typed) return std::nullopt;
    return replaced;
}
} // namespace

// Replaces in the current cell if that cell matches, then moves on in either case. When the
// current cell is no match, the first request therefore just finds one and the next request
// replaces it.
void SpreadsheetWindow::replaceCurrent(const SearchOptions& options) {
    const auto& sheet = m_model->sheet();
    if (!sheet) return;
    const CellRef c = m_view->currentCell();
    try {
        if (auto text = replacementFor(*sheet, c, options)) m_editor->enterText(sheet, c.row, c.column, *text);
    } catch (const HostError& e) {
        reportError(QString::fromStdString(e.what()));
    }
    findNext(options);
}

int SpreadsheetWindow::replaceAll(const SearchOptions& options) {
    auto wb = m_app.activeWorkbook();
    const auto& active = m_model->sheet();
    // An empty search text ends here with 0, before a single cell is looked at.
    if (!wb || !active || options.text.isEmpty()) return 0;
    int count = 0;
    try {
        for (int i = 1; i <= wb->sheetCount(); ++i) {
            auto sheet = std::dynamic_pointer_cast<Worksheet>(wb->sheet(i));
            // Skips sheets that hold no cells, hidden sheets and, unless the search covers the
            // workbook, those other than the shown one.
            if (!sheet || (!options.allSheets && sheet != active) || !sheet->visible()) continue;
            // Taken once before the loops, so entering text does not move their bounds. A cell is
            // visited a single time: replacing "a" with "aa" does not meet its own result again.
            const std::optional<CellArea> used = sheet->usedArea();
            if (!used) continue;
            for (int r = used->firstRow; r <= used->lastRow; ++r)
                for (int c = used->firstColumn; c <= used->lastColumn; ++c)
                    if (auto text = replacementFor(*sheet, {r, c}, options))
                        if (m_editor->enterText(sheet, r, c, *text)) ++count;
        }
    } catch (const HostError& e) {
        reportError(QString::fromStdString(e.what()));
    }
    // After an error this is the number of cells changed up to that point; those changes stay.
    return count;
}

} // namespace vello::window
