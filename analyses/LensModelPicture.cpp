// LensModelPicture: the cells and charts of a lens model sheet's scatter plots and cue weights.
#include "analyses/LensModelPicture.h"

#include "analyses/ChartCells.h"

#include "core/Chart.h"
#include "core/Sheet.h"

#include <string>

namespace vello {

namespace {

// The sheet: the judgment model's regression report from column A, the criterion model's from I; in
// each, the coefficients from row 17 (the intercept, then one row per cue) and the residual output from
// row k + 24 (predictions in the report's second column, residuals in its third).
constexpr int kJudgmentReport = 1, kCriterionReport = 9;
constexpr int kInterceptRow = 17;
// The picture's cells: the criterion and the judgment in S and T, the weights table in X to Z.
constexpr int kCriterion = 19, kJudgment = 20, kCue = 24, kJudgmentWeight = 25, kCriterionWeight = 26;
constexpr const char* kAchievementTitle = "Achievement (ra)";

struct Layout {
    int cues = 0;
    int firstRow = 0, lastRow = 0; // the residual output's rows
};

std::optional<Layout> layoutOf(const Worksheet& sheet) {
    if (sheet.value(1, kJudgmentReport) != CellValue::text("Judgment Model") ||
        sheet.value(1, kCriterionReport) != CellValue::text("Criterion Model") ||
        sheet.value(kInterceptRow, kJudgmentReport) != CellValue::text("Intercept"))
        return std::nullopt;
    Layout l;
    while (sheet.value(kInterceptRow + 1 + l.cues, kJudgmentReport).isText()) ++l.cues;
    if (l.cues == 0 || sheet.value(l.cues + 21, 1) != CellValue::text("RESIDUAL OUTPUT")) return std::nullopt;
    l.firstRow = l.cues + 24;
    l.lastRow = l.firstRow;
    if (!sheet.value(l.firstRow, kJudgmentReport + 1).isNumber()) return std::nullopt;
    while (sheet.value(l.lastRow + 1, kJudgmentReport + 1).isNumber()) ++l.lastRow;
    return l;
}

void writeCells(Worksheet& sheet, const Layout& l) {
    sheet.setValue(1, kCriterion, CellValue::text("Criterion"));
    sheet.setValue(1, kJudgment, CellValue::text("Judgment"));
    // The values sit in the rows of the residual output, beside their predictions: one formula filled down
    // each column, as the analyses write their column formulas.
    const auto sum = [&](int report) {
        return "=" + cellAddress(l.firstRow, report + 1, false) + "+" + cellAddress(l.firstRow, report + 2, false);
    };
    sheet.setFormula(l.firstRow, kCriterion, sum(kCriterionReport));
    sheet.setFormula(l.firstRow, kJudgment, sum(kJudgmentReport));
    if (l.lastRow > l.firstRow) sheet.fillDown({l.firstRow, kCriterion, l.lastRow, kJudgment});
    sheet.setValue(1, kCue, CellValue::text("Cue"));
    sheet.setValue(1, kJudgmentWeight, CellValue::text("Judgment Model Weight"));
    sheet.setValue(1, kCriterionWeight, CellValue::text("Criterion Model Weight"));
    for (int i = 1; i <= l.cues; ++i) {
        const int row = kInterceptRow + i;
        sheet.setFormula(1 + i, kCue, "=" + cellAddress(row, kJudgmentReport));
        sheet.setFormula(1 + i, kJudgmentWeight, "=" + cellAddress(row, kJudgmentReport + 1));
        sheet.setFormula(1 + i, kCriterionWeight, "=" + cellAddress(row, kCriterionReport + 1));
    }
}

Chart scatter(const std::string& title, CellRef corner, std::string x, std::string y, const std::string& xTitle,
              const std::string& yTitle, std::uint32_t color) {
    Chart c;
    c.type = ChartType::Scatter;
    c.title = title;
    c.topLeft = corner;
    c.width = 320;
    c.height = 280;
    ChartSeries s;
    s.name = title;
    s.x = std::move(x);
    s.y = std::move(y);
    s.showLine = false;
    s.color = color;
    c.series = {s};
    c.showLegend = false;
    c.xAxis.title = xTitle;
    c.yAxis.title = yTitle;
    return c;
}

std::vector<Chart> charts(const std::string& name, const Layout& l) {
    const std::string criterion = columnCells(name, kCriterion, l.firstRow, l.lastRow),
                      judgment = columnCells(name, kJudgment, l.firstRow, l.lastRow);
    std::vector<Chart> all = {
        scatter(kAchievementTitle, {2, 28}, criterion, judgment, "Criterion", "Judgment", 0x2F5597),
        scatter("Judgment Model (Rs)", {2, 35}, columnCells(name, kJudgmentReport + 1, l.firstRow, l.lastRow), judgment,
                "Predicted judgment", "Judgment", 0x548235),
        scatter("Criterion Model (Re)", {22, 28}, columnCells(name, kCriterionReport + 1, l.firstRow, l.lastRow), criterion,
                "Predicted criterion", "Criterion", 0xC00000),
    };
    Chart weights;
    weights.type = ChartType::Column;
    weights.title = "Cue Weights";
    weights.topLeft = {22, 35};
    weights.width = 320;
    weights.height = 280;
    const std::string cues = columnCells(name, kCue, 2, 1 + l.cues);
    const struct {
        const char* name;
        int column;
        std::uint32_t color;
    } series[] = {{"Judgment model", kJudgmentWeight, 0x548235}, {"Criterion model", kCriterionWeight, 0xC00000}};
    for (const auto& s : series) {
        ChartSeries column;
        column.name = s.name;
        column.x = cues;
        column.y = columnCells(name, s.column, 2, 1 + l.cues);
        column.color = s.color;
        column.showMarkers = false;
        weights.series.push_back(column);
    }
    weights.xAxis.gridlines = false;
    weights.yAxis.title = "Regression coefficient";
    all.push_back(weights);
    return all;
}

void add(Worksheet& sheet, const Layout& l) {
    writeCells(sheet, l);
    for (const Chart& c : charts(sheet.name(), l)) sheet.addChartObject(c);
}

} // namespace

void addLensModelPicture(Worksheet& sheet) {
    if (const std::optional<Layout> layout = layoutOf(sheet)) add(sheet, *layout);
}

std::optional<CellRef> addOrFindLensModelPicture(Worksheet& sheet) {
    const std::optional<Layout> layout = layoutOf(sheet);
    if (!layout) return std::nullopt;
    for (const Chart& c : sheet.chartObjects())
        if (c.title == kAchievementTitle) return c.topLeft;
    add(sheet, *layout);
    return charts(sheet.name(), *layout).front().topLeft;
}

} // namespace vello
