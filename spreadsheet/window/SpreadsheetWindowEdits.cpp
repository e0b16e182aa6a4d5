// The spreadsheet window's edit commands on the grid: cut, copy and paste (within the program with
// formulas shifted, with other programs as tab-separated text and HTML tables), Paste Special, Fill
// Down and Right, inserting and deleting rows, columns and cells, hiding and showing rows and columns,
// and sorting. Each engine edit is one step of the workbook's own undo history.
#include "spreadsheet/window/SpreadsheetWindow.h"

#include "core/HostError.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/window/ClipboardHtml.h"
#include "spreadsheet/window/SheetModel.h"
#include "spreadsheet/window/SheetView.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QUuid>

#include <algorithm>

namespace vello::window {

namespace {

// Marks the clipboard's cells as copied from this window, so that pasting them here pastes the cells
// themselves (formulas, formats) rather than their texts.
const QString kCellsMime = QStringLiteral("application/x-vello-cells");

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A selection of the entire sheet passes both this test and the next one, so the order in which a
// caller asks decides whether it counts as rows or columns.
bool wholeRows(const CellArea& a) { return a.firstColumn == 1 && a.lastColumn >= kMaxColumns; }
bool wholeColumns(const CellArea& a) { return a.firstRow == 1 && a.lastRow >= kMaxRows; }

} // namespace

// ---- clipboard ----

void SpreadsheetWindow::copyCells(bool cut) {
    // With nothing to copy the method leaves at once, so the clipboard and the remembered copy
    // stay as they were.
    auto copied = m_view->copiedBlock();
    if (!copied) return;
    auto* data = new QMimeData;
    data->setText(qs(toClipboardText(copied->second)));
    data->setHtml(toClipboardHtml(copied->second));
    // A fresh token goes both onto the clipboard and into the window. When something else is
    // copied later, the two no longer match and pasteCells treats the clipboard as foreign.
    m_copyToken = QUuid::createUuid().toString();
    data->setData(kCellsMime, m_copyToken.toUtf8());
    // Held weakly, so a copied sheet can go away with its workbook; pasteCells then finds no
    // source and falls back to the HTML or text put on the clipboard above.
    m_copySheet = m_model->sheet();
    m_copyArea = copied->first;
    // Cutting changes no cell yet. The flag makes the next paste move the cells instead of copying
    // them.
    m_copyIsCut = cut;
    QApplication::clipboard()->setMimeData(data);
}

// Decides first whose cells the clipboard holds, then moves a cut block or copies a copied one.
// Paste Special's options count only for copied cells: a cut block and foreign data ignore them.
void SpreadsheetWindow::pasteCells(std::optional<PasteOptions> special) {
    const auto& sheet = m_model->sheet();
    if (!sheet) return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data) return;
    const CellArea target = m_view->selectedLines();
    auto source = m_copySheet.lock();
    // The remembered area may be used only while its sheet still exists and the clipboard carries
    // the token of this window's last copy. The test for an empty token matters because missing
    // clipboard data would equal it.
    const bool ours = source && !m_copyToken.isEmpty() && data->data(kCellsMime) == m_copyToken.toUtf8();
    if (!ours) {
        // From another program: an HTML table when there is one, else tab-separated text.
        std::optional<CellBlock> block;
        if (data->hasHtml()) block = parseClipboardHtml(data->html());
        // Text is also the fallback when there is HTML but no cell block could be read from it.
        if (!block && data->hasText()) block = parseClipboardText(data->text().toStdString());
        if (block) m_view->pasteBlock(*block);
        return;
    }
    const CellArea from = m_copyArea;
    try {
        if (m_copyIsCut) {
            // A move uses just the target's top left corner, whatever the size of the selection.
            // If it throws, the token survives and the cut cells can be pasted elsewhere.
            source->moveCells(from, *sheet, {target.firstRow, target.firstColumn});
            m_copyToken.clear(); // cut cells are pasted once
            QApplication::clipboard()->clear();
            // Selects the block at its new place: three rows pasted at row 5 select rows 5 to 7.
            m_view->selectArea({target.firstRow, target.firstColumn, target.firstRow + from.rowCount() - 1,
                                target.firstColumn + from.columnCount() - 1});
            afterStructureChange();
            return;
        }
        const PasteOptions options = special.value_or(PasteOptions{});
        // The size of one pasted copy. Transposing swaps the sides, so a block of 2 rows and 3
        // columns takes up 3 rows and 2 columns.
        const int rows = options.transpose ? from.columnCount() : from.rowCount();
        const int columns = options.transpose ? from.rowCount() : from.columnCount();
        // A selection that is a multiple of the copied block receives it as often as it fits.
        const int down = target.rowCount() % rows == 0 && !wholeColumns(target) ? target.rowCount() / rows : 1;
        // Two copied rows of one column give down = 3 and across = 3 on a selection of 6 by 3, but
        // down = 1 on 5 rows, as 5 is no multiple of 2. Whole rows and whole columns are left out
        // of the repeating in their long direction, or one copied cell would be pasted across the
        // entire sheet.
        const int across =
            target.columnCount() % columns == 0 && !wholeRows(target) ? target.columnCount() / columns : 1;
        // The copies are laid edge to edge: with two rows each and a target at row 5 they start at
        // rows 5, 7 and 9.
        for (int i = 0; i < down; ++i)
            for (int j = 0; j < across; ++j)
                source->copyCells(from, *sheet, {target.firstRow + i * rows, target.firstColumn + j * columns},
                                  options);
        m_view->selectArea({target.firstRow, target.firstColumn, target.firstRow + down * rows - 1,
                            target.firstColumn + across * columns - 1});
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
    // Runs after an error too, since some copies may have been pasted before the one that failed.
    afterStructureChange();
}

// Does nothing when no prompt is installed or when the prompt returns no options.
void SpreadsheetWindow::pasteSpecial() {
    if (!m_prompts.pasteSpecial) return;
    if (auto options = m_prompts.pasteSpecial()) pasteCells(*options);
}

// ---- fill ----

void SpreadsheetWindow::fill(bool down) {
    const auto& sheet = m_model->sheet();
    if (!sheet) return;
    // A copy, because a selection one line thick is widened below to take in the line it is filled
    // from.
    CellArea area = m_view->selectedArea();
    // A single row (column) takes the cells above (to the left of) it.
    if (down && area.rowCount() == 1) {
        // Row 1 has no row above to fill from, so the command ends without an edit.
        if (area.firstRow == 1) return;
        // With C5:E5 selected the area becomes C4:E5, so row 4 is the source and row 5 receives
        // it. Columns work alike to the left.
        --area.firstRow;
    } else if (!down && area.columnCount() == 1) {
        if (area.firstColumn == 1) return;
        --area.firstColumn;
    }
    try {
        if (down) sheet->fillDown(area);
        else sheet->fillRight(area);
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
    afterStructureChange();
}

// Takes both areas from the caller rather than from the selection, and leaves the kind of series
// to the default options.
void SpreadsheetWindow::fillSeries(const CellArea& source, const CellArea& destination) {
    const auto& sheet = m_model->sheet();
    if (!sheet) return;
    try {
        sheet->fillSeries(source, destination, SeriesOptions{});
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
    afterStructureChange();
}

// ---- rows, columns and cells ----

void SpreadsheetWindow::insertOrDeleteCells(bool deleting) {
    const auto& sheet = m_model->sheet();
    if (!sheet) return;
    const CellArea area = m_view->selectedLines();
    std::optional<CellsChoice> choice;
    // Whole rows or columns leave no doubt about the direction, so the user is not asked.
    // Otherwise the prompt decides, and without a prompt or an answer nothing happens.
    if (wholeRows(area)) choice = CellsChoice::EntireRow;
    else if (wholeColumns(area)) choice = CellsChoice::EntireColumn;
    else if (m_prompts.cellsChoice) choice = m_prompts.cellsChoice(deleting);
    if (!choice) return;
    try {
        switch (*choice) {
        case CellsChoice::EntireRow:
            // The selection gives both the place and the number: with rows 3 to 5 selected, three
            // rows are deleted or inserted at row 3.
            if (deleting) sheet->deleteRows(area.firstRow, area.rowCount());
            else sheet->insertRows(area.firstRow, area.rowCount());
            break;
        case CellsChoice::EntireColumn:
            if (deleting) sheet->deleteColumns(area.firstColumn, area.columnCount());
            else sheet->insertColumns(area.firstColumn, area.columnCount());
            break;
        // The four shifts carry their own meaning: Down and Right insert, Up and Left delete, and
        // the parameter is not looked at again. The prompt therefore has to offer the pair that
        // fits the value it was given.
        case CellsChoice::ShiftDown: sheet->insertCells(area, CellShift::Down); break;
        case CellsChoice::ShiftRight: sheet->insertCells(area, CellShift::Right); break;
        case CellsChoice::ShiftUp: sheet->deleteCells(area, CellShift::Up); break;
        case CellsChoice::ShiftLeft: sheet->deleteCells(area, CellShift::Left); break;
        }
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
    afterStructureChange();
}

// Changes just the hidden flag in the format read from the sheet and writes the rest back as it
// was.
void SpreadsheetWindow::setLinesHidden(bool rows, bool hidden) {
    const auto& sheet = m_model->sheet();
    if (!sheet) return;
    const CellArea area = m_view->selectedArea();
    try {
        if (rows) {
            // Each run keeps its height and outline; only the hidden state changes.
            for (int r = area.firstRow; r <= area.lastRow;) {
                // Neighbouring rows with equal formats are written in one call. If rows 2 to 6
                // share one format and rows 7 to 10 another, two calls cover the nine rows.
                LineFormat f = sheet->rowFormat(r);
                int last = r;
                while (last < area.lastRow && sheet->rowFormat(last + 1) == f) ++last;
                // Set after the run has been measured; changed earlier, the flag would make the
                // comparison with the following rows fail.
                f.hidden = hidden;
                sheet->setRowFormat(r, last, f);
                r = last + 1;
            }
        } else {
            for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
                LineFormat f = sheet->columnFormat(c);
                f.hidden = hidden;
                sheet->setColumnFormat(c, c, f);
            }
        }
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
    afterStructureChange();
}

// ---- sorting ----

CellArea SpreadsheetWindow::currentRegion() const {
    const auto& sheet = m_model->sheet();
    // The block starts as the current cell alone, filled or not, and stays that one cell when
    // nothing around it is filled.
    const CellRef c = m_view->currentCell();
    CellArea a = CellArea::cell(c.row, c.column);
    if (!sheet) return a;
    auto filled = [&](int r, int col) { return !sheet->value(r, col).isEmpty(); };
    // Grows the block while a row or column along its edge (diagonals included) holds anything: rows
    // first, which are cheap to check, then columns, until neither grows.
    auto rowHas = [&](int r) {
        // Looks one column beyond the block on both sides, within the sheet, which is how diagonal
        // neighbours count. For a block of C3 alone, row 2 is checked from B to D.
        for (int col = std::max(1, a.firstColumn - 1); col <= std::min(kMaxColumns, a.lastColumn + 1); ++col)
            if (filled(r, col)) return true;
        return false;
    };
    auto columnHas = [&](int col) {
        for (int r = std::max(1, a.firstRow - 1); r <= std::min(kMaxRows, a.lastRow + 1); ++r)
            if (filled(r, col)) return true;
        return false;
    };
    // Only a new column calls for another pass, since it can bring further rows into touch; new
    // rows are already seen by the column checks of the same pass. With B2 and C3 filled and B2
    // current, row 3 joins through the diagonal, then column C, and the second pass finds nothing
    // more: B2:C3.
    for (bool grew = true; grew;) {
        grew = false;
        while (a.firstRow > 1 && rowHas(a.firstRow - 1)) --a.firstRow;
        while (a.lastRow < kMaxRows && rowHas(a.lastRow + 1)) ++a.lastRow;
        if (a.firstColumn > 1 && columnHas(a.firstColumn - 1)) --a.firstColumn, grew = true;
        if (a.lastColumn < kMaxColumns && columnHas(a.lastColumn + 1)) ++a.lastColumn, grew = true;
    }
    return a;
}

// A single cell stands for the block of data around it; a larger selection is taken as chosen,
// except that its end is cut back to the last used row. Column A selected with data down to row 40
// sorts A1:A40.
CellArea SpreadsheetWindow::sortArea() const {
    CellArea area = m_view->selectedArea();
    if (area.cellCount() == 1) return currentRegion();
    // Whole columns sort as far as the data go.
    if (const auto& sheet = m_model->sheet())
        if (auto used = sheet->usedArea()) area.lastRow = std::min(area.lastRow, used->lastRow);
    return area;
}

bool SpreadsheetWindow::looksLikeHeader(const CellArea& area) const {
    // Labels above data: the first row is all text while the second holds a number somewhere.
    const auto& sheet = m_model->sheet();
    // A single row has no data below it that could make it a header.
    if (!sheet || area.rowCount() < 2) return false;
    bool allText = true, numberBelow = false;
    for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
        const CellValue top = sheet->value(area.firstRow, c);
        // Empty cells do not spoil a header, so a row of labels with a gap still passes.
        allText = allText && (top.isText() || top.isEmpty());
        const CellValue next = sheet->value(area.firstRow + 1, c);
        // One number or date anywhere in the second row is enough. "Name, Amount" above "Ann, 12"
        // is a header; above a row of texts alone it is not, and the first row is sorted with the
        // rest.
        numberBelow = numberBelow || next.isNumber() || next.isDate();
    }
    return allText && numberBelow;
}

// Shared end of the dialog and the quick sort commands. Without a sort key there is nothing to do,
// and the sheet is not touched.
void SpreadsheetWindow::sortRows(const SortOptions& options, const CellArea& area) {
    const auto& sheet = m_model->sheet();
    if (!sheet || options.keys.empty()) return;
    try {
        sheet->sort(area, options);
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
    afterStructureChange();
}

void SpreadsheetWindow::sortDialog() {
    const auto& sheet = m_model->sheet();
    if (!sheet || !m_prompts.sortOptions) return;
    const CellArea area = sortArea();
    const bool header = looksLikeHeader(area);
    QStringList names;
    for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
        // The prompt lists columns by their labels when the area seems to have a header; a blank
        // label falls back to the column's letters, such as "Column C".
        const QString label = header ? qs(sheet->value(area.firstRow, c).toDisplayText()) : QString();
        const QString letters = qs(columnLetters(c));
        names << (label.isEmpty() ? tr("Column %1").arg(letters) : label);
    }
    // Selected before the prompt opens, so the user sees which cells are about to be sorted; the
    // selection remains when the prompt is cancelled.
    m_view->selectArea(area);
    // The names start at the area's first column, so that column's number goes along to relate a
    // name's position to a column of the sheet.
    if (auto options = m_prompts.sortOptions(names, header, area.firstColumn)) sortRows(*options, area);
}

void SpreadsheetWindow::sortByCurrentColumn(bool ascending) {
    const CellArea area = sortArea();
    SortOptions options;
    options.hasHeader = looksLikeHeader(area);
    // The key column is read before selectArea below, so it does not depend on where selecting
    // leaves the current cell.
    options.keys.push_back({m_view->currentCell().column, ascending});
    m_view->selectArea(area);
    sortRows(options, area);
}

// ---- after an edit ----

void SpreadsheetWindow::afterStructureChange() {
    // Rows and columns moved: every shown cell, the row heights, widths and merged areas are read anew.
    m_model->cellsChanged({1, 1, kMaxRows, kMaxColumns});
    // The common last step of the edit commands, run after failures as well, so the window shows
    // what the sheet really holds.
    m_view->applySheetLayout();
    // The cells are painted on the viewport, so that is the widget to repaint.
    m_view->viewport()->update();
    updateFormulaBar();
    updateTitle();
    scheduleStatusUpdate();
    // Gives the keyboard back to the grid after a menu or dialog had it.
    m_view->setFocus();
}

// ---- right-click menus ----

void SpreadsheetWindow::showCellMenu(const QPoint& at) {
    // The menu borrows the window's own actions, so an entry runs the same handler as in the menu
    // bar and the result of exec is not needed.
    QMenu menu(this);
    menu.addAction(m_cutAction);
    menu.addAction(m_copyAction);
    menu.addAction(m_pasteAction);
    menu.addAction(m_pasteSpecialAction);
    menu.addSeparator();
    menu.addAction(m_insertCellsAction);
    menu.addAction(m_deleteCellsAction);
    menu.addAction(m_clearAction);
    menu.addSeparator();
    menu.addAction(m_sortAscendingAction);
    menu.addAction(m_sortDescendingAction);
    menu.exec(m_view->viewport()->mapToGlobal(at));
}

void SpreadsheetWindow::showHeaderMenu(bool rows, const QPoint& at) {
    QHeaderView* header = rows ? m_view->verticalHeader() : m_view->horizontalHeader();
    const int section = header->logicalIndexAt(at);
    // The index is -1 where the header shows no row or column, and then no menu opens.
    if (section < 0) return;
    // A header clicked outside the selection selects its row or column first.
    const CellArea selected = m_view->selectedLines();
    // Header sections count from 0 and sheet lines from 1. With rows 3 to 5 selected whole, a
    // click on row 4 (section 3) keeps all three; with just B3:D5 selected it selects row 4
    // instead.
    const bool inside =
        rows ? (wholeRows(selected) && section + 1 >= selected.firstRow && section + 1 <= selected.lastRow)
             : (wholeColumns(selected) && section + 1 >= selected.firstColumn && section + 1 <= selected.lastColumn);
    if (!inside)
        m_view->selectArea(rows ? CellArea::wholeRows(section + 1, section + 1)
                                : CellArea::wholeColumns(section + 1, section + 1));
    QMenu menu(this);
    menu.addAction(m_cutAction);
    menu.addAction(m_copyAction);
    menu.addAction(m_pasteAction);
    menu.addSeparator();
    QAction* insert = menu.addAction(rows ? tr("&Insert Rows") : tr("&Insert Columns"));
    QAction* remove = menu.addAction(rows ? tr("&Delete Rows") : tr("&Delete Columns"));
    menu.addAction(m_clearAction);
    menu.addSeparator();
    QAction* hide = menu.addAction(rows ? tr("&Hide Rows") : tr("&Hide Columns"));
    QAction* show = menu.addAction(rows ? tr("&Show Rows") : tr("&Show Columns"));
    // Comparing with the entries created here picks the command. The window's shared actions match
    // none of them and run their own handlers, and a dismissed menu returns null.
    QAction* chosen = menu.exec(header->mapToGlobal(at));
    // The selection now covers whole rows or columns, so insertOrDeleteCells goes ahead without
    // asking.
    if (chosen == insert) insertOrDeleteCells(false);
    else if (chosen == remove) insertOrDeleteCells(true);
    else if (chosen == hide) setLinesHidden(rows, true);
    else if (chosen == show) setLinesHidden(rows, false);
}

} // namespace vello::window
