// The picture of a fuzzy SDT sheet: the sums of the hit, miss, false-alarm and correct-rejection
// memberships as columns, beside the counts of the crisp analysis of the same data (a case is a signal
// when its S membership is above 0.5, a YES when its R membership is), with both analyses' rates and
// d' below. The cells are formulas in columns J to L over the sheet's own membership columns, so the
// chart follows the data like the rest of the sheet.
#pragma once

#include "core/CellArea.h"

#include <optional>

namespace vello {

class Worksheet;

// Writes the picture's cells and adds its chart to a fuzzy SDT sheet just built, whose membership
// columns end in row `lastRow`.
void addFuzzySdtPicture(Worksheet& sheet, int lastRow);

// The Graphs menu's "Fuzzy and Crisp Outcomes": the picture of a fuzzy SDT sheet, added when it has
// none; the top-left cell of its chart, or nothing when `sheet` is no fuzzy SDT sheet.
std::optional<CellRef> addOrFindFuzzySdtPicture(Worksheet& sheet);

} // namespace vello
