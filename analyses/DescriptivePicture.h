// The picture of a descriptive statistics sheet: a histogram per variable and one box plot of them all.
// Below each variable's report, in its two columns, stand its quartiles, minimum and maximum (formulas over
// the variable's data), the number of bins by the Freedman-Diaconis rule, and the bins with their counts
// (COUNTIFS). The number of bins drawn is the rule's when the sheet is made; their width and counts follow
// the data. Right of the reports a table splits each box into stacked segments above and below zero, with
// the whiskers as error bars, so that the stacked columns draw the box plot for data of either sign.
#pragma once

#include "core/CellArea.h"
#include "core/Variable.h"

#include <optional>
#include <vector>

namespace vello {

class Worksheet;

// Writes the picture's cells and adds its charts to a descriptive statistics sheet just built from
// `variables` (the report of variable j in columns 2j - 1 and 2j).
void addDescriptivePicture(Worksheet& sheet, const std::vector<Variable>& variables);

// The Graphs menu's "Histograms and Box Plot": the top-left cell of the box plot of a descriptive
// statistics sheet that has the picture's cells (its charts added again where they are missing), or
// nothing for any other sheet.
std::optional<CellRef> addOrFindDescriptivePicture(Worksheet& sheet);

} // namespace vello
