// Writing one worksheet part.
#include "spreadsheet/files/XlsxSheetWriter.h"

#include "core/CellArea.h"
#include "core/HostError.h"
#include "spreadsheet/files/CellTextLimit.h"
#include "spreadsheet/files/PartSchema.h"
#include "spreadsheet/files/ResourceLimits.h"
#include "spreadsheet/files/SharedStrings.h"
#include "spreadsheet/files/StyleTable.h"
#include "spreadsheet/files/XmlText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vello::files {

namespace {

void appendInt(std::string& out, long long v) {
    char buf[24];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, p);
}

void appendNumber(std::string& out, double v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, p);
}

// Column widths are stored with the cell padding of the standard font (5 of 7 pixels), in 1/256ths.
double fileColumnWidth(double characters) { return std::trunc((characters * 7 + 5) / 7 * 256) / 256; }

constexpr const char* kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationshipNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

bool isWholeRows(const CellArea& a) { return a.firstColumn == 1 && a.lastColumn == kMaxColumns; }

bool inIntervals(const std::vector<std::pair<int, int>>& intervals, int row) {
    for (const auto& [first, last] : intervals)
        if (row >= first && row <= last) return true;
    return false;
}

} // namespace

XlsxSheetWriter::XlsxSheetWriter(const Worksheet& sheet, StyleTable& styles, SharedStrings& strings,
                                 SheetWriteContext context)
    : m_sheet(sheet), m_styles(styles), m_strings(strings), m_context(std::move(context)) {}

bool XlsxSheetWriter::next(std::string& chunk) {
    switch (m_stage) {
    case Stage::Head:
        writeHead(chunk);
        m_stage = m_nextRow <= m_lastRow ? Stage::Rows : Stage::Tail;
        return true;
    case Stage::Rows: {
        int last = std::min(m_lastRow, m_nextRow + kRowChunk - 1);
        writeRows(chunk, m_nextRow, last);
        m_nextRow = last + 1;
        if (m_nextRow > m_lastRow) m_stage = Stage::Tail;
        return true;
    }
    case Stage::Tail:
        writeTail(chunk);
        m_stage = Stage::Done;
        return true;
    case Stage::Done: return false;
    }
    return false;
}

XlsxSheetWriter::ColumnPlan& XlsxSheetWriter::plan(int column) {
    auto [it, added] = m_plans.try_emplace(column);
    if (added) it->second.column = column;
    return it->second;
}

void XlsxSheetWriter::planColumnFormats(int column, std::vector<std::pair<int, int>> intervals) {
    const bool reachesLastRow = std::any_of(intervals.begin(), intervals.end(),
                                            [](const auto& i) { return i.second == kMaxRows; });
    if (!reachesLastRow) {
        plan(column).formatted = std::move(intervals);
        return;
    }
    // A format that runs to the last row is the column's style, written once in its column element,
    // rather than a million cells. Between these cuts the column's format is one.
    std::vector<int> cuts{1, kMaxRows + 1};
    for (const auto& [first, last] : intervals) cuts.push_back(first), cuts.push_back(last + 1);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    struct Segment {
        int first, last;
        CellFormat format;
    };
    std::vector<Segment> segments;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        CellFormat f = m_sheet.format(cuts[i], column);
        if (!segments.empty() && segments.back().format == f) segments.back().last = cuts[i + 1] - 1;
        else segments.push_back({cuts[i], cuts[i + 1] - 1, std::move(f)});
    }
    const CellFormat plain;
    const CellFormat& bottom = segments.back().format;
    // With the column style, the cells whose format differs from it are written; without, those
    // with a format at all. The cheaper wins (a format of the last ten rows stays cell by cell).
    long long withStyle = 0, without = 0;
    for (const Segment& s : segments) {
        const long long length = s.last - s.first + 1;
        if (!(s.format == bottom)) withStyle += length;
        if (!(s.format == plain)) without += length;
    }
    const bool useStyle = !(bottom == plain) && withStyle < without;
    std::vector<std::pair<int, int>> formatted;
    for (const Segment& s : segments)
        if (useStyle ? !(s.format == bottom) : !(s.format == plain)) formatted.emplace_back(s.first, s.last);
    if (useStyle) m_columnStyles[column] = m_styles.indexOf(bottom);
    if (useStyle || !formatted.empty()) {
        ColumnPlan& p = plan(column);
        p.columnStyle = useStyle ? m_columnStyles[column] : 0;
        p.formatted = std::move(formatted);
    }
}

