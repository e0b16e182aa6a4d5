// What a worksheet holds besides cells and their formats: row and column properties, merged cells,
// notes, hyperlinks, frozen panes and the print area and titles; and how a sheet is shown in the tabs.
#pragma once

#include "core/CellArea.h"
#include "core/Formats.h"

#include <string>
#include <vector>

namespace vello {

enum class SheetVisibility : std::uint8_t { Visible, Hidden, VeryHidden };

// Properties of a row or a column. `size` is a row's height in points or a column's width in
// characters of the standard font; 0 stands for the default.
struct LineFormat {
    double size = 0;
    bool hidden = false;
    int outlineLevel = 0; // 0-7
    bool collapsed = false;
    bool isDefault() const { return *this == LineFormat{}; }
    bool operator==(const LineFormat&) const = default;
};

// Rows or columns first..last sharing one LineFormat.
struct LineRun {
    int first = 1, last = 1;
    LineFormat format;
    bool operator==(const LineRun&) const = default;
};

// A note attached to a cell (a comment without replies).
struct CellNote {
    CellRef cell;
    std::string author;
    std::string text;
    bool visible = false; // shown all the time, not only when the pointer rests on the cell
    bool operator==(const CellNote&) const = default;
};

// A hyperlink over cells: to an address outside the workbook (a web page, a file, an e-mail) or to a
// place inside it ("Sheet2!A1", a defined name), or both.
struct Hyperlink {
    CellArea area;
    std::string address;    // "" when the link stays inside the workbook
    std::string subAddress; // the place inside the target, or ""
    std::string screenTip;
    std::string display;
    bool operator==(const Hyperlink&) const = default;
};

// Rows above and columns left of the split stay in place while the rest scrolls.
struct FrozenPanes {
    int rows = 0, columns = 0;
    // The first row and column the scrolling part shows when the sheet is opened (1-based), as files
    // keep them; 0 for the first unfrozen one.
    int topRow = 0, leftColumn = 0;
    bool any() const { return rows > 0 || columns > 0; }
    bool operator==(const FrozenPanes&) const = default;
};

// The page set-up that workbooks keep as names: the areas printed, and the rows and columns
// repeated on every page (0 when none).
struct PrintSetup {
    std::vector<CellArea> area;
    int firstTitleRow = 0, lastTitleRow = 0;
    int firstTitleColumn = 0, lastTitleColumn = 0;
    bool operator==(const PrintSetup&) const = default;
};

} // namespace vello
