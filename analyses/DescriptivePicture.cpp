// DescriptivePicture: the cells and charts of a descriptive statistics sheet's histograms and box plot.
#include "analyses/DescriptivePicture.h"

#include "analyses/ChartCells.h"

#include "core/Chart.h"
#include "core/Sheet.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vello {

namespace {

// Below each report (rows 3 to 15): the summary from row 17, the bins' table from row 26.
constexpr int kQ1 = 17, kMedian = 18, kQ3 = 19, kMin = 20, kMax = 21, kBins = 22, kBinsDrawn = 23, kWidth = 24;
constexpr int kBinHeader = 25, kFirstBin = 26;
constexpr const char* kQuartileLabel = "Quartile 1";
constexpr const char* kBoxTitle = "Box Plot";
// The box table's columns, counted from its first: the name, the five numbers, the six segments (the
// positive stack base, lower box, upper box; the negative stack base, upper box, lower box) and the four
// whisker lengths (up from Q3 on the upper box or the negative base, down from Q1 on the positive base or
// the lower box).
enum BoxColumn {
    kName,
    kBoxQ1,
    kBoxMedian,
    kBoxQ3,
    kBoxMin,
    kBoxMax,
    kBaseUp,
    kBaseDown,
    kLowerUp,
    kUpperDown,
    kUpperUp,
    kLowerDown,
    kWhiskerUpOnUpper,
    kWhiskerUpOnBase,
    kWhiskerDownOnBase,
    kWhiskerDownOnLower,
    kBoxColumns
};

std::string at(int row, int column) { return cellAddress(row, column); }
std::string rel(int row, int column) { return cellAddress(row, column, false); }

int variableCount(const Worksheet& sheet) {
    int k = 0;
    while (sheet.value(kQ1, 2 * k + 1) == CellValue::text(kQuartileLabel)) ++k;
    return k;
}

// A histogram draws at most this many bins: the rule asks for thousands where a few values lie far out
// (a bar per bin could not be seen anyway), and each bin is a row of formulas.
constexpr int kMostBins = 100;

// The whole number of bins a cell asks for, from 1 to kMostBins; `otherwise` where it holds no number.
int binCount(const CellValue& v, int otherwise) {
    if (!v.isNumber() || !std::isfinite(v.asNumber())) return otherwise;
    return static_cast<int>(std::clamp(std::floor(v.asNumber()), 1.0, static_cast<double>(kMostBins)));
}

int binsDrawn(const Worksheet& sheet, int j) { return binCount(sheet.value(kBinsDrawn, 2 * j), 0); }

// Writes variable j's summary and bins below its report.
void writeVariable(Worksheet& sheet, int j, const std::string& data) {
    const int label = 2 * j - 1, value = 2 * j;
    const char* labels[] = {kQuartileLabel, "Median",   "Quartile 3", "Minimum", "Maximum", "Bins (Freedman-Diaconis)",
                            "Bins Drawn",   "Bin Width"};
    for (int i = 0; i < 8; ++i) sheet.setValue(kQ1 + i, label, CellValue::text(labels[i]));
    sheet.setFormula(kQ1, value, "=QUARTILE(" + data + ",1)");
    sheet.setFormula(kMedian, value, "=QUARTILE(" + data + ",2)");
    sheet.setFormula(kQ3, value, "=QUARTILE(" + data + ",3)");
    sheet.setFormula(kMin, value, "=MIN(" + data + ")");
    sheet.setFormula(kMax, value, "=MAX(" + data + ")");
    const std::string iqr = "(" + at(kQ3, value) + "-" + at(kQ1, value) + ")";
    const std::string spread = "(" + at(kMax, value) + "-" + at(kMin, value) + ")";
    // Bin width 2 IQR n^(-1/3); no spread between the quartiles gives one bin.
    sheet.setFormula(kBins, value,
                     "=IF(" + iqr + "=0,1,MAX(1,CEILING(" + spread + "/(2*" + iqr + "*COUNT(" + data +
                         ")^(-1/3)),1)))");
    const CellValue rule = sheet.value(kBins, value);
    const int bins = binCount(rule, 1);
    sheet.setValue(kBinsDrawn, value, CellValue::number(bins));
    sheet.setFormula(kWidth, value, "=" + spread + "/" + at(kBinsDrawn, value));
    sheet.setValue(kBinHeader, label, CellValue::text("Bin To"));
    sheet.setValue(kBinHeader, value, CellValue::text("Count"));
    // Each bin holds the values above the bin before's upper edge up to its own (the first one the
    // minimum too), counted in one pass by FREQUENCY over the upper edges but the last, the maximum.
    for (int i = 1; i <= bins; ++i)
        sheet.setFormula(kFirstBin + i - 1, label,
                         "=" + at(kMin, value) + "+" + std::to_string(i) + "*" + at(kWidth, value));
    const int last = kFirstBin + bins - 1;
    if (bins == 1) sheet.setFormula(kFirstBin, value, "=COUNT(" + data + ")");
    else
        sheet.setArrayFormula({kFirstBin, value, last, value},
                              "=FREQUENCY(" + data + "," + areaAddress({kFirstBin, label, last - 1, label}) + ")");
    sheet.setNumberFormat({kFirstBin, label, kFirstBin + bins - 1, label}, "0.00");
}

void writeBoxTable(Worksheet& sheet, int k) {
    const int first = 2 * k + 2;
    const char* headers[] = {"Box Plot",
                             "Q1",
                             "Median",
                             "Q3",
                             "Minimum",
                             "Maximum",
                             "Base Above 0",
                             "Base Below 0",
                             "Lower Box Above",
                             "Upper Box Below",
                             "Upper Box Above",
                             "Lower Box Below",
                             "Whisker Up (Upper Box)",
                             "Whisker Up (Base)",
                             "Whisker Down (Base)",
                             "Whisker Down (Lower Box)"};
    for (int c = 0; c < kBoxColumns; ++c) sheet.setValue(1, first + c, CellValue::text(headers[c]));
    for (int j = 1; j <= k; ++j) {
        const int row = 1 + j, value = 2 * j;
        const auto cell = [&](int c) { return rel(row, first + c); };
        sheet.setFormula(row, first + kName, "=" + at(1, 2 * j - 1));
        const int sources[] = {kQ1, kMedian, kQ3, kMin, kMax};
        for (int c = 0; c < 5; ++c) sheet.setFormula(row, first + kBoxQ1 + c, "=" + at(sources[c], value));
        const std::string q1 = cell(kBoxQ1), md = cell(kBoxMedian), q3 = cell(kBoxQ3);
        const auto up = [](const std::string& v) { return "MAX(" + v + ",0)"; };
        const auto down = [](const std::string& v) { return "MIN(" + v + ",0)"; };
        sheet.setFormula(row, first + kBaseUp, "=" + up(q1));
        sheet.setFormula(row, first + kBaseDown, "=" + down(q3));
        sheet.setFormula(row, first + kLowerUp, "=" + up(md) + "-" + up(q1));
        sheet.setFormula(row, first + kUpperDown, "=" + down(md) + "-" + down(q3));
        sheet.setFormula(row, first + kUpperUp, "=" + up(q3) + "-" + up(md));
        sheet.setFormula(row, first + kLowerDown, "=" + down(q1) + "-" + down(md));
        const std::string toMax = cell(kBoxMax) + "-" + q3, toMin = q1 + "-" + cell(kBoxMin);
        sheet.setFormula(row, first + kWhiskerUpOnUpper, "=IF(" + q3 + ">0," + toMax + ",0)");
        sheet.setFormula(row, first + kWhiskerUpOnBase, "=IF(" + q3 + "<=0," + toMax + ",0)");
        sheet.setFormula(row, first + kWhiskerDownOnBase, "=IF(" + q1 + ">=0," + toMin + ",0)");
        sheet.setFormula(row, first + kWhiskerDownOnLower, "=IF(" + q1 + "<0," + toMin + ",0)");
    }
}

Chart boxPlot(const std::string& name, int k) {
    const int first = 2 * k + 2, last = 1 + k;
    const auto column = [&](int c) { return columnCells(name, first + c, 2, last); };
    Chart c;
    c.type = ChartType::Column;
    c.title = kBoxTitle;
    c.topLeft = {k + 4, first};
    c.width = 320;
    c.height = 280;
    c.stacked = true;
    c.showLegend = false;
    const struct {
        int column;
        std::uint32_t color;
        int plus, minus;
    } segments[] = {{kBaseUp, 0xFFFFFF, -1, kWhiskerDownOnBase},
                    {kBaseDown, 0xFFFFFF, kWhiskerUpOnBase, -1},
                    {kLowerUp, 0x8FAADC, -1, -1},
                    {kUpperDown, 0x2F5597, -1, -1},
                    {kUpperUp, 0x2F5597, kWhiskerUpOnUpper, -1},
                    {kLowerDown, 0x8FAADC, -1, kWhiskerDownOnLower}};
    for (const auto& s : segments) {
        ChartSeries series;
        series.name = "Box";
        series.x = column(kName);
        series.y = column(s.column);
        series.color = s.color;
        series.showMarkers = false;
        if (s.plus >= 0 || s.minus >= 0)
            series.errorBars = ChartErrorBars{s.plus >= 0 ? column(s.plus) : "", s.minus >= 0 ? column(s.minus) : ""};
        c.series.push_back(series);
    }
    c.xAxis.gridlines = false;
    c.yAxis.gridlines = false;
    c.yAxis.title = "Minimum, quartiles and maximum";
    return c;
}

Chart histogram(const Worksheet& sheet, int j, int k) {
    const int bins = std::max(1, binsDrawn(sheet, j));
    Chart c;
    c.type = ChartType::Column;
    c.title = "Histogram of " + sheet.value(1, 2 * j - 1).toDisplayText();
    c.topLeft = {2 + 20 * (j - 1), 2 * k + 2 + kBoxColumns + 1};
    c.width = 320;
    c.height = 280;
    c.showLegend = false;
    ChartSeries counts;
    counts.name = "Count";
    counts.x = columnCells(sheet.name(), 2 * j - 1, kFirstBin, kFirstBin + bins - 1);
    counts.y = columnCells(sheet.name(), 2 * j, kFirstBin, kFirstBin + bins - 1);
    counts.color = 0x548235;
    counts.showMarkers = false;
    c.series = {counts};
    c.xAxis.title = "Bin up to";
    c.xAxis.gridlines = false;
    c.yAxis.title = "Count";
    c.yAxis.minimum = 0;
    return c;
}

void addCharts(Worksheet& sheet, int k) {
    sheet.addChartObject(boxPlot(sheet.name(), k));
    for (int j = 1; j <= k; ++j) sheet.addChartObject(histogram(sheet, j, k));
}

} // namespace

void addDescriptivePicture(Worksheet& sheet, const std::vector<Variable>& variables) {
    const int k = static_cast<int>(variables.size());
    if (k == 0) return;
    for (int j = 1; j <= k; ++j) writeVariable(sheet, j, variables[j - 1].GetRange());
    writeBoxTable(sheet, k);
    addCharts(sheet, k);
}

std::optional<CellRef> addOrFindDescriptivePicture(Worksheet& sheet) {
    const int k = variableCount(sheet);
    if (k == 0 || sheet.value(1, 2 * k + 2) != CellValue::text(kBoxTitle)) return std::nullopt;
    for (const Chart& c : sheet.chartObjects())
        if (c.title == kBoxTitle) return c.topLeft;
    addCharts(sheet, k);
    return boxPlot(sheet.name(), k).topLeft;
}

} // namespace vello
