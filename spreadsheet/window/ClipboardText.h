// Cell blocks as the tab-separated text that spreadsheets exchange through the clipboard: one line per
// row, cells separated by tabs, a cell holding a tab, line break or quote written in quotes with inner
// quotes doubled.
#pragma once

#include <string>
#include <vector>

namespace vello::window {

using CellBlock = std::vector<std::vector<std::string>>;

// Every line ends with "\r\n", as other spreadsheet programs write it.
std::string toClipboardText(const CellBlock& block);
// Accepts "\n" and "\r\n" line ends; a final line end adds no empty row. Rows may differ in length.
CellBlock parseClipboardText(const std::string& text);

} // namespace vello::window
