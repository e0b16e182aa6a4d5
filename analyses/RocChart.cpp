// RocChart: the chart's series and axes, and recognising an ROC sheet.
#include "analyses/RocChart.h"

#include "analyses/ChartCells.h"
#include "analyses/RocSheet.h"
#include "core/Sheet.h"

namespace vello {

using namespace roc;

namespace {

} // namespace

Chart rocChart(const std::string& sheetName, int lastRow) {
    Chart chart;
    chart.type = ChartType::Scatter;
    chart.title = "ROC Curve";
    chart.topLeft = {kChartRow, kChartColumn};
    chart.width = 340;
    chart.height = 300;
    ChartSeries empirical;
    empirical.name = "Empirical ROC";
    empirical.x = columnCells(sheetName, kFalseAlarmRate, kOriginRow, lastRow);
    empirical.y = columnCells(sheetName, kHitRate, kOriginRow, lastRow);
    // The chance diagonal runs through the points (FA, FA): from (0, 0) to (1, 1) over the sheet's own
    // cells, which every program reading the file can follow.
    ChartSeries chance;
    chance.name = "Chance";
    chance.x = empirical.x;
    chance.y = empirical.x;
    chance.showMarkers = false;
    chance.dash = LineDash::Dash;
    chance.color = 0x808080;
    chart.series = {empirical, chance};
    for (ChartAxis* axis : {&chart.xAxis, &chart.yAxis}) {
        axis->minimum = 0;
        axis->maximum = 1;
        axis->majorUnit = 0.2;
    }
    chart.xAxis.title = "False-alarm rate";
    chart.yAxis.title = "Hit rate";
    return chart;
}

std::optional<int> rocTableLastRow(const Worksheet& sheet) {
    if (sheet.value(1, kHitRate) != CellValue::text(kHitRateHeader) ||
        sheet.value(1, kFalseAlarmRate) != CellValue::text(kFalseAlarmRateHeader) ||
        sheet.value(kOriginRow, kHitRate).isEmpty())
        return std::nullopt;
    int last = kOriginRow;
    while (last < kMaxRows && !sheet.value(last + 1, kHitRate).isEmpty()) ++last;
    if (last == kOriginRow) return std::nullopt;
    return last;
}

std::optional<int> findRocChart(const Worksheet& sheet) {
    const std::optional<int> last = rocTableLastRow(sheet);
    if (!last) return std::nullopt;
    const std::string hitRates = columnCells(sheet.name(), kHitRate, kOriginRow, *last);
    const std::vector<Chart> charts = sheet.chartObjects();
    for (std::size_t i = 0; i < charts.size(); ++i)
        for (const ChartSeries& series : charts[i].series)
            if (series.y == hitRates) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<CellRef> addOrFindRocChart(Worksheet& sheet) {
    if (std::optional<int> existing = findRocChart(sheet)) return sheet.chartObjects()[*existing].topLeft;
    const std::optional<int> last = rocTableLastRow(sheet);
    if (!last) return std::nullopt;
    const Chart chart = rocChart(sheet.name(), *last);
    sheet.addChartObject(chart);
    return chart.topLeft;
}

} // namespace vello
