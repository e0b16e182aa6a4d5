// Cell blocks as HTML tables, the richer form spreadsheets and web browsers put on the clipboard
// beside tab-separated text.
#pragma once

#include "spreadsheet/window/ClipboardText.h"

#include <QString>

#include <optional>

namespace vello::window {

// A <table> with one <tr> per row and one <td> per cell, texts escaped.
QString toClipboardHtml(const CellBlock& block);
// The first table of an HTML fragment as a block (merged cells give their text to their first cell);
// nothing when the fragment holds no table.
std::optional<CellBlock> parseClipboardHtml(const QString& html);

} // namespace vello::window
