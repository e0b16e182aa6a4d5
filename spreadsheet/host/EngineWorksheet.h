// The engine's Worksheet and ChartSheet handles: a workbook and a sheet id. Every call looks the sheet
// up, so a handle to a deleted sheet or a closed workbook throws instead of touching freed memory.
#pragma once

#include "core/Sheet.h"

#include <memory>

namespace vello::engine {

class EngineWorkbook;
class SheetData;
class Book;

// What worksheets and chart sheets share: the handle and the calls of every Sheet. `Kind` is Worksheet
// or ChartSheet.
template <class Kind>
class EngineSheet : public Kind {
public:
    std::string name() const override;
    void setName(const std::string& name) override;
    bool visible() const override;
    SheetVisibility visibility() const override;
    void setVisibility(SheetVisibility visibility) override;
    Color tabColor() const override;
    void setTabColor(const Color& color) override;
    void activate() override;
    void remove() override;
    std::shared_ptr<Workbook> workbook() const override;
    std::shared_ptr<const KeptContent> keptContent() const override;
    void setKeptContent(std::shared_ptr<const KeptContent> content) override;

    int sheetId() const { return m_id; }

protected:
    EngineSheet(std::weak_ptr<EngineWorkbook> workbook, int sheetId)
        : m_workbook(std::move(workbook)), m_owner(m_workbook.lock().get()), m_id(sheetId) {}
    EngineWorkbook& owner() const;
    SheetData& data() const;

    std::weak_ptr<EngineWorkbook> m_workbook;
    EngineWorkbook* m_owner; // valid while m_workbook has not expired
    int m_id;
};

extern template class EngineSheet<Worksheet>;
extern template class EngineSheet<ChartSheet>;

class EngineWorksheet final : public EngineSheet<Worksheet> {
public:
    EngineWorksheet(std::weak_ptr<EngineWorkbook> workbook, int sheetId) : EngineSheet(std::move(workbook), sheetId) {}

    xl::SheetType type() const override;

    void protect() override;
    void unprotect() override;
    bool isProtected() const override;
    CellValue value(int row, int column) const override;
    void setValue(int row, int column, const CellValue& value) override;
    std::vector<CellValue> values(const CellArea& area) const override;
    std::vector<double> numericColumn(int column, int firstRow, int lastRow, double otherwise) const override;
    void setValues(const CellArea& area, const std::vector<CellValue>& values) override;
    void fill(const CellArea& area, const CellValue& value) override;
    std::string formula(int row, int column) const override;
    bool hasFormula(int row, int column) const override;
    std::string fileFormula(int row, int column) const override;
    void setFormula(int row, int column, const std::string& text) override;
    void keepUnreadFormula(int row, int column, const std::string& text) override;
    std::optional<CellArea> formulaGroup(int row, int column) const override;
    void setArrayFormula(const CellArea& area, const std::string& text) override;
    std::optional<CellArea> arrayArea(int row, int column) const override;
    void clearContents(const CellArea& area) override;
    void autoFill(const CellArea& source, const CellArea& destination) override;
    CellRef end(const CellRef& from, xl::Direction direction) const override;
    std::optional<CellArea> usedArea() const override;
    std::vector<CellArea> usedColumnAreas() const override;
    void insertRows(int firstRow, int count) override;
    void deleteRows(int firstRow, int count) override;
    void insertColumns(int firstColumn, int count) override;
    void deleteColumns(int firstColumn, int count) override;
    void insertCells(const CellArea& area, CellShift shift) override;
    void deleteCells(const CellArea& area, CellShift shift) override;
    void moveCells(const CellArea& source, Worksheet& destination, const CellRef& to) override;
    void copyCells(const CellArea& source, Worksheet& destination, const CellRef& to,
                   const PasteOptions& options) override;
    void fillDown(const CellArea& area) override;
    void fillRight(const CellArea& area) override;
    void fillSeries(const CellArea& source, const CellArea& destination, const SeriesOptions& options) override;
    void sort(const CellArea& area, const SortOptions& options) override;
    CellFormat format(int row, int column) const override;
    void setInteriorColorIndex(const CellArea& area, xl::ColorIndex colorIndex) override;
    void setBorderLineStyle(const CellArea& area, xl::BorderEdge edge, xl::LineStyle lineStyle) override;
    void setBorderWeight(const CellArea& area, xl::BorderEdge edge, xl::BorderWeight weight) override;
    void setBorderColorIndex(const CellArea& area, xl::BorderEdge edge, xl::ColorIndex colorIndex) override;
    void setNumberFormat(const CellArea& area, const std::string& numberFormat) override;
    void setInteriorColor(const CellArea& area, const Color& color) override;
    void setFont(const CellArea& area, const FontFormat& font) override;
    void setAlignment(const CellArea& area, const CellAlignment& alignment) override;
    void setFormat(const CellArea& area, const CellFormat& format) override;
    double columnWidth(int column) const override;
    void setColumnWidth(int column, double width) override;
    void autoFitColumns(int firstColumn, int lastColumn) override;
    std::vector<std::pair<int, double>> columnWidths() const override;
    std::vector<CellArea> formatAreas() const override;
    LineFormat rowFormat(int row) const override;
    void setRowFormat(int firstRow, int lastRow, const LineFormat& format) override;
    std::vector<LineRun> rowRuns() const override;
    LineFormat columnFormat(int column) const override;
    void setColumnFormat(int firstColumn, int lastColumn, const LineFormat& format) override;
    std::vector<LineRun> columnRuns() const override;
    std::vector<CellArea> mergedAreas() const override;
    void merge(const CellArea& area) override;
    void unmerge(const CellArea& area) override;
    std::vector<CellNote> notes() const override;
    void setNote(const CellNote& note) override;
    void removeNote(int row, int column) override;
    std::vector<Hyperlink> hyperlinks() const override;
    void addHyperlink(const Hyperlink& link) override;
    void removeHyperlinks(const CellArea& area) override;
    FrozenPanes frozenPanes() const override;
    void setFrozenPanes(const FrozenPanes& panes) override;
    PrintSetup printSetup() const override;
    void setPrintSetup(const PrintSetup& setup) override;
    int addShape(const Shape& shape) override;
    std::vector<Shape> shapes() const override;
    void setShape(int index, const Shape& shape) override;
    int addChartObject(const Chart& chart) override;
    std::vector<Chart> chartObjects() const override;
    void setChartObject(int index, const Chart& chart) override;

private:
    SheetData& writable() const; // also checks protection and marks the workbook changed
    Book& book() const;
    void notify(const CellArea& area);
    CellValue valueIn(const Book& book, const SheetData& sheet, int row, int column) const;
};

class EngineChartSheet final : public EngineSheet<ChartSheet> {
public:
    EngineChartSheet(std::weak_ptr<EngineWorkbook> workbook, int sheetId) : EngineSheet(std::move(workbook), sheetId) {}
    xl::SheetType type() const override;
    // False for a deleted chart sheet, where a worksheet's handle throws.
    bool visible() const override;
};

} // namespace vello::engine
