// The small dialogs of the grid's edit commands: which way cells shift when cells are inserted or
// deleted, what Paste Special takes, and the keys of Data > Sort.
#pragma once

#include "core/SheetEdits.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace vello::window {

// What Insert Cells or Delete Cells does with the cells beside the selection.
enum class CellsChoice { ShiftDown, ShiftRight, ShiftUp, ShiftLeft, EntireRow, EntireColumn };

std::optional<CellsChoice> askCellsChoice(QWidget* parent, bool deleting);
std::optional<PasteOptions> askPasteSpecial(QWidget* parent);
// `columns` names the block's columns (their header texts or letters); `header` the first guess of
// whether the first row holds labels.
std::optional<SortOptions> askSortOptions(QWidget* parent, const QStringList& columns, bool header, int firstColumn);

} // namespace vello::window
