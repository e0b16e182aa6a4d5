// The stored content of one sheet: its cell columns, formats, row and column formats, merged cells,
// notes, hyperlinks, panes, print set-up, shapes, embedded charts, protection, and what its file held beyond these.
// A chart sheet has no cells.
#pragma once

#include "core/Chart.h"
#include "core/KeptContent.h"
#include "core/Shape.h"
#include "core/SheetLayout.h"
#include "spreadsheet/model/Column.h"
#include "spreadsheet/model/FormatLayers.h"
#include "spreadsheet/model/LineRuns.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vello::engine {

class SheetData {
public:
    SheetData(int id, std::string name, bool isChart) : m_id(id), m_name(std::move(name)), m_isChart(isChart) {}

    int id() const { return m_id; }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    bool isChart() const { return m_isChart; }
    SheetVisibility visibility = SheetVisibility::Visible;
    bool visible() const { return visibility == SheetVisibility::Visible; }
    Color tabColor;
    bool isProtected = false;

    // The column, created on first use.
    Column& column(int c);
    // The column if anything was ever stored in it, or null.
    const Column* findColumn(int c) const {
        return c >= 1 && c <= static_cast<int>(m_columns.size()) ? &m_columns[c - 1] : nullptr;
    }
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    // Inserts empty columns before `at`, or deletes columns at..at+count-1 (the structural edits).
    void insertColumns(int at, int count);
    void deleteColumns(int at, int count);

    FormatLayers formats;
    LineRuns rows;
    LineRuns columns; // sizes are widths in characters
    std::vector<CellArea> merges;
    std::map<std::pair<int, int>, CellNote> notes; // by row, column
    std::vector<Hyperlink> hyperlinks;
    FrozenPanes frozen;
    PrintSetup print;
    std::vector<Shape> shapes;
    std::vector<Chart> charts;
    std::shared_ptr<const KeptContent> kept;

private:
    int m_id;
    std::string m_name;
    bool m_isChart;
    std::vector<Column> m_columns;
};

constexpr double kDefaultColumnWidth = 8.43;

} // namespace vello::engine