void XlsxSheetWriter::writeHead(std::string& out) {
    // Which columns hold anything: content from its first to its last cell, and formats set on parts
    // of them. Formats of whole rows go to the row elements, formats down to the last row to the
    // column elements.
    auto extendRegion = [&](const CellArea& a) {
        m_region = m_region ? CellArea{std::min(m_region->firstRow, a.firstRow), std::min(m_region->firstColumn, a.firstColumn),
                                       std::max(m_region->lastRow, a.lastRow), std::max(m_region->lastColumn, a.lastColumn)}
                            : a;
    };
    for (const auto& a : m_sheet.usedColumnAreas()) {
        ColumnPlan& p = plan(a.firstColumn);
        p.firstRow = a.firstRow, p.lastRow = a.lastRow;
        extendRegion(a);
    }
    std::map<int, std::vector<std::pair<int, int>>> formatsByColumn;
    for (const auto& a : m_sheet.formatAreas()) {
        if (!a.isValid()) continue;
        if (isWholeRows(a)) {
            m_wholeRowFormats.emplace_back(a.firstRow, a.lastRow);
            continue;
        }
        for (int c = a.firstColumn; c <= a.lastColumn; ++c) formatsByColumn[c].emplace_back(a.firstRow, a.lastRow);
    }
    for (auto& [c, intervals] : formatsByColumn) planColumnFormats(c, std::move(intervals));
    for (auto& [c, p] : m_plans) {
        for (const auto& [first, last] : p.formatted) extendRegion({first, c, last, c});
        m_columns.push_back(std::move(p));
    }
    m_plans.clear();
    // Per-column caches, as wide as the widest column written.
    const size_t width = m_columns.empty() ? 1 : static_cast<size_t>(m_columns.back().column) + 1;
    m_columnNames.resize(width);
    m_lastGroup.resize(width);
    m_lastSharedId.assign(width, -1);
    m_lastArray.resize(width);
    m_scanGroup.resize(width);
    m_rowRuns = m_sheet.rowRuns();
    // The rows written: those with cells, and those with a format of their own.
    m_firstRow = m_region ? m_region->firstRow : kMaxRows + 1;
    m_lastRow = m_region ? m_region->lastRow : 0;
    for (const auto& r : m_rowRuns) m_firstRow = std::min(m_firstRow, r.first), m_lastRow = std::max(m_lastRow, r.last);
    for (const auto& [f, l] : m_wholeRowFormats) m_firstRow = std::min(m_firstRow, f), m_lastRow = std::max(m_lastRow, l);
    m_nextRow = m_firstRow;

    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet";
    std::string root = m_context.kept ? m_context.kept->rootAttributes : std::string();
    if (root.find("xmlns=\"") == std::string::npos) root = std::string(" xmlns=\"") + kMainNamespace + "\"" + root;
    if (root.find("xmlns:r=\"") == std::string::npos) root += std::string(" xmlns:r=\"") + kRelationshipNamespace + "\"";
    out += root + ">";
    for (int order = 0; order <= 4; ++order) writeElement(out, order);
    out += "<sheetData>";
}

void XlsxSheetWriter::writeTail(std::string& out) {
    out += "</sheetData>";
    for (int order = 5; order <= childOrder(PartKind::Worksheet, "extLst"); ++order) writeElement(out, order);
    out += "</worksheet>";
}

