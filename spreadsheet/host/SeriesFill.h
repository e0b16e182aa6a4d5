// The values a series fill gives its cells: numbers and dates continued by their step, dates by
// months or years, text that ends in a number counted on ("Trial 1", "Trial 2"), anything else repeated.
#pragma once

#include "core/CellArea.h"
#include "core/CellValue.h"
#include "core/SheetEdits.h"

#include <utility>
#include <vector>

namespace vello::engine {

// `start` holds the source cells of one line, in order; each place is a cell and its position counted
// from the first start cell (n and on after the start cells, -1 and down before them). The result has
// one value per place.
std::vector<CellValue> seriesValues(const std::vector<CellValue>& start,
                                    const std::vector<std::pair<CellRef, long long>>& places,
                                    const SeriesOptions& options, bool date1904);

} // namespace vello::engine
