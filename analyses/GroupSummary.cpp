// GroupSummary: the summary rows' formulas.
#include "analyses/GroupSummary.h"

#include "analyses/OutputSheet.h"
#include "core/CellArea.h"
#include "core/Sheet.h"

#include <algorithm>
#include <cstdio>

namespace vello {

namespace {

std::string number(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", x);
    return text;
}

} // namespace

std::vector<std::string> summaryLabels(bool withTest, bool withDf) {
    std::vector<std::string> labels = {"N", "Mean", "SD", "SE", "95% CI lower", "95% CI upper"};
    if (withTest) {
        labels.push_back("t");
        if (withDf) labels.push_back("df");
        labels.push_back("p");
    }
    return labels;
}

int writeSummaryBlock(Worksheet& sheet, int topRow, const SummaryBlock& block) {
    const bool anyTest = std::any_of(block.columns.begin(), block.columns.end(),
                                     [](const SummaryColumn& c) { return c.testValue.has_value(); });
    const std::vector<std::string> labels = summaryLabels(anyTest, block.withDf);
    for (std::size_t i = 0; i < labels.size(); ++i)
        sheet.setValue(topRow + static_cast<int>(i), block.labelColumn, CellValue::text(labels[i]));
    const std::string prefix = quotedSheetName(sheet.name()) + "!";
    auto range = [&](int column) {
        return prefix + areaAddress({block.firstDataRow, column, block.lastDataRow, column});
    };
    const int nRow = topRow, meanRow = topRow + 1, sdRow = topRow + 2, seRow = topRow + 3, lowRow = topRow + 4,
              highRow = topRow + 5, tRow = topRow + 6, dfRow = topRow + 7,
              pRow = block.withDf ? topRow + 8 : topRow + 7;
    for (const SummaryColumn& c : block.columns) {
        const std::string col = range(c.column);
        const std::string n = cellAddress(nRow, c.column), mean = cellAddress(meanRow, c.column),
                          sd = cellAddress(sdRow, c.column), se = cellAddress(seRow, c.column);
        if (c.masked) {
            const std::string m1 = range(block.maskColumn1), m2 = range(block.maskColumn2);
            const std::string criteria = m1 + ",\">0\"," + m2 + ",\">0\"";
            writeFormula(sheet, nRow, c.column, "=COUNTIFS(" + criteria + ")");
            writeFormula(sheet, meanRow, c.column, "=AVERAGEIFS(" + col + "," + criteria + ")");
            writeFormula(sheet, sdRow, c.column,
                         "=SQRT(SUMPRODUCT((" + m1 + ">0)*(" + m2 + ">0)*(" + col + "-" + mean + ")^2)/(" + n + "-1))");
        } else {
            writeFormula(sheet, nRow, c.column, "=COUNT(" + col + ")");
            writeFormula(sheet, meanRow, c.column, "=AGGREGATE(1,6," + col + ")");
            writeFormula(sheet, sdRow, c.column, "=AGGREGATE(7,6," + col + ")");
        }
        writeFormula(sheet, seRow, c.column, "=" + sd + "/SQRT(" + n + ")");
        writeFormula(sheet, lowRow, c.column, "=" + mean + "-TINV(0.05," + n + "-1)*" + se);
        writeFormula(sheet, highRow, c.column, "=" + mean + "+TINV(0.05," + n + "-1)*" + se);
        if (!c.testValue) continue;
        const std::string difference = *c.testValue == 0 ? mean : "(" + mean + "-" + number(*c.testValue) + ")";
        writeFormula(sheet, tRow, c.column, "=" + difference + "/" + se);
        if (block.withDf) writeFormula(sheet, dfRow, c.column, "=" + n + "-1");
        writeFormula(sheet, pRow, c.column, "=TDIST(ABS(" + cellAddress(tRow, c.column) + ")," + n + "-1,2)");
    }
    return topRow + static_cast<int>(labels.size());
}

} // namespace vello
