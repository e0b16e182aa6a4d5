// The charts VELLO makes, as OpenDocument chart objects: the object's content part (a scatter or line
// chart with its title, legend, axes with their titles, scales and grid lines, and series over cell
// ranges) and the frame in the sheet that shows it, anchored to the chart's top-left cell.
#pragma once

#include "core/Chart.h"

#include <string>

namespace vello::files {

// The content.xml of the chart object.
std::string odsChartContent(const Chart& chart);

// The draw:frame that embeds the object stored under `objectPath` ("VelloChart1"), for the cell
// the chart is anchored to.
std::string odsChartFrame(const Chart& chart, const std::string& objectPath, int index);

// A sheet-qualified reference such as 'ROC  1'!$K$2:$K$7 as an OpenDocument cell range address
// ('ROC  1'.$K$2:'ROC  1'.$K$7), or "" when it is none.
std::string odsRangeAddress(const std::string& reference);

} // namespace vello::files
