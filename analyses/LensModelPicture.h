// The picture of a lens model sheet: the judgment against the criterion (achievement, ra), each model's
// predictions against the values it predicts (the judgment model's, Rs, and the criterion model's, Re),
// and the two models' cue weights side by side as columns. The cells that feed the charts are formulas
// over the sheet's two regression reports in columns S to Z: the values are each report's predictions
// plus its residuals, the weights its coefficients.
#pragma once

#include "core/CellArea.h"

#include <optional>

namespace vello {

class Worksheet;

// Writes the picture's cells and adds its four charts to a lens model sheet just built; nothing when
// `sheet` is laid out otherwise.
void addLensModelPicture(Worksheet& sheet);

// The Graphs menu's "Lens Model Scatter Plots": the picture of a lens model sheet, added when it has
// none; the top-left cell of its first chart, or nothing when `sheet` is no lens model sheet.
std::optional<CellRef> addOrFindLensModelPicture(Worksheet& sheet);

} // namespace vello
