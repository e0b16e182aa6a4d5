// Undo and redo of cell edits.
#include "spreadsheet/window/CellEditCommand.h"

#include "core/HostError.h"
#include "core/Sheet.h"

namespace vello::window {

CellEditCommand::CellEditCommand(std::shared_ptr<Worksheet> sheet, const CellArea& area,
                                 std::vector<CellContent> before, std::vector<CellContent> after,
                                 const QString& text, std::function<void(const QString&)> reportError)
    : QUndoCommand(text), m_sheet(std::move(sheet)), m_area(area), m_before(std::move(before)),
      m_after(std::move(after)), m_reportError(std::move(reportError)) {}

void CellEditCommand::undo() {
    apply(m_before);
    m_applied = false;
}

void CellEditCommand::redo() {
    if (m_applied) return;
    apply(m_after);
    m_applied = true;
}

void CellEditCommand::apply(const std::vector<CellContent>& contents) {
    // The sheet may since have been protected or deleted; the user hears why nothing changed.
    try {
        restore(*m_sheet, m_area, contents);
    } catch (const HostError& e) {
        if (m_reportError) m_reportError(QString::fromStdString(e.what()));
    }
}

std::vector<CellContent> CellEditCommand::snapshot(const Worksheet& sheet, const CellArea& area) {
    std::vector<CellContent> out;
    out.reserve(static_cast<std::size_t>(area.cellCount()));
    for (int r = area.firstRow; r <= area.lastRow; ++r) {
        for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
            CellContent content;
            content.isFormula = sheet.hasFormula(r, c);
            if (content.isFormula) content.formula = sheet.formula(r, c);
            else content.value = sheet.value(r, c);
            out.push_back(std::move(content));
        }
    }
    return out;
}

void CellEditCommand::restore(Worksheet& sheet, const CellArea& area, const std::vector<CellContent>& contents) {
    std::size_t i = 0;
    for (int r = area.firstRow; r <= area.lastRow; ++r) {
        for (int c = area.firstColumn; c <= area.lastColumn; ++c, ++i) {
            const CellContent& content = contents.at(i);
            if (content.isFormula) sheet.setFormula(r, c, content.formula);
            else if (content.value.isEmpty()) sheet.clearContents(CellArea::cell(r, c));
            else sheet.setValue(r, c, content.value);
        }
    }
}

} // namespace vello::window