void XlsxSheetWriter::writeElement(std::string& out, int order) {
    const KeptSheet* kept = m_context.kept.get();
    auto keptHas = [&](std::string_view name) {
        int o = childOrder(PartKind::Worksheet, name);
        return kept && std::any_of(kept->elements.begin(), kept->elements.end(),
                                   [&](const KeptElement& e) { return e.order == o; });
    };
    static const int kSheetPr = childOrder(PartKind::Worksheet, "sheetPr");
    static const int kDimension = childOrder(PartKind::Worksheet, "dimension");
    static const int kSheetViews = childOrder(PartKind::Worksheet, "sheetViews");
    static const int kSheetFormatPr = childOrder(PartKind::Worksheet, "sheetFormatPr");
    static const int kCols = childOrder(PartKind::Worksheet, "cols");
    static const int kMergeCells = childOrder(PartKind::Worksheet, "mergeCells");
    static const int kHyperlinks = childOrder(PartKind::Worksheet, "hyperlinks");
    static const int kPageMargins = childOrder(PartKind::Worksheet, "pageMargins");
    static const int kDrawing = childOrder(PartKind::Worksheet, "drawing");
    static const int kLegacyDrawing = childOrder(PartKind::Worksheet, "legacyDrawing");
    if (order == kSheetPr) writeSheetProperties(out);
    else if (order == kDimension)
        out += "<dimension ref=\"" + (m_region ? areaAddress(*m_region, false) : std::string("A1")) + "\"/>";
    else if (order == kSheetViews) writeSheetViews(out);
    else if (order == kSheetFormatPr) writeSheetFormat(out);
    else if (order == kCols) writeColumns(out);
    else if (order == kMergeCells) writeMerges(out);
    else if (order == kHyperlinks) writeHyperlinks(out);
    else if (order == kPageMargins && !keptHas("pageMargins"))
        out += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
    else if (order == kDrawing && !m_context.drawingId.empty() && !(kept && kept->drawingId == m_context.drawingId))
        out += "<drawing r:id=\"" + m_context.drawingId + "\"/>";
    else if (order == kLegacyDrawing && !m_context.legacyDrawingId.empty())
        out += "<legacyDrawing r:id=\"" + m_context.legacyDrawingId + "\"/>";
    if (!kept) return;
    for (const auto& e : kept->elements)
        if (e.order == order) out += m_context.renames.empty() ? e.xml : renameSheetReferences(e.xml, m_context.renames);
}

void XlsxSheetWriter::writeSheetProperties(std::string& out) {
    const KeptSheet* kept = m_context.kept.get();
    Color tab = m_sheet.tabColor();
    std::string attributes = kept ? kept->sheetPrAttributes : std::string();
    std::string children = kept ? kept->sheetPrChildren : std::string();
    if (attributes.empty() && children.empty() && !tab.isSet()) return;
    out += "<sheetPr" + attributes + ">";
    if (tab.isSet()) out += "<tabColor" + colorAttributes(tab) + "/>";
    out += children + "</sheetPr>";
}

void XlsxSheetWriter::writeSheetViews(std::string& out) {
    const KeptSheet* kept = m_context.kept.get();
    out += "<sheetViews><sheetView";
    if (m_context.selected) out += " tabSelected=\"1\"";
    out += kept && !kept->sheetViewAttributes.empty() ? kept->sheetViewAttributes : std::string(" workbookViewId=\"0\"");
    FrozenPanes panes = m_sheet.frozenPanes();
    std::string inside;
    if (kept && panes == kept->frozenAsRead) {
        // The panes as the file had them, with the selections that name them.
        inside = kept->sheetViewPane + kept->sheetViewSelections;
    } else if (panes.any()) {
        const char* active = panes.rows && panes.columns ? "bottomRight" : panes.rows ? "bottomLeft" : "topRight";
        inside = "<pane";
        if (panes.columns) inside += " xSplit=\"" + std::to_string(panes.columns) + "\"";
        if (panes.rows) inside += " ySplit=\"" + std::to_string(panes.rows) + "\"";
        const int top = panes.topRow > panes.rows ? panes.topRow : panes.rows + 1;
        const int left = panes.leftColumn > panes.columns ? panes.leftColumn : panes.columns + 1;
        inside += " topLeftCell=\"" + cellAddress(top, left, false) + "\" activePane=\"" +
                  active + "\" state=\"frozen\"/><selection pane=\"" + active + "\"/>";
    }
    out += inside.empty() ? "/>" : ">" + inside + "</sheetView>";
    out += "</sheetViews>";
}

