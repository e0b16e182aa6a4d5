// Range operations, each a call on the range's worksheet.
#include "core/Range.h"

#include "core/HostError.h"

namespace vello {

// Turns operations on a rectangle of cells into calls on its worksheet, which holds the contents
// and formats. A range shares ownership of the worksheet and keeps only coordinates, so copies of
// it act on the same cells. The worksheet's own functions at the end create ranges from cells,
// addresses or corners, and each of them goes through the checking constructor. Reads of a single
// value, formula or colour use the top-left cell, while writes cover the area.
Borders::Borders(std::shared_ptr<Worksheet> sheet, CellArea area, xl::BorderEdge edge)
    : m_sheet(std::move(sheet)), m_area(area), m_edge(edge) {}
void Borders::setLineStyle(xl::LineStyle v) { m_sheet->setBorderLineStyle(m_area, m_edge, v); }
void Borders::setWeight(xl::BorderWeight v) { m_sheet->setBorderWeight(m_area, m_edge, v); }
void Borders::setColorIndex(xl::ColorIndex v) { m_sheet->setBorderColorIndex(m_area, m_edge, v); }

Range::Range(std::shared_ptr<Worksheet> sheet, const CellArea& area) : m_sheet(std::move(sheet)), m_area(area) {
    if (!m_sheet) throw HostError("The range has no worksheet.");
    // Functions that compute a new area, such as cell(), leave the bounds check to this line.
    if (!m_area.isValid()) throw HostError("The range lies outside the worksheet.");
}

CellValue Range::value() const { return m_sheet->value(m_area.firstRow, m_area.firstColumn); }
void Range::setValue(const CellValue& v) {
    if (m_area.cellCount() == 1) m_sheet->setValue(m_area.firstRow, m_area.firstColumn, v);
    else m_sheet->fill(m_area, v);
}
std::vector<CellValue> Range::values() const { return m_sheet->values(m_area); }
void Range::setValues(const std::vector<CellValue>& v) { m_sheet->setValues(m_area, v); }
std::string Range::formula() const { return m_sheet->formula(m_area.firstRow, m_area.firstColumn); }
void Range::setFormula(const std::string& f) {
    m_sheet->setFormula(m_area.firstRow, m_area.firstColumn, f);
    if (m_area.cellCount() > 1) {
        // Filling goes one way at a time: the top-left cell across the first row, then that row
        // down. With "=A1" entered into B2:D4, B2 fills C2:D2 and that row fills rows 3 and 4, so
        // D4 holds "=C3".
        CellArea first = CellArea::cell(m_area.firstRow, m_area.firstColumn);
        CellArea row = {m_area.firstRow, m_area.firstColumn, m_area.firstRow, m_area.lastColumn};
        if (m_area.columnCount() > 1) m_sheet->autoFill(first, row);
        if (m_area.rowCount() > 1) m_sheet->autoFill(row, m_area);
    }
}
std::string Range::address(bool absolute) const { return areaAddress(m_area, absolute); }
void Range::autoFill(const Range& destination) const {
    if (destination.m_sheet != m_sheet) throw HostError("AutoFill needs a destination on the same worksheet.");
    m_sheet->autoFill(m_area, destination.m_area);
}
Range Range::end(xl::Direction direction) const {
    CellRef r = m_sheet->end({m_area.firstRow, m_area.firstColumn}, direction);
    return Range(m_sheet, CellArea::cell(r.row, r.column));
}
Range Range::entireColumn() const {
    return Range(m_sheet, CellArea::wholeColumns(m_area.firstColumn, m_area.lastColumn));
}
Range Range::entireRow() const { return Range(m_sheet, CellArea::wholeRows(m_area.firstRow, m_area.lastRow)); }
Range Range::cell(int row, int column) const {
    // Both numbers count from 1, hence the minus one: in B2:D4, cell(3, 2) is row 2 + 3 - 1 = 4
    // and column 2 + 2 - 1 = 3, so C4. The result may lie outside the range.
    return Range(m_sheet, CellArea::cell(m_area.firstRow + row - 1, m_area.firstColumn + column - 1));
}
void Range::clearContents() { m_sheet->clearContents(m_area); }
void Range::autoFit() { m_sheet->autoFitColumns(m_area.firstColumn, m_area.lastColumn); }
xl::ColorIndex Range::interiorColorIndex() const {
    return m_sheet->format(m_area.firstRow, m_area.firstColumn).interiorColorIndex;
}
void Range::setInteriorColorIndex(xl::ColorIndex c) { m_sheet->setInteriorColorIndex(m_area, c); }
Borders Range::borders(xl::BorderEdge edge) const { return Borders(m_sheet, m_area, edge); }
void Range::setNumberFormat(const std::string& f) { m_sheet->setNumberFormat(m_area, f); }

// shared_from_this() needs a worksheet already owned by a std::shared_ptr; otherwise it throws
// std::bad_weak_ptr.
Range Worksheet::cells(int row, int column) { return Range(shared_from_this(), CellArea::cell(row, column)); }
Range Worksheet::range(const std::string& address) {
    auto a = parseAreaAddress(address);
    if (!a) throw HostError("\"" + address + "\" is not a cell or range address.");
    return Range(shared_from_this(), *a);
}
Range Worksheet::range(const CellRef& from, const CellRef& to) {
    // The corners may come in either order: D5 and B2 give B2:D5.
    CellArea a{std::min(from.row, to.row), std::min(from.column, to.column), std::max(from.row, to.row),
               std::max(from.column, to.column)};
    return Range(shared_from_this(), a);
}
Range Worksheet::range(const CellArea& area) { return Range(shared_from_this(), area); }
Range Worksheet::allCells() { return Range(shared_from_this(), CellArea{1, 1, kMaxRows, kMaxColumns}); }

} // namespace vello
