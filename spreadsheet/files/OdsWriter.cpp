// Writing ods packages.
#include "spreadsheet/files/OdsWriter.h"

#include "core/CalendarDate.h"
#include "core/HostError.h"
#include "spreadsheet/files/CellTextLimit.h"
#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/FormulaTextEdits.h"
#include "spreadsheet/files/KeptPackage.h"
#include "spreadsheet/files/OdsChartWriter.h"
#include "spreadsheet/files/OdsDataStyleWriter.h"
#include "spreadsheet/files/PartSchema.h"
#include "spreadsheet/files/SafeReplace.h"
#include "spreadsheet/files/WorkProgress.h"
#include "spreadsheet/files/XmlText.h"
#include "spreadsheet/files/ZipWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace vello::files {

namespace {

// Writes a workbook as an ods zip package. writePackage makes a TableWriter per worksheet, and
// plan() fixes the region each one writes and makes its chart objects. They share one StyleSet,
// which hands out style names and gathers the markup behind them. ContentSource then streams the
// content part: its head runs collectStyles() on the tables, next() yields their rows in pieces,
// and the tail closes the document. The order matters, because the styles stand ahead of the rows:
// a style first asked for while rows are written would get a name but no definition.
constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Goes on the root element of the content, styles, meta and settings parts alike, so these
// prefixes can be used in any of them. It follows the element name directly, which is why it
// begins with a space.
constexpr const char* kNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\""
    " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\""
    " xmlns:tableooo=\"http://openoffice.org/2009/table\"";

// The namespaces of markup kept from other files that VELLO's own does not use.
constexpr const char* kKeptNamespaces =
    " xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\""
    " xmlns:dr3d=\"urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0\""
    " xmlns:math=\"http://www.w3.org/1998/Math/MathML\""
    " xmlns:form=\"urn:oasis:names:tc:opendocument:xmlns:form:1.0\""
    " xmlns:script=\"urn:oasis:names:tc:opendocument:xmlns:script:1.0\""
    " xmlns:ooo=\"http://openoffice.org/2004/office\""
    " xmlns:ooow=\"http://openoffice.org/2004/writer\""
    " xmlns:oooc=\"http://openoffice.org/2004/calc\""
    " xmlns:dom=\"http://www.w3.org/2001/xml-events\""
    " xmlns:xforms=\"http://www.w3.org/2002/xforms\""
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xmlns:rpt=\"http://openoffice.org/2005/report\""
    " xmlns:xhtml=\"http://www.w3.org/1999/xhtml\""
    " xmlns:grddl=\"http://www.w3.org/2003/g/data-view#\""
    " xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\""
    " xmlns:loext=\"urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0\""
    " xmlns:field=\"urn:openoffice:names:experimental:ooo-ms-interop:xmlns:field:1.0\""
    " xmlns:formx=\"urn:openoffice:names:experimental:ooxml-odf-interop:xmlns:form:1.0\""
    " xmlns:css3t=\"http://www.w3.org/TR/css3-text/\"";

// LibreOffice's width of one character of the standard font, the same the reader uses (OdsStyles).
constexpr double kPointsPerCharacter = 6.35;

// to_chars gives the shortest text that reads back as the same double and ignores the locale, so
// the decimal sign is a point everywhere. 32 characters are enough for any double in this form.
std::string number(double v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, p);
}

// Rounded to thousandths of a point, which keeps the noise of the width arithmetic out of the file
// and lets sizes that differ by less share a style.
std::string points(double v) { return number(std::round(v * 1000) / 1000) + "pt"; }

// Takes the six hex digits from the highest down, four bits at a time from shift 20 to 0: 0x1a2b3c
// gives "#1a2b3c". Bits above the lower 24 are dropped.
std::string hexColor(unsigned rgb) {
    static const char* digits = "0123456789abcdef";
    std::string out = "#";
    for (int shift = 20; shift >= 0; shift -= 4) out += digits[(rgb >> shift) & 0xF];
    return out;
}

// Text for element content and attributes: XML escapes, and the characters XML cannot carry left out.
void appendOdsText(std::string& out, std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    // The cast to unsigned char matters: bytes of UTF-8 letters are 0x80 and above and would
    // compare as negative where char is signed, and so be dropped as control characters. A
    // carriage return is dropped; a tab and a line feed stay.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') clean += c;
    appendXml(out, clean);
}

// Gives the attribute with a space in front, so calls can be strung together after an element
// name. The name is written as it is and just the value is escaped.
std::string attribute(std::string_view name, std::string_view value) {
    std::string out = " " + std::string(name) + "=\"";
    for (char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // A raw line feed or tab in an attribute is turned into a space by an XML parser, so both
        // are written as character references. Other control characters are left out.
        case '\n': out += "&#10;"; break;
        case '\t': out += "&#9;"; break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
    }
    return out + "\"";
}

// One paragraph's text: runs of spaces beyond the first, leading spaces and tabs as their elements.
void appendParagraphText(std::string& out, std::string_view line) {
    // Each round takes one piece of the line, a run of spaces, a single tab or a stretch of other
    // text, and moves i past it. The line must hold no line feed; paragraphs() has split the text
    // at those.
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            size_t j = i;
            while (j < line.size() && line[j] == ' ') ++j;
            size_t run = j - i;
            // One space between words is the text's own; others, and those at either end, are elements,
            // since a reader collapses the rest.
            if (i > 0 && j < line.size()) {
                out += ' ';
                // For "a", three spaces and "b" this leaves a run of 2, written as one element
                // with text:c="2". A single space between words leaves 0, and no element follows.
                // At the start or end of the line the whole run becomes an element.
                --run;
            }
            if (run == 1) out += "<text:s/>";
            else if (run > 1) out += "<text:s text:c=\"" + std::to_string(run) + "\"/>";
            i = j;
        } else if (line[i] == '\t') {
            out += "<text:tab/>";
            ++i;
        } else {
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
            appendOdsText(out, line.substr(i, j - i));
            i = j;
        }
    }
}

