// The automatic styles of an ods content part that VELLO models: a cell style's font, fill, alignment
// and number format (its data style, see OdsNumberStyles), a column style's width and a row style's
// height. Named styles (styles.xml) are not read.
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
    std::string dataStyle;    // the name of its data style in the file
    std::string numberFormat; // that data style as a format code, "" for General or none
    bool any() const { return font || alignment || fill.isSet() || !numberFormat.empty(); }
};

class OdsStyles {
public:
    // Fed every element of office:automatic-styles, in order.
    void startElement(std::string_view name, const XmlAttributes& a);
    void endElement(std::string_view name);

    // Gives each cell style the format code of its data style, once every data style is read.
    void resolveNumberFormats(const OdsNumberStyles& numberStyles);

    const OdsCellStyle* cellStyle(std::string_view name) const;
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
};

// A length such as "0.9in", "2.54cm", "12pt" in points, or nullopt when it is none of those.
std::optional<double> odsLengthInPoints(std::string_view text);
// "#rrggbb" as a colour; anything else (such as "transparent") as no colour.
Color odsColor(std::string_view text);

} // namespace vello::files
