// The picture of a signal detection sheet: the equal-variance model drawn from the sheet's own d' and
// criterion (the noise density N(0, 1) and the signal density N(d', 1) over z from -4 to d' + 4, the
// hit and false-alarm areas right of the criterion, the criterion as a bar at its place) and the
// single-point ROC (the observed rates as a point on the unit square, with the curve of the same d'
// and the chance diagonal). The cells that feed both charts are formulas in columns V to AD, so the
// pictures follow the data like the rest of the sheet.
#pragma once

#include "core/CellArea.h"

#include <optional>

namespace vello {

class Worksheet;

// Writes the picture's cells and adds its two charts to an SDT sheet just built.
void addSdtPicture(Worksheet& sheet);

// The Graphs menu's "SDT Model": the picture of an SDT sheet, added when it has none; the top-left cell
// of its first chart, or nothing when `sheet` is no SDT sheet.
std::optional<CellRef> addOrFindSdtPicture(Worksheet& sheet);

} // namespace vello
