// Collecting and writing the styles of an xlsx file.
#include "spreadsheet/files/StyleTable.h"

#include "spreadsheet/files/XlsxStyles.h"
#include "spreadsheet/files/XmlText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace vello::files {

namespace {

std::string borderStyleName(const BorderLine& l) {
    if (l.lineStyle == xl::Dash) return l.weight == xl::Medium || l.weight == xl::Thick ? "mediumDashed" : "dashed";
    if (l.lineStyle == xl::Dot) return "dotted";
    if (l.lineStyle == xl::Double) return "double";
    switch (l.weight) {
    case xl::Hairline: return "hair";
    case xl::Medium: return "medium";
    case xl::Thick: return "thick";
    default: return "thin";
    }
}

std::string rgbText(unsigned rgb) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "FF%06X", rgb & 0xFFFFFFu);
    return buf;
}

void appendLine(std::string& xml, const char* edge, const BorderLine& l) {
    if (!l.isVisible()) {
        xml += std::string("<") + edge + "/>";
        return;
    }
    xml += std::string("<") + edge + " style=\"" + borderStyleName(l) + "\">";
    xml += xl::isPaletteEntry(l.colorIndex) ? "<color rgb=\"" + rgbText(paletteColor(l.colorIndex)) + "\"/>" : "<color auto=\"1\"/>";
    xml += std::string("</") + edge + ">";
}

std::string numberText(double v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, p);
}

const char* horizontalName(HorizontalAlignment h) {
    switch (h) {
    case HorizontalAlignment::General: return "general";
    case HorizontalAlignment::Left: return "left";
    case HorizontalAlignment::Center: return "center";
    case HorizontalAlignment::Right: return "right";
    case HorizontalAlignment::Fill: return "fill";
    case HorizontalAlignment::Justify: return "justify";
    case HorizontalAlignment::CenterAcrossSelection: return "centerContinuous";
    case HorizontalAlignment::Distributed: return "distributed";
    }
    return "general";
}

const char* verticalName(VerticalAlignment v) {
    switch (v) {
    case VerticalAlignment::Bottom: return "bottom";
    case VerticalAlignment::Top: return "top";
    case VerticalAlignment::Center: return "center";
    case VerticalAlignment::Justify: return "justify";
    case VerticalAlignment::Distributed: return "distributed";
    }
    return "bottom";
}

const char* underlineName(Underline u) {
    switch (u) {
    case Underline::Double: return "double";
    case Underline::SingleAccounting: return "singleAccounting";
    case Underline::DoubleAccounting: return "doubleAccounting";
    default: return "single";
    }
}

// The styles of a new workbook: the standard font, the two fills every file reserves, no border.
KeptStyles newWorkbookStyles() {
    KeptStyles s;
    s.fonts = {"<font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/>"
               "<scheme val=\"minor\"/></font>"};
    s.fontFormats = {FontFormat{"Calibri", 11}};
    s.fills = {"<fill><patternFill patternType=\"none\"/></fill>", "<fill><patternFill patternType=\"gray125\"/></fill>"};
    s.fillColors = {Color{}, Color{}};
    s.borders = {"<border><left/><right/><top/><bottom/><diagonal/></border>"};
    s.borderLines = {std::vector<BorderLine>(4)};
    s.cellXfs = {"<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"};
    s.xfs = {KeptStyles::Xf{}};
    s.formats = {CellFormat{}};
    s.formats[0].styleId = 0;
    s.sections = {{"cellStyleXfs", "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
                                   "</cellStyleXfs>"},
                  {"cellStyles", "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
                                 "</cellStyles>"}};
    return s;
}

// Where a whole section goes among the lists: before or after cellXfs, as the format orders them.
bool beforeCellXfs(const std::string& section) { return section == "cellStyleXfs"; }

} // namespace

std::string colorAttributes(const Color& c) {
    switch (c.kind) {
    case Color::Kind::None:
    case Color::Kind::Automatic: return " auto=\"1\"";
    case Color::Kind::Theme: {
        std::string out = " theme=\"" + std::to_string(c.index) + "\"";
        if (c.tint != 0) out += " tint=\"" + numberText(c.tint) + "\"";
        return out;
    }
    case Color::Kind::Indexed: return " indexed=\"" + std::to_string(c.index) + "\"";
    case Color::Kind::Rgb: return " rgb=\"" + rgbText(c.rgb) + "\"";
    }
    return {};
}

