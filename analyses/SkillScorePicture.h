// The picture of a skill score sheet: Murphy's decomposition of the skill score against the criterion's
// mean, SS = r² - (r - sy/sx)² - ((ȳ - x̄)/sx)² with the population standard deviations, in cells I1 to
// J8, and as stacked columns: the potential skill r² beside the skill score stacked with the conditional
// and the unconditional bias, which together reach r² again. The cells are formulas over the sheet's
// judgment and criterion columns, so the picture follows the data like the rest of the sheet.
#pragma once

#include "core/CellArea.h"

#include <optional>

namespace vello {

class Worksheet;

// Writes the picture's cells and adds its chart to a skill score sheet just built, whose judgment and
// criterion columns end in row `lastRow`.
void addSkillScorePicture(Worksheet& sheet, int lastRow);

// The Graphs menu's "Skill Score Decomposition": the picture of a skill score sheet, added when it has
// none; the top-left cell of its chart, or nothing when `sheet` is no skill score sheet.
std::optional<CellRef> addOrFindSkillScorePicture(Worksheet& sheet);

} // namespace vello
