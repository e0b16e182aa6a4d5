// The choices of the structural edits of a worksheet (Worksheet::insertCells, copyCells, fillSeries,
// sort, ...): which way cells shift, what a paste takes, how a series grows, how rows are ordered.
#pragma once

#include <optional>
#include <vector>

namespace vello {

// Where the cells beside an inserted block go (Down, Right) or where those beside a deleted block come
// from (Up, Left).
enum class CellShift { Down, Right, Up, Left };

// What a paste takes from the copied cells.
enum class PasteContent {
    All,      // formulas and constants, formats, notes and hyperlinks
    Values,   // constants and the values of formulas, without formats
    Formulas, // formulas (references shifted) and constants, without formats
    Formats   // formats only; the destination's contents stay
};

struct PasteOptions {
    PasteContent content = PasteContent::All;
    bool transpose = false; // rows of the copy become columns of the paste
};

// How a series fill grows from its start cells.
enum class SeriesKind {
    Auto,   // as the fill handle does: numbers and dates by the start cells' step (one number: step 1),
            // text ending in a number counts on ("Trial 1", "Trial 2"), anything else is copied
    Linear, // numbers and dates by `step`
    Date,   // dates by `step` units of `dateUnit`
    Copy    // the start cells repeated
};
enum class DateUnit { Day, Month, Year };

struct SeriesOptions {
    SeriesKind kind = SeriesKind::Auto;
    std::optional<double> step; // Linear and Date: nothing means the start cells' own step (or 1)
    DateUnit dateUnit = DateUnit::Day;
};

// One sort key: a sheet column (1-based, within the sorted block) and its direction.
struct SortKey {
    int column = 1;
    bool ascending = true;
};

// Sorting the rows of a block: numbers before text before Booleans before errors, blanks last in either
// direction, text compared without regard to letter case, rows of equal keys kept in their order.
struct SortOptions {
    std::vector<SortKey> keys; // one to three
    bool hasHeader = false;    // the block's first row stays where it is
};

constexpr int kMaxSortKeys = 3;

} // namespace vello
