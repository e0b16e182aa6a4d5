// Reading the styles part of an xlsx file into the formats the engine keeps.
#include "spreadsheet/files/XlsxStyles.h"

#include "spreadsheet/files/WorkbookPartReader.h"
#include "spreadsheet/files/XmlStream.h"
#include "spreadsheet/files/ZipArchive.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

namespace vello::files {

namespace {

int toInt(std::string_view text, int fallback = 0) {
    int v = fallback;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() ? v : fallback;
}

bool isTrue(std::string_view v) { return v == "1" || v == "true"; }

// A Boolean font property: present without a value means on.
bool flagOf(const XmlAttributes& a) {
    auto v = a.value("val");
    return !a.has("val") || isTrue(v);
}

unsigned hexColor(std::string_view text) {
    unsigned v = 0;
    std::string_view hex = text.size() > 6 ? text.substr(text.size() - 6) : text;
    std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
    return v;
}

// The ColorIndex callers see for a colour from a file: the palette entry the file numbered (8-63),
// or else the entry nearest to the colour.
xl::ColorIndex colorIndexOf(const Color& c) {
    const xl::ColorIndex entry{c.index - 7};
    if (c.kind == Color::Kind::Indexed && xl::isPaletteEntry(entry)) return entry;
    return nearestPaletteIndex(c.rgb);
}

BorderLine borderLineOf(std::string_view style) {
    struct Entry {
        std::string_view name;
        xl::LineStyle lineStyle;
        xl::BorderWeight weight;
    };
    static constexpr Entry kStyles[] = {
        {"hair", xl::Continuous, xl::Hairline},    {"thin", xl::Continuous, xl::Thin},
        {"medium", xl::Continuous, xl::Medium},    {"thick", xl::Continuous, xl::Thick},
        {"dashed", xl::Dash, xl::Thin},            {"mediumDashed", xl::Dash, xl::Medium},
        {"dotted", xl::Dot, xl::Thin},             {"double", xl::Double, xl::Thick},
        {"dashDot", xl::Dash, xl::Thin},           {"mediumDashDot", xl::Dash, xl::Medium},
        {"dashDotDot", xl::Dash, xl::Thin},        {"mediumDashDotDot", xl::Dash, xl::Medium},
        {"slantDashDot", xl::Dash, xl::Medium},
    };
    BorderLine line;
    for (const auto& e : kStyles)
        if (e.name == style) {
            line.lineStyle = e.lineStyle;
            line.weight = e.weight;
        }
    return line;
}

HorizontalAlignment horizontalOf(std::string_view v) {
    if (v == "left") return HorizontalAlignment::Left;
    if (v == "center") return HorizontalAlignment::Center;
    if (v == "right") return HorizontalAlignment::Right;
    if (v == "fill") return HorizontalAlignment::Fill;
    if (v == "justify") return HorizontalAlignment::Justify;
    if (v == "centerContinuous") return HorizontalAlignment::CenterAcrossSelection;
    if (v == "distributed") return HorizontalAlignment::Distributed;
    return HorizontalAlignment::General;
}

VerticalAlignment verticalOf(std::string_view v) {
    if (v == "top") return VerticalAlignment::Top;
    if (v == "center") return VerticalAlignment::Center;
    if (v == "justify") return VerticalAlignment::Justify;
    if (v == "distributed") return VerticalAlignment::Distributed;
    return VerticalAlignment::Bottom;
}

Underline underlineOf(const XmlAttributes& a) {
    auto v = a.value("val");
    if (!a.has("val") || v == "single") return Underline::Single;
    if (v == "double") return Underline::Double;
    if (v == "singleAccounting") return Underline::SingleAccounting;
    if (v == "doubleAccounting") return Underline::DoubleAccounting;
    return Underline::None;
}

struct Fill {
    bool patterned = false;
    Color fg, bg;
};

} // namespace

// Reads every section; keeps each entry's markup for the writer while taking what it shows.
class StylesHandler : public XmlHandler {
public:
    explicit StylesHandler(XlsxStyles& styles) : m_styles(styles), m_kept(styles.m_kept) {}

    std::map<int, std::string> numFmts;
    std::vector<Fill> fills;
    struct XfEntry {
        int numFmt = 0, font = 0, fill = 0, border = 0, xfId = 0;
        CellAlignment alignment;
    };
    std::vector<XfEntry> xfs;

