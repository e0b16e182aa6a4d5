// One undoable change of a block of cells: their contents before and after, as the worksheet reported
// them, so that undo puts back exactly what was there (formulas as formulas, text that looks like a
// number as text).
#pragma once

#include "core/CellArea.h"
#include "core/CellValue.h"

#include <QUndoCommand>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vello {
class Worksheet;
}

namespace vello::window {

struct CellContent {
    bool isFormula = false;
    std::string formula; // "=..." when isFormula
    CellValue value;     // the constant otherwise
};

class CellEditCommand : public QUndoCommand {
public:
    // The change has already been made to the worksheet; the first redo() therefore does nothing.
    CellEditCommand(std::shared_ptr<Worksheet> sheet, const CellArea& area, std::vector<CellContent> before,
                    std::vector<CellContent> after, const QString& text,
                    std::function<void(const QString&)> reportError);

    void undo() override;
    void redo() override;

    // The contents of an area, row by row.
    static std::vector<CellContent> snapshot(const Worksheet& sheet, const CellArea& area);
    // Writes contents back, row by row; throws HostError when the worksheet refuses.
    static void restore(Worksheet& sheet, const CellArea& area, const std::vector<CellContent>& contents);

private:
    void apply(const std::vector<CellContent>& contents);

    std::shared_ptr<Worksheet> m_sheet;
    CellArea m_area;
    std::vector<CellContent> m_before, m_after;
    std::function<void(const QString&)> m_reportError;
    bool m_applied = true;
};

} // namespace vello::window
