// The data styles of an ods package (number, percentage, currency, scientific, fraction, date, time and
// text styles, from styles.xml and content.xml) turned into the number format codes a cell here
// carries, so that a cell shows its value as the file's author formatted it.
#pragma once

#include "spreadsheet/files/XmlStream.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vello::files {

class OdsNumberStyles {
public:
    // Fed the elements of office:styles and office:automatic-styles, in order.
    void startElement(std::string_view name, const XmlAttributes& a);
    void endElement(std::string_view name);
    void characters(std::string_view text);

    // The format code of a data style with its conditional sections, or "" when the style is unknown
    // or holds nothing a format code can say (the cell then shows its value in General).
    std::string code(std::string_view styleName) const;

private:
    struct Style {
        std::string code;
        bool isText = false; // a text style: the text section of a format
        std::vector<std::pair<std::string, std::string>> maps; // condition, style applied
    };

    std::map<std::string, Style, std::less<>> m_styles;
    std::string m_name;        // the style being read, "" outside any
    std::string m_kind;        // its element name ("number-style", "date-style", ...)
    bool m_elapsedHours = false; // a time style whose hours run past 24
    std::string m_literal;     // the text of a number:text or number:currency-symbol being read
    bool m_inLiteral = false;
    Style m_style;
};

// Feeds every element of a part (styles.xml, or a test's) to an OdsNumberStyles.
class OdsNumberStylesReader : public XmlHandler {
public:
    explicit OdsNumberStylesReader(OdsNumberStyles& styles) : m_styles(styles) {}
    void startElement(std::string_view name, const XmlAttributes& a) override { m_styles.startElement(name, a); }
    void endElement(std::string_view name) override { m_styles.endElement(name); }
    void characters(std::string_view text) override { m_styles.characters(text); }

private:
    OdsNumberStyles& m_styles;
};

} // namespace vello::files
