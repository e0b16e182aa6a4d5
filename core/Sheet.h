// The host interface's sheets: a Sheet is either a Worksheet (cells) or a ChartSheet (a chart only).
// Handles stay valid while their workbook is open; using one after its sheet was deleted throws HostError.
#pragma once

#include "core/CellArea.h"
#include "core/CellValue.h"
#include "core/Chart.h"
#include "core/Formats.h"
#include "core/KeptContent.h"
#include "core/SheetEdits.h"
#include "core/Shape.h"
#include "core/SheetLayout.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vello {

class Workbook;
class Range;

class Sheet {
public:
    virtual ~Sheet() = default;
    virtual std::string name() const = 0;
    // Refused (HostError) for names longer than 31 characters, empty names, names with : \ / ? * [ ],
    // a leading or trailing apostrophe, or a name another sheet of the workbook has in any letter case.
    virtual void setName(const std::string& name) = 0;
    // xl::Worksheet or xl::Chart.
    virtual xl::SheetType type() const = 0;
    virtual bool visible() const = 0;
    // Hidden sheets have no tab; very hidden ones cannot be shown again from the window either.
    // Hiding the last visible sheet is refused (HostError).
    virtual SheetVisibility visibility() const = 0;
    virtual void setVisibility(SheetVisibility visibility) = 0;
    // The colour of the sheet's tab (Kind::None: the window's own).
    virtual Color tabColor() const = 0;
    virtual void setTabColor(const Color& color) = 0;
    virtual void activate() = 0;
    // "Delete": removes the sheet; refused in a protected workbook and for the last visible sheet.
    virtual void remove() = 0;
    virtual std::shared_ptr<Workbook> workbook() const = 0;
    // What the sheet's file held beyond the model (see KeptContent.h); null for a new sheet.
    virtual std::shared_ptr<const KeptContent> keptContent() const = 0;
    virtual void setKeptContent(std::shared_ptr<const KeptContent> content) = 0;
};

class ChartSheet : public Sheet {};

class Worksheet : public Sheet, public std::enable_shared_from_this<Worksheet> {
public:
    // Protection without password. While protected, every change of cell contents or formats throws.
    virtual void protect() = 0;
    virtual void unprotect() = 0;
    virtual bool isProtected() const = 0;

    // Values as the spreadsheet reports them; formula cells report their result.
    virtual CellValue value(int row, int column) const = 0;
    virtual void setValue(int row, int column, const CellValue& value) = 0;
    // Row-major values of an area, and their assignment (sizes must match the area).
    virtual std::vector<CellValue> values(const CellArea& area) const = 0;
    virtual void setValues(const CellArea& area, const std::vector<CellValue>& values) = 0;
    // Rows firstRow..lastRow of one column as numericValue() (NumericText.h) reads each cell's value:
    // an empty cell 0, TRUE -1, text that reads as a number that number; `otherwise` where it reads
    // none. The same numbers as values() gives, read without making a CellValue per cell.
    virtual std::vector<double> numericColumn(int column, int firstRow, int lastRow, double otherwise) const = 0;
    // Assigns one value to every cell of the area.
    virtual void fill(const CellArea& area, const CellValue& value) = 0;

    // "=..." for a formula cell (function names in upper case); a constant reports its text form.
    virtual std::string formula(int row, int column) const = 0;
    virtual bool hasFormula(int row, int column) const = 0;
    // The formula as an xlsx file stores it: no leading "=", newer functions with their "_xlfn." prefix.
    virtual std::string fileFormula(int row, int column) const = 0;
    // Entering text as a user types it: "=..." is a formula, a number is a number, TRUE/FALSE Booleans,
    // an error literal an error value, anything else text. A formula is evaluated at once; a malformed
    // formula throws HostError and changes nothing.
    virtual void setFormula(int row, int column, const std::string& text) = 0;
    // A formula from a file that the engine cannot read: kept with its text (formula() and fileFormula()
    // give it back as written, so it is saved unchanged); its value is #NAME?.
    virtual void keepUnreadFormula(int row, int column, const std::string& text) = 0;
    // The area of cells that share one formula with `row`, `column` (a formula filled down), if any.
    virtual std::optional<CellArea> formulaGroup(int row, int column) const = 0;
    // An array formula: one formula (text with or without "=") evaluated once as an array, each cell of
    // the area showing its element (a single value fills the area, cells beyond the result show #N/A).
    // Refused (HostError) for a malformed formula or an area holding part of another array formula.
    virtual void setArrayFormula(const CellArea& area, const std::string& text) = 0;
    // The area of the array formula a cell belongs to, if any. formula() gives each of its cells the
    // formula as written at the area's top-left cell.
    virtual std::optional<CellArea> arrayArea(int row, int column) const = 0;

