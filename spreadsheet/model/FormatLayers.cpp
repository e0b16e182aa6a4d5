// Format layers and runs: recording and resolving.
#include "spreadsheet/model/FormatLayers.h"

#include "core/HostError.h"

#include <algorithm>
#include <iterator>

namespace vello::engine {

namespace {
void applyBorder(BorderLine& line, BorderProperty p, int v) {
    switch (p) {
    case BorderProperty::LineStyle: line.lineStyle = xl::LineStyle{v}; break;
    case BorderProperty::Weight: line.weight = xl::BorderWeight{v}; break;
    case BorderProperty::ColorIndex: line.colorIndex = xl::ColorIndex{v}; break;
    }
    // Giving a weight or colour to an edge without a line draws a continuous line, as the spreadsheet does.
    if (p != BorderProperty::LineStyle && line.lineStyle == xl::LineStyleNone) line.lineStyle = xl::Continuous;
}

void applyLayer(CellFormat& f, const FormatLayer& l) {
    switch (l.attribute) {
    case FormatAttribute::Interior:
        f.interiorColorIndex = xl::ColorIndex{l.value};
        f.interior = l.color;
        break;
    case FormatAttribute::LeftEdge: applyBorder(f.left, l.property, l.value); break;
    case FormatAttribute::TopEdge: applyBorder(f.top, l.property, l.value); break;
    case FormatAttribute::BottomEdge: applyBorder(f.bottom, l.property, l.value); break;
    case FormatAttribute::RightEdge: applyBorder(f.right, l.property, l.value); break;
    case FormatAttribute::NumberFormat: f.numberFormat = l.text; break;
    case FormatAttribute::Font: f.font = l.font; break;
    case FormatAttribute::Alignment: f.alignment = l.alignment; break;
    }
}

bool sameSetting(const FormatLayer& a, const FormatLayer& b) {
    return a.attribute == b.attribute && a.property == b.property && a.value == b.value && a.text == b.text &&
           a.color == b.color && a.font == b.font && a.alignment == b.alignment;
}

bool spansEveryColumn(const CellArea& a) { return a.firstColumn == 1 && a.lastColumn == kMaxColumns; }
} // namespace

const FormatLayers::WholeRun* FormatLayers::runAt(const Runs& runs, int index) {
    auto it = runs.upper_bound(index);
    if (it == runs.begin()) return nullptr;
    --it;
    return index <= it->second.last ? &it->second : nullptr;
}

CellFormat FormatLayers::formatAt(int row, int column) const {
    CellFormat f;
    const WholeRun* base = nullptr;
    if (auto c = m_columnRuns.find(column); c != m_columnRuns.end()) base = runAt(c->second, row);
    if (const WholeRun* r = runAt(m_rowRuns, row); r && (!base || r->sequence > base->sequence)) base = r;
    std::uint64_t after = 0;
    if (base) {
        f = m_wholeFormats[static_cast<size_t>(base->format)];
        after = base->sequence;
    }
    for (const auto& l : m_layers)
        if (l.sequence > after && l.area.contains(row, column)) applyLayer(f, l);
    return f;
}

void FormatLayers::add(FormatLayer layer) {
    if (!m_layers.empty()) {
        FormatLayer& last = m_layers.back();
        bool same = sameSetting(last, layer) && last.sequence == m_sequence;
        // Cell-by-cell formatting down a column extends one layer.
        if (same && last.area.firstColumn == layer.area.firstColumn && last.area.lastColumn == layer.area.lastColumn &&
            last.area.lastRow + 1 == layer.area.firstRow) {
            last.area.lastRow = layer.area.lastRow;
            return;
        }
        if (same && last.area == layer.area) return;
    }
    layer.sequence = ++m_sequence;
    m_lastLayerSequence = m_sequence;
    m_layers.push_back(std::move(layer));
}

void FormatLayers::setInterior(const CellArea& area, xl::ColorIndex colorIndex) {
    FormatLayer l{area, FormatAttribute::Interior};
    l.value = xl::number(colorIndex);
    // The file formats number the palette's entries from 8.
    if (xl::isPaletteEntry(colorIndex)) l.color = {Color::Kind::Indexed, paletteColor(colorIndex), l.value + 7, 0};
    add(std::move(l));
}

void FormatLayers::setInteriorColor(const CellArea& area, const Color& color) {
    FormatLayer l{area, FormatAttribute::Interior};
    l.color = color;
    l.value = xl::number(!color.isSet()                          ? xl::ColorIndexNone
                         : color.kind == Color::Kind::Automatic ? xl::ColorIndexAutomatic
                                                                : nearestPaletteIndex(color.rgb));
    add(std::move(l));
}

void FormatLayers::setNumberFormat(const CellArea& area, const std::string& format) {
    FormatLayer l{area, FormatAttribute::NumberFormat};
    l.text = format;
    add(std::move(l));
}

void FormatLayers::setFont(const CellArea& area, const FontFormat& font) {
    FormatLayer l{area, FormatAttribute::Font};
    l.font = font;
    add(std::move(l));
}

void FormatLayers::setAlignment(const CellArea& area, const CellAlignment& alignment) {
    FormatLayer l{area, FormatAttribute::Alignment};
    l.alignment = alignment;
    add(std::move(l));
}

void FormatLayers::setBorderProperty(const CellArea& a, xl::BorderEdge edge, BorderProperty p, int v) {
    auto layer = [&](CellArea area, FormatAttribute attr) {
        FormatLayer l{area, attr, p, v};
        add(std::move(l));
    };
    switch (edge) {
    case xl::EdgeAll:
        layer(a, FormatAttribute::LeftEdge);
        layer(a, FormatAttribute::TopEdge);
        layer(a, FormatAttribute::BottomEdge);
        layer(a, FormatAttribute::RightEdge);
        break;
    case xl::EdgeLeft: layer({a.firstRow, a.firstColumn, a.lastRow, a.firstColumn}, FormatAttribute::LeftEdge); break;
    case xl::EdgeTop: layer({a.firstRow, a.firstColumn, a.firstRow, a.lastColumn}, FormatAttribute::TopEdge); break;
    case xl::EdgeBottom: layer({a.lastRow, a.firstColumn, a.lastRow, a.lastColumn}, FormatAttribute::BottomEdge); break;
    case xl::EdgeRight: layer({a.firstRow, a.lastColumn, a.lastRow, a.lastColumn}, FormatAttribute::RightEdge); break;
    case xl::InsideVertical:
        if (a.columnCount() > 1) layer({a.firstRow, a.firstColumn, a.lastRow, a.lastColumn - 1}, FormatAttribute::RightEdge);
        break;
    case xl::InsideHorizontal:
        if (a.rowCount() > 1) layer({a.firstRow, a.firstColumn, a.lastRow - 1, a.lastColumn}, FormatAttribute::BottomEdge);
        break;
    default: throw HostError("Unable to set the Borders property: " + std::to_string(xl::number(edge)) + " is not a border edge.");
    }
}

int FormatLayers::wholeFormatIndex(const CellFormat& format) {
    if (format.styleId >= 0) {
        auto [it, added] = m_wholeByStyle.try_emplace(format.styleId, static_cast<int>(m_wholeFormats.size()));
        if (added || !(m_wholeFormats[static_cast<size_t>(it->second)] == format)) {
            it->second = static_cast<int>(m_wholeFormats.size());
            m_wholeFormats.push_back(format);
        }
        return it->second;
    }
    // Formats without a style number are few (the program's own); look at the latest ones.
    for (size_t i = m_wholeFormats.size(); i-- > 0 && i + 16 >= m_wholeFormats.size();)
        if (m_wholeFormats[i].styleId < 0 && m_wholeFormats[i] == format) return static_cast<int>(i);
    m_wholeFormats.push_back(format);
    return static_cast<int>(m_wholeFormats.size()) - 1;
}

void FormatLayers::placeRun(Runs& runs, int first, int last, int format, std::uint64_t sequence,
                            std::uint64_t lastLayer) {
    auto it = runs.upper_bound(first);
    if (it != runs.begin()) --it;
    while (it != runs.end() && it->first <= last) {
        int runFirst = it->first;
        WholeRun run = it->second;
        if (run.last < first) {
            ++it;
            continue;
        }
        it = runs.erase(it);
        if (runFirst < first) runs.emplace(runFirst, WholeRun{first - 1, run.format, run.sequence});
        if (run.last > last) it = runs.emplace(last + 1, WholeRun{run.last, run.format, run.sequence}).first;
    }
    auto placed = runs.emplace(first, WholeRun{last, format, sequence}).first;
    // A file gives formats cell by cell down a column: extend the run above when it is the same and
    // no layer came between them, so that joining changes no cell's format.
    if (placed != runs.begin()) {
        auto before = std::prev(placed);
        if (before->second.last + 1 == first && before->second.format == format && before->second.sequence > lastLayer) {
            before->second.last = last;
            before->second.sequence = sequence;
            runs.erase(placed);
        }
    }
}

void FormatLayers::setWhole(const CellArea& area, const CellFormat& format) {
    int index = wholeFormatIndex(format);
    std::uint64_t sequence = ++m_sequence;
    if (spansEveryColumn(area)) {
        placeRun(m_rowRuns, area.firstRow, area.lastRow, index, sequence, m_lastLayerSequence);
        return;
    }
    for (int c = area.firstColumn; c <= area.lastColumn; ++c)
        placeRun(m_columnRuns[c], area.firstRow, area.lastRow, index, sequence, m_lastLayerSequence);
}

std::vector<CellArea> FormatLayers::areas() const {
    std::vector<CellArea> out;
    out.reserve(m_layers.size());
    for (const auto& l : m_layers) out.push_back(l.area);
    for (const auto& [first, run] : m_rowRuns) out.push_back(CellArea::wholeRows(first, run.last));
    for (const auto& [column, runs] : m_columnRuns)
        for (const auto& [first, run] : runs) out.push_back({first, column, run.last, column});
    return out;
}

namespace {
// The runs of one line direction after lines were inserted or deleted.
template <class Runs> Runs shiftRuns(const Runs& runs, const LineShift& s) {
    Runs out;
    for (const auto& [first, run] : runs) {
        CellArea a = s.rows ? CellArea{first, 1, run.last, 1} : CellArea{1, first, 1, run.last};
        LineShift whole = s;
        whole.bandFirst = 1;
        whole.bandLast = s.rows ? kMaxColumns : kMaxRows;
        auto moved = whole.area(s.sheetId, a);
        if (!moved) continue;
        auto copy = run;
        copy.last = s.rows ? moved->lastRow : moved->lastColumn;
        out.emplace(s.rows ? moved->firstRow : moved->firstColumn, copy);
    }
    return out;
}
} // namespace

void FormatLayers::shift(const LineShift& s) {
    // Inserted rows (columns) take the formats of the row above (the column to the left), as they do in
    // the other spreadsheet programs: a layer that ends there is repeated over them.
    const bool sameAsBefore = s.insert && s.wholeBand() && s.at > 1;
    auto endsBefore = [&](const CellArea& a) { return (s.rows ? a.lastRow : a.lastColumn) == s.at - 1; };
    std::vector<FormatLayer> layers;
    layers.reserve(m_layers.size());
    for (FormatLayer& l : m_layers) {
        const bool repeat = sameAsBefore && endsBefore(l.area);
        auto moved = s.area(s.sheetId, l.area);
        if (!moved) continue;
        l.area = *moved;
        layers.push_back(l);
        if (repeat) {
            FormatLayer copy = std::move(l);
            (s.rows ? copy.area.firstRow : copy.area.firstColumn) = s.at;
            (s.rows ? copy.area.lastRow : copy.area.lastColumn) = s.at + s.count - 1;
            layers.push_back(std::move(copy));
        }
    }
    m_layers = std::move(layers);
    if (s.rows) {
        // Runs down each column move with the column's cells when the column is within the band.
        for (auto& [column, runs] : m_columnRuns)
            if (column >= s.bandFirst && column <= s.bandLast) runs = shiftRuns(runs, s);
        if (s.wholeBand()) m_rowRuns = shiftRuns(m_rowRuns, s);
        if (sameAsBefore) {
            auto extend = [&](Runs& runs) {
                auto it = runs.upper_bound(s.at - 1);
                if (it == runs.begin()) return;
                --it;
                if (it->second.last == s.at - 1) it->second.last += s.count;
            };
            for (auto& [column, runs] : m_columnRuns) extend(runs);
            extend(m_rowRuns);
        }
    } else if (s.wholeBand()) {
        std::map<int, Runs> columns;
        for (auto& [column, runs] : m_columnRuns) {
            auto moved = s.line(column);
            if (moved) columns.emplace(*moved, std::move(runs));
        }
        // A column inserted right of a formatted one takes its format.
        if (sameAsBefore)
            if (auto left = columns.find(s.at - 1); left != columns.end())
                for (int c = s.at; c < s.at + s.count; ++c) columns[c] = left->second;
        m_columnRuns = std::move(columns);
    } else {
        // Cells shifted right or left within some rows: each column's runs over those rows move to
        // the column the cells move to.
        std::map<int, Runs> columns;
        auto inBand = [&](int row) { return row >= s.bandFirst && row <= s.bandLast; };
        for (auto& [column, runs] : m_columnRuns)
            for (auto& [first, run] : runs) {
                // Split each run at the band's edges.
                const std::pair<int, int> pieces[3] = {{first, std::min(run.last, s.bandFirst - 1)},
                                                       {std::max(first, s.bandFirst), std::min(run.last, s.bandLast)},
                                                       {std::max(first, s.bandLast + 1), run.last}};
                for (auto [a, b] : pieces) {
                    if (a > b) continue;
                    int to = column;
                    if (inBand(a)) {
                        auto moved = s.line(column);
                        if (!moved) continue;
                        to = *moved;
                    }
                    auto copy = run;
                    copy.last = b;
                    columns[to].emplace(a, copy);
                }
            }
        m_columnRuns = std::move(columns);
    }
}

} // namespace vello::engine