void XlsxSheetWriter::writeSheetFormat(std::string& out) {
    const KeptSheet* kept = m_context.kept.get();
    out += "<sheetFormatPr";
    out += kept && !kept->sheetFormatPrAttributes.empty() ? kept->sheetFormatPrAttributes
                                                          : std::string(" defaultRowHeight=\"15\"");
    int rowLevel = 0, columnLevel = 0;
    for (const auto& r : m_rowRuns) rowLevel = std::max(rowLevel, r.format.outlineLevel);
    for (const auto& c : m_sheet.columnRuns()) columnLevel = std::max(columnLevel, c.format.outlineLevel);
    if (rowLevel) out += " outlineLevelRow=\"" + std::to_string(rowLevel) + "\"";
    if (columnLevel) out += " outlineLevelCol=\"" + std::to_string(columnLevel) + "\"";
    out += "/>";
}

void XlsxSheetWriter::writeColumns(std::string& out) {
    // Boundaries where a column's format or style may change: the runs of column formats and the
    // styled columns. Only these are visited, not all 16,384 columns.
    auto runs = m_sheet.columnRuns();
    std::vector<int> cuts{1, kMaxColumns + 1};
    for (const auto& r : runs) cuts.push_back(r.first), cuts.push_back(r.last + 1);
    for (const auto& [c, style] : m_columnStyles) cuts.push_back(c), cuts.push_back(c + 1);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    auto formatOf = [&](int c) {
        for (const auto& r : runs)
            if (c >= r.first && c <= r.last) return r.format;
        return LineFormat{};
    };
    std::string cols;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const int first = cuts[i];
        if (first > kMaxColumns) break;
        const LineFormat f = formatOf(first);
        const auto styled = m_columnStyles.find(first);
        const int style = styled != m_columnStyles.end() ? styled->second : 0;
        if (f.isDefault() && !style) continue;
        // Neighbours with one format and style make one element.
        int last = cuts[i + 1] - 1;
        while (i + 2 < cuts.size() && cuts[i + 1] <= kMaxColumns) {
            const auto next = m_columnStyles.find(cuts[i + 1]);
            if (!(formatOf(cuts[i + 1]) == f) || (next != m_columnStyles.end() ? next->second : 0) != style) break;
            last = cuts[++i + 1] - 1;
        }
        cols += "<col min=\"" + std::to_string(first) + "\" max=\"" + std::to_string(last) + "\"";
        if (f.size > 0) {
            cols += " width=\"";
            appendNumber(cols, fileColumnWidth(f.size));
            cols += '"';
        } else if (f.hidden) {
            cols += " width=\"0\"";
        }
        if (style) cols += " style=\"" + std::to_string(style) + "\"";
        if (f.hidden) cols += " hidden=\"1\"";
        if (f.size > 0 || f.hidden) cols += " customWidth=\"1\"";
        if (f.outlineLevel) cols += " outlineLevel=\"" + std::to_string(f.outlineLevel) + "\"";
        if (f.collapsed) cols += " collapsed=\"1\"";
        cols += "/>";
    }
    if (!cols.empty()) out += "<cols>" + cols + "</cols>";
}

void XlsxSheetWriter::writeMerges(std::string& out) {
    auto merges = m_sheet.mergedAreas();
    if (merges.empty()) return;
    out += "<mergeCells count=\"" + std::to_string(merges.size()) + "\">";
    for (const auto& m : merges) out += "<mergeCell ref=\"" + areaAddress(m, false) + "\"/>";
    out += "</mergeCells>";
}

