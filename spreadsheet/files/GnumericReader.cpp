// Reading Gnumeric workbooks.
#include "spreadsheet/files/GnumericReader.h"

#include "core/HostError.h"
#include "spreadsheet/files/DefinedNamesXml.h"
#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/FormulaTextEdits.h"
#include "spreadsheet/files/GnumericFormula.h"
#include "spreadsheet/files/PrintNames.h"
#include "spreadsheet/files/ResourceLimits.h"
#include "spreadsheet/files/WorkProgress.h"
#include "spreadsheet/files/WorkbookBuilder.h"
#include "spreadsheet/files/XlsGlobals.h"
#include "spreadsheet/files/XmlStream.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <cmath>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <map>

namespace vello::files {

namespace {

bool isGzip(std::string_view bytes) { return bytes.size() >= 2 && bytes[0] == '\x1F' && bytes[1] == '\x8B'; }

// The namespace of the workbook element, of today's files or of those before Gnumeric 1.0.
bool isGnumericXml(std::string_view xml) {
    std::string_view head = xml.substr(0, 4096);
    return head.find("http://www.gnumeric.org/v") != std::string_view::npos ||
           head.find("http://www.gnome.org/gnumeric/v") != std::string_view::npos;
}

int toInt(std::string_view s, int fallback = 0) {
    int v = fallback;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    (void)p;
    return ec == std::errc() ? v : fallback;
}

double toDouble(std::string_view s) {
    std::string text(s);
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    return end && end != text.c_str() ? v : 0;
}

// "FFFF:8000:0" (16 bits per channel) as 0xRRGGBB.
unsigned colorOf(std::string_view s) {
    unsigned channels[3] = {0, 0, 0};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        std::size_t end = s.find(':', start);
        std::string_view part = s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        unsigned v = 0;
        std::from_chars(part.data(), part.data() + part.size(), v, 16);
        channels[i] = std::min(v, 0xFFFFu) >> 8;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return channels[0] << 16 | channels[1] << 8 | channels[2];
}

// Files of Gnumeric before 1.0 write alignments as numbers.
HorizontalAlignment horizontalOf(std::string_view v) {
    if (!v.empty() && std::isdigit(static_cast<unsigned char>(v[0]))) {
        switch (toInt(v)) {
        case 2: return HorizontalAlignment::Left;
        case 4: return HorizontalAlignment::Right;
        case 8: return HorizontalAlignment::Center;
        case 16: return HorizontalAlignment::Fill;
        case 32: return HorizontalAlignment::Justify;
        case 64: return HorizontalAlignment::CenterAcrossSelection;
        default: return HorizontalAlignment::General;
        }
    }
    if (v == "GNM_HALIGN_LEFT") return HorizontalAlignment::Left;
    if (v == "GNM_HALIGN_RIGHT") return HorizontalAlignment::Right;
    if (v == "GNM_HALIGN_CENTER") return HorizontalAlignment::Center;
    if (v == "GNM_HALIGN_FILL") return HorizontalAlignment::Fill;
    if (v == "GNM_HALIGN_JUSTIFY") return HorizontalAlignment::Justify;
    if (v == "GNM_HALIGN_CENTER_ACROSS_SELECTION") return HorizontalAlignment::CenterAcrossSelection;
    if (v == "GNM_HALIGN_DISTRIBUTED") return HorizontalAlignment::Distributed;
    return HorizontalAlignment::General;
}

VerticalAlignment verticalOf(std::string_view v) {
    if (!v.empty() && std::isdigit(static_cast<unsigned char>(v[0]))) {
        switch (toInt(v)) {
        case 1: return VerticalAlignment::Top;
        case 4: return VerticalAlignment::Center;
        case 8: return VerticalAlignment::Justify;
        default: return VerticalAlignment::Bottom;
        }
    }
    if (v == "GNM_VALIGN_TOP") return VerticalAlignment::Top;
    if (v == "GNM_VALIGN_CENTER") return VerticalAlignment::Center;
    if (v == "GNM_VALIGN_JUSTIFY") return VerticalAlignment::Justify;
    if (v == "GNM_VALIGN_DISTRIBUTED") return VerticalAlignment::Distributed;
    return VerticalAlignment::Bottom;
}

// "B2" as 0-based row and column.
bool cellOf(std::string_view text, int& row, int& column) {
    auto area = parseAreaAddress(text);
    if (!area) return false;
    row = area->firstRow - 1, column = area->firstColumn - 1;
    return true;
}

struct StyleRegion {
    CellArea area; // 1-based
    CellFormat format;
    std::string link;
    std::size_t fontKey = 0;
};

struct Name {
    std::string name, value;
    int sheet = -1;
};

struct SheetData {
    std::string name;
    SheetVisibility visibility = SheetVisibility::Visible;
};

// The first pass: the sheets, their names and the workbook's settings.
class OutlineHandler : public XmlHandler {
public:
    std::vector<SheetData> sheets;
    std::vector<Name> names;
    bool date1904 = false;
    int selectedTab = -1;