// Cell text as paragraphs, a line each.
std::string paragraphs(std::string_view text, const std::string& linkTarget = "") {
    std::string out;
    size_t start = 0;
    bool first = true;
    // The loop ends after the piece without a line feed behind it, so there is at least one
    // paragraph: empty text gives one empty paragraph, and "a" with a line feed after it gives
    // two, the second empty.
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        out += "<text:p>";
        // The link is put around the first line alone; later lines are plain paragraphs.
        if (first && !linkTarget.empty()) {
            out += "<text:a xlink:type=\"simple\"" + attribute("xlink:href", linkTarget) + ">";
            appendParagraphText(out, line);
            out += "</text:a>";
        } else {
            appendParagraphText(out, line);
        }
        out += "</text:p>";
        first = false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// The counterpart of borderLine in OdsStyles.cpp. The widths are chosen to fall inside the limits
// used there, so a weight survives being written and read again.
std::string borderText(const BorderLine& b) {
    if (!b.isVisible()) return "none";
    // A line without a colour of its own is written black, and the reader takes black back as
    // automatic.
    const bool automatic = b.colorIndex == xl::ColorIndexAutomatic || b.colorIndex == xl::ColorIndexNone;
    const std::string color = automatic ? "#000000" : hexColor(paletteColor(b.colorIndex));
    std::string width = b.weight == xl::Hairline ? "0.05pt" : b.weight == xl::Medium ? "1.75pt" : b.weight == xl::Thick ? "2.5pt" : "0.75pt";
    std::string style = "solid";
    if (b.lineStyle == xl::Dash) style = "dashed";
    else if (b.lineStyle == xl::Dot) style = "dotted";
    else if (b.lineStyle == xl::Double) style = "double", width = "2.5pt";
    return width + " " + style + " " + color;
}

// A sheet name as a reference writes it: bare when letters, digits and "_", quoted otherwise.
std::string sheetReference(const std::string& name) {
    // A name that is empty or starts with a digit is quoted as well. Inside quotes an apostrophe
    // is doubled: "Bob's" becomes $'Bob''s'. The result is plain text, and callers escape it when
    // it goes into an attribute.
    bool bare = !name.empty() && !std::isdigit(static_cast<unsigned char>(name.front()));
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') bare = false;
    if (bare) return "$" + name;
    std::string out = "$'";
    for (char c : name) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// One cell gives "$Data.$B$2", a larger area "$Data.$B$2:.$B$5". The second corner starts with a
// bare "." and so stays on the sheet of the first.
std::string rangeAddress(const std::string& sheet, const CellArea& a) {
    const std::string first = cellAddress(a.firstRow, a.firstColumn, true);
    if (a.cellCount() == 1) return sheetReference(sheet) + "." + first;
    return sheetReference(sheet) + "." + first + ":." + cellAddress(a.lastRow, a.lastColumn, true);
}

using OdsRenames = std::vector<std::pair<std::string, std::string>>; // old name, new name

// A sheet name as kept markup writes it in references: bare, or quoted (with &apos; in attributes).
std::string referenceName(const std::string& name, bool entity) {
    // Follows the same rule for bare names as sheetReference, but adds no "$" and escapes for XML,
    // since the result is compared with raw markup. "Bob's" gives 'Bob''s', or
    // &apos;Bob&apos;&apos;s&apos; in the entity form.
    bool bare = !name.empty() && !std::isdigit(static_cast<unsigned char>(name.front()));
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') bare = false;
    if (bare) return name;
    const std::string quote = entity ? "&apos;" : "'";
    std::string out = quote;
    for (char c : name) {
        if (c == '\'') out += quote + quote;
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out + quote;
}

// References in markup kept from the file ("Data.A1", "$Data.$B$2:.$B$5", "'My data'.A1") follow the
// sheets renamed since it was read.
std::string renameReferences(std::string text, const OdsRenames& renames) {
    for (const auto& [from, to] : renames)
        for (bool entity : {false, true}) {
            // The "." belongs to the searched text, so just a name that stands as the sheet part
            // of a reference can match. Both spellings of the quotes are tried, as kept markup may
            // use either.
            const std::string a = referenceName(from, entity) + ".", b = referenceName(to, entity) + ".";
            for (size_t at = text.find(a); at != std::string::npos; at = text.find(a, at)) {
                const unsigned char before = at ? static_cast<unsigned char>(text[at - 1]) : ' ';
                const unsigned char after = at + a.size() < text.size() ? static_cast<unsigned char>(text[at + a.size()]) : ' ';
                // The character in front must not belong to a longer name: "MyData.A1" is no
                // reference to "Data", while "$Data.A1" is. Bytes from 0x80 up are parts of UTF-8
                // characters and count as letters. The start of the text counts as a space.
                const bool boundary = !(std::isalnum(before) || before == '_' || before == '.' || before >= 0x80);
                // A cell address begins with "$" or a capital after the dot, so "Data.xml" is left
                // alone.
                if (boundary && (after == '$' || std::isupper(after))) {
                    text.replace(at, a.size(), b);
                    // The search goes on behind the new name, so what was just put in is not
                    // looked at again in this pass.
                    at += b.size();
                } else {
                    ++at;
                }
            }
        }
    return text;
}

// A date value as the file writes it: days from the null date, with the time of day.
std::string isoDate(double serial, bool date1904) {
    // floor and not a plain cast, so a serial below zero keeps a positive time of day: -0.25 is
    // day -1 at 18:00.
    double days = std::floor(serial);
    // Despite its name this counts milliseconds; it is split into seconds and milliseconds further
    // down.
    long long seconds = std::llround((serial - days) * 86400 * 1000);
    // Rounding can reach the full 24 hours, when the time lies less than half a millisecond before
    // midnight. That is carried into the next day, since 24:00:00 must not be written.
    if (seconds >= 86400LL * 1000) days += 1, seconds -= 86400LL * 1000;
    // Serial 2.25 counted from 1899-12-30 gives 1900-01-01T06:00:00. With the 1904 system day 0 is
    // 1904-01-01, and writePackage writes that null date into the file so that readers count from
    // the same day.
    const long long base = date1904 ? daysFromCivil(1904, 1, 1) : daysFromCivil(1899, 12, 30);
    CalendarDate d = civilFromDays(base + static_cast<long long>(days));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02lld", static_cast<long long>(d.year), d.month, static_cast<long long>(d.day));
    std::string out = buf;
    // A value at midnight is written as a date alone, and the fraction appears just when there are
    // milliseconds.
    if (seconds) {
        const long long ms = seconds % 1000, s = seconds / 1000;
        std::snprintf(buf, sizeof buf, "T%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
        out += buf;
        if (ms) {
            std::snprintf(buf, sizeof buf, ".%03lld", ms);
            out += buf;
        }
    }
    return out;
}

// The automatic styles of content.xml: cell styles by what they say, data styles by format code,
// column and row styles by size, table styles by state; and the fonts they use.
class StyleSet {
public:
    // "" for the plain format, which is the default style's.
    std::string cell(const CellFormat& f) {
        // Callers have to handle the empty name: TableWriter::cell writes it as "Default" where
        // the column's default style would apply otherwise.
        if (f == CellFormat{}) return "";
        std::string cellProps, paragraphProps, textProps;
        if (f.interior.isSet() && f.interior.kind != Color::Kind::Automatic)
            cellProps += " fo:background-color=\"" + hexColor(f.interior.rgb) + "\"";
        // Four equal sides share one attribute, and four invisible ones need none. When the sides
        // differ all four are written, the invisible ones as "none".
        if (f.left == f.right && f.left == f.top && f.left == f.bottom) {
            if (f.left.isVisible()) cellProps += " fo:border=\"" + borderText(f.left) + "\"";
        } else {
            const std::pair<const char*, const BorderLine*> edges[] = {
                {"fo:border-left", &f.left}, {"fo:border-right", &f.right}, {"fo:border-top", &f.top}, {"fo:border-bottom", &f.bottom}};
            for (const auto& [name, line] : edges) cellProps += std::string(" ") + name + "=\"" + borderText(*line) + "\"";
        }
        const CellAlignment& a = f.alignment;
        if (a.wrapText) cellProps += " fo:wrap-option=\"wrap\"";
        if (a.shrinkToFit) cellProps += " style:shrink-to-fit=\"true\"";
        // Bottom alignment is written as nothing. Justify and distributed are folded into middle,
        // so they come back as centred.
        if (a.vertical == VerticalAlignment::Top) cellProps += " style:vertical-align=\"top\"";
        else if (a.vertical == VerticalAlignment::Center || a.vertical == VerticalAlignment::Justify ||
                 a.vertical == VerticalAlignment::Distributed)
            cellProps += " style:vertical-align=\"middle\"";
        // Rotation runs from 1 to 90 for text turned upwards and from 91 to 180 for text turned
        // downwards, with 255 for stacked letters. The file wants a counterclockwise angle
        // instead, so 135 is written as 360 - 45 = 315, which OdsStyles::startElement turns back
        // into 135.
        if (a.rotation == 255) cellProps += " style:direction=\"ttb\"";
        else if (a.rotation > 0 && a.rotation <= 90) cellProps += " style:rotation-angle=\"" + std::to_string(a.rotation) + "\"";
        else if (a.rotation > 90 && a.rotation <= 180)
            cellProps += " style:rotation-angle=\"" + std::to_string(360 - (a.rotation - 90)) + "\"";
        // General alignment writes nothing, which leaves it to the reader to align by the kind of
        // value. For the rest text-align-source says that the paragraph's own alignment counts.
        if (a.horizontal != HorizontalAlignment::General) {
            cellProps += " style:text-align-source=\"fix\"";
            const char* align = a.horizontal == HorizontalAlignment::Center || a.horizontal == HorizontalAlignment::CenterAcrossSelection ? "center"
                                : a.horizontal == HorizontalAlignment::Right                                                          ? "end"
                                : a.horizontal == HorizontalAlignment::Justify || a.horizontal == HorizontalAlignment::Distributed   ? "justify"
                                                                                                                                      : "start";
            paragraphProps += std::string(" fo:text-align=\"") + align + "\"";
        }
        // The reader divides by the same 10.5 points: indent 2 is written as 21pt.
        if (a.indent > 0) paragraphProps += " fo:margin-left=\"" + points(a.indent * 10.5) + "\"";
        const FontFormat& font = f.font;
        if (!font.name.empty()) {
            // The head of the content part declares the fonts gathered here, because
            // style:font-name refers to a declared font face.
            m_fonts.insert(font.name);
            textProps += attribute("style:font-name", font.name);
        }
        if (font.size > 0) textProps += " fo:font-size=\"" + points(font.size) + "\"";
        if (font.bold) textProps += " fo:font-weight=\"bold\"";
        if (font.italic) textProps += " fo:font-style=\"italic\"";
        if (font.underline != Underline::None) {
            textProps += " style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" "
                         "style:text-underline-color=\"font-color\"";
            // The accounting underlines have no form of their own here and are written as plain
            // single or double ones.
            if (font.underline == Underline::Double || font.underline == Underline::DoubleAccounting)
                textProps += " style:text-underline-type=\"double\"";
        }
        if (font.strikethrough) textProps += " style:text-line-through-style=\"solid\"";
        if (font.color.isSet() && font.color.kind != Color::Kind::Automatic)
            textProps += " fo:color=\"" + hexColor(font.color.rgb) + "\"";
        std::string data;
        // Asked for before the key is built, because the data style's name is part of it. It is
        // empty for a code that odsDataStyle gives no markup for, and the cell style then names no
        // data style.
        if (f.numberFormat != "General" && !f.numberFormat.empty()) data = dataStyle(f.numberFormat);
        std::string body;
        if (!cellProps.empty()) body += "<style:table-cell-properties" + cellProps + "/>";
        if (!paragraphProps.empty()) body += "<style:paragraph-properties" + paragraphProps + "/>";
        if (!textProps.empty()) body += "<style:text-properties" + textProps + "/>";
        // The key is the markup itself, so two formats that differ just in something the file
        // cannot say share one style, such as single and single accounting underline.
        const std::string key = data + "|" + body;
        // The name is worked out before the insertion, so the first style is "ce1". When the key
        // is known already, the new name is thrown away and the stored one returned.
        auto [it, added] = m_cells.try_emplace(key, "ce" + std::to_string(m_cells.size() + 1));
        if (added) {
            // The parent "Default" is the style that stylesXml defines.
            m_xml += "<style:style style:name=\"" + it->second + "\" style:family=\"table-cell\" style:parent-style-name=\"Default\"";
            if (!data.empty()) m_xml += " style:data-style-name=\"" + data + "\"";
            m_xml += body.empty() ? "/>" : ">" + body + "</style:style>";
        }
        return it->second;
    }

    std::string column(double characters) {
        // The file's width counts the cell padding of the standard font (5 of 7 pixels), as in xlsx.
        const double width = (characters * 7 + 5) / 7 * kPointsPerCharacter;
        // The reverse of the width taken in OdsStyles::startElement: 9.49 characters become 10.204
        // with the padding, which is 64.797pt.
        return line("co", "table-column", "<style:table-column-properties fo:break-before=\"auto\" style:column-width=\"" +
                                              points(width) + "\"/>");
    }

    // use-optimal-row-height is written as false because the reader takes a height just when it is
    // not marked as optimal.
    std::string row(double height) {
        return line("ro", "table-row", "<style:table-row-properties style:row-height=\"" + points(height) +
                                           "\" fo:break-before=\"auto\" style:use-optimal-row-height=\"false\"/>");
    }

    // The state of a sheet lives in its table style: a hidden sheet has table:display false, and
    // sheets alike in state and tab colour share a style.
    std::string table(bool shown, const Color& tab) {
        std::string props = std::string("<style:table-properties table:display=\"") + (shown ? "true" : "false") + "\"";
        if (tab.isSet() && tab.kind != Color::Kind::Automatic) props += " tableooo:tab-color=\"" + hexColor(tab.rgb) + "\"";
        return line("ta", "table", props + "/>");
    }

    const std::string& xml() const { return m_xml; }
    std::string dataXml() const { return m_dataXml; }
    const std::set<std::string>& fonts() const { return m_fonts; }

private:
    std::string dataStyle(const std::string& code) {
        // Data styles are numbered from N100 by the count of those stored.
        auto [it, added] = m_data.try_emplace(code, "N" + std::to_string(m_data.size() + 100));
        if (added) {
            std::string xml = odsDataStyle(it->second, code);
            if (xml.empty()) {
                // The entry is taken out again so that no cell style names a data style without a
                // definition. The number is then free for the next code, and a further call with
                // this code tries again and ends the same way.
                m_data.erase(it);
                return "";
            }
            m_dataXml += xml;
        }
        return it->second;
    }

    // Names a column, row or table style by its family and properties, and writes it when it is
    // new. Each prefix counts for itself, as in "co1", "co2", "ro1", so a prefix must belong to
    // one family or names could clash within it.
    std::string line(const std::string& prefix, const std::string& family, const std::string& props) {
        auto [it, added] = m_lines.try_emplace(family + props);
        if (added) it->second = prefix + std::to_string(++m_counts[prefix]);
        if (added) m_xml += "<style:style style:name=\"" + it->second + "\" style:family=\"" + family + "\">" + props + "</style:style>";
        return it->second;
    }

    // m_cells goes from a style's markup to its name, m_lines does so for column, row and table
    // styles, and m_data goes from a format code to its data style.
    std::unordered_map<std::string, std::string> m_cells, m_lines;
    std::map<std::string, std::string> m_data;
    std::map<std::string, int> m_counts;
    std::set<std::string> m_fonts;
    std::string m_xml, m_dataXml;
};

// One sheet's table element.
class TableWriter {
public:
    // The chart objects of the sheet's charts: where each goes in the package, and its content.
    using ChartObjects = std::vector<std::pair<std::string, std::string>>;

    // Most arguments are held by reference and have to outlive the writer. That goes for
    // nextObjectPath too: it must be a std::function that lives on, since a lambda passed straight
    // in would be converted to a temporary. m_kept is null for a sheet that carries no content
    // kept from an ods file.
    TableWriter(const Worksheet& sheet, StyleSet& styles, bool date1904, const std::vector<NameDefinition>& names,
                const std::function<std::string()>& nextObjectPath, ChartObjects& charts, const OdsRenames& renames)
        : m_sheet(sheet), m_styles(styles), m_date1904(date1904), m_names(names),
          m_kept(std::dynamic_pointer_cast<const KeptOdsTable>(sheet.keptContent())), m_nextObjectPath(nextObjectPath),
          m_charts(charts), m_renames(renames) {}

    // Where each sheet's cells and charts lie; the charts' objects are named and made here.
    void plan() {
        planRegion();
    }

    // Every style the sheet's cells, lines and table use, for the automatic styles written first.
    void collectStyles(bool shown) {
        // Runs after plan(), which sets the region and the print setup read here. It builds m_head
        // as well, so next() has nothing to start with until this has run.
        m_head = "<table:table" + attribute("table:name", m_sheet.name()) + " table:style-name=\"" +
                 m_styles.table(shown, m_sheet.tabColor()) + "\"";
        if (!m_print.area.empty()) {
            std::string ranges;
            // Several print areas go into one attribute, separated by spaces.
            for (const CellArea& a : m_print.area) ranges += (ranges.empty() ? "" : " ") + rangeAddress(m_sheet.name(), a);
            m_head += attribute("table:print-ranges", ranges);
        }
        m_head += ">";
        // What the file had and VELLO does not model goes back where the format puts it.
        if (m_kept) m_head += renameReferences(m_kept->forms + m_kept->shapes, m_renames);
        // The columns go into m_head together with the start tag, so their styles are registered
        // here and not while rows are written.
        writeColumns(m_head);
        // Asks for the same formats that writeRows will ask for later, and throws the names away:
        // the call alone registers the style. A style newly used in the row code has to be asked
        // for here as well.
        for (int r = 1; r <= m_lastRow; ++r) {
            if (const LineFormat f = m_sheet.rowFormat(r); f.size > 0) m_styles.row(f.size);
            // The cell in the sheet's last column stands for the format of the whole row.
            if (styledRow(r)) m_styles.cell(m_sheet.format(r, kMaxColumns));
            for (int c = 1; c <= m_lastColumn; ++c) styleName(m_sheet.format(r, c), c);
        }
        if (m_wholeSheetStyled) m_styles.cell(m_sheet.format(kMaxRows, kMaxColumns));
    }

    // The table's markup a few thousand rows at a time; false once it is complete.
    bool next(std::string& out) {
        // Rows go out in blocks of 4096: with 5000 rows the first call writes 1 to 4096 and
        // returns true, the second writes the rest and returns false. A sheet without rows is
        // finished in the first call.
        if (m_nextRow == 1) out += m_head;
        const int last = std::min(m_lastRow, m_nextRow + 4095);
        writeRows(out, m_nextRow, last);
        m_nextRow = last + 1;
        if (m_nextRow <= m_lastRow) return true;
        // The pending row and the open groups have to be written before anything else, as names
        // and conditional formats follow the rows inside the table element.
        finishRows(out);
        writeNames(out);
        if (m_kept) out += renameReferences(m_kept->conditionalFormats, m_renames);
        out += "</table:table>";
        return false;
    }

private:
    // Finds the last row and column that need markup, and sorts notes, links, drawings and charts
    // by the cell they belong to, so that cell() can look them up.
    void planRegion() {
        int lastRow = 0, lastColumn = 0;
        auto extend = [&](const CellArea& a) {
            // An area that reaches the sheet's end does not count in that direction, or one
            // formatted column would make the writer go through all rows of the sheet. Such
            // formats are kept as styled columns, styled rows or a styled whole sheet instead.
            if (a.lastRow < kMaxRows) lastRow = std::max(lastRow, a.lastRow);
            if (a.lastColumn < kMaxColumns) lastColumn = std::max(lastColumn, a.lastColumn);
        };
        if (auto used = m_sheet.usedArea()) extend(*used);
        for (const CellArea& a : m_sheet.formatAreas()) {
            if (!a.isValid()) continue;
            extend(a);
            // A format on columns B to C down to the last row is stored as the pair 2, 3, and
            // becomes the default cell style of those columns.
            if (a.lastRow == kMaxRows && a.lastColumn < kMaxColumns) m_styledColumns.emplace_back(a.firstColumn, a.lastColumn);
            if (a.lastColumn == kMaxColumns && a.lastRow < kMaxRows) m_styledRows.emplace_back(a.firstRow, a.lastRow);
            if (a.lastColumn == kMaxColumns && a.lastRow == kMaxRows) m_wholeSheetStyled = true;
        }
        for (const CellArea& a : m_sheet.mergedAreas()) extend(a), m_merges.push_back(a);
        m_print = m_sheet.printSetup();
        // Title rows count just as a valid pair. Otherwise both are set to 0, which no row number
        // equals, so writeRows never opens or closes the header group. The columns below are
        // handled in the same way.
        if (m_print.firstTitleRow > 0 && m_print.lastTitleRow >= m_print.firstTitleRow)
            lastRow = std::max(lastRow, m_print.lastTitleRow);
        else
            m_print.firstTitleRow = m_print.lastTitleRow = 0;
        if (m_print.firstTitleColumn > 0 && m_print.lastTitleColumn >= m_print.firstTitleColumn)
            lastColumn = std::max(lastColumn, m_print.lastTitleColumn);
        else
            m_print.firstTitleColumn = m_print.lastTitleColumn = 0;
        for (const CellNote& n : m_sheet.notes()) {
            extend(CellArea::cell(n.cell.row, n.cell.column));
            // A second note on the same cell replaces the first, whereas for links the first one
            // stays.
            m_notes[{n.cell.row, n.cell.column}] = n;
        }
        for (const Hyperlink& h : m_sheet.hyperlinks()) {
            // A link over several cells is written on its first cell alone.
            extend(CellArea::cell(h.area.firstRow, h.area.firstColumn));
            m_links.try_emplace({h.area.firstRow, h.area.firstColumn}, h);
        }
        if (m_kept) {
            for (const auto& d : m_kept->cellDrawings) {
                extend(CellArea::cell(d.row, d.column));
                // Appended and not assigned, because a cell can anchor several drawings, and
                // charts are added to the same text further down.
                m_drawings[{d.row, d.column}] += renameReferences(d.xml, m_renames);
            }
            // A validation over whole lines is written for the cells written.
            for (const auto& v : m_kept->validations)
                extend({v.area.firstRow, v.area.firstColumn, std::min(v.area.lastRow, v.area.firstRow + 9999),
                        std::min(v.area.lastColumn, v.area.firstColumn + 255)});
        }
        const auto charts = m_sheet.chartObjects();
        for (size_t i = 0; i < charts.size(); ++i) {
            const Chart& chart = charts[i];
            // A chart without a valid cell at its top left has nothing to be anchored to and is
            // passed over before it takes an object name.
            if (chart.topLeft.row < 1 || chart.topLeft.column < 1) continue;
            const std::string path = m_nextObjectPath();
            // The content is made now and stored with its path; writePackage adds it to the
            // package and the manifest after the content part. The frame placed in the cell refers
            // to the same path.
            m_charts.emplace_back(path, odsChartContent(chart));
            extend(CellArea::cell(chart.topLeft.row, chart.topLeft.column));
            m_drawings[{chart.topLeft.row, chart.topLeft.column}] += odsChartFrame(chart, path, static_cast<int>(i));
        }
        // Row and column runs widen the region too, so that sizes, hidden lines and outline levels
        // beyond the last used cell are written. A run up to the sheet's end is left out, as with
        // the areas above.
        for (const LineRun& r : m_sheet.rowRuns())
            if (r.last < kMaxRows) lastRow = std::max(lastRow, r.last);
        for (const LineRun& r : m_sheet.columnRuns())
            if (r.last < kMaxColumns) lastColumn = std::max(lastColumn, r.last);
        m_lastRow = lastRow;
        // A table gets one column at least, while m_lastRow may stay 0; finishRows then supplies a
        // row.
        m_lastColumn = std::max(lastColumn, 1);
        // Indexed by column number from 1, so slot 0 is unused. The format is read in the sheet's
        // last row, which stands for the column as a whole.
        m_columnDefaults.assign(static_cast<size_t>(m_lastColumn) + 1, "");
        for (int c = 1; c <= m_lastColumn; ++c)
            if (styledColumn(c)) m_columnDefaults[static_cast<size_t>(c)] = m_styles.cell(m_sheet.format(kMaxRows, c));
    }

    bool styledColumn(int c) const {
        if (m_wholeSheetStyled) return true;
        return std::any_of(m_styledColumns.begin(), m_styledColumns.end(),
                           [c](const auto& s) { return c >= s.first && c <= s.second; });
    }
    bool styledRow(int r) const {
        if (m_wholeSheetStyled) return true;
        return std::any_of(m_styledRows.begin(), m_styledRows.end(), [r](const auto& s) { return r >= s.first && r <= s.second; });
    }

    // Equal neighbouring columns are written once with a repeat count. previous holds the element
    // waiting to be written and repeat how many columns it stands for.
    void writeColumns(std::string& out) {
        std::string previous;
        int repeat = 0, columnLevel = 0;
        auto flush = [&] {
            if (!repeat) return;
            // Cuts off the closing "/>" so that the repeat count can be added as a further
            // attribute.
            out += previous.substr(0, previous.size() - 2);
            if (repeat > 1) out += " table:number-columns-repeated=\"" + std::to_string(repeat) + "\"";
            out += "/>";
        };
        for (int c = 1; c <= m_lastColumn; ++c) {
            // Columns repeated on every printed page stand in their own group.
            if (c == m_print.firstTitleColumn) {
                // The waiting columns belong in front of the group, so they are written before its
                // tag. flush leaves repeat alone, so the caller has to reset it or the same
                // columns would be written twice.
                flush(), repeat = 0;
                out += "<table:table-header-columns>";
            }
            const LineFormat f = m_sheet.columnFormat(c);
            // Outline levels as nested groups around the columns.
            if (f.outlineLevel != columnLevel) {
                flush(), repeat = 0;
                // A step from level 0 to 2 opens two groups, and a step back from 2 to 1 closes
                // one.
                for (; columnLevel < f.outlineLevel; ++columnLevel) out += "<table:table-column-group>";
                for (; columnLevel > f.outlineLevel; --columnLevel) out += "</table:table-column-group>";
            }
            std::string element = "<table:table-column";
            if (f.size > 0) element += " table:style-name=\"" + m_styles.column(f.size) + "\"";
            if (f.hidden) element += " table:visibility=\"collapse\"";
            const std::string& style = m_columnDefaults[static_cast<size_t>(c)];
            // Written for every column, with "Default" spelled out, because cell() leaves out a
            // cell's style name when it equals this one.
            element += " table:default-cell-style-name=\"" + (style.empty() ? std::string("Default") : style) + "\"/>";
            // The whole element text serves as the comparison. After a group boundary repeat is 0
            // while previous still holds the last element, so an equal column starts again at 1
            // inside the new group.
            if (element == previous) {
                ++repeat;
            } else {
                flush();
                previous = element, repeat = 1;
            }
            if (c == m_print.lastTitleColumn && m_print.firstTitleColumn) {
                flush(), repeat = 0;
                out += "</table:table-header-columns>";
            }
        }
        flush();
        // Closes the groups that are still open when the last column has an outline level.
        for (; columnLevel > 0; --columnLevel) out += "</table:table-column-group>";
    }

    const CellArea* mergeAt(int row, int column) const {
        for (const CellArea& m : m_merges)
            if (m.contains(row, column)) return &m;
        return nullptr;
    }

    // Gives the row's start tag without its ">", which writeRows adds together with the cells.
    std::string rowStart(int row, const std::string& rowDefault) {
        const LineFormat f = m_sheet.rowFormat(row);
        std::string out = "<table:table-row";
        if (f.size > 0) out += " table:style-name=\"" + m_styles.row(f.size) + "\"";
        if (f.hidden) out += " table:visibility=\"collapse\"";
        if (!rowDefault.empty()) out += " table:default-cell-style-name=\"" + rowDefault + "\"";
        return out;
    }

    void flushRows(std::string& out) {
        if (!m_repeat) return;
        std::string element = std::move(m_previousRow);
        // The first ">" ends the row's start tag, as its attributes hold just style names and a
        // fixed word. The count goes in right before it.
        if (m_repeat > 1) element.insert(element.find('>'), " table:number-rows-repeated=\"" + std::to_string(m_repeat) + "\"");
        out += element;
        m_previousRow.clear();
        m_repeat = 0;
    }

    // Rows first..last; a row the same as the one before it is counted, not written again.
    void writeRows(std::string& out, int first, int last) {
        // The waiting row, its count and the open outline level are members, so a run of equal
        // rows or a group can go on from one block of next() into the following one.
        for (int r = first; r <= last; ++r) {
            // Rows repeated on every printed page stand in their own group.
            if (r == m_print.firstTitleRow) {
                // The waiting row stands outside the group and has to be written before the tag;
                // the same holds at each change of level and at the end of the group.
                flushRows(out);
                out += "<table:table-header-rows>";
            }
            // Outline levels as nested groups around the rows.
            if (const int level = m_sheet.rowFormat(r).outlineLevel; level != m_rowLevel) {
                flushRows(out);
                for (; m_rowLevel < level; ++m_rowLevel) out += "<table:table-row-group>";
                for (; m_rowLevel > level; --m_rowLevel) out += "</table:table-row-group>";
            }
            const std::string rowDefault = styledRow(r) ? m_styles.cell(m_sheet.format(r, kMaxColumns)) : "";
            std::string element = rowStart(r, rowDefault) + ">" + cells(r) + "</table:table-row>";
            // The count is checked first because m_previousRow is empty after a flush.
            if (m_repeat && element == m_previousRow) {
                ++m_repeat;
            } else {
                flushRows(out);
                m_previousRow = std::move(element), m_repeat = 1;
            }
            if (r == m_print.lastTitleRow && m_print.firstTitleRow) {
                flushRows(out);
                out += "</table:table-header-rows>";
            }
        }
    }

    // The waiting row comes first, since it still belongs inside the groups closed next.
    void finishRows(std::string& out) {
        flushRows(out);
        for (; m_rowLevel > 0; --m_rowLevel) out += "</table:table-row-group>";
        // A table has a row at least.
        if (m_lastRow == 0 && !m_wholeSheetStyled) out += "<table:table-row><table:table-cell/></table:table-row>";
        // Formatted rows below the cells, as repeated rows.
        if (m_wholeSheetStyled) {
            const std::string style = m_styles.cell(m_sheet.format(kMaxRows, kMaxColumns));
            // With rows 1 to 10 written, the repeat count is kMaxRows - 10, so that the table
            // covers the sheet to its end. Nothing is needed when the whole sheet has the plain
            // format.
            if (!style.empty() && m_lastRow < kMaxRows)
                out += "<table:table-row table:number-rows-repeated=\"" + std::to_string(kMaxRows - m_lastRow) +
                       "\" table:default-cell-style-name=\"" + style + "\"><table:table-cell table:number-columns-repeated=\"" +
                       std::to_string(m_lastColumn) + "\"/></table:table-row>";
        }
    }

    // Builds the cells of one row. Equal cells without content are counted and written once; any
    // other cell is written by itself, after the run in front of it.
    std::string cells(int row) {
        std::string out;
        // The values come as one list for the row, starting at column 1, so column c is at index c
        // - 1.
        const std::vector<CellValue> values = m_sheet.values({row, 1, row, m_lastColumn});
        std::string previous;
        int repeat = 0;
        auto flush = [&] {
            if (!repeat) return;
            std::string element = previous;
            if (repeat > 1) {
                const size_t at = element.find(element.compare(0, 24, "<table:covered-table-cel") == 0 ? "<table:covered-table-cell" : "<table:table-cell");
                // The name ends at a space, "/" or ">", whichever comes first. The count is
                // inserted there, so it becomes the first attribute.
                const size_t nameEnd = element.find_first_of(" />", at + 1);
                element.insert(nameEnd, " table:number-columns-repeated=\"" + std::to_string(repeat) + "\"");
            }
            out += element;
            repeat = 0;
        };
        for (int c = 1; c <= m_lastColumn; ++c) {
            std::string element = cell(row, c, values[static_cast<size_t>(c - 1)]);
            // A cell may be repeated when it is a single tag without a formula, a value or a span.
            // If the first ">" is the last character, the element has no content; this works
            // because attribute() writes ">" in values as an entity. Style and validation names
            // may be present, since they hold for each repeated cell alike.
            const bool plain = element == "<table:table-cell/>" || element == "<table:covered-table-cell/>" ||
                               (element.find('>') == element.size() - 1 && element.find("table:formula") == std::string::npos &&
                                element.find("office:value") == std::string::npos && element.find("spanned") == std::string::npos);
            if (plain && element == previous) {
                ++repeat;
                continue;
            }
            flush();
            if (plain) {
                previous = std::move(element), repeat = 1;
            } else {
                out += element;
                previous.clear();
            }
        }
        flush();
        return out;
    }

    // Builds one cell in a fixed order: attributes go straight into out, content into inside, and
    // the tag is closed at the end according to whether there is any content. A new attribute has
    // to be added to out before that point.
    std::string cell(int row, int column, const CellValue& value) {
        const CellArea* merge = mergeAt(row, column);
        // Cells under a merge other than its first one use the covered element. They go through
        // the same steps, so a value beneath a merge is not lost.
        const bool covered = merge && !(merge->firstRow == row && merge->firstColumn == column);
        std::string out = covered ? "<table:covered-table-cell" : "<table:table-cell";
        // A cell without a style name takes its column's default style. (Its row's is written too, for
        // the cells beyond the last column written, but other programs do not read it.)
        const std::string own = styleName(m_sheet.format(row, column), column);
        const std::string& implicit = m_columnDefaults[static_cast<size_t>(column)];
        // In a styled column a plain cell has to name "Default" itself, or it would take on the
        // column's style.
        if (own != implicit) out += " table:style-name=\"" + (own.empty() ? std::string("Default") : own) + "\"";
        if (m_kept)
            for (const auto& v : m_kept->validations)
                if (v.area.contains(row, column)) {
                    // A cell can name one validation, so the first that contains it is taken.
                    out += attribute("table:content-validation-name", v.name);
                    break;
                }
        if (merge && !covered) {
            // The spans stand on the first cell of the merge, and a span of 1 is the default and
            // left out.
            if (merge->columnCount() > 1) out += " table:number-columns-spanned=\"" + std::to_string(merge->columnCount()) + "\"";
            if (merge->rowCount() > 1) out += " table:number-rows-spanned=\"" + std::to_string(merge->rowCount()) + "\"";
        }
        bool formula = m_sheet.hasFormula(row, column);
        if (formula) {
            const auto array = m_sheet.arrayArea(row, column);
            if (array && !(array->firstRow == row && array->firstColumn == column)) {
                formula = false; // the other cells of an array formula hold its results only
            } else {
                // The formula attribute comes first, and the value attributes after it carry the
                // last result. An array formula adds its size on its first cell.
                out += attribute("table:formula", openFormulaOf(m_sheet.fileFormula(row, column)));
                if (array) {
                    out += " table:number-matrix-columns-spanned=\"" + std::to_string(array->columnCount()) +
                           "\" table:number-matrix-rows-spanned=\"" + std::to_string(array->rowCount()) + "\"";
                }
            }
        }
        std::string inside;
        switch (value.kind()) {
        case CellValue::Kind::Empty: break;
        case CellValue::Kind::Number:
            // XML has no agreed spelling for infinity or NaN in this attribute, so such a number
            // is left out and the cell is written without a value.
            if (std::isfinite(value.asNumber()))
                out += " office:value-type=\"float\" office:value=\"" + number(value.asNumber()) + "\"";
            break;
        case CellValue::Kind::Date:
            out += " office:value-type=\"date\" office:date-value=\"" + isoDate(value.asNumber(), m_date1904) + "\"";
            break;
        case CellValue::Kind::Boolean:
            out += std::string(" office:value-type=\"boolean\" office:boolean-value=\"") + (value.asBoolean() ? "true" : "false") + "\"";
            break;
        case CellValue::Kind::Text: {
            const std::string& text = value.asText();
            // Checked while rows are written, so the exception comes out of ContentSource::next
            // and ends the save. The message names the cell, the sheet and both lengths for the
            // user.
            if (exceedsCellTextLimit(text))
                throw HostError("the text in cell " + cellAddress(row, column, false) + " of the sheet " + m_sheet.name() +
                                " has " + std::to_string(cellTextLength(text)) + " characters, more than the " +
                                std::to_string(kMaxCellTextCharacters) + " a cell can hold");
            out += " office:value-type=\"string\"";
            // A text result of a formula is also given as an attribute, besides the paragraphs
            // that show it.
            if (formula) out += attribute("office:string-value", text);
            break;
        }
        case CellValue::Kind::Error:
            // A constant error is written as the formula that gives it.
            if (!formula) out += attribute("table:formula", openFormulaOf(errorText(value.asError())));
            break;
        }
        // The note comes first inside the cell, then the drawings, and the text paragraphs last.
        if (auto note = m_notes.find({row, column}); note != m_notes.end()) {
            inside += std::string("<office:annotation") + (note->second.visible ? " office:display=\"true\"" : "") + ">";
            if (!note->second.author.empty()) {
                inside += "<dc:creator>";
                appendOdsText(inside, note->second.author);
                inside += "</dc:creator>";
            }
            inside += paragraphs(note->second.text) + "</office:annotation>";
        }
        if (auto drawing = m_drawings.find({row, column}); drawing != m_drawings.end()) inside += drawing->second;
        std::string link;
        // Just text and errors bring text of their own. Numbers, dates and booleans are written as
        // values without a paragraph.
        std::string shown = value.isText() ? value.asText() : value.isError() ? std::string(errorText(value.asError())) : std::string();
        if (auto l = m_links.find({row, column}); l != m_links.end()) {
            const Hyperlink& h = l->second;
            // A link within the workbook has an empty address and gives "#Sheet.B3"; one to a
            // place in another file gives the address with that part behind it.
            link = h.address;
            if (!h.subAddress.empty()) {
                // "Sheet!B3" as "#Sheet.B3".
                std::string place = h.subAddress;
                // The last "!" is the one between sheet and cell, as a quoted sheet name may hold
                // others.
                if (auto bang = place.rfind('!'); bang != std::string::npos) place[bang] = '.';
                link += "#" + place;
            }
            // The link needs text to stand on. A cell with a number or nothing in it gets the
            // link's display text, or its address when there is none.
            if (shown.empty()) shown = !h.display.empty() ? h.display : h.address;
        }
        if (!shown.empty()) inside += paragraphs(shown, link);
        out += inside.empty() ? "/>" : ">" + inside + (covered ? "</table:covered-table-cell>" : "</table:table-cell>");
        return out;
    }

    // A cell's style name, looked up once for a run of cells of one format down a column.
    const std::string& styleName(const CellFormat& f, int column) {
        // Remembers the last format and name of each column, since tables are walked row by row
        // and cells below one another are often alike. The returned reference lasts until the next
        // call, which may replace the entry or move the list, so cell() takes a copy.
        if (m_lastFormats.size() <= static_cast<size_t>(column)) m_lastFormats.resize(static_cast<size_t>(column) + 1);
        auto& last = m_lastFormats[static_cast<size_t>(column)];
        if (!last || !(last->first == f)) last.emplace(f, m_styles.cell(f));
        return last->second;
    }

    // Writes the names that belong to this sheet. Those of the whole workbook go into the tail of
    // the content part.
    void writeNames(std::string& out) {
        std::string names;
        for (const NameDefinition& d : m_names)
            if (d.sheet == m_sheet.name()) names += nameElement(d, m_sheet.name());
        if (!names.empty()) out += "<table:named-expressions>" + names + "</table:named-expressions>";
    }

public:
    // A name as a named range (a plain reference) or a named expression (anything else).
    static std::string nameElement(const NameDefinition& d, const std::string& baseSheet) {
        std::string formula = d.refersTo;
        if (!formula.empty() && formula.front() == '=') formula.erase(0, 1);
        const std::string open = openFormulaOf(formula);
        // The base cell says where relative references in the name count from; here it is the
        // first cell of the given sheet.
        const std::string base = sheetReference(baseSheet) + ".$A$1";
        // Relies on openFormulaOf putting "of:=" in front; substr throws when the text is shorter
        // than 4 characters.
        const std::string body = open.substr(4); // after "of:="
        // A lone reference such as "[$Data.$A$1:.$B$5]" becomes a named range, written without its
        // brackets. "[.A1]+[.B1]" also starts and ends with brackets, so a second "[" is looked
        // for to tell them apart.
        if (body.size() > 2 && body.front() == '[' && body.back() == ']' && body.find('[', 1) == std::string::npos)
            return "<table:named-range" + attribute("table:name", d.name) + attribute("table:base-cell-address", base) +
                   attribute("table:cell-range-address", body.substr(1, body.size() - 2)) + "/>";
        return "<table:named-expression" + attribute("table:name", d.name) + attribute("table:base-cell-address", base) +
               attribute("table:expression", open) + "/>";
    }

private:
    const Worksheet& m_sheet;
    StyleSet& m_styles;
    bool m_date1904;
    const std::vector<NameDefinition>& m_names;
    // The region plan() found: rows 1 to m_lastRow, 0 for none, and columns 1 to m_lastColumn.
    int m_lastRow = 0, m_lastColumn = 1;
    // First and last line, both included, of formats that run to the sheet's end in the other
    // direction.
    std::vector<std::pair<int, int>> m_styledColumns, m_styledRows;
    bool m_wholeSheetStyled = false;
    std::vector<std::string> m_columnDefaults; // by column: its default cell style, "" for none
    std::vector<CellArea> m_merges;
    std::map<std::pair<int, int>, CellNote> m_notes;
    std::map<std::pair<int, int>, Hyperlink> m_links;
    std::shared_ptr<const KeptOdsTable> m_kept;
    std::map<std::pair<int, int>, std::string> m_drawings; // kept shapes and charts by the cell they are anchored to
    std::vector<std::optional<std::pair<CellFormat, std::string>>> m_lastFormats; // by column
    PrintSetup m_print;        // the print titles: rows and columns repeated on every page
    std::string m_head;        // the table's start, its kept shapes and forms, its columns
    int m_nextRow = 1;
    std::string m_previousRow; // the last row made, not yet written while the next may repeat it
    int m_repeat = 0;
    int m_rowLevel = 0; // the outline groups open around the rows being written
    const std::function<std::string()>& m_nextObjectPath;
    ChartObjects& m_charts;
    const OdsRenames& m_renames;
};

std::string settingsXml(Workbook& book) {
    std::string tables;
    std::string active;
    if (auto sheet = book.activeSheet()) active = sheet->name();
    for (int i = 1; i <= book.worksheetCount(); ++i) {
        auto ws = book.worksheet(i);
        const FrozenPanes p = ws->frozenPanes();
        // A sheet without frozen panes gets no entry, and with no entries at all the Tables map is
        // left out.
        if (!p.any()) continue;
        auto item = [](const char* name, const char* type, const std::string& value) {
            return std::string("<config:config-item config:name=\"") + name + "\" config:type=\"" + type + "\">" + value +
                   "</config:config-item>";
        };
        // The position in the file counts from 0 and the pane's first visible column from 1. With
        // 2 frozen columns and the pane scrolled to column 5 this gives 4; without a scroll
        // position it gives 2, the first column behind the frozen ones. The row below works alike.
        const int left = p.leftColumn > p.columns ? p.leftColumn - 1 : p.columns;
        const int top = p.topRow > p.rows ? p.topRow - 1 : p.rows;
        tables += "<config:config-item-map-entry" + attribute("config:name", ws->name()) + ">";
        tables += item("HorizontalSplitMode", "short", p.columns ? "2" : "0");
        tables += item("VerticalSplitMode", "short", p.rows ? "2" : "0");
        tables += item("HorizontalSplitPosition", "int", std::to_string(p.columns));
        tables += item("VerticalSplitPosition", "int", std::to_string(p.rows));
        // The active pane depends on the rows: "2" as soon as rows are frozen, with or without
        // columns, and "3" when just columns are.
        tables += item("ActiveSplitRange", "short", p.rows ? "2" : "3");
        tables += item("PositionLeft", "int", "0");
        tables += item("PositionRight", "int", std::to_string(left));
        tables += item("PositionTop", "int", "0");
        tables += item("PositionBottom", "int", std::to_string(top));
        tables += "</config:config-item-map-entry>";
    }
    std::string xml = std::string(kXmlHead) + "<office:document-settings" + kNamespaces +
                      " office:version=\"1.3\"><office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
                      "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>"
                      "<config:config-item config:name=\"ViewId\" config:type=\"string\">view1</config:config-item>";
    if (!tables.empty()) xml += "<config:config-item-map-named config:name=\"Tables\">" + tables + "</config:config-item-map-named>";
    if (!active.empty()) {
        xml += "<config:config-item config:name=\"ActiveTable\" config:type=\"string\">";
        appendOdsText(xml, active);
        xml += "</config:config-item>";
    }
    xml += "</config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set></office:settings>"
           "</office:document-settings>";
    return xml;
}

std::string metaXml(const DocumentProperties& p) {
    std::string xml = std::string(kXmlHead) + "<office:document-meta" + kNamespaces + " office:version=\"1.3\"><office:meta>"
                      "<meta:generator>VELLO</meta:generator>";
    // Properties without a value leave no element behind.
    auto element = [&](const char* name, const std::string& value) {
        if (value.empty()) return;
        xml += std::string("<") + name + ">";
        appendOdsText(xml, value);
        xml += std::string("</") + name + ">";
    };
    element("dc:title", p.title);
    element("dc:subject", p.subject);
    element("meta:keyword", p.keywords);
    element("dc:description", p.comments);
    element("meta:initial-creator", p.author);
    // Falls back to the first author when no later one is recorded.
    element("dc:creator", p.lastAuthor.empty() ? p.author : p.lastAuthor);
    element("meta:creation-date", p.created);
    element("dc:date", p.modified);
    xml += "</office:meta></office:document-meta>";
    return xml;
}

// Used when no styles part was kept. It has to define "Default", which the cell styles name as
// parent and the columns as default style.
std::string stylesXml(const std::string& dataStyles) {
    return std::string(kXmlHead) + "<office:document-styles" + kNamespaces +
           " office:version=\"1.3\"><office:styles>" + dataStyles +
           "<style:default-style style:family=\"table-cell\"><style:table-cell-properties style:decimal-places=\"2\"/>"
           "</style:default-style>"
           "<style:style style:name=\"Default\" style:family=\"table-cell\"/></office:styles>"
           "</office:document-styles>";
}

// The content part in pieces: its head with the styles, each table a few thousand rows at a time, and
// what follows the tables.
class ContentSource : public ChunkSource {
public:
    // head is a function and not a finished text because it collects the styles, which should
    // happen when the part is written. tables and tail are held by reference and must outlive the
    // source. The tables keep track of their own progress, so one run uses them up.
    ContentSource(std::function<std::string()> head, std::vector<std::unique_ptr<TableWriter>>& tables,
                  const std::string& tail)
        : m_head(std::move(head)), m_tables(tables), m_tail(tail) {}
    bool next(std::string& chunk) override {
        if (!m_started) {
            chunk += m_head();
            m_started = true;
            return true;
        }
        if (m_table < m_tables.size()) {
            // A table returns false together with its last piece, so the index moves on while this
            // call still returns true: the piece in chunk has to be written.
            if (!m_tables[m_table]->next(chunk)) ++m_table;
            return true;
        }
        // The tail goes out once, and the call after it reports the end without adding anything.
        if (m_done) return false;
        chunk += m_tail;
        m_done = true;
        return true;
    }

private:
    std::function<std::string()> m_head;
    std::vector<std::unique_ptr<TableWriter>>& m_tables;
    const std::string& m_tail;
    size_t m_table = 0;
    bool m_started = false, m_done = false;
};

// Lists the four parts that are written in every case. Entries for charts and kept parts are
// inserted before the closing tag later, so that tag has to stay in this text.
constexpr const char* kManifest =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.3\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
    "<manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>"
    "<manifest:file-entry manifest:full-path=\"settings.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>";

} // namespace

OdsWriter::OdsWriter(Workbook& book) : m_book(book) {}

// The package goes to the temporary path that saveReplacing hands over, not to the target itself.
void OdsWriter::save(const std::string& path) {
    saveReplacing(m_book, path, [&](const std::string& temp) { writePackage(temp); });
}

void OdsWriter::writePackage(const std::string& path) {
    WorkProgress progress(m_book, "Saving " + fileNameOf(m_book.fullName().empty() ? path : m_book.fullName()), 1);
    StyleSet styles;
    const bool date1904 = m_book.date1904();
    const std::vector<NameDefinition> names = m_book.names(true);
    auto package = std::dynamic_pointer_cast<const KeptPackage>(m_book.keptContent());
    // Stays null for a new workbook and for one whose kept package holds no ods document; each use
    // below checks for it.
    const KeptOdsDocument* kept = package && package->ods ? package->ods.get() : nullptr;
    // Sheets renamed since the file was read, for the references in what is kept of it.
    OdsRenames renames;
    // A kept table remembers the name its sheet had in the file, so a rename shows as a difference
    // from the present name. This has to be done before the tables are made, as plan() already
    // rewrites references.
    for (int i = 1; i <= m_book.worksheetCount(); ++i) {
        auto ws = m_book.worksheet(i);
        if (auto t = std::dynamic_pointer_cast<const KeptOdsTable>(ws->keptContent()); t && t->name != ws->name())
            renames.emplace_back(t->name, ws->name());
    }
    std::string body;
    // Dates count from 1904-01-01 in such a workbook, and isoDate uses the same start. Without
    // this element a reader would take its usual null date for serial numbers.
    if (date1904) body += "<table:calculation-settings><table:null-date table:date-value=\"1904-01-01\"/></table:calculation-settings>";
    if (kept) body += renameReferences(kept->beforeTables, renames);
    std::string firstSheet;
    TableWriter::ChartObjects charts;
    // Chart objects get names no kept part of the package has.
    int objects = 0;
    const std::function<std::string()> nextObjectPath = [&] {
        while (true) {
            std::string path = "VelloChart" + std::to_string(++objects);
            // The search includes the "/", so a kept "VelloChart10/" does not block "VelloChart1".
            // If the file brought a "VelloChart1/" along, the first new chart becomes
            // "VelloChart2". The counter runs on over all sheets, so no name is given twice.
            if (!kept || std::none_of(kept->manifest.begin(), kept->manifest.end(),
                                      [&](const auto& e) { return e.first.rfind(path + "/", 0) == 0; }))
                return path;
        }
    };
    std::vector<std::unique_ptr<TableWriter>> tables;
    std::vector<bool> shown;
    for (int i = 1; i <= m_book.worksheetCount(); ++i) {
        auto ws = m_book.worksheet(i);
        if (firstSheet.empty()) firstSheet = ws->name();
        tables.push_back(std::make_unique<TableWriter>(*ws, styles, date1904, names, nextObjectPath, charts, renames));
        // All tables are planned before anything is written. This makes the chart objects and also
        // asks for the default styles of the columns.
        tables.back()->plan();
        shown.push_back(ws->visibility() == SheetVisibility::Visible);
    }
    std::string workbookNames;
    // Names tied to a sheet are written inside that sheet's table. Those starting with "_xlnm."
    // are the built-in names of the xlsx format, such as print areas, and are left out here.
    for (const NameDefinition& d : names)
        if (d.sheet.empty() && d.name.rfind("_xlnm.", 0) != 0) workbookNames += TableWriter::nameElement(d, firstSheet);
    // A spreadsheet document has a table at least: a workbook of chart sheets only gets an empty one.
    if (tables.empty())
        body += "<table:table" + attribute("table:name", m_book.sheetCount() ? m_book.sheet(1)->name() : std::string("Sheet1")) +
                " table:style-name=\"" + styles.table(true, Color{}) +
                "\"><table:table-column table:default-cell-style-name=\"Default\"/><table:table-row><table:table-cell/></table:table-row></table:table>";
    std::string tail;
    if (!workbookNames.empty()) tail += "<table:named-expressions>" + workbookNames + "</table:named-expressions>";
    if (kept) tail += renameReferences(kept->afterTables, renames);
    tail += "</office:spreadsheet></office:body></office:document-content>";

    // The head of the content part lists every style the cells use, so the styles are collected
    // before the first row is written; the rows then go out a few thousand at a time.
    auto head = [&] {
        // Has to come first: the fonts and style markup put together below are complete just after
        // every table has been through this.
        for (size_t i = 0; i < tables.size(); ++i) tables[i]->collectStyles(shown[i]);
        std::string content = std::string(kXmlHead) + "<office:document-content" + kNamespaces + kKeptNamespaces +
                              " office:version=\"1.3\">";
        content += kept && !kept->scripts.empty() ? kept->scripts : std::string("<office:scripts/>");
        content += "<office:font-face-decls>";
        if (kept) content += kept->fontFaces;
        // A font that the kept declarations already contain is not declared a second time.
        for (const std::string& font : styles.fonts())
            if (!kept || kept->fontFaces.find("style:name=\"" + font + "\"") == std::string::npos)
                content += "<style:font-face" + attribute("style:name", font) + attribute("svg:font-family", font) + "/>";
        // Data styles stand in front of the cell styles that name them, and the styles kept from
        // the file follow VELLO's own.
        content += "</office:font-face-decls><office:automatic-styles>" + styles.dataXml() + styles.xml() +
                   (kept ? kept->automaticStyles : std::string()) + "</office:automatic-styles><office:body><office:spreadsheet>" +
                   body;
        return content;
    };

    ZipWriter zip(path);
    // The format wants this entry first and uncompressed, so that the file type can be read at a
    // fixed place near the start of the file.
    zip.addStoredText("mimetype", "application/vnd.oasis.opendocument.spreadsheet");
    // The largest part by far: compressed fast, as the xlsx writer does its sheets.
    zip.addStreamed("content.xml", [&] { return std::make_unique<ContentSource>(head, tables, tail); }, true);
    // A kept styles part is written back as it was, which keeps its named styles and page layouts.
    zip.addText("styles.xml", kept && !kept->stylesPart.empty() ? kept->stylesPart : stylesXml(""));
    zip.addText("meta.xml", metaXml(m_book.properties()));
    zip.addText("settings.xml", settingsXml(m_book));
    std::string manifest = kManifest;
    std::string chartEntries;
    for (const auto& [objectPath, chartContent] : charts) {
        // Each chart is a folder with a content part, and the manifest lists both, the folder with
        // the chart's media type. charts lives until the package is closed.
        zip.addBorrowed(objectPath + "/content.xml", chartContent);
        chartEntries += "<manifest:file-entry" + attribute("manifest:full-path", objectPath + "/") +
                        " manifest:media-type=\"application/vnd.oasis.opendocument.chart\"/><manifest:file-entry" +
                        attribute("manifest:full-path", objectPath + "/content.xml") + " manifest:media-type=\"text/xml\"/>";
    }
    manifest.insert(manifest.rfind("</manifest:manifest>"), chartEntries);
    if (kept) {
        std::string entries;
        for (const auto& [name, type] : kept->manifest)
            entries += "<manifest:file-entry" + attribute("manifest:full-path", name) + attribute("manifest:media-type", type) + "/>";
        manifest.insert(manifest.rfind("</manifest:manifest>"), entries);
        // Embedded charts name the cells they show.
        for (const auto& [name, bytes] : kept->parts) {
            // The suffix "/content.xml" has 12 characters. The length is compared first because
            // the subtraction would wrap round for a shorter name.
            const bool content = name.size() > 12 && name.compare(name.size() - 12, 12, "/content.xml") == 0;
            // With no renamed sheet the bytes go back unchanged, and so do parts that are not the
            // content of an embedded object.
            if (content && !renames.empty()) zip.addText(name, renameReferences(bytes, renames));
            else zip.addBorrowed(name, bytes);
        }
    }
    zip.addText("META-INF/manifest.xml", std::move(manifest));
    zip.close();
}

// Tells what of the workbook an ods file from this writer leaves out, as phrases for the user. It
// writes nothing and reads just the workbook and the content kept with it.
std::vector<std::string> OdsWriter::losses() const {
    std::vector<std::string> out;
    auto add = [&](const std::string& what) {
        // The same phrase is listed once, so row breaks and column breaks on one sheet, which
        // share their wording, give a single entry.
        if (std::find(out.begin(), out.end(), what) == out.end()) out.push_back(what);
    };
    for (int i = 1; i <= m_book.sheetCount(); ++i) {
        auto sheet = m_book.sheet(i);
        if (sheet->type() == xl::Chart) {
            add("chart sheets (\"" + sheet->name() + "\")");
            continue;
        }
        auto ws = std::dynamic_pointer_cast<Worksheet>(sheet);
        // What is neither a chart sheet nor a worksheet is passed over.
        if (!ws) continue;
        if (!ws->shapes().empty()) add("drawing objects (on the sheet \"" + ws->name() + "\")");
        // A sheet from an ods file keeps a KeptOdsTable instead, whose content is written back, so
        // it does not enter this branch unless its kept content is a KeptSheet.
        if (auto kept = std::dynamic_pointer_cast<const KeptSheet>(ws->keptContent())) {
            for (const auto& kind : kept->holds) add(kind + " (on the sheet \"" + ws->name() + "\")");
            if (kept->threadedComments)
                add("threaded comments (on the sheet \"" + ws->name() + "\"; their replies stay in the notes' text)");
            static const std::pair<const char*, const char*> elements[] = {
                {"conditionalFormatting", "conditional formats"}, {"dataValidations", "validations"},
                {"autoFilter", "autofilters"}, {"sheetProtection", "sheet protection"},
                {"pageSetup", "page set-up"}, {"headerFooter", "headers and footers"},
                {"rowBreaks", "page breaks"}, {"colBreaks", "page breaks"},
                {"extLst", "extensions (sparklines and the like)"}};
            for (const auto& [element, what] : elements) {
                // Kept elements carry their position in the worksheet part rather than a name, so
                // the name is turned into that position for the comparison.
                const int order = childOrder(PartKind::Worksheet, element);
                if (std::any_of(kept->elements.begin(), kept->elements.end(), [&](const KeptElement& e) { return e.order == order; }))
                    add(std::string(what) + " (on the sheet \"" + ws->name() + "\")");
            }
        }
    }
    if (auto kept = std::dynamic_pointer_cast<const KeptPackage>(m_book.keptContent())) {
        // An ods file's own content goes back into an ods, but for what a deleted sheet held.
        if (kept->ods) {
            // record.table expires once the sheet that held the kept table is gone, and its
            // content cannot be written back any more. The record still has the name and the kinds
            // of content for the message.
            for (const auto& record : kept->ods->tables)
                if (record.table.expired())
                    for (const auto& kind : record.holds) add(kind + " (on the deleted sheet \"" + record.name + "\")");
        } else {
            // For other files this repeats what was already left out on opening.
            for (const auto& kind : kept->lostOnOpen) add(kind + " (left out when the file was opened)");
        }
        if (kept->macros) add("macros (an .ods file of VELLO's cannot hold them; save as .xlsm)");
    }
    return out;
}

} // namespace vello::files
