// Undo and redo of cell edits.
#include "spreadsheet/window/CellEditStep.h"

#include "core/HostError.h"
#include "core/Sheet.h"

namespace vello::window {

std::vector<CellContent> snapshotCells(const Worksheet& sheet, const CellArea& area) {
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

void restoreCells(Worksheet& sheet, const CellArea& area, const std::vector<CellContent>& contents) {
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

Workbook::UndoStep cellEditStep(const std::shared_ptr<Worksheet>& sheet, const CellArea& area,
                                std::vector<CellContent> before, std::vector<CellContent> after, std::string name) {
    // The step holds the sheet weakly: a closed workbook's steps go with it.
    std::weak_ptr<Worksheet> weak = sheet;
    auto apply = [weak, area](const std::vector<CellContent>& contents) {
        auto s = weak.lock();
        if (!s) throw HostError("The worksheet has been closed.");
        restoreCells(*s, area, contents);
    };
    return {std::move(name), [apply, before = std::move(before)] { apply(before); },
            [apply, after = std::move(after)] { apply(after); }};
}

} // namespace vello::window