    void startElement(std::string_view name, const XmlAttributes& a) override {
        // The cells, styles and objects are the second pass's.
        if (m_skipDepth > 0 || name == "Cells" || name == "Styles" || name == "Objects") {
            ++m_skipDepth;
            return;
        }
        const std::string_view parent = m_stack.empty() ? std::string_view() : std::string_view(m_stack.back());
        if (name == "Sheet" && parent == "Sheets") {
            sheets.emplace_back();
            std::string_view v = a.value("Visibility");
            if (v == "GNM_SHEET_VISIBILITY_HIDDEN") sheets.back().visibility = SheetVisibility::Hidden;
            else if (v == "GNM_SHEET_VISIBILITY_VERY_HIDDEN") sheets.back().visibility = SheetVisibility::VeryHidden;
            m_inSheet = true;
        } else if (name == "Name" && parent == "Names") {
            names.push_back({{}, {}, m_inSheet ? static_cast<int>(sheets.size()) - 1 : -1});
        } else if (name == "Calculation") {
            if (a.value("DateConvention") == "Apple:1904") date1904 = true;
        } else if (name == "UIData") {
            selectedTab = toInt(a.value("SelectedTab"), -1);
        }
        m_stack.emplace_back(name);
        m_text.clear();
    }
    void characters(std::string_view text) override {
        if (m_skipDepth == 0 && m_text.size() < kMaxTextNodeBytes) m_text += text;
    }
    void endElement(std::string_view name) override {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return;
        }
        m_stack.pop_back();
        const std::string_view parent = m_stack.empty() ? std::string_view() : std::string_view(m_stack.back());
        if (name == "Sheet" && parent == "Sheets") m_inSheet = false;
        else if (name == "Name" && parent == "Sheet" && !sheets.empty()) sheets.back().name = m_text;
        else if (name == "name" && parent == "Name" && !names.empty()) names.back().name = m_text;
        else if (name == "value" && parent == "Name" && !names.empty()) names.back().value = m_text;
        else if (name == "DateConvention" && m_text.find("1904") != std::string::npos) date1904 = true;
        m_text.clear();
    }

private:
    std::vector<std::string> m_stack;
    int m_skipDepth = 0;
    bool m_inSheet = false;
    std::string m_text;
};

// The second pass: each sheet's styles, lines, cells and objects.
class SheetHandler : public XmlHandler {
public:
    SheetHandler(const std::vector<std::shared_ptr<Worksheet>>& sheets, WorkbookBuilder& builder, bool date1904,
                 WorkProgress& progress, const std::string& path)
        : m_sheets(sheets), m_builder(builder), m_date1904(date1904), m_progress(progress), m_path(path) {}

