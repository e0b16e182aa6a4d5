// A worksheet laid out on printed pages: its print area (or the cells in use), with the rows given as
// print titles repeated at the top of every page, pages down first and then across, grid lines and
// row and column headings as the user chooses. It paints on any paged device: a QPrinter for File >
// Print and the preview, a QPdfWriter for Export as PDF and vello-batch.
#pragma once

#include <QtGlobal>

class QPagedPaintDevice;

namespace vello {
class Worksheet;
}

namespace vello::window {

struct PrintOptions {
    bool gridLines = true;
    bool headings = false; // the column letters and row numbers
    bool landscape = false;
    bool fitToWidth = false; // all columns on one page's width
};

// Paints the sheet's pages on `device` (its page layout is set from the options) and returns how many
// pages it painted; 0 when the sheet has nothing to print.
int printWorksheet(const Worksheet& sheet, QPagedPaintDevice& device, const PrintOptions& options);

} // namespace vello::window