    void startElement(std::string_view name, const XmlAttributes& a) override {
        ++m_depth;
        if (m_wholeDepth) return;
        if (m_depth == 1) {
            m_kept.rootAttributes.clear();
            a.forEach([&](std::string_view n, std::string_view v) {
                m_kept.rootAttributes += ' ';
                m_kept.rootAttributes += n;
                m_kept.rootAttributes += "=\"";
                m_kept.rootAttributes += v; // namespace URIs and prefixes need no escaping
                m_kept.rootAttributes += '"';
            });
            return;
        }
        if (m_depth == 2) {
            m_section = std::string(name);
            if (name == "numFmts" || name == "fonts" || name == "fills" || name == "borders" || name == "cellXfs")
                return;
            m_kept.sections.emplace_back(std::string(name), std::string());
            m_wholeDepth = m_depth;
            capture = &m_kept.sections.back().second;
            return;
        }
        if (m_depth == 3) startEntry(name, a);
        else startInside(name, a);
    }

    void endElement(std::string_view name) override {
        const int depth = m_depth--;
        if (m_wholeDepth == depth) {
            m_wholeDepth = 0;
            capture = nullptr;
        }
        if (m_entryDepth == depth) {
            m_entryDepth = 0;
            capture = nullptr;
        }
        if (depth == 2) m_section.clear();
    }

private:
    void startEntry(std::string_view name, const XmlAttributes& a) {
        // Each entry of an appendable list is kept as the file wrote it.
        std::vector<std::string>* list = m_section == "numFmts" ? &m_kept.numFmts
                                         : m_section == "fonts"   ? &m_kept.fonts
                                         : m_section == "fills"   ? &m_kept.fills
                                         : m_section == "borders" ? &m_kept.borders
                                         : m_section == "cellXfs" ? &m_kept.cellXfs
                                                                  : nullptr;
        if (!list) return;
        list->emplace_back();
        capture = &list->back();
        m_entryDepth = m_depth;
        if (m_section == "numFmts" && name == "numFmt") {
            int id = toInt(a.value("numFmtId"), -1);
            numFmts[id] = a.value("formatCode");
            m_kept.numFmtIds.push_back(id);
            m_kept.numFmtCodes.emplace_back(a.value("formatCode"));
        } else if (m_section == "fonts") {
            m_kept.fontFormats.emplace_back();
        } else if (m_section == "fills") {
            fills.emplace_back();
        } else if (m_section == "borders") {
            m_kept.borderLines.emplace_back(4);
            m_edge = nullptr;
        } else if (m_section == "cellXfs" && name == "xf") {
            XfEntry x;
            x.numFmt = toInt(a.value("numFmtId"));
            x.font = toInt(a.value("fontId"));
            x.fill = toInt(a.value("fillId"));
            x.border = toInt(a.value("borderId"));
            x.xfId = toInt(a.value("xfId"));
            xfs.push_back(x);
            m_kept.xfs.push_back({x.numFmt, x.font, x.fill, x.border, x.xfId, {}});
        }
    }

    void startInside(std::string_view name, const XmlAttributes& a) {
        if (m_section == "fonts" && !m_kept.fontFormats.empty()) {
            FontFormat& f = m_kept.fontFormats.back();
            if (name == "b") f.bold = flagOf(a);
            else if (name == "i") f.italic = flagOf(a);
            else if (name == "strike") f.strikethrough = flagOf(a);
            else if (name == "u") f.underline = underlineOf(a);
            else if (name == "sz") f.size = std::strtod(std::string(a.value("val")).c_str(), nullptr);
            else if (name == "name" || name == "rFont") f.name = a.value("val");
            else if (name == "color") f.color = m_styles.color(a);
        } else if (m_section == "fills" && !fills.empty()) {
            Fill& f = fills.back();
            if (name == "patternFill") {
                auto type = a.value("patternType");
                f.patterned = !type.empty() && type != "none" && type != "gray125" && type != "gray0625";
            } else if (name == "fgColor") {
                f.fg = m_styles.color(a);
            } else if (name == "bgColor") {
                f.bg = m_styles.color(a);
            }
        } else if (m_section == "borders" && !m_kept.borderLines.empty()) {
            auto& lines = m_kept.borderLines.back();
            if (name == "left" || name == "start") m_edge = &lines[0];
            else if (name == "top") m_edge = &lines[1];
            else if (name == "bottom") m_edge = &lines[2];
            else if (name == "right" || name == "end") m_edge = &lines[3];
            else if (name == "diagonal") m_edge = nullptr;
            else if (name == "color" && m_edge && m_edge->isVisible()) {
                Color c = m_styles.color(a);
                m_edge->colorIndex =
                    c.kind == Color::Kind::Automatic || !c.isSet() ? xl::ColorIndexAutomatic : colorIndexOf(c);
                return;
            }
            if (m_edge && name != "color") *m_edge = borderLineOf(a.value("style"));
        } else if (m_section == "cellXfs" && !xfs.empty()) {
            if (name == "alignment") {
                CellAlignment& al = xfs.back().alignment;
                al.horizontal = horizontalOf(a.value("horizontal"));
                al.vertical = verticalOf(a.value("vertical"));
                al.wrapText = isTrue(a.value("wrapText"));
                al.shrinkToFit = isTrue(a.value("shrinkToFit"));
                al.rotation = std::clamp(toInt(a.value("textRotation")), 0, 255);
                al.indent = std::clamp(toInt(a.value("indent")), 0, 250);
            } else if (name == "protection") {
                // Kept as written, for new styles derived from this one.
                m_kept.xfs.back().protection = "<protection" + attributesText(a) + "/>";
            }
        }
    }