    // Empties values and formulas; formats stay.
    virtual void clearContents(const CellArea& area) = 0;
    // Copies the formulas and constants of `source` over `destination` (which must start with source and
    // extend it down or right), shifting relative references by the offset.
    virtual void autoFill(const CellArea& source, const CellArea& destination) = 0;
    // Ctrl+arrow movement from a cell: direction xl::Down, xl::Up, xl::ToLeft or xl::ToRight.
    virtual CellRef end(const CellRef& from, xl::Direction direction) const = 0;
    // The smallest area holding every non-empty cell, or nothing for an empty sheet.
    virtual std::optional<CellArea> usedArea() const = 0;
    // One area per column that holds anything, from its first to its last non-empty cell, by column;
    // a writer visits only these, so a lone far-away cell costs it nothing.
    virtual std::vector<CellArea> usedColumnAreas() const = 0;

    // Structural edits. Each one is one undo step of the workbook (Workbook::undo), and every reference
    // in the workbook follows the cells it pointed at: formulas of every sheet, defined names, tables,
    // chart series, anchors of shapes and charts, merged areas, notes, hyperlinks, row and column formats,
    // frozen panes and print areas. A reference to a deleted cell becomes #REF!; a range loses its deleted
    // part and grows with rows or columns inserted inside it. Each throws HostError and changes nothing
    // on a protected sheet, for an area off the sheet, and when an insertion would push filled cells
    // past the last row or column.
    virtual void insertRows(int firstRow, int count) = 0;
    virtual void deleteRows(int firstRow, int count) = 0;
    virtual void insertColumns(int firstColumn, int count) = 0;
    virtual void deleteColumns(int firstColumn, int count) = 0;
    // Inserts empty cells in the area, the cells below it moving down (CellShift::Down) or those to its
    // right moving right (CellShift::Right).
    virtual void insertCells(const CellArea& area, CellShift shift) = 0;
    // Deletes the area's cells, the cells below moving up (CellShift::Up) or those right of it moving
    // left (CellShift::Left).
    virtual void deleteCells(const CellArea& area, CellShift shift) = 0;
    // Cut and paste: the cells of `source` with their formats, notes and hyperlinks move to the block
    // starting at `to` on `destination` (a worksheet of the same workbook, this one included), which they
    // overwrite; references to the moved cells follow them, references to the overwritten ones become
    // #REF!. Refused (HostError) over part of an array formula or a merged area.
    virtual void moveCells(const CellArea& source, Worksheet& destination, const CellRef& to) = 0;
    // Copy and paste: the cells of `source` pasted at `to` on `destination` (any open worksheet), formulas
    // with their relative references shifted as if typed there. Refused (HostError) over part of an
    // array formula or a merged area.
    virtual void copyCells(const CellArea& source, Worksheet& destination, const CellRef& to,
                           const PasteOptions& options) = 0;
    // Ctrl+D and Ctrl+R: the area's top row (left column) copied into the rest of the area.
    virtual void fillDown(const CellArea& area) = 0;
    virtual void fillRight(const CellArea& area) = 0;
    // The fill handle: `destination` starts with `source` and extends it down, up, right or left; the
    // cells beyond the source continue the series the source starts.
    virtual void fillSeries(const CellArea& source, const CellArea& destination, const SeriesOptions& options) = 0;
    // Sorts the rows of the area by up to three keys (see SortOptions). Formulas move with their rows
    // and keep their relative references.
    virtual void sort(const CellArea& area, const SortOptions& options) = 0;

