// SdtPicture: the cells and charts of an SDT sheet's picture.
#include "analyses/SdtPicture.h"

#include "analyses/ChartCells.h"

#include "core/Chart.h"
#include "core/Sheet.h"

#include <string>

namespace vello {

namespace {

// Where the SDT sheet holds what the picture draws.
constexpr CellRef kHitRate{2, 12}, kFalseAlarmRate{3, 12}, kDPrime{6, 12}, kCriterion{8, 12};
// The picture's cells: the model's grid in V to AA, the ROC curve's in AC and AD.
constexpr int kZ = 22, kNoise = 23, kSignal = 24, kHitArea = 25, kFalseAlarmArea = 26, kCriterionBar = 27;
constexpr int kCurveFalseAlarm = 29, kCurveHit = 30;
constexpr int kFirstRow = 2;
constexpr int kGridSteps = 120;  // z from -4 to d' + 4 in 120 steps
constexpr int kCurveSteps = 50;  // false-alarm rates 0, 0.02, ..., 1
constexpr const char* kModelTitle = "Signal Detection Model";
constexpr const char* kRocTitle = "ROC of the Observed d'";

std::string at(const CellRef& cell) { return cellAddress(cell.row, cell.column); }
std::string relative(int row, int column) { return cellAddress(row, column, false); }

void writeCells(Worksheet& sheet) {
    const char* headers[] = {"z", "Noise N(0,1)", "Signal N(d',1)", "Hit Area", "False Alarm Area", "Criterion"};
    for (int i = 0; i < 6; ++i) sheet.setValue(1, kZ + i, CellValue::text(headers[i]));
    sheet.setValue(1, kCurveFalseAlarm, CellValue::text("ROC P(FA|N)"));
    sheet.setValue(1, kCurveHit, CellValue::text("ROC P(H|S)"));
    const std::string d = at(kDPrime), lambda = at(kCriterion);
    const std::string step = "(" + d + "+8)/" + std::to_string(kGridSteps);
    for (int k = 0; k <= kGridSteps; ++k) {
        const int r = kFirstRow + k;
        const std::string z = relative(r, kZ);
        sheet.setFormula(r, kZ, "=-4+" + std::to_string(k) + "*" + step);
        sheet.setFormula(r, kNoise, "=NORMDIST(" + z + ",0,1,FALSE)");
        sheet.setFormula(r, kSignal, "=NORMDIST(" + z + "," + d + ",1,FALSE)");
        sheet.setFormula(r, kHitArea, "=IF(" + z + ">=" + lambda + "," + relative(r, kSignal) + ",0)");
        sheet.setFormula(r, kFalseAlarmArea, "=IF(" + z + ">=" + lambda + "," + relative(r, kNoise) + ",0)");
        // The grid point nearest the criterion carries a bar just above the densities' peak.
        sheet.setFormula(r, kCriterionBar, "=IF(ABS(" + z + "-" + lambda + ")<=" + step + "/2,0.45,NA())");
    }
    sheet.setNumberFormat({kFirstRow, kZ, kFirstRow + kGridSteps, kZ}, "0.00");
    for (int k = 0; k <= kCurveSteps; ++k) {
        const int r = kFirstRow + k;
        const std::string fa = relative(r, kCurveFalseAlarm);
        sheet.setValue(r, kCurveFalseAlarm, CellValue::number(static_cast<double>(k) / kCurveSteps));
        sheet.setFormula(r, kCurveHit,
                         "=IF(" + fa + "<=0,0,IF(" + fa + ">=1,1,NORMSDIST(NORMSINV(" + fa + ")+" + d + ")))");
    }
}

ChartSeries series(const std::string& name, std::string x, std::string y, std::optional<ChartType> kind,
                   std::uint32_t color) {
    ChartSeries s;
    s.name = name;
    s.x = std::move(x);
    s.y = std::move(y);
    s.kind = kind;
    s.color = color;
    s.showMarkers = false;
    return s;
}

Chart modelChart(const std::string& name) {
    const int last = kFirstRow + kGridSteps;
    const std::string z = columnCells(name, kZ, kFirstRow, last);
    Chart chart;
    chart.type = ChartType::Area;
    chart.title = kModelTitle;
    chart.topLeft = {13, 11};
    chart.width = 420;
    chart.height = 260;
    chart.series = {
        series("False alarms", z, columnCells(name, kFalseAlarmArea, kFirstRow, last), std::nullopt, 0xC00000),
        series("Hits", z, columnCells(name, kHitArea, kFirstRow, last), std::nullopt, 0x2F5597),
        series("Noise", z, columnCells(name, kNoise, kFirstRow, last), ChartType::Line, 0x7F7F7F),
        series("Signal", z, columnCells(name, kSignal, kFirstRow, last), ChartType::Line, 0x1F3864),
        series("Criterion", z, columnCells(name, kCriterionBar, kFirstRow, last), ChartType::Column, 0x000000),
    };
    chart.xAxis.title = "z";
    chart.xAxis.gridlines = false;
    chart.yAxis.title = "Density";
    chart.yAxis.minimum = 0;
    chart.yAxis.maximum = 0.5;
    chart.yAxis.majorUnit = 0.1;
    chart.yAxis.numberFormat = "0.0";
    return chart;
}

Chart rocChart(const std::string& name) {
    const int last = kFirstRow + kCurveSteps;
    const std::string q = quotedSheetName(name) + "!";
    Chart chart;
    chart.type = ChartType::Scatter;
    chart.title = kRocTitle;
    chart.topLeft = {33, 11};
    chart.width = 300;
    chart.height = 280;
    ChartSeries curve = series("Same d'", columnCells(name, kCurveFalseAlarm, kFirstRow, last), columnCells(name, kCurveHit, kFirstRow, last),
                               std::nullopt, 0x2F5597);
    ChartSeries chance = series("Chance", curve.x, curve.x, std::nullopt, 0x808080);
    chance.dash = LineDash::Dash;
    ChartSeries observed = series("Observed", q + at(kFalseAlarmRate), q + at(kHitRate), std::nullopt, 0xC00000);
    observed.showLine = false;
    observed.showMarkers = true;
    chart.series = {curve, chance, observed};
    for (ChartAxis* axis : {&chart.xAxis, &chart.yAxis}) {
        axis->minimum = 0;
        axis->maximum = 1;
        axis->majorUnit = 0.2;
    }
    chart.xAxis.title = "False-alarm rate";
    chart.yAxis.title = "Hit rate";
    return chart;
}

bool isSdtSheet(const Worksheet& sheet) {
    return sheet.value(2, 11) == CellValue::text("P(H|S)") && sheet.value(3, 11) == CellValue::text("P(FA|N)") &&
           sheet.value(8, 11) == CellValue::text("Bias C") && sheet.hasFormula(kDPrime.row, kDPrime.column);
}

} // namespace

void addSdtPicture(Worksheet& sheet) {
    writeCells(sheet);
    sheet.addChartObject(modelChart(sheet.name()));
    sheet.addChartObject(rocChart(sheet.name()));
}

std::optional<CellRef> addOrFindSdtPicture(Worksheet& sheet) {
    if (!isSdtSheet(sheet)) return std::nullopt;
    for (const Chart& chart : sheet.chartObjects())
        if (chart.title == kModelTitle) return chart.topLeft;
    addSdtPicture(sheet);
    return modelChart(sheet.name()).topLeft;
}

} // namespace vello
