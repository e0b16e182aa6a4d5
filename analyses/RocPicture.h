// The picture of an ROC sheet beside its ROC curve: the zROC (the table's z(H) against z(FA) with the
// least-squares line of the summary drawn across the points' range) and the maximum-likelihood binormal
// curve of the fixed fit over the empirical points. The cells that feed them are formulas in columns AQ
// to AU, so the least-squares line follows the data; the binormal curve follows the fit's fixed values.
#pragma once

#include "core/CellArea.h"

#include <optional>

namespace vello {

class Worksheet;

// Writes the picture's cells and adds its two charts to an ROC sheet just built, whose table ends in
// row `lastRow`.
void addRocPicture(Worksheet& sheet, int lastRow);

// The Graphs menu's "zROC and Binormal Curve": the picture of an ROC sheet, added when it has none; the
// top-left cell of its first chart, or nothing when `sheet` is no ROC sheet.
std::optional<CellRef> addOrFindRocPicture(Worksheet& sheet);

} // namespace vello