    void startElement(std::string_view name, const XmlAttributes& a) override {
        if (name == "Sheet") {
            ++m_index;
            if (sheet() && a.has("TabColor")) sheet()->setTabColor(Color::fromRgb(colorOf(a.value("TabColor"))));
            m_regions.clear();
            m_dateAreas.clear();
            m_shared.clear();
            m_arrays.clear();
            m_standardFontCells = 0;
            m_defaultColumnWidth.reset();
            return;
        }
        if (!sheet()) return;
        if (name == "Cols") {
            // The sheet's own default width reaches every column that says nothing else; in characters of
            // the standard font, 7 pixels each after 5 pixels of margin.
            const double points = toDouble(a.value("DefaultSizePts"));
            const double width = (points * 96.0 / 72.0 - 5.0) / 7.0;
            if (points > 0 && std::fabs(width - 8.43) > 0.01) {
                m_defaultColumnWidth = width;
                LineFormat all;
                all.size = width;
                sheet()->setColumnFormat(1, kMaxColumns, all);
            }
            return;
        }
        if (name == "StyleRegion") {
            StyleRegion r;
            r.area = {toInt(a.value("startRow")) + 1, toInt(a.value("startCol")) + 1, toInt(a.value("endRow")) + 1,
                      toInt(a.value("endCol")) + 1};
            m_regions.push_back(std::move(r));
            m_inRegion = true;
        } else if (name == "Style" && m_inRegion) {
            CellFormat& f = m_regions.back().format;
            f.alignment.horizontal = horizontalOf(a.value("HAlign"));
            f.alignment.vertical = verticalOf(a.value("VAlign"));
            f.alignment.wrapText = a.value("WrapText") == "1";
            f.alignment.shrinkToFit = a.value("ShrinkToFit") == "1";
            int rotation = toInt(a.value("Rotation"));
            f.alignment.rotation = rotation == -1                      ? 255
                                   : rotation > 0 && rotation <= 90    ? rotation
                                   : rotation >= 270 && rotation < 360 ? 90 + (360 - rotation)
                                                                       : 0;
            f.alignment.indent = std::clamp(toInt(a.value("Indent")), 0, 250);
            std::string format(a.value("Format"));
            f.numberFormat = format.empty() ? "General" : format;
            if (toInt(a.value("Shade")) != 0) {
                f.interior = Color::fromRgb(colorOf(a.value("Back")));
                f.interiorColorIndex = nearestPaletteIndex(f.interior.rgb);
            }
            unsigned fore = colorOf(a.value("Fore"));
            if (fore != 0) f.font.color = Color::fromRgb(fore);
        } else if (name == "Font" && m_inRegion) {
            FontFormat& font = m_regions.back().format.font;
            font.size = toDouble(a.value("Unit"));
            font.bold = a.value("Bold") == "1";
            font.italic = a.value("Italic") == "1";
            font.strikethrough = a.value("StrikeThrough") == "1";
            int u = toInt(a.value("Underline"));
            font.underline = u == 1   ? Underline::Single
                             : u == 2 ? Underline::Double
                             : u == 3 ? Underline::SingleAccounting
                             : u == 4 ? Underline::DoubleAccounting
                                      : Underline::None;
            m_collect = &font.name;
        } else if (m_inRegion && (name == "Top" || name == "Bottom" || name == "Left" || name == "Right")) {
            CellFormat& f = m_regions.back().format;
            BorderLine line = xlsBorderLine(static_cast<unsigned>(std::max(0, toInt(a.value("Style")))));
            if (line.isVisible() && a.has("Color")) {
                unsigned rgb = colorOf(a.value("Color"));
                line.colorIndex = rgb == 0 ? xl::ColorIndexAutomatic : nearestPaletteIndex(rgb);
            }
            (name == "Top" ? f.top : name == "Bottom" ? f.bottom : name == "Left" ? f.left : f.right) = line;
        } else if (name == "HyperLink" && m_inRegion) {
            // A link into the workbook has the type GnmHLinkCurWB and a place as its target.
            m_regions.back().link =
                std::string(a.value("type") == "GnmHLinkCurWB" ? "#" : "") + std::string(a.value("target"));
        } else if (name == "ColInfo" || name == "RowInfo") {
            const bool column = name == "ColInfo";
            int first = toInt(a.value("No")) + 1;
            int last = first + std::max(1, toInt(a.value("Count"), 1)) - 1;
            LineFormat f;
            double points = toDouble(a.value("Unit"));
            if (a.value("HardSize") == "1" && points > 0) f.size = column ? points * 96.0 / 72.0 / 7.0 : points;
            else if (column && m_defaultColumnWidth) f.size = *m_defaultColumnWidth;
            f.hidden = a.value("Hidden") == "1";
            f.outlineLevel = std::clamp(toInt(a.value("OutlineLevel")), 0, 7);
            f.collapsed = a.value("Collapsed") == "1";
            const int limit = column ? kMaxColumns : kMaxRows;
            if (f.isDefault() || first < 1 || first > limit) return;
            last = std::min(last, limit);
            if (column) sheet()->setColumnFormat(first, last, f);
            else sheet()->setRowFormat(first, last, f);
        } else if (name == "Cell") {
            m_cell = {};
            m_cell.row = toInt(a.value("Row"), -1);
            m_cell.column = toInt(a.value("Col"), -1);
            m_cell.type = toInt(a.value("ValueType"));
            m_cell.format = a.value("ValueFormat");
            m_cell.shared = toInt(a.value("ExprID"), -1);
            m_cell.rows = toInt(a.value("Rows"));
            m_cell.columns = toInt(a.value("Cols"));
            m_text.clear();
            m_collect = &m_text;
            m_inCell = true;
        } else if (name == "Content" && m_inCell) {
            // Older files hold a cell's text in a child element.
            m_text.clear();
        } else if (name == "Merge") {
            m_text.clear();
            m_collect = &m_text;
        } else if (name == "CellComment") {
            int row = 0, column = 0;
            if (!cellOf(a.value("ObjectBound"), row, column)) return;
            CellNote note;
            note.cell = {row + 1, column + 1};
            note.author = a.value("Author");
            note.text = a.value("Text");
            sheet()->setNote(note);
        } else if (name == "FreezePanes") {
            int fr = 0, fc = 0, ur = 0, uc = 0;
            if (cellOf(a.value("FrozenTopLeft"), fr, fc) && cellOf(a.value("UnfrozenTopLeft"), ur, uc) && ur >= fr &&
                uc >= fc) {
                FrozenPanes panes;
                panes.rows = ur - fr;
                panes.columns = uc - fc;
                if (panes.any()) sheet()->setFrozenPanes(panes);
            }
        } else if (name == "SheetObjectGraph" || name == "SheetObjectImage" || name == "SheetObjectFilled" ||
                   name == "SheetWidgetButton" || name == "SheetWidgetCheckbox" || name == "SheetWidgetList") {
            m_builder.dropped(name == "SheetObjectGraph"   ? "charts"
                              : name == "SheetObjectImage" ? "pictures"
                                                           : "drawings and form controls");
        } else if (name == "Filter") {
            m_builder.dropped("autofilters");
        } else if (name == "Condition") {
            m_builder.dropped("conditional formats");
        } else if (name == "Validation") {
            m_builder.dropped("data validations");
        }
    }

