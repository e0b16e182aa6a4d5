// The window's way of changing cells: typing, clearing and pasting, each one undoable step. A refusal of
// the worksheet (a protected sheet, a malformed formula) is reported with the spreadsheet's own message
// and leaves every cell as it was.
#pragma once

#include "core/CellArea.h"
#include "spreadsheet/window/ClipboardText.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vello {
class Worksheet;
}

namespace vello::window {

class CellEditor : public QObject {
    Q_OBJECT

public:
    // Each change becomes one undo step of the worksheet's workbook (Workbook::addUndoStep).
    explicit CellEditor(std::function<void(const QString&)> reportError, QObject* parent = nullptr);

    // Text as a user types it: "=..." a formula, a number a number, and so on.
    bool enterText(const std::shared_ptr<Worksheet>& sheet, int row, int column, const QString& text);
    // An array formula over the area (Ctrl+Shift+Enter).
    bool enterArray(const std::shared_ptr<Worksheet>& sheet, const CellArea& area, const QString& text);
    // Empties the cells of an area that hold anything.
    bool clear(const std::shared_ptr<Worksheet>& sheet, const CellArea& area);
    // Enters each text of the block from `topLeft` on, as if typed; cells past the sheet's edge are dropped.
    bool paste(const std::shared_ptr<Worksheet>& sheet, const CellRef& topLeft, const CellBlock& block);

private:
    template <typename Change>
    bool change(const std::shared_ptr<Worksheet>& sheet, const CellArea& area, const QString& text, Change&& apply);

    std::function<void(const QString&)> m_reportError;
};

} // namespace vello::window