    // Formats.
    virtual CellFormat format(int row, int column) const = 0;
    virtual void setInteriorColorIndex(const CellArea& area, xl::ColorIndex colorIndex) = 0;
    // One property of the border lines of an edge (xl::EdgeAll: every edge of every cell); setting the
    // weight or colour of an edge without a line gives it a continuous line.
    virtual void setBorderLineStyle(const CellArea& area, xl::BorderEdge edge, xl::LineStyle lineStyle) = 0;
    virtual void setBorderWeight(const CellArea& area, xl::BorderEdge edge, xl::BorderWeight weight) = 0;
    virtual void setBorderColorIndex(const CellArea& area, xl::BorderEdge edge, xl::ColorIndex colorIndex) = 0;
    virtual void setNumberFormat(const CellArea& area, const std::string& numberFormat) = 0;
    // The fill as a true colour (the ColorIndex callers see is the palette entry nearest to it).
    virtual void setInteriorColor(const CellArea& area, const Color& color) = 0;
    virtual void setFont(const CellArea& area, const FontFormat& font) = 0;
    virtual void setAlignment(const CellArea& area, const CellAlignment& alignment) = 0;
    // Replaces the whole format of the cells (file readers).
    virtual void setFormat(const CellArea& area, const CellFormat& format) = 0;
    // Column width in characters of the standard font (the spreadsheet's default is 8.43).
    virtual double columnWidth(int column) const = 0;
    virtual void setColumnWidth(int column, double width) = 0;
    virtual void autoFitColumns(int firstColumn, int lastColumn) = 0;
    // The columns whose width was set, in column order, with their widths: a file writer asks this
    // once instead of asking every one of the 16,384 columns.
    virtual std::vector<std::pair<int, double>> columnWidths() const = 0;
    // Rows and columns: height (points) or width (characters), hidden, outline level. The runs list
    // the rows or columns whose format is not the default, in order.
    virtual LineFormat rowFormat(int row) const = 0;
    virtual void setRowFormat(int firstRow, int lastRow, const LineFormat& format) = 0;
    virtual std::vector<LineRun> rowRuns() const = 0;
    virtual LineFormat columnFormat(int column) const = 0;
    virtual void setColumnFormat(int firstColumn, int lastColumn, const LineFormat& format) = 0;
    virtual std::vector<LineRun> columnRuns() const = 0;
    // The areas that carry formats, in the order they were set (whole rows and columns included), so
    // that a file writer knows where to look; format() gives the result per cell.
    virtual std::vector<CellArea> formatAreas() const = 0;

    // Merged cells: an area that shows as one cell, its top-left cell's. Merging an area that overlaps
    // another merged area is refused (HostError); unmerge removes every merge the area overlaps.
    virtual std::vector<CellArea> mergedAreas() const = 0;
    virtual void merge(const CellArea& area) = 0;
    virtual void unmerge(const CellArea& area) = 0;

    // Notes, by cell; setting a note replaces the cell's note.
    virtual std::vector<CellNote> notes() const = 0;
    virtual void setNote(const CellNote& note) = 0;
    virtual void removeNote(int row, int column) = 0;

    // Hyperlinks in the order they were added; removeHyperlinks removes those the area overlaps.
    virtual std::vector<Hyperlink> hyperlinks() const = 0;
    virtual void addHyperlink(const Hyperlink& link) = 0;
    virtual void removeHyperlinks(const CellArea& area) = 0;

    virtual FrozenPanes frozenPanes() const = 0;
    virtual void setFrozenPanes(const FrozenPanes& panes) = 0;
    virtual PrintSetup printSetup() const = 0;
    virtual void setPrintSetup(const PrintSetup& setup) = 0;

    // Drawing objects, in drawing order.
    virtual int addShape(const Shape& shape) = 0; // returns the 0-based index
    virtual std::vector<Shape> shapes() const = 0;
    virtual void setShape(int index, const Shape& shape) = 0;

    // Embedded charts, in drawing order (drawn above the shapes).
    virtual int addChartObject(const Chart& chart) = 0; // returns the 0-based index
    virtual std::vector<Chart> chartObjects() const = 0;
    virtual void setChartObject(int index, const Chart& chart) = 0;

    // Convenience handles (valid only while the sheet exists).
    Range cells(int row, int column);
    Range range(const std::string& address);   // "B2", "$B$2:$B$11", "1:1", "A:A"
    Range range(const CellRef& from, const CellRef& to);
    Range range(const CellArea& area);
    Range allCells();
};

} // namespace vello