    void characters(std::string_view text) override {
        if (m_collect && m_collect->size() < kMaxTextNodeBytes) m_collect->append(text);
    }

    void endElement(std::string_view name) override {
        if (name == "Sheet") {
            finishSheet();
            return;
        }
        if (!sheet()) return;
        if (name == "Font" || name == "Content") {
            m_collect = nullptr;
        } else if (name == "StyleRegion") {
            m_inRegion = false;
        } else if (name == "Styles") {
            applyStyles();
        } else if (name == "Cell" && m_inCell) {
            m_inCell = false;
            m_collect = nullptr;
            enterCell();
        } else if (name == "Merge") {
            m_collect = nullptr;
            auto area = parseAreaAddress(m_text);
            if (area && area->isValid() && area->cellCount() > 1) {
                try {
                    sheet()->merge(*area);
                } catch (const HostError& e) {
                    m_builder.notice("The merged cells " + areaAddress(*area, false) + " on the sheet \"" +
                                     sheet()->name() + "\" were left unmerged: " + e.what());
                }
            }
        }
    }

private:
    struct Cell {
        int row = -1, column = -1, type = 0, shared = -1, rows = 0, columns = 0;
        std::string format;
    };
    struct Run {
        int first = 0;
        std::vector<CellValue> values;
    };
    struct Shared {
        int row = 0, column = 0;
        std::string text;
        bool ok = false;
    };

