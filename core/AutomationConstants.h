// The spreadsheet's automation constants that the host interface speaks in: sheet types, End
// directions, border edges, line styles and weights, colour indexes, auto-macro kinds and built-in
// dialogs. Each kind is a type of its own, so that a line style cannot be given where a weight is
// meant (Continuous and Hairline are both 1), while every constant keeps the number the spreadsheet's
// automation gives it. A number from outside (a file attribute, a table of cases) becomes a constant
// only through fromNumber, which refuses numbers that are not one of its kind.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>

namespace vello::xl {

enum class SheetType : int { Worksheet = -4167, Chart = -4109 };
enum class Direction : int { Down = -4121, Up = -4162, ToLeft = -4159, ToRight = -4161 };
// All stands for Range.Borders without an index (every edge of every cell).
enum class BorderEdge : int { All = 0, Left = 7, Top = 8, Bottom = 9, Right = 10, InsideVertical = 11, InsideHorizontal = 12 };
enum class LineStyle : int { None = -4142, Continuous = 1, Dash = -4115, Dot = -4118, Double = -4119 };
enum class BorderWeight : int { Hairline = 1, Thin = 2, Medium = -4138, Thick = 4 };
// Besides the named ones, the entries of the 56-colour palette are colour indexes: ColorIndex{1} .. ColorIndex{56}.
enum class ColorIndex : int { Automatic = -4105, None = -4142, Grey = 15 };
// Workbook.RunAutoMacros kinds.
enum class AutoMacro : int { Open = 1 };
// Application.Dialogs numbers.
enum class BuiltInDialog : int { Open = 1, SaveAs = 5, ImportTextFile = 666 };

// The constants under their automation names.
inline constexpr SheetType Worksheet = SheetType::Worksheet;
inline constexpr SheetType Chart = SheetType::Chart;
inline constexpr Direction Down = Direction::Down;
inline constexpr Direction Up = Direction::Up;
inline constexpr Direction ToLeft = Direction::ToLeft;
inline constexpr Direction ToRight = Direction::ToRight;
inline constexpr BorderEdge EdgeAll = BorderEdge::All;
inline constexpr BorderEdge EdgeLeft = BorderEdge::Left;
inline constexpr BorderEdge EdgeTop = BorderEdge::Top;
inline constexpr BorderEdge EdgeBottom = BorderEdge::Bottom;
inline constexpr BorderEdge EdgeRight = BorderEdge::Right;
inline constexpr BorderEdge InsideVertical = BorderEdge::InsideVertical;
inline constexpr BorderEdge InsideHorizontal = BorderEdge::InsideHorizontal;
inline constexpr LineStyle LineStyleNone = LineStyle::None;
inline constexpr LineStyle Continuous = LineStyle::Continuous;
inline constexpr LineStyle Dash = LineStyle::Dash;
inline constexpr LineStyle Dot = LineStyle::Dot;
inline constexpr LineStyle Double = LineStyle::Double;
inline constexpr BorderWeight Hairline = BorderWeight::Hairline;
inline constexpr BorderWeight Thin = BorderWeight::Thin;
inline constexpr BorderWeight Medium = BorderWeight::Medium;
inline constexpr BorderWeight Thick = BorderWeight::Thick;
inline constexpr ColorIndex ColorIndexAutomatic = ColorIndex::Automatic;
inline constexpr ColorIndex ColorIndexNone = ColorIndex::None;
inline constexpr ColorIndex ColorIndexGrey = ColorIndex::Grey;
inline constexpr AutoMacro AutoOpen = AutoMacro::Open;
inline constexpr BuiltInDialog DialogOpen = BuiltInDialog::Open;
inline constexpr BuiltInDialog DialogSaveAs = BuiltInDialog::SaveAs;
inline constexpr BuiltInDialog DialogImportTextFile = BuiltInDialog::ImportTextFile;

// The automation number of a constant.
template <class Constant>
constexpr int number(Constant c) {
    return static_cast<int>(c);
}

// True for ColorIndex{1} .. ColorIndex{56}, the entries of the palette.
constexpr bool isPaletteEntry(ColorIndex c) { return number(c) >= 1 && number(c) <= 56; }

namespace detail {
template <class Constant> struct Known;
template <> struct Known<SheetType> {
    static constexpr std::array values{Worksheet, Chart};
};
template <> struct Known<Direction> {
    static constexpr std::array values{Down, Up, ToLeft, ToRight};
};
template <> struct Known<BorderEdge> {
    static constexpr std::array values{EdgeAll, EdgeLeft, EdgeTop, EdgeBottom, EdgeRight, InsideVertical, InsideHorizontal};
};
template <> struct Known<LineStyle> {
    static constexpr std::array values{LineStyleNone, Continuous, Dash, Dot, Double};
};
template <> struct Known<BorderWeight> {
    static constexpr std::array values{Hairline, Thin, Medium, Thick};
};
template <> struct Known<ColorIndex> {
    static constexpr std::array values{ColorIndexAutomatic, ColorIndexNone};
};
template <> struct Known<AutoMacro> {
    static constexpr std::array values{AutoOpen};
};
template <> struct Known<BuiltInDialog> {
    static constexpr std::array values{DialogOpen, DialogSaveAs, DialogImportTextFile};
};
} // namespace detail

// The constant a number from outside stands for, or nothing when no constant of that kind has it.
template <class Constant>
constexpr std::optional<Constant> fromNumber(int n) {
    const Constant c{n};
    if constexpr (std::is_same_v<Constant, ColorIndex>)
        if (isPaletteEntry(c)) return c;
    const auto& known = detail::Known<Constant>::values;
    if (std::find(known.begin(), known.end(), c) == known.end()) return std::nullopt;
    return c;
}

} // namespace vello::xl
