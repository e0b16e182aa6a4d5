// Cell formats of a sheet as an ordered list of layers, each setting one attribute over an area. The
// program formats whole rows, whole columns and blocks, so a few layers describe a sheet; a cell's
// format is the result of the layers that cover it, applied in order.
#pragma once

#include "core/CellArea.h"
#include "core/Formats.h"

#include <string>
#include <vector>

namespace vello::engine {

enum class FormatAttribute : std::uint8_t { Interior, LeftEdge, TopEdge, BottomEdge, RightEdge, NumberFormat };

struct FormatLayer {
    CellArea area;
    FormatAttribute attribute;
    BorderProperty property = BorderProperty::LineStyle; // border layers only
    int value = 0;
    std::string text; // NumberFormat only
};

class FormatLayers {
public:
    CellFormat formatAt(int row, int column) const;
    void setInterior(const CellArea& area, int colorIndex);
    // Range.Borders(edge) semantics: an outer edge applies to the cells along that edge of the area,
    // the inside edges to the cells between, xl::EdgeAll to every edge of every cell.
    void setBorderProperty(const CellArea& area, int edge, BorderProperty property, int value);
    void setNumberFormat(const CellArea& area, const std::string& format);
    std::vector<CellArea> areas() const;
    bool empty() const { return m_layers.empty(); }

private:
    void add(FormatLayer layer);
    std::vector<FormatLayer> m_layers;
};

} // namespace vello::engine
