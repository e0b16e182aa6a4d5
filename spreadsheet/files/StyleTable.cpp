// Collecting and writing the styles of an xlsx file.
#include "spreadsheet/files/StyleTable.h"

#include "spreadsheet/files/XmlText.h"

#include <cstdio>
#include <tuple>

namespace vello::files {

namespace {

auto lineKey(const BorderLine& l) { return std::make_tuple(l.lineStyle, l.weight, l.colorIndex); }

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

std::string rgbText(int colorIndex) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "FF%06X", paletteColor(colorIndex));
    return buf;
}

void appendLine(std::string& xml, const char* edge, const BorderLine& l) {
    if (!l.isVisible()) {
        xml += std::string("<") + edge + "/>";
        return;
    }
    xml += std::string("<") + edge + " style=\"" + borderStyleName(l) + "\">";
    xml += l.colorIndex > 0 ? "<color rgb=\"" + rgbText(l.colorIndex) + "\"/>" : "<color auto=\"1\"/>";
    xml += std::string("</") + edge + ">";
}

} // namespace

bool StyleTable::Border::operator<(const Border& o) const {
    return std::make_tuple(lineKey(left), lineKey(right), lineKey(top), lineKey(bottom)) <
           std::make_tuple(lineKey(o.left), lineKey(o.right), lineKey(o.top), lineKey(o.bottom));
}

StyleTable::StyleTable() {
    m_borders.push_back({});
    m_borderIds[{}] = 0;
    m_xfs.push_back({0, 0, 0});
    m_xfIds[{0, 0, 0}] = 0;
}

int StyleTable::numberFormatId(const std::string& code) {
    if (code.empty() || code == "General") return 0;
    auto [it, inserted] = m_numFmts.try_emplace(code, 164 + static_cast<int>(m_numFmts.size()));
    return it->second;
}

int StyleTable::indexOf(const CellFormat& f) {
    if (f == m_lastFormat) return m_lastIndex;
    Xf xf{numberFormatId(f.numberFormat), 0, 0};
    if (f.interiorColorIndex > 0) {
        auto [it, inserted] = m_fills.try_emplace(f.interiorColorIndex, 2 + static_cast<int>(m_fillColors.size()));
        if (inserted) m_fillColors.push_back(f.interiorColorIndex);
        xf.fill = it->second;
    }
    Border b{f.left, f.right, f.top, f.bottom};
    auto [bit, bnew] = m_borderIds.try_emplace(b, static_cast<int>(m_borders.size()));
    if (bnew) m_borders.push_back(b);
    xf.border = bit->second;
    auto [xit, xnew] = m_xfIds.try_emplace(xf, static_cast<int>(m_xfs.size()));
    if (xnew) m_xfs.push_back(xf);
    m_lastFormat = f;
    m_lastIndex = xit->second;
    return m_lastIndex;
}

std::string StyleTable::toXml() const {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    if (!m_numFmts.empty()) {
        xml += "<numFmts count=\"" + std::to_string(m_numFmts.size()) + "\">";
        for (const auto& [code, id] : m_numFmts) {
            xml += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"";
            appendEscaped(xml, code);
            xml += "\"/>";
        }
        xml += "</numFmts>";
    }
    xml += "<fonts count=\"1\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/>"
           "<scheme val=\"minor\"/></font></fonts>";
    xml += "<fills count=\"" + std::to_string(2 + m_fillColors.size()) +
           "\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>";
    for (int c : m_fillColors)
        xml += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + rgbText(c) +
               "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
    xml += "</fills>";
    xml += "<borders count=\"" + std::to_string(m_borders.size()) + "\">";
    for (const auto& b : m_borders) {
        xml += "<border>";
        appendLine(xml, "left", b.left);
        appendLine(xml, "right", b.right);
        appendLine(xml, "top", b.top);
        appendLine(xml, "bottom", b.bottom);
        xml += "<diagonal/></border>";
    }
    xml += "</borders>";
    xml += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    xml += "<cellXfs count=\"" + std::to_string(m_xfs.size()) + "\">";
    for (const auto& x : m_xfs) {
        xml += "<xf numFmtId=\"" + std::to_string(x.numFmt) + "\" fontId=\"0\" fillId=\"" + std::to_string(x.fill) +
               "\" borderId=\"" + std::to_string(x.border) + "\" xfId=\"0\"";
        if (x.numFmt) xml += " applyNumberFormat=\"1\"";
        if (x.fill) xml += " applyFill=\"1\"";
        if (x.border) xml += " applyBorder=\"1\"";
        xml += "/>";
    }
    xml += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
    return xml;
}

} // namespace vello::files
