// The picture of a subset regression sheet: for each number of cues the best R² and the best adjusted
// R² of the models of that size, for both responses, drawn as lines over the number of cues. The cells,
// right of the sheet's table with one column between, refer to the first model of each size in it (the
// best, as the table is ordered).
#pragma once

#include "core/CellArea.h"

#include <optional>

namespace vello {

class Worksheet;

// Writes the picture's cells and adds its chart to a subset regression sheet just built; nothing when
// `sheet` is laid out otherwise.
void addSubsetRegressionPicture(Worksheet& sheet);

// The Graphs menu's "Best Subsets": the picture of a subset regression sheet, added when it has none;
// the top-left cell of its chart, or nothing when `sheet` is no subset regression sheet.
std::optional<CellRef> addOrFindSubsetRegressionPicture(Worksheet& sheet);

} // namespace vello