    Worksheet* sheet() const {
        return m_index >= 0 && static_cast<std::size_t>(m_index) < m_sheets.size()
                   ? m_sheets[static_cast<std::size_t>(m_index)].get()
                   : nullptr;
    }

    // The font most cells have is the sheet's standard font, shown as the default here.
    void applyStyles() {
        std::map<std::pair<std::string, double>, long long> cells;
        for (const auto& r : m_regions)
            cells[{r.format.font.name, r.format.font.size}] +=
                static_cast<long long>(r.area.lastRow - r.area.firstRow + 1) *
                (r.area.lastColumn - r.area.firstColumn + 1);
        std::pair<std::string, double> standard;
        long long most = -1;
        for (const auto& [font, count] : cells)
            if (count > most) most = count, standard = font;
        for (auto& r : m_regions) {
            FontFormat& f = r.format.font;
            if (f.name == standard.first && f.size == standard.second) {
                f.name.clear();
                f.size = 0;
            }
            if (f.name.empty() && f.size == 0 && !f.bold && !f.italic && !f.strikethrough &&
                f.underline == Underline::None && !f.color.isSet())
                f = FontFormat{};
            // Gnumeric gives every cell a background: on a style that is otherwise plain, a white one is
            // no fill, as Gnumeric's own xlsx has it.
            if (!r.area.isValid()) continue;
            if (r.format.interior.isSet() && r.format.interior.rgb == 0xFFFFFF) {
                CellFormat plain = r.format;
                plain.interior = {};
                plain.interiorColorIndex = xl::ColorIndexNone;
                if (plain == CellFormat{} && r.link.empty()) r.format = plain;
            }
            if (!(r.format == CellFormat{})) sheet()->setFormat(r.area, r.format);
            if (isDateFormat(r.format.numberFormat)) m_dateAreas.push_back(r.area);
            if (!r.link.empty()) {
                Hyperlink link;
                link.area = r.area;
                if (r.link.rfind('#', 0) == 0) link.subAddress = r.link.substr(1);
                else link.address = r.link;
                sheet()->addHyperlink(link);
            }
        }
    }

    bool isDate(int row, int column) const {
        return std::any_of(m_dateAreas.begin(), m_dateAreas.end(),
                           [&](const CellArea& a) { return a.contains(row, column); });
    }

