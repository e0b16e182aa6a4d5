// The cell styles of an ods package that VELLO models: a cell style's font, fill, borders, alignment
// and number format (its data style, see OdsNumberStyles), a column style's width and a row style's
// height. The named styles of styles.xml are read too: an automatic style takes from the named style it
// builds on what it does not set itself.
#pragma once

#include "core/Formats.h"
#include "spreadsheet/files/OdsNumberStyles.h"
#include "spreadsheet/files/XmlStream.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vello::files {

struct OdsCellStyle {
    std::optional<FontFormat> font;
    std::optional<CellAlignment> alignment;
    Color fill; // None: no fill
    std::optional<BorderLine> left, right, top, bottom;
    std::string dataStyle;    // the name of its data style in the file
    std::string numberFormat; // that data style as a format code, "" for General or none
    std::string parent;       // the named style it builds on, "" for none
    bool any() const {
        return font || alignment || fill.isSet() || !numberFormat.empty() || left || right || top || bottom;
    }
    // The whole format of a cell with this style.
    CellFormat format() const;
};

class OdsStyles {
public:
    // Fed every element of office:automatic-styles, in order.
    void startElement(std::string_view name, const XmlAttributes& a);
    void endElement(std::string_view name);

    // Gives each cell style the format code of its data style, once every data style is read, and
    // what it inherits from the named styles (a style set read from styles.xml's office:styles).
    void resolveNumberFormats(const OdsNumberStyles& numberStyles, const OdsStyles* named = nullptr);

    // An automatic style by name, or else the named style of that name (useNamed).
    const OdsCellStyle* cellStyle(std::string_view name) const;
    void useNamed(const OdsStyles* named) { m_named = named; }
    // Width in characters of the standard font, or 0 when the style sets none.
    double columnWidth(std::string_view name) const;
    // Height in points, or 0 when the style sets none or lets the row fit its content.
    double rowHeight(std::string_view name) const;

private:
    enum class Family { Other, Cell, Column, Row };
    Family m_family = Family::Other;
    std::string m_name;
    std::map<std::string, OdsCellStyle, std::less<>> m_cells;
    std::map<std::string, double, std::less<>> m_columnWidths, m_rowHeights;
    const OdsStyles* m_named = nullptr;
};

// A length such as "0.9in", "2.54cm", "12pt" in points, or nullopt when it is none of those.
std::optional<double> odsLengthInPoints(std::string_view text);
// "#rrggbb" as a colour; anything else (such as "transparent") as no colour.
Color odsColor(std::string_view text);

} // namespace vello::files
