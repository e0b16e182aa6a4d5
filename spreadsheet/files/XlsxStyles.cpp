// Reading the styles part of an xlsx file into the formats the engine keeps.
#include "spreadsheet/files/XlsxStyles.h"

#include "spreadsheet/files/XmlStream.h"
#include "spreadsheet/files/ZipArchive.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace vello::files {

namespace {

int toInt(std::string_view text, int fallback = 0) {
    int v = fallback;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() ? v : fallback;
}

// The colours of the default Office theme, in the order theme indexes use (light 1, dark 1, light 2,
// dark 2, accents 1-6, hyperlink, followed hyperlink).
constexpr std::array<unsigned, 12> kThemeColors = {0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D, 0x4F81BD, 0xC0504D,
                                                   0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646, 0x0000FF, 0x800080};

unsigned applyTint(unsigned rgb, double tint) {
    unsigned out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        double c = (rgb >> shift) & 0xFF;
        c = tint < 0 ? c * (1 + tint) : c + (255 - c) * tint;
        out |= static_cast<unsigned>(std::lround(std::clamp(c, 0.0, 255.0))) << shift;
    }
    return out;
}

// A colour element (fgColor, color) as a palette index; automatic when it names none.
std::optional<int> colorIndexOf(const XmlAttributes& a) {
    if (a.value("auto") == "1" || a.value("auto") == "true") return xl::ColorIndexAutomatic;
    if (auto rgb = a.value("rgb"); !rgb.empty()) {
        unsigned v = 0;
        std::string_view hex = rgb.size() > 6 ? rgb.substr(rgb.size() - 6) : rgb;
        std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
        return nearestPaletteIndex(v);
    }
    if (auto idx = a.value("indexed"); !idx.empty()) {
        int i = toInt(idx, 64);
        // Indexes 8-63 are the 56-colour palette; 0-7 repeat its first eight; 64 and 65 are automatic.
        if (i >= 8 && i <= 63) return i - 7;
        if (i >= 0 && i <= 7) return i + 1;
        return xl::ColorIndexAutomatic;
    }
    if (auto theme = a.value("theme"); !theme.empty()) {
        int t = toInt(theme, 1);
        unsigned rgb = kThemeColors[static_cast<size_t>(std::clamp(t, 0, 11))];
        double tint = 0;
        if (auto tv = a.value("tint"); !tv.empty()) tint = std::strtod(std::string(tv).c_str(), nullptr);
        return nearestPaletteIndex(applyTint(rgb, tint));
    }
    return std::nullopt;
}

BorderLine borderLineOf(std::string_view style) {
    struct Entry {
        std::string_view name;
        int lineStyle, weight;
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

struct Border {
    BorderLine left, top, bottom, right;
};

class StylesHandler : public XmlHandler {
public:
    std::map<int, std::string> numFmts;
    std::vector<int> fills; // palette index or ColorIndexNone
    std::vector<Border> borders;
    struct Xf {
        int numFmt = 0, fill = 0, border = 0;
    };
    std::vector<Xf> xfs;

    void startElement(std::string_view name, const XmlAttributes& a) override {
        if (name == "numFmt") {
            numFmts[toInt(a.value("numFmtId"))] = a.value("formatCode");
        } else if (name == "cellXfs" || name == "fills" || name == "borders") {
            m_section = std::string(name);
        } else if (name == "cellStyleXfs" || name == "dxfs") {
            m_section = "ignored";
        } else if (m_section == "fills" && name == "fill") {
            fills.push_back(xl::ColorIndexNone);
            m_solid = false;
        } else if (m_section == "fills" && name == "patternFill") {
            auto type = a.value("patternType");
            m_solid = !type.empty() && type != "none" && type != "gray125" && type != "gray0625";
        } else if (m_section == "fills" && name == "fgColor" && m_solid && !fills.empty()) {
            if (auto c = colorIndexOf(a); c && *c > 0) fills.back() = *c;
        } else if (m_section == "fills" && name == "bgColor" && m_solid && !fills.empty() &&
                   fills.back() == xl::ColorIndexNone) {
            if (auto c = colorIndexOf(a); c && *c > 0) fills.back() = *c;
        } else if (m_section == "borders" && name == "border") {
            borders.emplace_back();
            m_edge = nullptr;
        } else if (m_section == "borders" && !borders.empty() &&
                   (name == "left" || name == "right" || name == "top" || name == "bottom" || name == "start" ||
                    name == "end")) {
            Border& b = borders.back();
            m_edge = name == "left" || name == "start" ? &b.left
                     : name == "right" || name == "end" ? &b.right
                     : name == "top"                    ? &b.top
                                                        : &b.bottom;
            *m_edge = borderLineOf(a.value("style"));
        } else if (m_section == "borders" && name == "color" && m_edge && m_edge->isVisible()) {
            if (auto c = colorIndexOf(a)) m_edge->colorIndex = *c;
        } else if (m_section == "cellXfs" && name == "xf") {
            xfs.push_back({toInt(a.value("numFmtId")), toInt(a.value("fillId")), toInt(a.value("borderId"))});
        }
    }
    void endElement(std::string_view name) override {
        if (name == "cellXfs" || name == "fills" || name == "borders" || name == "cellStyleXfs" || name == "dxfs")
            m_section.clear();
        if (name == "left" || name == "right" || name == "top" || name == "bottom" || name == "start" || name == "end")
            m_edge = nullptr;
    }

private:
    std::string m_section;
    bool m_solid = false;
    BorderLine* m_edge = nullptr;
};

} // namespace

int nearestPaletteIndex(unsigned rgb) {
    int best = 1;
    long bestDistance = -1;
    for (int i = 1; i <= 56; ++i) {
        unsigned p = paletteColor(i);
        long dr = static_cast<long>((p >> 16) & 0xFF) - static_cast<long>((rgb >> 16) & 0xFF);
        long dg = static_cast<long>((p >> 8) & 0xFF) - static_cast<long>((rgb >> 8) & 0xFF);
        long db = static_cast<long>(p & 0xFF) - static_cast<long>(rgb & 0xFF);
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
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

XlsxStyles XlsxStyles::read(ZipArchive& zip, const std::string& partName) {
    XlsxStyles styles;
    if (partName.empty()) return styles;
    StylesHandler h;
    zip.readXml(partName, h);
    for (const auto& xf : h.xfs) {
        CellFormat f;
        auto custom = h.numFmts.find(xf.numFmt);
        f.numberFormat = custom != h.numFmts.end() ? custom->second : builtInNumberFormat(xf.numFmt);
        if (xf.fill >= 0 && static_cast<size_t>(xf.fill) < h.fills.size()) f.interiorColorIndex = h.fills[xf.fill];
        if (xf.border >= 0 && static_cast<size_t>(xf.border) < h.borders.size()) {
            const Border& b = h.borders[xf.border];
            f.left = b.left, f.top = b.top, f.bottom = b.bottom, f.right = b.right;
        }
        styles.m_dates.push_back(isDateFormat(f.numberFormat));
        styles.m_formats.push_back(std::move(f));
    }
    return styles;
}

const CellFormat& XlsxStyles::format(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_formats.size()) return m_default;
    return m_formats[static_cast<size_t>(index)];
}

bool XlsxStyles::isPlain(int index) const { return format(index) == m_default; }

bool XlsxStyles::isDate(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_dates.size() && m_dates[static_cast<size_t>(index)];
}

} // namespace vello::files