void XlsxSheetWriter::writeHyperlinks(std::string& out) {
    auto links = m_sheet.hyperlinks();
    if (links.empty()) return;
    out += "<hyperlinks>";
    for (size_t i = 0; i < links.size(); ++i) {
        const Hyperlink& h = links[i];
        out += "<hyperlink ref=\"" + areaAddress(h.area, false) + "\"";
        if (i < m_context.hyperlinkIds.size() && !m_context.hyperlinkIds[i].empty())
            out += " r:id=\"" + m_context.hyperlinkIds[i] + "\"";
        if (!h.subAddress.empty()) appendAttribute(out, "location", h.subAddress);
        if (!h.screenTip.empty()) appendAttribute(out, "tooltip", h.screenTip);
        if (!h.display.empty()) appendAttribute(out, "display", h.display);
        out += "/>";
    }
    out += "</hyperlinks>";
}

bool XlsxSheetWriter::inWholeRowFormat(int row) const { return inIntervals(m_wholeRowFormats, row); }

void XlsxSheetWriter::writeRows(std::string& out, int firstRow, int lastRow) {
    m_cells.clear();
    for (const ColumnPlan& p : m_columns) {
        const int c = p.column;
        const int from = std::max(firstRow, p.firstRow), to = std::min(lastRow, p.lastRow);
        std::vector<std::pair<int, int>> formatted;
        for (const auto& [f, l] : p.formatted)
            if (f <= lastRow && l >= firstRow) formatted.emplace_back(std::max(f, firstRow), std::min(l, lastRow));
        auto isFormatted = [&](int r) {
            return p.columnStyle || inIntervals(formatted, r) || (!m_wholeRowFormats.empty() && inWholeRowFormat(r));
        };
        // The style a cell has without being written: its column's, unless its row has one of its own.
        auto unwritten = [&](int r) {
            return p.columnStyle && !(!m_wholeRowFormats.empty() && inWholeRowFormat(r)) ? p.columnStyle : 0;
        };
        if (from <= to) {
            std::vector<CellValue> values = m_sheet.values({from, c, to, c});
            auto& group = m_scanGroup[static_cast<size_t>(c)];
            for (int r = from; r <= to; ++r) {
                CellValue& v = values[static_cast<size_t>(r - from)];
                // Every cell of a formula group holds a formula: one look-up serves the whole run.
                bool formula = group && group->contains(r, c);
                if (!formula && (formula = m_sheet.hasFormula(r, c))) group = m_sheet.formulaGroup(r, c);
                bool inFormat = isFormatted(r);
                int style = inFormat || v.isDate() ? styleOf(r, c, v, inFormat) : 0;
                if (v.isEmpty() && !formula && style == unwritten(r)) continue;
                m_cells.push_back({r, c, std::move(v), formula, style});
            }
        }
        // Formatted cells without content, outside the rows read above.
        for (const auto& [f, l] : formatted)
            for (int r = f; r <= l; ++r) {
                if (r >= from && r <= to) continue;
                int style = styleOf(r, c, CellValue(), true);
                if (style != unwritten(r)) m_cells.push_back({r, c, CellValue(), false, style});
            }
    }
    // Into row order by counting: columns were read left to right, so each row's cells stay in
    // column order, and a cell met twice (formats overlapping) sits next to itself.
    m_rowStarts.assign(static_cast<size_t>(lastRow - firstRow) + 2, 0);
    for (const Cell& cell : m_cells) ++m_rowStarts[static_cast<size_t>(cell.row - firstRow) + 1];
    for (size_t i = 1; i < m_rowStarts.size(); ++i) m_rowStarts[i] += m_rowStarts[i - 1];
    m_sorted.resize(m_cells.size());
    for (Cell& cell : m_cells) m_sorted[m_rowStarts[static_cast<size_t>(cell.row - firstRow)]++] = std::move(cell);
    m_cells.swap(m_sorted);
    m_cells.erase(std::unique(m_cells.begin(), m_cells.end(),
                              [](const Cell& a, const Cell& b) { return a.row == b.row && a.column == b.column; }),
                  m_cells.end());

    // Rows with a format of their own are written even without cells.
    std::vector<int> bareRows;
    for (size_t i = m_nextRowRun; i < m_rowRuns.size() && m_rowRuns[i].first <= lastRow; ++i)
        for (int r = std::max(firstRow, m_rowRuns[i].first); r <= std::min(lastRow, m_rowRuns[i].last); ++r) bareRows.push_back(r);
    for (const auto& [f, l] : m_wholeRowFormats)
        for (int r = std::max(firstRow, f); r <= std::min(lastRow, l); ++r) bareRows.push_back(r);
    std::sort(bareRows.begin(), bareRows.end());
    bareRows.erase(std::unique(bareRows.begin(), bareRows.end()), bareRows.end());

    size_t cell = 0, bare = 0;
    while (cell < m_cells.size() || bare < bareRows.size()) {
        int row = cell < m_cells.size() ? m_cells[cell].row : kMaxRows + 1;
        if (bare < bareRows.size()) row = std::min(row, bareRows[bare]);
        while (bare < bareRows.size() && bareRows[bare] == row) ++bare;
        writeRowStart(out, row);
        if (cell >= m_cells.size() || m_cells[cell].row != row) {
            out += "/>";
            continue;
        }
        out += '>';
        for (; cell < m_cells.size() && m_cells[cell].row == row; ++cell) writeCell(out, m_cells[cell]);
        out += "</row>";
    }
}

