// Cell formats of a sheet. The program formats whole rows, whole columns and blocks one attribute at
// a time, so a few layers describe its sheets: a cell's format is the result of the layers that cover
// it, applied in order. Formats read from files come whole and cell by cell; they are kept as runs
// down each column (and runs of whole rows), so that a sheet with many differently formatted stretches
// still finds a cell's format quickly. Whatever was set last wins.
#pragma once

#include "core/CellArea.h"
#include "core/Formats.h"
#include "spreadsheet/formula/ReferenceShift.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace vello::engine {

enum class FormatAttribute : std::uint8_t {
    Interior, LeftEdge, TopEdge, BottomEdge, RightEdge, NumberFormat, Font, Alignment
};

struct FormatLayer {
    CellArea area;
    FormatAttribute attribute;
    BorderProperty property = BorderProperty::LineStyle; // border layers only
    int value = 0;           // the colour index or the border property's constant, as its number
    std::string text;        // NumberFormat only
    Color color;             // Interior only
    FontFormat font;         // Font only
    CellAlignment alignment; // Alignment only
    std::uint64_t sequence = 0;
};

class FormatLayers {
public:
    CellFormat formatAt(int row, int column) const;
    void setInterior(const CellArea& area, xl::ColorIndex colorIndex);
    void setInteriorColor(const CellArea& area, const Color& color);
    // Range.Borders(edge) semantics: an outer edge applies to the cells along that edge of the area,
    // the inside edges to the cells between, xl::EdgeAll to every edge of every cell.
    // `value` is the number of the property's constant (xl::number).
    void setBorderProperty(const CellArea& area, xl::BorderEdge edge, BorderProperty property, int value);
    void setNumberFormat(const CellArea& area, const std::string& format);
    void setFont(const CellArea& area, const FontFormat& font);
    void setAlignment(const CellArea& area, const CellAlignment& alignment);
    // Replaces the whole format of every cell of the area.
    void setWhole(const CellArea& area, const CellFormat& format);
    std::vector<CellArea> areas() const;
    bool empty() const { return m_layers.empty() && m_columnRuns.empty() && m_rowRuns.empty(); }
    // The formats follow their cells through inserted or deleted rows or columns (`shift` is of this
    // sheet); a format over the line before an insertion grows over the inserted lines.
    void shift(const LineShift& shift);

private:
    struct WholeRun {
        int last;
        int format; // index into m_wholeFormats
        std::uint64_t sequence;
    };
    using Runs = std::map<int, WholeRun>; // by first row (or first row of whole rows)

    void add(FormatLayer layer);
    int wholeFormatIndex(const CellFormat& format);
    static void placeRun(Runs& runs, int first, int last, int format, std::uint64_t sequence,
                         std::uint64_t lastLayer);
    static const WholeRun* runAt(const Runs& runs, int index);

    std::vector<FormatLayer> m_layers;
    std::vector<CellFormat> m_wholeFormats;
    std::unordered_map<int, int> m_wholeByStyle; // styleId -> index, for formats that carry one
    std::map<int, Runs> m_columnRuns;            // by column
    Runs m_rowRuns;                              // areas that span every column
    std::uint64_t m_sequence = 0;
    std::uint64_t m_lastLayerSequence = 0;
    std::uint64_t m_lastRowRunSequence = 0, m_lastColumnRunSequence = 0;
};

} // namespace vello::engine
