// Reading the automatic styles of an ods content part.
#include "spreadsheet/files/OdsStyles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vello::files {

namespace {

// LibreOffice gives an ods column of its standard font (Liberation Sans 10) 0.0882 inches, that is
// 6.35 points, per character when it saves the same sheet as xlsx (0.9in as 10.2, 1.6in as 18.14).
constexpr double kPointsPerCharacter = 6.35;

// Reads the number a text starts with and ignores what follows it, so "90deg" gives 90. strtod
// needs a terminated string, which a string_view need not be, hence the copy. Text with no number
// at its start, and infinite or NaN values, give nullopt.
std::optional<double> number(std::string_view text) {
    std::string s(text);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || end == s.c_str() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "0.74pt solid #000000" as a border line: the weight from the width, the colour as the palette's
// nearest entry (black as automatic); "none" and what is unreadable as no line.
BorderLine borderLine(std::string_view text) {
    BorderLine line;
    if (text.empty() || text == "none" || text == "hidden") return line;
    double width = 0.75;
    std::string style = "solid";
    Color color;
    size_t start = 0;
    // Splits at spaces and sorts each word by its form, so width, style and colour may come in any
    // order. Two spaces in a row give an empty word, which is passed over. With "0.74pt solid
    // #000000" the width becomes 0.74 and the style "solid".
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(start, end - start);
        if (auto points = odsLengthInPoints(word)) width = *points;
        else if (!word.empty() && word.front() == '#') color = odsColor(word);
        else if (!word.empty()) style = std::string(word);
        start = end + 1;
    }
    if (style == "none" || style == "hidden") return line;
    line.lineStyle = style == "double"                      ? xl::Double
                     : style == "dashed" || style == "dash-dot" || style == "dash-dot-dot" || style == "long-dash" ? xl::Dash
                     : style == "dotted" || style == "fine-dashed"                                         ? xl::Dot
                                                                                                            : xl::Continuous;
    // These limits bracket the widths borderText in OdsWriter.cpp writes: 0.05pt reads back as
    // hairline, 0.75pt as thin, 1.75pt as medium and 2.5pt as thick.
    line.weight = width < 0.4 ? xl::Hairline : width < 1.25 ? xl::Thin : width < 2.2 ? xl::Medium : xl::Thick;
    if (line.lineStyle == xl::Double) line.weight = xl::Thick;
    if (color.isSet() && color.rgb != 0) line.colorIndex = nearestPaletteIndex(color.rgb);
    return line;
}

} // namespace

// Starts from the default CellFormat and puts over it what the style sets, so an unset member
// keeps its default.
CellFormat OdsCellStyle::format() const {
    CellFormat f;
    if (font) f.font = *font;
    if (alignment) f.alignment = *alignment;
    if (fill.isSet()) {
        f.interior = fill;
        f.interiorColorIndex = nearestPaletteIndex(fill.rgb);
    }
    if (left) f.left = *left;
    if (right) f.right = *right;
    if (top) f.top = *top;
    if (bottom) f.bottom = *bottom;
    if (!numberFormat.empty()) f.numberFormat = numberFormat;
    return f;
}

std::optional<double> odsLengthInPoints(std::string_view text) {
    // The unit starts at the first character that cannot belong to a number: "2.54cm" splits into
    // 2.54 and "cm" and gives 72 points. A bare number, a unit alone and a percentage give
    // nullopt.
    size_t unit = text.find_first_not_of("+-.0123456789eE");
    if (unit == std::string_view::npos || unit == 0) return std::nullopt;
    auto v = number(text.substr(0, unit));
    if (!v) return std::nullopt;
    std::string_view u = text.substr(unit);
    if (u == "pt") return *v;
    if (u == "in") return *v * 72;
    if (u == "cm") return *v * 72 / 2.54;
    if (u == "mm") return *v * 72 / 25.4;
    if (u == "pc") return *v * 12;
    if (u == "px") return *v * 0.75;
    return std::nullopt;
}

Color odsColor(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return {};
    unsigned rgb = 0;
    auto [p, ec] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
    // from_chars stops at the first character that is no hex digit, so the end pointer has to be
    // checked too: "#12g456" is refused rather than read as 0x12.
    if (ec != std::errc() || p != text.data() + 7) return {};
    return Color::fromRgb(rgb);
}

