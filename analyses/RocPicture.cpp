// RocPicture: the cells and charts of an ROC sheet's zROC and binormal curve.
#include "analyses/RocPicture.h"

#include "analyses/ChartCells.h"
#include "analyses/RocChart.h"
#include "analyses/RocSheet.h"
#include "core/Chart.h"
#include "core/Sheet.h"

#include <string>

namespace vello {

using namespace roc;

namespace {

// The summary's least-squares line and the fixed maximum-likelihood fit.
constexpr CellRef kLeastSquaresIntercept{6, kValue}, kLeastSquaresSlope{7, kValue};
constexpr CellRef kFitIntercept{12, kValue}, kFitSlope{13, kValue};
// The picture's cells: the line's two ends in AQ and AR, the binormal curve in AT and AU.
constexpr int kLineZFalseAlarm = 43, kLineZHit = 44, kCurveFalseAlarm = 46, kCurveHit = 47;
constexpr int kFirstRow = 2;
constexpr int kCurveSteps = 50; // false-alarm rates 0, 0.02, ..., 1
constexpr const char* kZRocTitle = "zROC";
constexpr const char* kBinormalTitle = "Binormal ROC (Maximum Likelihood)";

std::string at(const CellRef& cell) { return cellAddress(cell.row, cell.column); }

void writeCells(Worksheet& sheet, int lastRow) {
    sheet.setValue(1, kLineZFalseAlarm, CellValue::text("Line z(FA)"));
    sheet.setValue(1, kLineZHit, CellValue::text("Least-Squares z(H)"));
    sheet.setValue(1, kCurveFalseAlarm, CellValue::text("Binormal P(FA|N)"));
    sheet.setValue(1, kCurveHit, CellValue::text("Binormal P(H|S)"));
    // The line spans the finite deviates of the table, from the least to the greatest z(FA).
    const std::string deviates = areaAddress({kOriginRow, kZFalseAlarm, lastRow, kZFalseAlarm});
    sheet.setFormula(kFirstRow, kLineZFalseAlarm, "=MIN(" + deviates + ")");
    sheet.setFormula(kFirstRow + 1, kLineZFalseAlarm, "=MAX(" + deviates + ")");
    for (int r = kFirstRow; r <= kFirstRow + 1; ++r)
        sheet.setFormula(r, kLineZHit,
                         "=" + at(kLeastSquaresIntercept) + "+" + at(kLeastSquaresSlope) + "*" +
                             cellAddress(r, kLineZFalseAlarm, false));
    const std::string a = at(kFitIntercept), b = at(kFitSlope);
    for (int k = 0; k <= kCurveSteps; ++k) {
        const int r = kFirstRow + k;
        const std::string fa = cellAddress(r, kCurveFalseAlarm, false);
        sheet.setValue(r, kCurveFalseAlarm, CellValue::number(static_cast<double>(k) / kCurveSteps));
        sheet.setFormula(r, kCurveHit,
                         "=IF(" + fa + "<=0,0,IF(" + fa + ">=1,1,NORMSDIST(" + a + "+" + b + "*NORMSINV(" + fa +
                             "))))");
    }
}

ChartSeries series(const std::string& name, std::string x, std::string y, std::uint32_t color, bool line,
                   bool markers) {
    ChartSeries s;
    s.name = name;
    s.x = std::move(x);
    s.y = std::move(y);
    s.color = color;
    s.showLine = line;
    s.showMarkers = markers;
    return s;
}

Chart zRocChart(const std::string& name, int lastRow) {
    Chart chart;
    chart.type = ChartType::Scatter;
    chart.title = kZRocTitle;
    chart.topLeft = {kChartRow, 26}; // Z, beside the ROC curve
    chart.width = 340;
    chart.height = 300;
    chart.series = {
        series("Empirical zROC", columnCells(name, kZFalseAlarm, kOriginRow, lastRow),
               columnCells(name, kZHit, kOriginRow, lastRow), 0x2F5597, false, true),
        series("Least-squares line", columnCells(name, kLineZFalseAlarm, kFirstRow, kFirstRow + 1),
               columnCells(name, kLineZHit, kFirstRow, kFirstRow + 1), 0xC00000, true, false),
    };
    chart.xAxis.title = "z(FA)";
    chart.yAxis.title = "z(H)";
    chart.xAxis.numberFormat = "0.0";
    chart.yAxis.numberFormat = "0.0";
    return chart;
}

Chart binormalChart(const std::string& name, int lastRow) {
    const int last = kFirstRow + kCurveSteps;
    Chart chart;
    chart.type = ChartType::Scatter;
    chart.title = kBinormalTitle;
    chart.topLeft = {kChartRow, 34}; // AH
    chart.width = 340;
    chart.height = 300;
    ChartSeries fitted = series("Binormal fit", columnCells(name, kCurveFalseAlarm, kFirstRow, last),
                                columnCells(name, kCurveHit, kFirstRow, last), 0xC00000, true, false);
    ChartSeries chance = series("Chance", fitted.x, fitted.x, 0x808080, true, false);
    chance.dash = LineDash::Dash;
    chart.series = {
        series("Empirical ROC", columnCells(name, kFalseAlarmRate, kOriginRow, lastRow),
               columnCells(name, kHitRate, kOriginRow, lastRow), 0x2F5597, false, true),
        fitted,
        chance,
    };
    for (ChartAxis* axis : {&chart.xAxis, &chart.yAxis}) {
        axis->minimum = 0;
        axis->maximum = 1;
        axis->majorUnit = 0.2;
    }
    chart.xAxis.title = "False-alarm rate";
    chart.yAxis.title = "Hit rate";
    return chart;
}

} // namespace

void addRocPicture(Worksheet& sheet, int lastRow) {
    writeCells(sheet, lastRow);
    sheet.addChartObject(zRocChart(sheet.name(), lastRow));
    sheet.addChartObject(binormalChart(sheet.name(), lastRow));
}

std::optional<CellRef> addOrFindRocPicture(Worksheet& sheet) {
    const std::optional<int> last = rocTableLastRow(sheet);
    if (!last) return std::nullopt;
    for (const Chart& chart : sheet.chartObjects())
        if (chart.title == kZRocTitle) return chart.topLeft;
    addRocPicture(sheet, *last);
    return zRocChart(sheet.name(), *last).topLeft;
}

} // namespace vello
