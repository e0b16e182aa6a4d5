// The picture of a many-judges lens sheet: each judge's matching G against the consistency Rs
// (knowledge against consistency), and the judges' achievements ra as columns from the highest to the
// lowest. The sorted table is live: a rank per judge (ties in the table's order) and, per place, the
// judge and ra found by INDEX and MATCH, so the order follows the table's ra as the data change.
#pragma once

#include "core/CellArea.h"

#include <optional>

namespace vello {

class Worksheet;

// Writes the picture's cells and adds its two charts to a many-judges sheet just built, one column right
// of everything on it; nothing when `sheet` has no judges.
void addLensJudgesPicture(Worksheet& sheet);

// The Graphs menu's "Judges' Achievement": the picture of a many-judges sheet, added when it has none;
// the top-left cell of its first chart, or nothing when `sheet` is no many-judges sheet.
std::optional<CellRef> addOrFindLensJudgesPicture(Worksheet& sheet);

} // namespace vello
