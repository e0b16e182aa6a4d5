// A rectangle of cells on one worksheet, with the operations the program uses on it. A cheap value type:
// it holds the worksheet (counted) and the area, and every call goes to the worksheet at once.
#pragma once

#include "core/Sheet.h"

#include <memory>
#include <string>
#include <vector>

namespace vello {

class Range;

// The border lines of one edge of a range (Range.Borders(edge)); edge xl::EdgeAll is every edge of
// every cell.
class Borders {
public:
    Borders(std::shared_ptr<Worksheet> sheet, CellArea area, xl::BorderEdge edge);
    void setLineStyle(xl::LineStyle lineStyle);
    void setWeight(xl::BorderWeight weight);
    void setColorIndex(xl::ColorIndex colorIndex);

private:
    std::shared_ptr<Worksheet> m_sheet;
    CellArea m_area;
    xl::BorderEdge m_edge;
};

class Range {
public:
    Range(std::shared_ptr<Worksheet> sheet, const CellArea& area);

    Worksheet& worksheet() const { return *m_sheet; }
    std::shared_ptr<Worksheet> worksheetHandle() const { return m_sheet; }
    const CellArea& area() const { return m_area; }

    // The top-left cell's value; assignment gives every cell the value.
    CellValue value() const;
    void setValue(const CellValue& value);
    std::vector<CellValue> values() const;
    void setValues(const std::vector<CellValue>& values);
    // The top-left cell's formula; assignment enters it into the top-left cell and fills it over the
    // rest of the range, so relative references shift cell by cell.
    std::string formula() const;
    void setFormula(const std::string& formula);
    // "$B$2" or "$B$2:$B$11" (relative without dollars when absolute is false).
    std::string address(bool absolute = true) const;
    void autoFill(const Range& destination) const;
    // The top-left cell's Ctrl+arrow movement, as a one-cell range.
    Range end(xl::Direction direction) const;
    long long count() const { return m_area.cellCount(); }
    Range entireColumn() const;
    Range entireRow() const;
    Range cell(int row, int column) const; // 1-based, relative to the range's top-left cell
    void clearContents();
    void autoFit(); // fits the width of every column the range touches
    xl::ColorIndex interiorColorIndex() const;
    void setInteriorColorIndex(xl::ColorIndex colorIndex);
    Borders borders(xl::BorderEdge edge = xl::EdgeAll) const;
    void setNumberFormat(const std::string& numberFormat);

private:
    std::shared_ptr<Worksheet> m_sheet;
    CellArea m_area;
};

} // namespace vello
