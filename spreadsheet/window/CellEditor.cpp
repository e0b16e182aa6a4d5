// Cell edits with undo and with the worksheet's refusals reported.
#include "spreadsheet/window/CellEditor.h"

#include "core/HostError.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/window/CellEditStep.h"

#include <algorithm>

namespace vello::window {

CellEditor::CellEditor(std::function<void(const QString&)> reportError, QObject* parent)
    : QObject(parent), m_reportError(std::move(reportError)) {}

template <typename Change>
bool CellEditor::change(const std::shared_ptr<Worksheet>& sheet, const CellArea& area, const QString& text,
                        Change&& apply) {
    if (!sheet) return false;
    std::vector<CellContent> before;
    try {
        before = snapshotCells(*sheet, area);
        apply();
    } catch (const HostError& e) {
        // A block change can fail half-way (one malformed formula in a pasted block): put back what was
        // changed so that a refusal never leaves a partial edit behind.
        if (!before.empty()) {
            try {
                restoreCells(*sheet, area, before);
            } catch (const HostError&) {
            }
        }
        if (m_reportError) m_reportError(QString::fromStdString(e.what()));
        return false;
    }
    std::vector<CellContent> after = snapshotCells(*sheet, area);
    if (auto workbook = sheet->workbook())
        workbook->addUndoStep(cellEditStep(sheet, area, std::move(before), std::move(after), text.toStdString()));
    return true;
}

bool CellEditor::enterText(const std::shared_ptr<Worksheet>& sheet, int row, int column, const QString& text) {
    std::string typed = text.toStdString();
    return change(sheet, CellArea::cell(row, column), tr("Typing '%1' in %2").arg(text, QString::fromStdString(
                                                                                            cellAddress(row, column, false))),
                  [&] {
                      if (typed.empty()) sheet->clearContents(CellArea::cell(row, column));
                      else sheet->setFormula(row, column, typed);
                  });
}

bool CellEditor::enterArray(const std::shared_ptr<Worksheet>& sheet, const CellArea& area, const QString& text) {
    const std::string typed = text.toStdString();
    return change(sheet, area, tr("Array formula '%1' in %2").arg(text, QString::fromStdString(areaAddress(area, false))),
                  [&] { sheet->setArrayFormula(area, typed); });
}

bool CellEditor::clear(const std::shared_ptr<Worksheet>& sheet, const CellArea& area) {
    if (!sheet) return false;
    std::optional<CellArea> used;
    try {
        used = sheet->usedArea();
    } catch (const HostError& e) {
        if (m_reportError) m_reportError(QString::fromStdString(e.what()));
        return false;
    }
    // Only the part of the area that can hold anything is recorded, so clearing whole columns of a
    // large sheet costs what the data costs, not what the grid costs.
    CellArea target = area;
    if (used) {
        target.firstRow = std::max(area.firstRow, used->firstRow);
        target.firstColumn = std::max(area.firstColumn, used->firstColumn);
        target.lastRow = std::min(area.lastRow, used->lastRow);
        target.lastColumn = std::min(area.lastColumn, used->lastColumn);
    }
    if (!used || !target.isValid()) {
        // Nothing to clear, but a protected sheet still refuses, as the spreadsheet does.
        if (sheet->isProtected()) {
            try {
                sheet->clearContents(area);
            } catch (const HostError& e) {
                if (m_reportError) m_reportError(QString::fromStdString(e.what()));
            }
            return false;
        }
        return true;
    }
    return change(sheet, target, tr("Clear Contents"), [&] { sheet->clearContents(target); });
}

bool CellEditor::paste(const std::shared_ptr<Worksheet>& sheet, const CellRef& topLeft, const CellBlock& block) {
    if (block.empty()) return true;
    std::size_t width = 0;
    for (const auto& row : block) width = std::max(width, row.size());
    if (width == 0) return true;
    CellArea area{topLeft.row, topLeft.column,
                  static_cast<int>(std::min<long long>(kMaxRows, topLeft.row + static_cast<long long>(block.size()) - 1)),
                  static_cast<int>(std::min<long long>(kMaxColumns, topLeft.column + static_cast<long long>(width) - 1))};
    return change(sheet, area, tr("Paste"), [&] {
        for (int r = area.firstRow; r <= area.lastRow; ++r) {
            const auto& row = block[static_cast<std::size_t>(r - area.firstRow)];
            for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
                std::size_t i = static_cast<std::size_t>(c - area.firstColumn);
                if (i >= row.size() || row[i].empty()) sheet->clearContents(CellArea::cell(r, c));
                else sheet->setFormula(r, c, row[i]);
            }
        }
    });
}

} // namespace vello::window