void XlsxSheetWriter::writeRowStart(std::string& out, int row) {
    out += "<row r=\"";
    appendInt(out, row);
    out += '"';
    while (m_nextRowRun < m_rowRuns.size() && m_rowRuns[m_nextRowRun].last < row) ++m_nextRowRun;
    if (inWholeRowFormat(row)) {
        out += " s=\"";
        appendInt(out, m_styles.indexOf(m_sheet.format(row, kMaxColumns)));
        out += "\" customFormat=\"1\"";
    }
    if (m_nextRowRun < m_rowRuns.size() && m_rowRuns[m_nextRowRun].first <= row) {
        const LineFormat& f = m_rowRuns[m_nextRowRun].format;
        if (f.size > 0) {
            out += " ht=\"";
            appendNumber(out, f.size);
            out += "\" customHeight=\"1\"";
        }
        if (f.hidden) out += " hidden=\"1\"";
        if (f.outlineLevel) out += " outlineLevel=\"" + std::to_string(f.outlineLevel) + "\"";
        if (f.collapsed) out += " collapsed=\"1\"";
    }
}

int XlsxSheetWriter::styleOf(int row, int column, const CellValue& value, bool formatted) {
    CellFormat f = formatted ? m_sheet.format(row, column) : CellFormat{};
    // A date must carry a date format to read back as a date.
    if (value.isDate() && !isDateFormat(f.numberFormat)) f.numberFormat = "yyyy\\-mm\\-dd";
    return m_styles.indexOf(f);
}

