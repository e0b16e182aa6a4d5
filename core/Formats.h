// Cell formats: fill, border lines, number format, font and alignment (their automation constants
// are in AutomationConstants.h). The program sets and reads fill colour indexes, borders and number formats;
// the files and the window use the rest.
#pragma once

#include "core/AutomationConstants.h"

#include <cstdint>
#include <string>

namespace vello {

struct BorderLine {
    xl::LineStyle lineStyle = xl::LineStyleNone;
    xl::BorderWeight weight = xl::Thin;
    xl::ColorIndex colorIndex = xl::ColorIndexAutomatic;
    bool isVisible() const { return lineStyle != xl::LineStyleNone; }
    bool operator==(const BorderLine&) const = default;
};

enum class BorderProperty { LineStyle, Weight, ColorIndex };

// A colour as a workbook file gives it: an RGB value, an entry of the file's theme with a tint, an
// entry of the palette, or automatic. `rgb` is the colour shown, whatever the kind.
struct Color {
    enum class Kind : std::uint8_t { None, Automatic, Rgb, Theme, Indexed };
    Kind kind = Kind::None;
    unsigned rgb = 0;   // 0xRRGGBB
    int index = 0;      // the theme entry, or the palette entry as files number them (8 is ColorIndex 1)
    double tint = 0;    // -1 darker .. 1 lighter, for theme colours
    static Color fromRgb(unsigned rgb) { return {Kind::Rgb, rgb & 0xFFFFFFu, 0, 0}; }
    bool isSet() const { return kind != Kind::None; }
    bool operator==(const Color&) const = default;
};

enum class Underline : std::uint8_t { None, Single, Double, SingleAccounting, DoubleAccounting };

// A cell's font; an empty name and a zero size stand for the workbook's standard font.
struct FontFormat {
    std::string name;
    double size = 0; // points
    bool bold = false, italic = false, strikethrough = false;
    Underline underline = Underline::None;
    Color color; // None: automatic
    bool operator==(const FontFormat&) const = default;
};

enum class HorizontalAlignment : std::uint8_t { General, Left, Center, Right, Fill, Justify, CenterAcrossSelection, Distributed };
enum class VerticalAlignment : std::uint8_t { Bottom, Top, Center, Justify, Distributed };

struct CellAlignment {
    HorizontalAlignment horizontal = HorizontalAlignment::General;
    VerticalAlignment vertical = VerticalAlignment::Bottom;
    bool wrapText = false, shrinkToFit = false;
    int rotation = 0; // degrees: 0-90 upwards, 91-180 downwards (90 + degrees), 255 stacked letters
    int indent = 0;
    bool operator==(const CellAlignment&) const = default;
};

// The format of one cell after every layer set on it has been applied.
struct CellFormat {
    // The fill: `interior` is its true colour; interiorColorIndex the palette entry callers asking
    // for a ColorIndex get (the entry set, or the one nearest a colour from a file).
    xl::ColorIndex interiorColorIndex = xl::ColorIndexNone;
    Color interior;
    BorderLine left, top, bottom, right;
    std::string numberFormat = "General";
    FontFormat font;
    CellAlignment alignment;
    // Where the format came from as a whole: the style number a file reader gave with it, or -1.
    // Not part of the comparison: two formats are equal when they show the same.
    int styleId = -1;
    bool operator==(const CellFormat& o) const {
        return interiorColorIndex == o.interiorColorIndex && interior == o.interior && left == o.left && top == o.top &&
               bottom == o.bottom && right == o.right && numberFormat == o.numberFormat && font == o.font &&
               alignment == o.alignment;
    }
};

// RGB of an entry of the spreadsheet's standard 56-colour palette (1-based index), as 0xRRGGBB;
// white for a number or colour index that is no palette entry.
unsigned paletteColor(int entry);
inline unsigned paletteColor(xl::ColorIndex colorIndex) { return paletteColor(xl::number(colorIndex)); }
// The palette entry (ColorIndex 1-56) nearest to an RGB colour.
xl::ColorIndex nearestPaletteIndex(unsigned rgb);

// True for a number format that shows a date or time (d, m with d or y, y, h, s outside quotes and brackets).
bool isDateFormat(const std::string& numberFormat);

} // namespace vello