    void enterCell() {
        const Cell& c = m_cell;
        if (c.row < 0 || c.column < 0 || c.row >= kMaxRows || c.column >= kMaxColumns)
            throw openError(m_path, "its sheet \"" + sheet()->name() + "\" has a cell beyond the last row or column");
        const int row = c.row + 1, column = c.column + 1;
        if ((++m_cells & 0xFFF) == 0 && !m_progress.advance(4096)) throw OpenCancelled::of(m_path);
        for (const CellArea& a : m_arrays)
            if (a.contains(row, column) && !(a.firstRow == row && a.firstColumn == column)) return;
        if (!c.format.empty()) sheet()->setNumberFormat(CellArea::cell(row, column), c.format);
        if (c.shared >= 0) {
            auto it = m_shared.find(c.shared);
            if (it == m_shared.end()) {
                if (m_text.empty() || m_text[0] != '=') return;
                Shared s{row, column, translateGnumericFormula(m_text), false};
                s.ok = m_builder.enterFormula(*sheet(), row, column, s.text);
                m_shared.emplace(c.shared, std::move(s));
                return;
            }
            const Shared& s = it->second;
            if (s.ok)
                m_builder.enterFormula(*sheet(), row, column, shiftReferences(s.text, row - s.row, column - s.column));
            return;
        }
        if (!m_text.empty() && m_text[0] == '=' && c.type == 0) {
            std::string text = translateGnumericFormula(m_text);
            if (c.rows > 0 && c.columns > 0) {
                CellArea area{row, column, std::min(row + c.rows - 1, kMaxRows),
                              std::min(column + c.columns - 1, kMaxColumns)};
                if (area.cellCount() > 1) m_arrays.push_back(area);
                m_builder.enterArrayFormula(*sheet(), area, text);
                return;
            }
            m_builder.enterFormula(*sheet(), row, column, text);
            return;
        }
        CellValue v;
        switch (c.type) {
        case 10: return;
        case 20: v = CellValue::boolean(m_text == "TRUE" || m_text == "1"); break;
        case 30:
        case 40: {
            double d = toDouble(m_text);
            v = isDate(row, column) || (!c.format.empty() && isDateFormat(c.format)) ? CellValue::date(d, m_date1904)
                                                                                     : CellValue::number(d);
            break;
        }
        case 50: {
            auto e = parseErrorText(m_text);
            v = e ? CellValue::error(*e) : CellValue::text(m_text);
            break;
        }
        case 0:
            // No type: the text as typed into a cell (older files), a number where it reads as one.
            if (m_text.empty()) return;
            sheet()->setFormula(row, column, m_text);
            if (isDate(row, column) && sheet()->value(row, column).isNumber())
                sheet()->setValue(row, column, CellValue::date(sheet()->value(row, column).asNumber(), m_date1904));
            return;
        default:
            if (m_text.empty()) return;
            v = CellValue::text(m_text);
            break;
        }
        queueValue(row, column, std::move(v));
    }

    // Values are handed to the sheet a run down a column at a time, which costs far less than a cell
    // at a time.
    void queueValue(int row, int column, CellValue v) {
        if (static_cast<std::size_t>(column) >= m_runs.size()) m_runs.resize(static_cast<std::size_t>(column) + 1);
        Run& run = m_runs[static_cast<std::size_t>(column)];
        if (!run.values.empty() && run.first + static_cast<int>(run.values.size()) != row) flush(column);
        if (run.values.empty()) run.first = row;
        run.values.push_back(std::move(v));
        if (++m_queued >= static_cast<std::size_t>(kRowChunk) * 16) flushAll();
    }
    void flush(int column) {
        Run& run = m_runs[static_cast<std::size_t>(column)];
        if (run.values.empty()) return;
        const int last = run.first + static_cast<int>(run.values.size()) - 1;
        if (run.values.size() == 1) sheet()->setValue(run.first, column, run.values.front());
        else sheet()->setValues({run.first, column, last, column}, run.values);
        m_queued -= run.values.size();
        run.values.clear();
    }
    void flushAll() {
        for (std::size_t c = 1; c < m_runs.size(); ++c) flush(static_cast<int>(c));
    }

    void finishSheet() {
        if (sheet()) flushAll();
        m_runs.clear();
    }

    const std::vector<std::shared_ptr<Worksheet>>& m_sheets;
    WorkbookBuilder& m_builder;
    bool m_date1904;
    WorkProgress& m_progress;
    const std::string& m_path;
    int m_index = -1;
    std::optional<double> m_defaultColumnWidth; // where the sheet's default is not the standard width
    std::vector<StyleRegion> m_regions;
    std::map<int, Shared> m_shared;
    std::vector<CellArea> m_arrays;
    long long m_standardFontCells = 0;
    bool m_inRegion = false, m_inCell = false;
    std::string* m_collect = nullptr;
    std::string m_text;
    Cell m_cell;
    std::size_t m_cells = 0;
    std::vector<Run> m_runs;
    std::size_t m_queued = 0;
    std::vector<CellArea> m_dateAreas; // the style regions whose number format shows dates
};

// The XML of the file, inflated when it is compressed, within the bounds of a package part.
std::string inflateGzip(const std::string& path, const std::string& bytes) {
    if (!isGzip(bytes)) return bytes;
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw openError(path, "it cannot be uncompressed");
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 0xFFFFFFFFu));
    char buffer[1 << 16];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            throw openError(path, "it is damaged or incomplete (its compressed data cannot be read)");
        }
        out.append(buffer, sizeof buffer - z.avail_out);
        if (out.size() > kMaxMemberInflatedBytes ||
            (out.size() > kRatioCheckFromBytes &&
             out.size() / std::max<std::size_t>(bytes.size(), 1) > kMaxCompressionRatio)) {
            inflateEnd(&z);
            throw openError(path, "it unpacks to far more data than a workbook holds (it may be a zip bomb)");
        }
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            inflateEnd(&z);
            throw openError(path, "it is damaged or incomplete (its compressed data ends early)");
        }
    }
    inflateEnd(&z);
    return out;
}

