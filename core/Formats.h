// Cell formats the program sets and reads: fill colour index, border lines, number format, and the
// spreadsheet's constants for them.
#pragma once

#include <string>

namespace vello {

namespace xl {
// Sheet types.
constexpr int Worksheet = -4167;
constexpr int Chart = -4109;
// Range.End directions.
constexpr int Down = -4121;
constexpr int Up = -4162;
constexpr int ToLeft = -4159;
constexpr int ToRight = -4161;
// Border edges; EdgeAll stands for Range.Borders without an index (every edge of every cell).
constexpr int EdgeAll = 0;
constexpr int EdgeLeft = 7;
constexpr int EdgeTop = 8;
constexpr int EdgeBottom = 9;
constexpr int EdgeRight = 10;
constexpr int InsideVertical = 11;
constexpr int InsideHorizontal = 12;
// Line styles and weights.
constexpr int LineStyleNone = -4142;
constexpr int Continuous = 1;
constexpr int Dash = -4115;
constexpr int Dot = -4118;
constexpr int Double = -4119;
constexpr int Hairline = 1;
constexpr int Thin = 2;
constexpr int Medium = -4138;
constexpr int Thick = 4;
// Colour indexes.
constexpr int ColorIndexAutomatic = -4105;
constexpr int ColorIndexNone = -4142;
constexpr int ColorIndexGrey = 15;
// Workbook.RunAutoMacros kinds.
constexpr int AutoOpen = 1;
// Built-in dialogs.
constexpr int DialogOpen = 1;
constexpr int DialogSaveAs = 5;
constexpr int DialogImportTextFile = 666;
} // namespace xl

struct BorderLine {
    int lineStyle = xl::LineStyleNone;
    int weight = xl::Thin;
    int colorIndex = xl::ColorIndexAutomatic;
    bool isVisible() const { return lineStyle != xl::LineStyleNone; }
    bool operator==(const BorderLine&) const = default;
};

enum class BorderProperty { LineStyle, Weight, ColorIndex };

// The format of one cell after every layer set on it has been applied.
struct CellFormat {
    int interiorColorIndex = xl::ColorIndexNone;
    BorderLine left, top, bottom, right;
    std::string numberFormat = "General";
    bool operator==(const CellFormat&) const = default;
};

// RGB of an entry of the spreadsheet's standard 56-colour palette (1-based index), as 0xRRGGBB.
unsigned paletteColor(int colorIndex);

// True for a number format that shows a date or time (d, m with d or y, y, h, s outside quotes and brackets).
bool isDateFormat(const std::string& numberFormat);

} // namespace vello