StyleTable::StyleTable(const KeptStyles* kept) : m_base(kept && kept->present ? *kept : newWorkbookStyles()) {
    if (m_base.fonts.empty()) m_base = newWorkbookStyles();
    // The file's own codes first, then the built-in ones every program knows by number (not the East
    // Asian date formats, which show differently by locale).
    for (size_t i = 0; i < m_base.numFmtIds.size() && i < m_base.numFmtCodes.size(); ++i) {
        m_numFmtIds.try_emplace(m_base.numFmtCodes[i], m_base.numFmtIds[i]);
        m_nextNumFmtId = std::max(m_nextNumFmtId, m_base.numFmtIds[i] + 1);
    }
    for (int id = 1; id <= 49; ++id)
        if ((id <= 22 || id >= 37) && !(id >= 23 && id <= 36) && id != 41 && id != 42 && id != 43 && id != 44)
            m_numFmtIds.try_emplace(XlsxStyles::builtInNumberFormat(id), id);
}

int StyleTable::numberFormatId(const std::string& code) {
    if (code.empty() || code == "General") return 0;
    if (auto it = m_numFmtIds.find(code); it != m_numFmtIds.end()) return it->second;
    int id = m_nextNumFmtId++;
    m_numFmtIds[code] = id;
    std::string xml = "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"";
    appendXml(xml, code);
    m_numFmts.push_back(xml + "\"/>");
    return id;
}

int StyleTable::fontId(const FontFormat& font) {
    if (font == FontFormat{}) return 0;
    for (size_t i = 0; i < m_base.fontFormats.size(); ++i)
        if (m_base.fontFormats[i] == font) return static_cast<int>(i);
    const FontFormat& standard = m_base.fontFormats.front();
    std::string xml = "<font>";
    if (font.bold) xml += "<b/>";
    if (font.italic) xml += "<i/>";
    if (font.strikethrough) xml += "<strike/>";
    if (font.underline != Underline::None) xml += std::string("<u val=\"") + underlineName(font.underline) + "\"/>";
    xml += "<sz val=\"" + numberText(font.size > 0 ? font.size : standard.size > 0 ? standard.size : 11) + "\"/>";
    if (font.color.isSet()) xml += "<color" + colorAttributes(font.color) + "/>";
    xml += "<name val=\"";
    appendXml(xml, !font.name.empty() ? font.name : !standard.name.empty() ? standard.name : "Calibri");
    xml += "\"/></font>";
    m_base.fonts.push_back(xml);
    m_base.fontFormats.push_back(font);
    return static_cast<int>(m_base.fonts.size()) - 1;
}

int StyleTable::fillId(const Color& color) {
    if (!color.isSet() || color.kind == Color::Kind::Automatic) return 0;
    for (size_t i = 2; i < m_base.fillColors.size(); ++i)
        if (m_base.fillColors[i] == color) return static_cast<int>(i);
    std::string xml = "<fill><patternFill patternType=\"solid\"><fgColor" + colorAttributes(color) +
                      "/><bgColor indexed=\"64\"/></patternFill></fill>";
    m_base.fills.push_back(xml);
    m_base.fillColors.push_back(color);
    return static_cast<int>(m_base.fills.size()) - 1;
}

int StyleTable::borderId(const CellFormat& f) {
    std::vector<BorderLine> lines{f.left, f.top, f.bottom, f.right};
    for (size_t i = 0; i < m_base.borderLines.size(); ++i)
        if (m_base.borderLines[i] == lines) return static_cast<int>(i);
    std::string xml = "<border>";
    appendLine(xml, "left", f.left);
    appendLine(xml, "right", f.right);
    appendLine(xml, "top", f.top);
    appendLine(xml, "bottom", f.bottom);
    xml += "<diagonal/></border>";
    m_base.borders.push_back(xml);
    m_base.borderLines.push_back(lines);
    return static_cast<int>(m_base.borders.size()) - 1;
}

