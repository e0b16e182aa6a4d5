// LensJudgesPicture: the cells and charts of a many-judges sheet's G against Rs and its sorted ra.
#include "analyses/LensJudgesPicture.h"

#include "analyses/ChartCells.h"

#include "core/Chart.h"
#include "core/Sheet.h"

#include <string>

namespace vello {

namespace {

// The judges' table: headings in row 2, one judge per row from row 3 (name in A, ra in C, G in D, Rs in F).
constexpr int kJudge = 1, kRa = 3, kG = 4, kRs = 6;
constexpr int kHeadingRow = 2, kFirstRow = 3;
constexpr const char* kTitle = "Knowledge against Consistency";

bool isJudgesSheet(const Worksheet& sheet) {
    const char* headings[] = {"Judge", "n", "ra", "G", "Re", "Rs"};
    for (int c = 0; c < 6; ++c)
        if (sheet.value(kHeadingRow, 1 + c) != CellValue::text(headings[c])) return false;
    return sheet.value(1, 1) == CellValue::text("Criterion") && !sheet.value(kFirstRow, kJudge).isEmpty();
}

// The last judge's row: the table ends at the blank row above the summary rows.
int lastJudgeRow(const Worksheet& sheet) {
    int last = kFirstRow;
    while (!sheet.value(last + 1, kJudge).isEmpty()) ++last;
    return last;
}

// The picture's first column: one blank column right of everything on the sheet.
int firstFreeColumn(const Worksheet& sheet) {
    const std::optional<CellArea> used = sheet.usedArea();
    return (used ? used->lastColumn : 0) + 2;
}

struct Layout {
    int lastRow = 0;
    int rank = 0; // the rank column; the place, the judge and ra follow it
};

void writeCells(Worksheet& sheet, const Layout& l) {
    const int place = l.rank + 1, judge = l.rank + 2, ra = l.rank + 3;
    const char* headings[] = {"Rank of ra", "Place", "Judge (by ra)", "ra (sorted)"};
    for (int i = 0; i < 4; ++i) sheet.setValue(kHeadingRow, l.rank + i, CellValue::text(headings[i]));
    const std::string raColumn = areaAddress({kFirstRow, kRa, l.lastRow, kRa});
    const std::string ranks = areaAddress({kFirstRow, l.rank, l.lastRow, l.rank});
    // The ranks first: the places' lookups read them all, and each rank written after them would make the
    // spreadsheet look them up again.
    for (int r = kFirstRow; r <= l.lastRow; ++r) {
        const std::string own = cellAddress(r, kRa, false);
        // Higher ra first; among equal ra the judge higher up in the table first.
        sheet.setFormula(r, l.rank,
                         "=COUNTIF(" + raColumn + ",\">\"&" + own + ")+COUNTIF(" +
                             areaAddress({kFirstRow, kRa, r, kRa}) + "," + own + ")");
        sheet.setValue(r, place, CellValue::number(r - kFirstRow + 1));
    }
    const std::string judges = areaAddress({kFirstRow, kJudge, l.lastRow, kJudge});
    for (int r = kFirstRow; r <= l.lastRow; ++r) {
        const std::string row = "MATCH(" + cellAddress(r, place, false) + "," + ranks + ",0)";
        sheet.setFormula(r, judge, "=INDEX(" + judges + "," + row + ")");
        sheet.setFormula(r, ra, "=INDEX(" + raColumn + "," + row + ")");
    }
}

std::vector<Chart> charts(const std::string& name, const Layout& l) {
    Chart scatter;
    scatter.type = ChartType::Scatter;
    scatter.title = kTitle;
    scatter.topLeft = {kHeadingRow, l.rank + 5};
    scatter.width = 320;
    scatter.height = 280;
    ChartSeries judges;
    judges.name = "Judges";
    judges.x = columnCells(name, kRs, kFirstRow, l.lastRow);
    judges.y = columnCells(name, kG, kFirstRow, l.lastRow);
    judges.showLine = false;
    judges.color = 0x2F5597;
    scatter.series = {judges};
    scatter.showLegend = false;
    scatter.xAxis.title = "Consistency Rs";
    scatter.yAxis.title = "Matching G";
    scatter.xAxis.numberFormat = scatter.yAxis.numberFormat = "0.00";

    Chart columns;
    columns.type = ChartType::Column;
    columns.title = "Achievement by Judge";
    columns.topLeft = {kHeadingRow, l.rank + 12};
    columns.width = 360;
    columns.height = 280;
    ChartSeries ra;
    ra.name = "ra";
    ra.x = columnCells(name, l.rank + 2, kFirstRow, l.lastRow);
    ra.y = columnCells(name, l.rank + 3, kFirstRow, l.lastRow);
    ra.showMarkers = false;
    ra.color = 0x548235;
    columns.series = {ra};
    columns.showLegend = false;
    columns.xAxis.gridlines = false;
    columns.yAxis.title = "Achievement ra";
    columns.yAxis.numberFormat = "0.00";
    return {scatter, columns};
}

void add(Worksheet& sheet, const Layout& l) {
    writeCells(sheet, l);
    for (const Chart& c : charts(sheet.name(), l)) sheet.addChartObject(c);
}

} // namespace

void addLensJudgesPicture(Worksheet& sheet) {
    if (isJudgesSheet(sheet)) add(sheet, Layout{lastJudgeRow(sheet), firstFreeColumn(sheet)});
}

std::optional<CellRef> addOrFindLensJudgesPicture(Worksheet& sheet) {
    if (!isJudgesSheet(sheet)) return std::nullopt;
    for (const Chart& c : sheet.chartObjects())
        if (c.title == kTitle) return c.topLeft;
    const Layout layout{lastJudgeRow(sheet), firstFreeColumn(sheet)};
    add(sheet, layout);
    return charts(sheet.name(), layout).front().topLeft;
}

} // namespace vello