void parse(const std::string& path, const std::string& xml, XmlHandler& handler) {
    try {
        XmlStream stream(handler);
        stream.feed(xml.data(), xml.size(), true);
    } catch (const XmlError& e) {
        throw openError(path, std::string("its XML is not well-formed XML (") + e.what() + ")");
    }
}

} // namespace

bool looksLikeGnumeric(std::string_view sample) {
    if (isGzip(sample)) return true;
    return isGnumericXml(sample);
}

GnumericReader::GnumericReader(const std::string& path, std::string bytes, Workbook& book)
    : m_path(path), m_bytes(std::move(bytes)), m_book(book) {}

LoadReport GnumericReader::read() {
    const std::string xml = inflateGzip(m_path, m_bytes);
    m_bytes.clear();
    if (!isGnumericXml(xml)) throw openError(m_path, "it is compressed, but not a Gnumeric workbook");
    LoadReport report;
    WorkbookBuilder builder(m_path, m_book, report);
    OutlineHandler outline;
    parse(m_path, xml, outline);
    if (outline.sheets.empty()) throw openError(m_path, "its workbook has no sheets");
    m_book.setDate1904(outline.date1904);

    std::vector<SheetEntry> entries;
    for (const auto& s : outline.sheets) entries.push_back({s.name, false});
    auto sheets = builder.createSheets(entries);
    std::vector<std::string> listed;
    for (const auto& s : sheets) listed.push_back(s->name());

    std::vector<FileDefinedName> names;
    std::vector<PrintName> printNames;
    for (const Name& n : outline.names) {
        if (n.name.empty()) continue;
        std::string text = translateGnumericFormula(n.value);
        if (n.name == "Print_Area" || n.name == "Sheet_Title") {
            if (n.name == "Print_Area" && text != "#REF!") printNames.push_back({"_xlnm.Print_Area", n.sheet, text});
            continue;
        }
        names.push_back({n.name, n.sheet, text, false, {}});
    }
    addDefinedNames(m_book, names, listed, builder);

    WorkProgress progress(m_book, "Opening " + fileNameOf(m_path), static_cast<double>(xml.size()) / 64);
    SheetHandler cells(sheets, builder, outline.date1904, progress, m_path);
    parse(m_path, xml, cells);

    std::vector<std::shared_ptr<Sheet>> handles(sheets.begin(), sheets.end());
    std::vector<int> entryOfListed;
    for (std::size_t i = 0; i < sheets.size(); ++i) entryOfListed.push_back(static_cast<int>(i));
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (outline.sheets[i].visibility == SheetVisibility::Visible) continue;
        try {
            sheets[i]->setVisibility(outline.sheets[i].visibility);
        } catch (const HostError&) {
            builder.notice("The sheet \"" + entries[i].name +
                           "\" was hidden in the file; it is shown, since a "
                           "workbook needs a visible sheet.");
        }
    }
    applyPrintNames(printNames, entryOfListed, handles, builder);
    if (outline.selectedTab >= 0 && static_cast<std::size_t>(outline.selectedTab) < sheets.size())
        report.activeSheet = outline.selectedTab + 1;
    return report;
}

} // namespace vello::files
