// FuzzySdtPicture: the cells and chart of a fuzzy SDT sheet's outcomes, fuzzy and crisp.
#include "analyses/FuzzySdtPicture.h"

#include "analyses/ChartCells.h"

#include "core/Chart.h"
#include "core/Sheet.h"

#include <string>

namespace vello {

namespace {

// The sheet's columns: A the S memberships, B the R memberships, C to F the four outcomes; the
// summary's rates and d(A) in H.
constexpr int kS = 1, kR = 2, kHit = 3;
constexpr CellRef kHitRate{2, 8}, kFalseAlarmRate{3, 8}, kSensitivity{6, 8};
// The picture: labels in J, the fuzzy sums in K, the crisp counts in L.
constexpr int kLabel = 10, kFuzzy = 11, kCrisp = 12;
constexpr const char* kTitle = "Fuzzy and Crisp Outcomes";
constexpr const char* kCut = "0.5";

void writeCells(Worksheet& sheet, int lastRow) {
    const std::string s = areaAddress({2, kS, lastRow, kS}), r = areaAddress({2, kR, lastRow, kR});
    sheet.setValue(1, kLabel, CellValue::text("Outcome"));
    sheet.setValue(1, kFuzzy, CellValue::text("Fuzzy Sum"));
    sheet.setValue(1, kCrisp, CellValue::text("Crisp Count (Cut at 0.5)"));
    const char* outcomes[] = {"Hits", "Misses", "False Alarms", "Correct Rejections"};
    for (int i = 0; i < 4; ++i) {
        const int row = 2 + i;
        sheet.setValue(row, kLabel, CellValue::text(outcomes[i]));
        sheet.setFormula(row, kFuzzy, "=SUM(" + areaAddress({2, kHit + i, lastRow, kHit + i}) + ")");
    }
    // Signal and YES above the cut. The hits are counted; the other outcomes follow from the signals, the
    // YES responses and the cases, so the long columns are read three times rather than eight.
    const std::string above = std::string("\">") + kCut + "\"";
    const std::string hits = cellAddress(2, kCrisp), misses = cellAddress(3, kCrisp), alarms = cellAddress(4, kCrisp);
    sheet.setFormula(2, kCrisp, "=COUNTIFS(" + s + "," + above + "," + r + "," + above + ")");
    sheet.setFormula(3, kCrisp, "=COUNTIF(" + s + "," + above + ")-" + hits);
    sheet.setFormula(4, kCrisp, "=COUNTIF(" + r + "," + above + ")-" + hits);
    sheet.setFormula(5, kCrisp, "=COUNT(" + s + ")-" + hits + "-" + misses + "-" + alarms);
    const auto at = [](int row, int column) { return cellAddress(row, column); };
    sheet.setValue(7, kLabel, CellValue::text("P(H|S)"));
    sheet.setValue(8, kLabel, CellValue::text("P(FA|N)"));
    sheet.setValue(9, kLabel, CellValue::text("d'"));
    sheet.setFormula(7, kFuzzy, "=" + at(kHitRate.row, kHitRate.column));
    sheet.setFormula(8, kFuzzy, "=" + at(kFalseAlarmRate.row, kFalseAlarmRate.column));
    sheet.setFormula(9, kFuzzy, "=" + at(kSensitivity.row, kSensitivity.column));
    sheet.setFormula(7, kCrisp, "=" + at(2, kCrisp) + "/(" + at(2, kCrisp) + "+" + at(3, kCrisp) + ")");
    sheet.setFormula(8, kCrisp, "=" + at(4, kCrisp) + "/(" + at(4, kCrisp) + "+" + at(5, kCrisp) + ")");
    sheet.setFormula(9, kCrisp, "=NORMSINV(" + at(7, kCrisp) + ")-NORMSINV(" + at(8, kCrisp) + ")");
}

Chart chart(const std::string& name) {
    Chart c;
    c.type = ChartType::Column;
    c.title = kTitle;
    c.topLeft = {12, kLabel};
    c.width = 380;
    c.height = 260;
    const std::string categories = columnCells(name, kLabel, 2, 5);
    ChartSeries fuzzy;
    fuzzy.name = "Fuzzy sum";
    fuzzy.x = categories;
    fuzzy.y = columnCells(name, kFuzzy, 2, 5);
    fuzzy.color = 0x2F5597;
    fuzzy.showMarkers = false;
    ChartSeries crisp = fuzzy;
    crisp.name = "Crisp count (cut at 0.5)";
    crisp.y = columnCells(name, kCrisp, 2, 5);
    crisp.color = 0xBF8F00;
    c.series = {fuzzy, crisp};
    c.xAxis.gridlines = false;
    c.yAxis.title = "Cases";
    c.yAxis.minimum = 0;
    return c;
}

bool isFuzzySdtSheet(const Worksheet& sheet) {
    return sheet.value(1, kHit) == CellValue::text("Hit") &&
           sheet.value(1, 6) == CellValue::text("Correct Rejection") &&
           sheet.value(kSensitivity.row, 7) == CellValue::text("Sensitivity d(A)") &&
           sheet.hasFormula(kHitRate.row, kHitRate.column);
}

int lastDataRow(const Worksheet& sheet) {
    int last = 2;
    while (!sheet.value(last + 1, kS).isEmpty()) ++last;
    return last;
}

} // namespace

void addFuzzySdtPicture(Worksheet& sheet, int lastRow) {
    writeCells(sheet, lastRow);
    sheet.addChartObject(chart(sheet.name()));
}

std::optional<CellRef> addOrFindFuzzySdtPicture(Worksheet& sheet) {
    if (!isFuzzySdtSheet(sheet)) return std::nullopt;
    for (const Chart& c : sheet.chartObjects())
        if (c.title == kTitle) return c.topLeft;
    addFuzzySdtPicture(sheet, lastDataRow(sheet));
    return chart(sheet.name()).topLeft;
}

} // namespace vello