// A style element sets m_family and m_name, and the property elements inside it store their values
// under that name until endElement resets the family. Property elements met outside a cell, column
// or row style are therefore ignored.
void OdsStyles::startElement(std::string_view name, const XmlAttributes& a) {
    if (name == "style") {
        auto family = a.value("family");
        m_family = family == "table-cell"     ? Family::Cell
                   : family == "table-column" ? Family::Column
                   : family == "table-row"    ? Family::Row
                                              : Family::Other;
        m_name = a.value("name");
        // Indexing m_cells creates the entry, so a style with a parent or data style but no
        // properties of its own is still there for resolveNumberFormats to fill in.
        if (m_family == Family::Cell && a.has("data-style-name")) m_cells[m_name].dataStyle = a.value("data-style-name");
        if (m_family == Family::Cell && a.has("parent-style-name")) m_cells[m_name].parent = a.value("parent-style-name");
        return;
    }
    if (m_family == Family::Column && name == "table-column-properties") {
        if (auto points = odsLengthInPoints(a.value("column-width")); points && *points > 0) {
            // The file's width counts the cell padding of the standard font (5 of 7 pixels), as in xlsx.
            double characters = *points / kPointsPerCharacter;
            // 0.9in is 64.8 points, which makes 10.205 characters with the padding and 9.49
            // without it. StyleSet::column in OdsWriter.cpp does the reverse, so the two formulas
            // have to change together.
            m_columnWidths[m_name] = std::clamp(std::round((characters * 7 - 5) / 7 * 100) / 100, 0.0, 255.0);
        }
    } else if (m_family == Family::Row && name == "table-row-properties") {
        auto points = odsLengthInPoints(a.value("row-height"));
        if (points && *points > 0 && a.value("use-optimal-row-height") != "true")
            m_rowHeights[m_name] = std::min(*points, 409.0);
    } else if (m_family == Family::Cell && name == "text-properties") {
        FontFormat f;
        f.name = a.value("font-name");
        if (auto size = odsLengthInPoints(a.value("font-size"))) f.size = std::clamp(*size, 1.0, 409.0);
        auto weight = a.value("font-weight");
        // Weights come as names or numbers: "bold" and 600 upwards count as bold, while "normal"
        // holds no number and becomes 0.
        f.bold = weight == "bold" || (!weight.empty() && number(weight).value_or(0) >= 600);
        auto style = a.value("font-style");
        f.italic = style == "italic" || style == "oblique";
        auto underline = a.value("text-underline-style");
        if (!underline.empty() && underline != "none")
            f.underline = a.value("text-underline-type") == "double" ? Underline::Double : Underline::Single;
        auto strike = a.value("text-line-through-style");
        f.strikethrough = !strike.empty() && strike != "none";
        f.color = odsColor(a.value("color"));
        // A font equal to the default stays unset, so that resolveNumberFormats can take the
        // parent's font in its place.
        if (!(f == FontFormat{})) m_cells[m_name].font = f;
    } else if (m_family == Family::Cell && (name == "table-cell-properties" || name == "paragraph-properties")) {
        OdsCellStyle& style = m_cells[m_name];
        // table-cell-properties and paragraph-properties each set a part of one alignment, so the
        // second to arrive continues from what the first stored.
        CellAlignment alignment = style.alignment.value_or(CellAlignment{});
        if (name == "table-cell-properties") {
            style.fill = odsColor(a.value("background-color"));
            // "border" is read first so that a single side given as well replaces the shared line.
            if (a.has("border")) style.left = style.right = style.top = style.bottom = borderLine(a.value("border"));
            if (a.has("border-left")) style.left = borderLine(a.value("border-left"));
            if (a.has("border-right")) style.right = borderLine(a.value("border-right"));
            if (a.has("border-top")) style.top = borderLine(a.value("border-top"));
            if (a.has("border-bottom")) style.bottom = borderLine(a.value("border-bottom"));
            alignment.wrapText = a.value("wrap-option") == "wrap";
            alignment.shrinkToFit = a.value("shrink-to-fit") == "true";
            auto vertical = a.value("vertical-align");
            if (vertical == "top") alignment.vertical = VerticalAlignment::Top;
            else if (vertical == "middle") alignment.vertical = VerticalAlignment::Center;
            // Turned text: counterclockwise upwards up to 90 degrees, clockwise downwards from 270.
            if (auto angle = number(a.value("rotation-angle"))) {
                // The two fmod calls bring a negative angle into range: -45 becomes 315, which is
                // stored as 90 + 45 = 135. Angles strictly between 90 and 270 set no rotation.
                int degrees = static_cast<int>(std::lround(std::fmod(std::fmod(*angle, 360) + 360, 360)));
                if (degrees <= 90) alignment.rotation = degrees;
                else if (degrees >= 270) alignment.rotation = 90 + (360 - degrees) % 360;
            }
        } else {
            auto align = a.value("text-align");
            if (align == "start" || align == "left") alignment.horizontal = HorizontalAlignment::Left;
            else if (align == "center") alignment.horizontal = HorizontalAlignment::Center;
            else if (align == "end" || align == "right") alignment.horizontal = HorizontalAlignment::Right;
            else if (align == "justify") alignment.horizontal = HorizontalAlignment::Justify;
            // An indent level is 10.5 points of margin, as LibreOffice converts it.
            if (auto margin = odsLengthInPoints(a.value("margin-left")); margin && *margin > 0)
                alignment.indent = std::clamp(static_cast<int>(std::lround(*margin / 10.5)), 0, 250);
        }
        // As with the font, a default alignment is left unset. The parent's is then inherited as a
        // whole, not field by field.
        if (!(alignment == CellAlignment{})) style.alignment = alignment;
    }
}

