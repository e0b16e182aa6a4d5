// Reading embedded charts back into VELLO's chart model. Only a chart that the model describes
// completely is read: one whose part, written again from what was read, is the part of the file (the
// cached values aside, which follow the cells). Any other chart is kept as the file has it, and so is
// a drawing that holds one.
#pragma once

#include "core/Chart.h"
#include "core/Shape.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vello {
class Workbook;
}

namespace vello::files {

// The chart of a chart part's text, or nothing when the model would not describe it completely.
// `book` only serves the rewrite that proves it.
std::optional<Chart> readChartPart(const std::string& partText, const Workbook& book);

struct ModelledDrawing {
    std::vector<Shape> shapes;
    std::vector<Chart> charts;
};

// The shapes and charts of a sheet's drawing part, or nothing unless VELLO's model describes every one
// of them completely. `chartPart` gives the text of the chart part a relationship id of the drawing
// names, or nothing.
std::optional<ModelledDrawing> readModelledDrawing(const std::string& drawingText,
                                                   const std::function<std::optional<std::string>(const std::string&)>& chartPart,
                                                   const Workbook& book);

} // namespace vello::files
