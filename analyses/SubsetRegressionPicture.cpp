// SubsetRegressionPicture: the cells and chart of a subset regression sheet's best models per size.
#include "analyses/SubsetRegressionPicture.h"

#include "analyses/ChartCells.h"

#include "core/Chart.h"
#include "core/Sheet.h"

#include <string>

namespace vello {

namespace {

// The sheet: per response a block of "Response" and its name, the headings (Number, R², Adj R², S, the
// cues) and one row per model, a blank row between the blocks.
constexpr int kNumber = 1, kRSquare = 2, kAdjusted = 3, kFirstCue = 5;
constexpr const char* kTitle = "Best Subsets";

struct Layout {
    int cues = 0;
    int firstRow[2] = {0, 0}, lastRow[2] = {0, 0}; // the model rows of each response
    // Per response, the row of the first model of each number of cues (index 1 to cues), 0 for none.
    std::vector<int> firstOfSize[2];
    std::string response[2];
    int column = 0; // the picture's first column
};

std::optional<Layout> layoutOf(const Worksheet& sheet) {
    Layout l;
    int top = 1;
    for (int r = 0; r < 2; ++r) {
        if (sheet.value(top, 1) != CellValue::text("Response") ||
            sheet.value(top + 1, kNumber) != CellValue::text("Number") ||
            sheet.value(top + 1, kRSquare) != CellValue::text("R\xC2\xB2"))
            return std::nullopt;
        l.response[r] = sheet.value(top, 2).toDisplayText();
        l.firstRow[r] = top + 2;
        // Read in one go: a table of 15 cues holds 32,767 models per response.
        const std::optional<CellArea> used = sheet.usedArea();
        if (!used || used->lastRow < l.firstRow[r]) return std::nullopt;
        const std::vector<CellValue> counts = sheet.values({l.firstRow[r], kNumber, used->lastRow, kNumber});
        std::size_t models = 0;
        while (models < counts.size() && counts[models].isNumber()) ++models;
        if (models == 0) return std::nullopt;
        const int last = l.firstRow[r] + static_cast<int>(models) - 1;
        l.lastRow[r] = last;
        l.firstOfSize[r].assign(kFirstCue + 16, 0);
        for (std::size_t i = models; i-- > 0;) {
            const double size = counts[i].asNumber();
            if (size >= 1 && size < static_cast<double>(l.firstOfSize[r].size()))
                l.firstOfSize[r][static_cast<std::size_t>(size)] = l.firstRow[r] + static_cast<int>(i);
        }
        top = last + 2;
    }
    while (!sheet.value(2, kFirstCue + l.cues).isEmpty()) ++l.cues;
    if (l.cues == 0) return std::nullopt;
    l.column = kFirstCue + l.cues + 1;
    return l;
}

void writeCells(Worksheet& sheet, const Layout& l) {
    sheet.setValue(1, l.column, CellValue::text("Number of Cues"));
    for (int j = 1; j <= l.cues; ++j) sheet.setValue(1 + j, l.column, CellValue::number(j));
    int column = l.column + 1;
    for (int r = 0; r < 2; ++r) {
        for (int statistic : {kRSquare, kAdjusted}) {
            sheet.setValue(
                1, column,
                CellValue::text(std::string(statistic == kRSquare ? "Best R\xC2\xB2 " : "Best Adj R\xC2\xB2 ") +
                                l.response[r]));
            // The table lists the models by number of cues and, among models of one size, by R² from the
            // highest; so the first model of a size is its best by R² and by adjusted R² alike, and the
            // cell refers to that model's row.
            for (int j = 1; j <= l.cues; ++j) {
                const int row = j < static_cast<int>(l.firstOfSize[r].size()) ? l.firstOfSize[r][j] : 0;
                if (row > 0) sheet.setFormula(1 + j, column, "=" + cellAddress(row, statistic, false));
                else sheet.setFormula(1 + j, column, "=NA()");
            }
            ++column;
        }
    }
}

Chart chart(const std::string& name, const Layout& l) {
    Chart c;
    c.type = ChartType::Line;
    c.title = kTitle;
    c.topLeft = {l.cues + 3, l.column};
    c.width = 400;
    c.height = 280;
    const std::uint32_t colors[] = {0x2F5597, 0x2F5597, 0xC00000, 0xC00000};
    const char* statistic[] = {"R\xC2\xB2 ", "Adj R\xC2\xB2 "};
    for (int i = 0; i < 4; ++i) {
        ChartSeries s;
        s.name = std::string(statistic[i % 2]) + l.response[i / 2];
        s.x = columnCells(name, l.column, 2, 1 + l.cues);
        s.y = columnCells(name, l.column + 1 + i, 2, 1 + l.cues);
        s.color = colors[i];
        if (i % 2 == 1) s.dash = LineDash::Dash;
        c.series.push_back(s);
    }
    c.xAxis.title = "Number of cues";
    c.xAxis.gridlines = false;
    c.yAxis.title = "Best of the models";
    c.yAxis.maximum = 1;
    return c;
}

} // namespace

void addSubsetRegressionPicture(Worksheet& sheet) {
    const std::optional<Layout> layout = layoutOf(sheet);
    if (!layout) return;
    writeCells(sheet, *layout);
    sheet.addChartObject(chart(sheet.name(), *layout));
}

std::optional<CellRef> addOrFindSubsetRegressionPicture(Worksheet& sheet) {
    const std::optional<Layout> layout = layoutOf(sheet);
    if (!layout) return std::nullopt;
    for (const Chart& c : sheet.chartObjects())
        if (c.title == kTitle) return c.topLeft;
    writeCells(sheet, *layout);
    sheet.addChartObject(chart(sheet.name(), *layout));
    return chart(sheet.name(), *layout).topLeft;
}

} // namespace vello