void OdsStyles::endElement(std::string_view name) {
    if (name == "style") m_family = Family::Other;
}

void OdsStyles::resolveNumberFormats(const OdsNumberStyles& numberStyles, const OdsStyles* named) {
    for (auto& [name, style] : m_cells) {
        // What the named style (and the ones it builds on, a few levels at most) gives and this one does not.
        const OdsStyles* source = named ? named : this;
        std::string parent = style.parent;
        // The limit of 8 levels ends the walk when parent names form a loop. The nearest ancestor
        // wins, since each step fills just what is still unset.
        for (int depth = 0; depth < 8 && !parent.empty() && parent != "Default"; ++depth) {
            auto it = source->m_cells.find(parent);
            if (it == source->m_cells.end() || &it->second == &style) break;
            const OdsCellStyle& p = it->second;
            if (!style.font) style.font = p.font;
            if (!style.alignment) style.alignment = p.alignment;
            if (!style.fill.isSet()) style.fill = p.fill;
            if (!style.left) style.left = p.left;
            if (!style.right) style.right = p.right;
            if (!style.top) style.top = p.top;
            if (!style.bottom) style.bottom = p.bottom;
            if (style.dataStyle.empty()) style.dataStyle = p.dataStyle;
            parent = p.parent;
        }
        // Done after the walk, so an inherited data style gets its code too. It is looked up in
        // the same numberStyles as the style's own, which therefore has to cover both.
        if (!style.dataStyle.empty()) style.numberFormat = numberStyles.code(style.dataStyle);
    }
}

const OdsCellStyle* OdsStyles::cellStyle(std::string_view name) const {
    auto it = m_cells.find(name);
    // The default style is what a cell here shows without a format.
    if (it == m_cells.end()) return m_named && name != "Default" ? m_named->cellStyle(name) : nullptr;
    // A style that is present but sets nothing gives null without asking the named styles, since
    // resolveNumberFormats has copied in what it inherits.
    return !it->second.any() ? nullptr : &it->second;
}

double OdsStyles::columnWidth(std::string_view name) const {
    auto it = m_columnWidths.find(name);
    return it == m_columnWidths.end() ? 0 : it->second;
}

double OdsStyles::rowHeight(std::string_view name) const {
    auto it = m_rowHeights.find(name);
    return it == m_rowHeights.end() ? 0 : it->second;
}

} // namespace vello::files
