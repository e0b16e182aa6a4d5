// The spreadsheet window's format commands: Format > Cells (Ctrl+1), bold, italic and underline
// (Ctrl+B, Ctrl+I, Ctrl+U), more and fewer decimals, column width and row height. The formats are the
// worksheet's own, so they are saved with the workbook.
#include "spreadsheet/window/SpreadsheetWindow.h"

#include "core/CellValue.h"
#include "core/HostError.h"
#include "core/Sheet.h"
#include "spreadsheet/window/NumberFormatCodes.h"
#include "spreadsheet/window/SheetModel.h"
#include "spreadsheet/window/SheetView.h"

namespace vello::window {

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
} // namespace

void SpreadsheetWindow::applyFormatChange(const FormatChange& change) {
    const auto& sheet = m_model->sheet();
    if (!sheet || !change.any()) return;
    const CellArea area = m_view->selectedLines();
    try {
        if (change.numberFormat) sheet->setNumberFormat(area, *change.numberFormat);
        if (change.font) sheet->setFont(area, *change.font);
        if (change.alignment) sheet->setAlignment(area, *change.alignment);
        if (change.fill) {
            if (change.fill->isSet()) sheet->setInteriorColor(area, *change.fill);
            else sheet->setInteriorColorIndex(area, xl::ColorIndexNone);
        }
        if (change.borders) {
            switch (*change.borders) {
            case BorderChoice::None: sheet->setBorderLineStyle(area, xl::EdgeAll, xl::LineStyleNone); break;
            case BorderChoice::All: sheet->setBorderLineStyle(area, xl::EdgeAll, xl::Continuous); break;
            case BorderChoice::Outline:
                for (xl::BorderEdge edge : {xl::EdgeLeft, xl::EdgeTop, xl::EdgeBottom, xl::EdgeRight})
                    sheet->setBorderLineStyle(area, edge, xl::Continuous);
                break;
            }
        }
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
    afterStructureChange();
}

CellFormat SpreadsheetWindow::currentFormat() const {
    const auto& sheet = m_model->sheet();
    const CellRef c = m_view->currentCell();
    try {
        if (sheet) return sheet->format(c.row, c.column);
    } catch (const HostError&) {
    }
    return {};
}

void SpreadsheetWindow::formatCells() {
    if (!m_model->sheet() || !m_prompts.formatCells) return;
    if (auto change = m_prompts.formatCells(currentFormat())) applyFormatChange(*change);
}

void SpreadsheetWindow::toggleFontStyle(FontStyle style) {
    // As in the other spreadsheets: the current cell's state decides, and the whole selection follows.
    FontFormat font = currentFormat().font;
    switch (style) {
    case FontStyle::Bold: font.bold = !font.bold; break;
    case FontStyle::Italic: font.italic = !font.italic; break;
    case FontStyle::Underline:
        font.underline = font.underline == Underline::None ? Underline::Single : Underline::None;
        break;
    }
    // Each cell keeps its own font otherwise: only the toggled property is set on every cell.
    const auto& sheet = m_model->sheet();
    if (!sheet) return;
    const CellArea area = m_view->selectedLines();
    try {
        const std::optional<CellArea> used = sheet->usedArea();
        CellArea cells = area;
        if (used) {
            cells.lastRow = std::max(cells.firstRow, std::min(cells.lastRow, std::max(used->lastRow, cells.firstRow)));
            cells.lastColumn =
                std::max(cells.firstColumn, std::min(cells.lastColumn, std::max(used->lastColumn, cells.firstColumn)));
        }
        if (cells.cellCount() > 100000) {
            sheet->setFont(area, font); // a huge selection takes the current cell's font whole
        } else {
            for (int r = cells.firstRow; r <= cells.lastRow; ++r)
                for (int c = cells.firstColumn; c <= cells.lastColumn; ++c) {
                    FontFormat own = sheet->format(r, c).font;
                    own.bold = style == FontStyle::Bold ? font.bold : own.bold;
                    own.italic = style == FontStyle::Italic ? font.italic : own.italic;
                    own.underline = style == FontStyle::Underline ? font.underline : own.underline;
                    sheet->setFont(CellArea::cell(r, c), own);
                }
        }
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
    afterStructureChange();
}

void SpreadsheetWindow::changeDecimalPlaces(int delta) {
    const auto& sheet = m_model->sheet();
    if (!sheet) return;
    const CellRef c = m_view->currentCell();
    FormatChange change;
    try {
        change.numberFormat =
            changeDecimals(currentFormat().numberFormat, delta, sheet->value(c.row, c.column).toDisplayText());
    } catch (const HostError& e) {
        return reportError(qs(e.what()));
    }
    applyFormatChange(change);
}

void SpreadsheetWindow::setLineSize(bool rows) {
    const auto& sheet = m_model->sheet();
    if (!sheet || !m_prompts.lineSize) return;
    const CellArea area = m_view->selectedLines();
    try {
        const double current =
            rows ? (sheet->rowFormat(area.firstRow).size > 0 ? sheet->rowFormat(area.firstRow).size : 15.0)
                 : sheet->columnWidth(area.firstColumn);
        const auto size = m_prompts.lineSize(rows ? tr("Row Height") : tr("Column Width"), current);
        if (!size) return;
        if (rows) {
            for (int r = area.firstRow; r <= area.lastRow;) {
                LineFormat f = sheet->rowFormat(r);
                int last = r;
                while (last < area.lastRow && sheet->rowFormat(last + 1) == f) ++last;
                f.size = *size;
                sheet->setRowFormat(r, last, f);
                r = last + 1;
            }
        } else {
            for (int col = area.firstColumn; col <= area.lastColumn; ++col) sheet->setColumnWidth(col, *size);
        }
    } catch (const HostError& e) {
        reportError(qs(e.what()));
    }
    afterStructureChange();
}

} // namespace vello::window
