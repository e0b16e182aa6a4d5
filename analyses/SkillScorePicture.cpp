// SkillScorePicture: the cells and chart of a skill score sheet's decomposition.
#include "analyses/SkillScorePicture.h"

#include "analyses/ChartCells.h"

#include "core/Chart.h"
#include "core/Sheet.h"

#include <string>

namespace vello {

namespace {

// The sheet's columns: A the judgment, B the criterion; G4 the skill score.
constexpr int kJudgment = 1, kCriterion = 2;
constexpr CellRef kSkillScore{4, 7};
// The decomposition in I (labels) and J, the chart's table in L to P.
constexpr int kLabel = 9, kValue = 10;
constexpr int kCategory = 12, kPotential = 13, kScore = 14, kConditional = 15, kUnconditional = 16;
constexpr const char* kTitle = "Skill Score Decomposition";

std::string at(int row, int column) { return cellAddress(row, column); }

void writeCells(Worksheet& sheet, int lastRow) {
    const std::string y = areaAddress({2, kJudgment, lastRow, kJudgment});
    const std::string x = areaAddress({2, kCriterion, lastRow, kCriterion});
    // r and both population standard deviations once each, in rows 6 to 8: the long columns are read as
    // few times as the decomposition allows.
    const char* labels[] = {"r²", "Conditional Bias",         "Unconditional Bias",       "r² - Biases",
                            "r",  "SD Judgment (population)", "SD Criterion (population)"};
    sheet.setValue(1, kLabel, CellValue::text("Decomposition"));
    for (int i = 0; i < 7; ++i) sheet.setValue(2 + i, kLabel, CellValue::text(labels[i]));
    const std::string r = at(6, kValue), sy = at(7, kValue), sx = at(8, kValue);
    sheet.setFormula(6, kValue, "=CORREL(" + y + "," + x + ")");
    sheet.setFormula(7, kValue, "=STDEVP(" + y + ")");
    sheet.setFormula(8, kValue, "=STDEVP(" + x + ")");
    sheet.setFormula(2, kValue, "=" + r + "^2");
    sheet.setFormula(3, kValue, "=(" + r + "-" + sy + "/" + sx + ")^2");
    sheet.setFormula(4, kValue, "=((AVERAGE(" + y + ")-AVERAGE(" + x + "))/" + sx + ")^2");
    sheet.setFormula(5, kValue, "=" + at(2, kValue) + "-" + at(3, kValue) + "-" + at(4, kValue));

    // Two categories: r² alone, then the skill score and the two biases stacked; the cells a category
    // does not use stay empty.
    const char* headers[] = {"Potential Skill", "Skill Score", "Conditional Bias", "Unconditional Bias"};
    for (int i = 0; i < 4; ++i) sheet.setValue(1, kPotential + i, CellValue::text(headers[i]));
    sheet.setValue(2, kCategory, CellValue::text("r²"));
    sheet.setValue(3, kCategory, CellValue::text("SS + Biases"));
    sheet.setFormula(2, kPotential, "=" + at(2, kValue));
    sheet.setFormula(3, kScore, "=" + at(kSkillScore.row, kSkillScore.column));
    sheet.setFormula(3, kConditional, "=" + at(3, kValue));
    sheet.setFormula(3, kUnconditional, "=" + at(4, kValue));
}

Chart chart(const std::string& name) {
    Chart c;
    c.type = ChartType::Column;
    c.title = kTitle;
    c.topLeft = {11, kLabel};
    c.width = 360;
    c.height = 280;
    c.stacked = true;
    const std::string categories = columnCells(name, kCategory, 2, 3);
    const std::uint32_t colors[] = {0x7F7F7F, 0x2F5597, 0xC00000, 0xBF8F00};
    const int columns[] = {kPotential, kScore, kConditional, kUnconditional};
    const char* names[] = {"r²", "Skill score", "Conditional bias", "Unconditional bias"};
    for (int i = 0; i < 4; ++i) {
        ChartSeries s;
        s.name = names[i];
        s.x = categories;
        s.y = columnCells(name, columns[i], 2, 3);
        s.color = colors[i];
        s.showMarkers = false;
        c.series.push_back(s);
    }
    c.xAxis.gridlines = false;
    c.yAxis.title = "Share of the criterion's variance";
    c.yAxis.numberFormat = "0.00";
    return c;
}

bool isSkillScoreSheet(const Worksheet& sheet) {
    return sheet.value(1, 3) == CellValue::text("SEy") && sheet.value(1, 4) == CellValue::text("SEr") &&
           sheet.value(kSkillScore.row, 6) == CellValue::text("SS") &&
           sheet.hasFormula(kSkillScore.row, kSkillScore.column);
}

int lastDataRow(const Worksheet& sheet) {
    int last = 2;
    while (!sheet.value(last + 1, kJudgment).isEmpty()) ++last;
    return last;
}

} // namespace

void addSkillScorePicture(Worksheet& sheet, int lastRow) {
    writeCells(sheet, lastRow);
    sheet.addChartObject(chart(sheet.name()));
}

std::optional<CellRef> addOrFindSkillScorePicture(Worksheet& sheet) {
    if (!isSkillScoreSheet(sheet)) return std::nullopt;
    for (const Chart& c : sheet.chartObjects())
        if (c.title == kTitle) return c.topLeft;
    addSkillScorePicture(sheet, lastDataRow(sheet));
    return chart(sheet.name()).topLeft;
}

} // namespace vello
