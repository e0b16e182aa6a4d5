// Produces the XML of one worksheet part in chunks of rows. It reads the worksheet through the host
// interface a few thousand rows at a time and only in the columns that hold something there, so its
// memory follows the filled cells, not the used rectangle: values, formulas with their cached results
// (a formula group becomes one shared formula), styles, row and column formats, merged cells,
// hyperlinks, panes and the tab colour, with the elements kept from the file put back in their place.
#pragma once

#include "core/Sheet.h"
#include "spreadsheet/files/KeptPackage.h"
#include "spreadsheet/files/SheetRenames.h"
#include "spreadsheet/files/ZipWriter.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vello::files {

class SharedStrings;
class StyleTable;

// What the package writer decided for the sheet: its kept content and the relationship ids of the
// parts written with it.
struct SheetWriteContext {
    std::shared_ptr<const KeptSheet> kept; // null for a sheet VELLO made
    bool selected = false;
    std::string drawingId;       // "" without a drawing
    std::string legacyDrawingId; // the notes' VML, "" without
    std::vector<std::string> hyperlinkIds; // per hyperlink: the relationship of an outside address, or ""
    SheetRenames renames; // sheets renamed since the file was read, for references in kept elements
};

class XlsxSheetWriter : public ChunkSource {
public:
    XlsxSheetWriter(const Worksheet& sheet, StyleTable& styles, SharedStrings& strings, SheetWriteContext context);
    bool next(std::string& chunk) override;

private:
    struct ColumnPlan {
        int column;
        int firstRow = 0, lastRow = -1;       // the rows with content, if any
        std::vector<std::pair<int, int>> formatted; // row intervals whose cells are written with their format
        int columnStyle = 0; // the style the column element gives every cell not written otherwise
    };
    struct Cell {
        int row, column;
        CellValue value;
        bool formula;
        int style;
    };

    void writeHead(std::string& out);
    void planColumnFormats(int column, std::vector<std::pair<int, int>> intervals);
    ColumnPlan& plan(int column);
    void writeTail(std::string& out);
    void writeElement(std::string& out, int order);
    void writeSheetProperties(std::string& out);
    void writeSheetViews(std::string& out);
    void writeSheetFormat(std::string& out);
    void writeColumns(std::string& out);
    void writeMerges(std::string& out);
    void writeHyperlinks(std::string& out);
    void writeRows(std::string& out, int firstRow, int lastRow);
    void writeRowStart(std::string& out, int row);
    void writeCell(std::string& out, const Cell& cell);
    int styleOf(int row, int column, const CellValue& value, bool formatted);
    bool inWholeRowFormat(int row) const;

    const Worksheet& m_sheet;
    StyleTable& m_styles;
    SharedStrings& m_strings;
    SheetWriteContext m_context;
    enum class Stage { Head, Rows, Tail, Done } m_stage = Stage::Head;
    std::optional<CellArea> m_region; // cells written, for the dimension
    int m_firstRow = 1, m_lastRow = 0, m_nextRow = 1;
    std::map<int, ColumnPlan> m_plans; // while the head is written, then moved into m_columns
    std::vector<ColumnPlan> m_columns;
    std::map<int, int> m_columnStyles; // by column, where the column element carries a style
    std::vector<std::pair<int, int>> m_wholeRowFormats; // row intervals formatted across every column
    std::vector<LineRun> m_rowRuns;
    size_t m_nextRowRun = 0;
    std::vector<Cell> m_cells, m_sorted; // one chunk's, reused
    std::vector<size_t> m_rowStarts;     // counting the chunk's cells into row order
    std::vector<std::string> m_columnNames; // by column, filled as met
    // Shared formula ids by the top-left cell of their group, and the group last seen per column.
    std::map<std::pair<int, int>, int> m_sharedIds;
    std::vector<std::optional<CellArea>> m_lastGroup;
    std::vector<int> m_lastSharedId; // the shared formula id of each column's m_lastGroup, or -1
    // Per column: the array formula area of the cached group, when it is part of one.
    std::vector<std::optional<CellArea>> m_lastArray;
    // Per column: the formula group met last while reading a chunk's cells.
    std::vector<std::optional<CellArea>> m_scanGroup;
};

} // namespace vello::files