    XlsxStyles& m_styles;
    KeptStyles& m_kept;
    int m_depth = 0, m_wholeDepth = 0, m_entryDepth = 0;
    std::string m_section;
    BorderLine* m_edge = nullptr;
};

namespace {
// Lets the palette of a kept-whole <colors> section be read while it is captured.
class PaletteReader : public XmlHandler {
public:
    std::vector<unsigned> colors;
    bool inIndexed = false;
    void startElement(std::string_view name, const XmlAttributes& a) override {
        if (name == "indexedColors") inIndexed = true;
        else if (inIndexed && name == "rgbColor") colors.push_back(hexColor(a.value("rgb")));
    }
    void endElement(std::string_view name) override {
        if (name == "indexedColors") inIndexed = false;
    }
};

class ThemeHandler : public XmlHandler {
public:
    ThemeColors colors = defaultThemeColors();
    void startElement(std::string_view name, const XmlAttributes& a) override {
        static constexpr std::string_view kSlots[] = {"lt1", "dk1", "lt2", "dk2", "accent1", "accent2",
                                                      "accent3", "accent4", "accent5", "accent6", "hlink", "folHlink"};
        if (name == "clrScheme") m_inScheme = true;
        if (!m_inScheme) return;
        for (int i = 0; i < 12; ++i)
            if (name == kSlots[i]) m_slot = i;
        if (m_slot >= 0 && name == "srgbClr") colors[static_cast<size_t>(m_slot)] = hexColor(a.value("val"));
        else if (m_slot >= 0 && name == "sysClr" && a.has("lastClr"))
            colors[static_cast<size_t>(m_slot)] = hexColor(a.value("lastClr"));
    }
    void endElement(std::string_view name) override {
        if (name == "clrScheme") m_inScheme = false;
        static constexpr std::string_view kSlots[] = {"lt1", "dk1", "lt2", "dk2", "accent1", "accent2",
                                                      "accent3", "accent4", "accent5", "accent6", "hlink", "folHlink"};
        for (auto s : kSlots)
            if (name == s) m_slot = -1;
    }

private:
    bool m_inScheme = false;
    int m_slot = -1;
};
} // namespace

ThemeColors defaultThemeColors() {
    return {0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D, 0x4F81BD, 0xC0504D,
            0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646, 0x0000FF, 0x800080};
}

ThemeColors readThemeColors(ZipArchive& zip, const std::string& partName) {
    if (partName.empty()) return defaultThemeColors();
    auto member = zip.findMember(partName);
    if (!member) return defaultThemeColors();
    ThemeHandler h;
    zip.readXml(*member, h);
    return h.colors;
}

unsigned applyTint(unsigned rgb, double tint) {
    if (tint == 0) return rgb;
    double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double h = 0, s = 0, l = (mx + mn) / 2;
    if (mx != mn) {
        double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        if (mx == r) h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g) h = (b - r) / d + 2;
        else h = (r - g) / d + 4;
        h /= 6;
    }
    l = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
    auto hue = [](double p, double q, double t) {
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        if (t < 1.0 / 6) return p + (q - p) * 6 * t;
        if (t < 0.5) return q;
        if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    double rr = l, gg = l, bb = l;
    if (s != 0) {
        double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
        rr = hue(p, q, h + 1.0 / 3), gg = hue(p, q, h), bb = hue(p, q, h - 1.0 / 3);
    }
    auto byte = [](double v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return byte(rr) << 16 | byte(gg) << 8 | byte(bb);
}

unsigned indexedColor(int index) {
    if (index >= 8 && index <= 63) return paletteColor(index - 7);
    if (index >= 0 && index <= 7) return paletteColor(index + 1);
    return index == 65 ? 0xFFFFFF : 0x000000;
}

Color XlsxStyles::color(const XmlAttributes& a) const {
    Color c;
    if (isTrue(a.value("auto"))) {
        c.kind = Color::Kind::Automatic;
        return c;
    }
    if (auto rgb = a.value("rgb"); !rgb.empty()) return Color::fromRgb(hexColor(rgb));
    if (a.has("theme")) {
        c.kind = Color::Kind::Theme;
        c.index = std::clamp(toInt(a.value("theme"), 1), 0, 11);
        if (auto tv = a.value("tint"); !tv.empty()) c.tint = std::strtod(std::string(tv).c_str(), nullptr);
        c.rgb = applyTint(m_theme[static_cast<size_t>(c.index)], c.tint);
        return c;
    }
    if (a.has("indexed")) {
        c.kind = Color::Kind::Indexed;
        c.index = toInt(a.value("indexed"), 64);
        c.rgb = c.index >= 0 && static_cast<size_t>(c.index) < m_indexed.size() ? m_indexed[static_cast<size_t>(c.index)]
                                                                                 : indexedColor(c.index);
        if (c.index >= 64) c.kind = Color::Kind::Automatic;
        return c;
    }
    return c;
}

std::string XlsxStyles::builtInNumberFormat(int id) {
    switch (id) {
    case 0: return "General";
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 12: return "# ?/?";
    case 13: return "# ?\?/??";
    case 14: return "m/d/yyyy";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "m/d/yyyy h:mm";
    case 37: return "#,##0 ;(#,##0)";
    case 38: return "#,##0 ;[Red](#,##0)";
    case 39: return "#,##0.00;(#,##0.00)";
    case 40: return "#,##0.00;[Red](#,##0.00)";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mmss.0";
    case 48: return "##0.0E+0";
    case 49: return "@";
    default:
        // Ids 27-36 and 50-58 are the East Asian date formats.
        if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return "yyyy-mm-dd";
        return "General";
    }
}

XlsxStyles XlsxStyles::read(ZipArchive& zip, const std::string& partName, const ThemeColors& theme) {
    XlsxStyles styles;
    styles.m_theme = theme;
    if (partName.empty()) return styles;
    // The file's own palette comes first, since the colours of every other section may use it.
    {
        PaletteReader palette;
        zip.readXml(partName, palette);
        styles.m_indexed = std::move(palette.colors);
    }
    StylesHandler h(styles);
    zip.readXml(partName, h);
    KeptStyles& kept = styles.m_kept;
    kept.present = true;
    for (const Fill& fill : h.fills) {
        Color c;
        if (fill.patterned) c = fill.fg.isSet() && fill.fg.kind != Color::Kind::Automatic ? fill.fg : fill.bg;
        kept.fillColors.push_back(c.kind == Color::Kind::Automatic ? Color{} : c);
    }
    // Fill 1 is the gray125 pattern every file reserves; it shows nothing.
    const FontFormat standard = kept.fontFormats.empty() ? FontFormat{} : kept.fontFormats.front();
    for (size_t i = 0; i < h.xfs.size(); ++i) {
        const auto& xf = h.xfs[i];
        CellFormat f;
        auto custom = h.numFmts.find(xf.numFmt);
        f.numberFormat = custom != h.numFmts.end() ? custom->second : builtInNumberFormat(xf.numFmt);
        if (xf.fill >= 2 && static_cast<size_t>(xf.fill) < kept.fillColors.size()) {
            const Color& c = kept.fillColors[static_cast<size_t>(xf.fill)];
            if (c.isSet()) {
                f.interior = c;
                f.interiorColorIndex = colorIndexOf(c);
            }
        }
        if (xf.border >= 0 && static_cast<size_t>(xf.border) < kept.borderLines.size()) {
            const auto& b = kept.borderLines[static_cast<size_t>(xf.border)];
            f.left = b[0], f.top = b[1], f.bottom = b[2], f.right = b[3];
        }
        if (xf.font > 0 && static_cast<size_t>(xf.font) < kept.fontFormats.size() &&
            !(kept.fontFormats[static_cast<size_t>(xf.font)] == standard))
            f.font = kept.fontFormats[static_cast<size_t>(xf.font)];
        f.alignment = xf.alignment;
        f.styleId = static_cast<int>(i);
        styles.m_dates.push_back(isDateFormat(f.numberFormat));
        styles.m_plain.push_back(f == CellFormat{});
        kept.formats.push_back(std::move(f));
    }
    return styles;
}

const CellFormat& XlsxStyles::format(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_kept.formats.size()) return m_default;
    return m_kept.formats[static_cast<size_t>(index)];
}

bool XlsxStyles::isPlain(int index) const {
    return index < 0 || static_cast<size_t>(index) >= m_plain.size() || m_plain[static_cast<size_t>(index)];
}

bool XlsxStyles::isDate(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_dates.size() && m_dates[static_cast<size_t>(index)];
}

} // namespace vello::files