std::string StyleTable::xfXml(const CellFormat& f, const KeptStyles::Xf& base) {
    int numFmt = numberFormatId(f.numberFormat), font = fontId(f.font), fill = fillId(f.interior), border = borderId(f);
    std::string xml = "<xf numFmtId=\"" + std::to_string(numFmt) + "\" fontId=\"" + std::to_string(font) +
                      "\" fillId=\"" + std::to_string(fill) + "\" borderId=\"" + std::to_string(border) +
                      "\" xfId=\"" + std::to_string(base.xfId) + "\"";
    if (numFmt) xml += " applyNumberFormat=\"1\"";
    if (font) xml += " applyFont=\"1\"";
    if (fill) xml += " applyFill=\"1\"";
    if (border) xml += " applyBorder=\"1\"";
    const CellAlignment& a = f.alignment;
    bool aligned = !(a == CellAlignment{});
    if (aligned) xml += " applyAlignment=\"1\"";
    if (!base.protection.empty()) xml += " applyProtection=\"1\"";
    if (!aligned && base.protection.empty()) return xml + "/>";
    xml += '>';
    if (aligned) {
        xml += "<alignment";
        if (a.horizontal != HorizontalAlignment::General) xml += std::string(" horizontal=\"") + horizontalName(a.horizontal) + "\"";
        if (a.vertical != VerticalAlignment::Bottom) xml += std::string(" vertical=\"") + verticalName(a.vertical) + "\"";
        if (a.rotation) xml += " textRotation=\"" + std::to_string(a.rotation) + "\"";
        if (a.wrapText) xml += " wrapText=\"1\"";
        if (a.indent) xml += " indent=\"" + std::to_string(a.indent) + "\"";
        if (a.shrinkToFit) xml += " shrinkToFit=\"1\"";
        xml += "/>";
    }
    xml += base.protection;
    return xml + "</xf>";
}

int StyleTable::indexOf(const CellFormat& f) {
    if (m_hasLast && f == m_lastFormat && f.styleId == m_lastFormat.styleId) return m_lastIndex;
    int index;
    const bool fromFile = f.styleId >= 0 && static_cast<size_t>(f.styleId) < m_base.formats.size();
    if (fromFile && m_base.formats[static_cast<size_t>(f.styleId)] == f) {
        index = f.styleId;
    } else if (!fromFile && f == m_base.formats.front()) {
        index = 0;
    } else {
        const KeptStyles::Xf& base = fromFile ? m_base.xfs[static_cast<size_t>(f.styleId)] : KeptStyles::Xf{};
        std::string xml = xfXml(f, base);
        auto [it, added] = m_newXfs.try_emplace(xml, static_cast<int>(m_base.cellXfs.size() + m_xfs.size()));
        if (added) m_xfs.push_back(xml);
        index = it->second;
    }
    m_lastFormat = f;
    m_lastIndex = index;
    m_hasLast = true;
    return index;
}

std::string StyleTable::toXml() const {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<styleSheet";
    xml += m_base.rootAttributes.empty() ? " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
                                         : m_base.rootAttributes;
    xml += '>';
    auto list = [&](const char* name, const std::vector<std::string>& entries) {
        if (entries.empty()) return;
        xml += std::string("<") + name + " count=\"" + std::to_string(entries.size()) + "\">";
        for (const auto& e : entries) xml += e;
        xml += std::string("</") + name + ">";
    };
    std::vector<std::string> numFmts = m_base.numFmts;
    numFmts.insert(numFmts.end(), m_numFmts.begin(), m_numFmts.end());
    list("numFmts", numFmts);
    list("fonts", m_base.fonts);
    list("fills", m_base.fills);
    list("borders", m_base.borders);
    for (const auto& [name, section] : m_base.sections)
        if (beforeCellXfs(name)) xml += section;
    std::vector<std::string> xfs = m_base.cellXfs;
    xfs.insert(xfs.end(), m_xfs.begin(), m_xfs.end());
    list("cellXfs", xfs);
    for (const auto& [name, section] : m_base.sections)
        if (!beforeCellXfs(name)) xml += section;
    return xml + "</styleSheet>";
}

} // namespace vello::files
