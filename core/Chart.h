// A chart embedded in a worksheet: series whose values come from cell ranges, with a title, axis titles,
// optional fixed axis scales and number formats. A scatter chart plots its series at (x, y); the other
// kinds plot them over categories, and there each series may be drawn as a line, columns or a filled
// area of its own (a combination chart). Error bars and a second value axis on the right come from the
// series too. The chart's top-left corner is anchored to a cell; its size is in points.
#pragma once

#include "core/CellArea.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace vello {

// Scatter: points at (x, y). Line, Column, Bar and Area: the y values at evenly spaced categories (the
// x values, if given, label the categories); Bar is Column turned sideways, categories up the left.
enum class ChartType { Scatter, Line, Column, Bar, Area };
enum class LineDash { Solid, Dash };

// Bars above and below each point, their lengths read from cells (one per point, as the series' y), or
// of a fixed length when no cells are given.
struct ChartErrorBars {
    std::string plus;  // reference to the lengths above each point; "" for none
    std::string minus; // reference to the lengths below; "" for none
    bool operator==(const ChartErrorBars&) const = default;
};

struct ChartSeries {
    std::string name; // shown in the legend
    // Sheet-qualified references to one row or column of cells, such as 'ROC  1'!$K$2:$K$7. A line
    // chart's x cells label its categories and may be left empty.
    std::string x;
    std::string y;
    bool showLine = true;
    bool showMarkers = true;
    LineDash dash = LineDash::Solid;
    // 0xRRGGBB; none takes the chart's palette colour for the series' position.
    std::optional<std::uint32_t> color;
    // How a series of a category chart is drawn: Line, Column or Area; none draws it as the chart's type.
    // A scatter chart's series have no kind of their own.
    std::optional<ChartType> kind;
    // Plotted against the value axis on the right (Chart::secondaryAxis) instead of the left one.
    bool secondaryAxis = false;
    std::optional<ChartErrorBars> errorBars;
    bool operator==(const ChartSeries&) const = default;
};

struct ChartAxis {
    std::string title;
    // Fixed scale; what is not given is chosen from the data.
    std::optional<double> minimum, maximum, majorUnit;
    bool gridlines = true;
    // The tick labels' number format code ("0.00", "0%"); General when empty.
    std::string numberFormat;
    bool operator==(const ChartAxis&) const = default;
};

struct Chart {
    ChartType type = ChartType::Scatter;
    std::string title;
    CellRef topLeft;            // the cell whose top-left corner the chart's corner sits on
    double width = 360, height = 300; // points
    std::vector<ChartSeries> series;
    ChartAxis xAxis, yAxis;
    ChartAxis secondaryAxis; // the right-hand value axis, drawn when a series uses it
    // Columns and areas of a category chart stacked on one another instead of side by side or in front.
    bool stacked = false;
    bool showLegend = true;
    bool operator==(const Chart&) const = default;
};

// The kind a series is drawn as: its own where a category chart gives it one, else the chart's.
inline ChartType seriesKind(const Chart& chart, const ChartSeries& series) {
    if (chart.type == ChartType::Scatter || !series.kind) return chart.type;
    return chart.type == ChartType::Bar ? ChartType::Bar : *series.kind;
}

inline bool usesSecondaryAxis(const Chart& chart) {
    for (const ChartSeries& s : chart.series)
        if (s.secondaryAxis) return true;
    return false;
}

// The colour a series is drawn in: its own, or the palette's for its position in the chart, so that the
// window and other programs reading the saved file show the same colours.
inline std::uint32_t seriesColor(const ChartSeries& series, std::size_t index) {
    constexpr std::uint32_t kPalette[] = {0x2F5597, 0xC00000, 0x548235, 0xBF8F00, 0x7030A0, 0x00A0A0};
    return series.color ? *series.color : kPalette[index % std::size(kPalette)];
}

} // namespace vello
