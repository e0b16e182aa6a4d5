// Format layers: recording and resolving.
#include "spreadsheet/model/FormatLayers.h"

#include "core/HostError.h"

namespace vello::engine {

namespace {
void applyBorder(BorderLine& line, BorderProperty p, int v) {
    switch (p) {
    case BorderProperty::LineStyle: line.lineStyle = v; break;
    case BorderProperty::Weight: line.weight = v; break;
    case BorderProperty::ColorIndex: line.colorIndex = v; break;
    }
    // Giving a weight or colour to an edge without a line draws a continuous line, as the spreadsheet does.
    if (p != BorderProperty::LineStyle && line.lineStyle == xl::LineStyleNone) line.lineStyle = xl::Continuous;
}
} // namespace

CellFormat FormatLayers::formatAt(int row, int column) const {
    CellFormat f;
    for (const auto& l : m_layers) {
        if (!l.area.contains(row, column)) continue;
        switch (l.attribute) {
        case FormatAttribute::Interior: f.interiorColorIndex = l.value; break;
        case FormatAttribute::LeftEdge: applyBorder(f.left, l.property, l.value); break;
        case FormatAttribute::TopEdge: applyBorder(f.top, l.property, l.value); break;
        case FormatAttribute::BottomEdge: applyBorder(f.bottom, l.property, l.value); break;
        case FormatAttribute::RightEdge: applyBorder(f.right, l.property, l.value); break;
        case FormatAttribute::NumberFormat: f.numberFormat = l.text; break;
        }
    }
    return f;
}

void FormatLayers::add(FormatLayer layer) {
    if (!m_layers.empty()) {
        FormatLayer& last = m_layers.back();
        bool same = last.attribute == layer.attribute && last.property == layer.property &&
                    last.value == layer.value && last.text == layer.text;
        // Cell-by-cell formatting down a column (as a file reader does) extends one layer.
        if (same && last.area.firstColumn == layer.area.firstColumn && last.area.lastColumn == layer.area.lastColumn &&
            last.area.lastRow + 1 == layer.area.firstRow) {
            last.area.lastRow = layer.area.lastRow;
            return;
        }
        if (same && last.area == layer.area) return;
    }
    m_layers.push_back(std::move(layer));
}

void FormatLayers::setInterior(const CellArea& area, int colorIndex) {
    add({area, FormatAttribute::Interior, BorderProperty::LineStyle, colorIndex, {}});
}

void FormatLayers::setNumberFormat(const CellArea& area, const std::string& format) {
    add({area, FormatAttribute::NumberFormat, BorderProperty::LineStyle, 0, format});
}

void FormatLayers::setBorderProperty(const CellArea& a, int edge, BorderProperty p, int v) {
    auto layer = [&](CellArea area, FormatAttribute attr) { add({area, attr, p, v, {}}); };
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
    default: throw HostError("Unable to set the Borders property: " + std::to_string(edge) + " is not a border edge.");
    }
}

std::vector<CellArea> FormatLayers::areas() const {
    std::vector<CellArea> out;
    out.reserve(m_layers.size());
    for (const auto& l : m_layers) out.push_back(l.area);
    return out;
}

} // namespace vello::engine