void XlsxSheetWriter::writeCell(std::string& out, const Cell& cell) {
    const int row = cell.row, column = cell.column;
    const CellValue& v = cell.value;
    const bool formula = cell.formula;
    // Other spreadsheet programs refuse a whole file for one longer text, so it is not written at all.
    if (v.isText() && exceedsCellTextLimit(v.asText()))
        throw HostError("the text in cell " + cellAddress(row, column, false) + " of the sheet " + m_sheet.name() +
                        " has " + std::to_string(cellTextLength(v.asText())) + " characters, more than the " +
                        std::to_string(kMaxCellTextCharacters) + " a cell can hold");
    std::string& name = m_columnNames[static_cast<size_t>(column)];
    if (name.empty()) name = columnLetters(column);
    out += "<c r=\"";
    out += name;
    appendInt(out, row);
    out += '"';
    if (cell.style) {
        out += " s=\"";
        appendInt(out, cell.style);
        out += '"';
    }
    bool number = v.isNumber() || v.isDate();
    if (number && !std::isfinite(v.asNumber())) {
        out += " t=\"e\"";
    } else if (v.isBoolean()) {
        out += " t=\"b\"";
    } else if (v.isError()) {
        out += " t=\"e\"";
    }
    if (formula && v.isText()) out += " t=\"str\"";
    else if (!formula && v.isText()) out += " t=\"s\"";

    auto& cached = m_lastGroup[static_cast<size_t>(column)];
    auto& array = m_lastArray[static_cast<size_t>(column)];
    int& sharedId = m_lastSharedId[static_cast<size_t>(column)];
    if (formula && (!cached || !cached->contains(row, column))) {
        cached = m_sheet.formulaGroup(row, column);
        // A group lies wholly inside or outside an array formula, so one look per group does;
        // likewise for its shared formula's id, given at its first cell.
        array = m_sheet.arrayArea(row, column);
        auto it = cached ? m_sharedIds.find({cached->firstRow, cached->firstColumn}) : m_sharedIds.end();
        sharedId = it != m_sharedIds.end() ? it->second : -1;
    }
    if (formula && array && row == array->firstRow && column == array->firstColumn && m_context.kept) {
        // A dynamic array read from the file keeps its mark.
        auto mark = m_context.kept->arrayCellMetadata.find({row, column});
        if (mark != m_context.kept->arrayCellMetadata.end()) {
            out += " cm=\"";
            appendEscaped(out, mark->second);
            out += '"';
        }
    }
    out += '>';

    if (formula) {
        if (array) {
            // The top-left cell carries the array formula; the other cells of its area only their values.
            if (row == array->firstRow && column == array->firstColumn) {
                out += "<f t=\"array\" ref=\"" + areaAddress(*array, false) + "\">";
                appendEscaped(out, m_sheet.fileFormula(row, column));
                out += "</f>";
            }
        } else if (cached && cached->cellCount() > 1) {
            if (row == cached->firstRow && column == cached->firstColumn) {
                sharedId = static_cast<int>(m_sharedIds.size());
                m_sharedIds[{cached->firstRow, cached->firstColumn}] = sharedId;
                out += "<f t=\"shared\" ref=\"" + areaAddress(*cached, false) + "\" si=\"";
                appendInt(out, sharedId);
                out += "\">";
                appendEscaped(out, m_sheet.fileFormula(row, column));
                out += "</f>";
            } else if (sharedId >= 0) {
                out += "<f t=\"shared\" si=\"";
                appendInt(out, sharedId);
                out += "\"/>";
            } else {
                out += "<f>";
                appendEscaped(out, m_sheet.fileFormula(row, column));
                out += "</f>";
            }
        } else {
            out += "<f>";
            appendEscaped(out, m_sheet.fileFormula(row, column));
            out += "</f>";
        }
    }

    switch (v.kind()) {
    case CellValue::Kind::Empty: break;
    case CellValue::Kind::Number:
    case CellValue::Kind::Date:
        out += "<v>";
        if (std::isfinite(v.asNumber())) appendNumber(out, v.asNumber());
        else out += "#NUM!";
        out += "</v>";
        break;
    case CellValue::Kind::Text:
        out += "<v>";
        if (formula) appendEscaped(out, v.asText());
        else appendInt(out, static_cast<long long>(m_strings.indexOf(v.asText())));
        out += "</v>";
        break;
    case CellValue::Kind::Boolean: out += v.asBoolean() ? "<v>1</v>" : "<v>0</v>"; break;
    case CellValue::Kind::Error:
        out += "<v>";
        out += errorText(v.asError());
        out += "</v>";
        break;
    }
    out += "</c>";
}

} // namespace vello::files
