// The regression procedure: validates and reads Y and X, fits them, and writes the report cell for cell.
// The lens model reads this layout (Multiple R in B4, predictions and residuals in columns B and C from
// row k + 24), so row numbers here are fixed points, not presentation.
#include "spreadsheet/toolpak/RegressProcedure.h"

#include "core/Workbook.h"
#include "spreadsheet/toolpak/InputBlock.h"
#include "spreadsheet/toolpak/LinearRegression.h"
#include "spreadsheet/toolpak/ProcedureArguments.h"
#include "spreadsheet/toolpak/ReportWriter.h"

#include <cmath>
#include <cstdio>

namespace vello::toolpak {
namespace {

const char* const kTitle = "Regression";
constexpr int kMaxXColumns = 64;

CellValue numberCell(double v) {
    return std::isfinite(v) ? CellValue::number(v) : CellValue::error(ErrorCode::Num);
}
CellValue textCell(const std::string& t) { return CellValue::text(t); }

bool overlap(const Range& a, const Range& b) {
    if (a.worksheetHandle() != b.worksheetHandle()) return false;
    const CellArea& p = a.area();
    const CellArea& q = b.area();
    return p.firstRow <= q.lastRow && q.firstRow <= p.lastRow && p.firstColumn <= q.lastColumn &&
           q.firstColumn <= p.lastColumn;
}

// One column's observations below its optional label; blank and non-numeric cells are refused.
std::vector<double> readObservations(const ProcedureArguments& args, const InputBlock& block, int column,
                                     bool labels, std::string& label) {
    const std::vector<CellValue> cells = block.column(column);
    if (static_cast<int>(cells.size()) < block.rowCount()) args.refuse("Input range contains blank cells.");
    const std::size_t first = labels ? 1 : 0;
    if (labels) label = cells.front().toDisplayText();
    std::vector<double> values;
    values.reserve(cells.size() - first);
    for (std::size_t i = first; i < cells.size(); ++i) {
        const CellValue& c = cells[i];
        if (c.isEmpty()) args.refuse("Input range contains blank cells.");
        if (!c.isNumber() && !c.isDate()) args.refuse("Input range contains non-numeric data.");
        values.push_back(c.asNumber());
    }
    return values;
}

std::string percentText(double percent, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f%%", decimals, percent);
    return buffer;
}

} // namespace

void runRegress(Application&, const std::vector<RunArgument>& arguments) {
    const ProcedureArguments args(kTitle, arguments);
    const std::optional<Range> yRange = args.range(1);
    if (!yRange) args.refuse("Input Y Range must be a range reference.");
    const std::optional<Range> xRange = args.range(2);
    if (!xRange) args.refuse("Input X Range must contain at least one column.");
    if (yRange->area().columnCount() != 1) args.refuse("Input Y Range must be a single column.");
    const int k = xRange->area().columnCount();
    if (k > kMaxXColumns) args.refuse("Input X Range cannot have more than 64 columns.");
    if (yRange->area().rowCount() != xRange->area().rowCount())
        args.refuse("Input Y Range and Input X Range must have the same number of rows.");
    if (overlap(*yRange, *xRange)) args.refuse("Input Y Range and Input X Range must not overlap.");

    const bool constantIsZero = args.flag(3, false, "Constant is Zero");
    const bool labels = args.flag(4, false, "Labels");
    const double confidencePercent = args.number(5, "Confidence Level").value_or(95.0);
    if (!(confidencePercent > 0 && confidencePercent < 100))
        args.refuse("Confidence Level must be greater than 0 and less than 100.");
    std::optional<Range> output = args.range(6);
    if (!output && !args.isMissing(6)) args.refuse("Output range must be a range reference.");
    const bool residuals = args.flag(7, false, "Residuals");
    for (int position : {8, 9, 10, 12})
        if (!args.isMissingOrFalse(position))
            args.refuse("Standardized residuals and plots are not available.");

    const int n = yRange->area().rowCount() - (labels ? 1 : 0);
    const int coefficients = k + (constantIsZero ? 0 : 1);
    if (n < coefficients)
        args.refuse("Input range has fewer observations than the model has coefficients.");

    std::string yLabel;
    const std::vector<double> y = readObservations(args, InputBlock(*yRange), 1, labels, yLabel);
    const InputBlock xBlock(*xRange);
    std::vector<std::vector<double>> x(k);
    std::vector<std::string> xLabels(k);
    for (int j = 0; j < k; ++j) x[j] = readObservations(args, xBlock, j + 1, labels, xLabels[j]);
    if (yLabel.empty()) yLabel = "Y";
    for (int j = 0; j < k; ++j)
        if (xLabels[j].empty()) xLabels[j] = "X Variable " + std::to_string(j + 1);

    const LinearRegression fit = computeLinearRegression(y, x, constantIsZero);

    ReportWriter w = ReportWriter::forOutput(output, *yRange, kTitle);
    w.requireRoom(residuals ? 23LL + k + n : 17LL + k, 9);

    w.set(1, 1, textCell("SUMMARY OUTPUT"));
    w.set(3, 1, textCell("Regression Statistics"));
    const char* statistics[] = {"Multiple R", "R Square", "Adjusted R Square", "Standard Error", "Observations"};
    const double statisticValues[] = {fit.multipleR, fit.rSquare, fit.adjustedRSquare, fit.standardError,
                                      static_cast<double>(n)};
    for (int i = 0; i < 5; ++i) {
        w.set(4 + i, 1, textCell(statistics[i]));
        w.set(4 + i, 2, numberCell(statisticValues[i]));
    }

    w.set(10, 1, textCell("ANOVA"));
    const char* anovaHeads[] = {"df", "SS", "MS", "F", "Significance F"};
    for (int c = 0; c < 5; ++c) w.set(11, 2 + c, textCell(anovaHeads[c]));
    w.set(12, 1, textCell("Regression"));
    w.set(12, 2, numberCell(fit.dfRegression));
    w.set(12, 3, numberCell(fit.ssRegression));
    w.set(12, 4, numberCell(fit.msRegression));
    w.set(12, 5, numberCell(fit.f));
    w.set(12, 6, numberCell(fit.significanceF));
    w.set(13, 1, textCell("Residual"));
    w.set(13, 2, numberCell(fit.dfResidual));
    w.set(13, 3, numberCell(fit.ssResidual));
    w.set(13, 4, numberCell(fit.msResidual));
    w.set(14, 1, textCell("Total"));
    w.set(14, 2, numberCell(fit.dfTotal));
    w.set(14, 3, numberCell(fit.ssTotal));

    const double confidence = confidencePercent / 100;
    const std::string chosen = percentText(confidencePercent, 1);
    const std::string coefficientHeads[] = {"Coefficients", "Standard Error", "t Stat", "P-value",
                                            "Lower 95%", "Upper 95%", "Lower " + chosen, "Upper " + chosen};
    for (int c = 0; c < 8; ++c) w.set(16, 2 + c, textCell(coefficientHeads[c]));
    for (int i = 0; i <= k; ++i) {
        const int row = 17 + i;
        const RegressionCoefficient& c = fit.coefficients[i];
        w.set(row, 1, textCell(i == 0 ? "Intercept" : xLabels[i - 1]));
        if (i == 0 && constantIsZero) {
            w.set(row, 2, CellValue::number(0));
            for (int column = 3; column <= 9; ++column) w.set(row, column, CellValue::error(ErrorCode::NA));
            continue;
        }
        w.set(row, 2, numberCell(c.estimate));
        w.set(row, 3, numberCell(c.standardError));
        w.set(row, 4, numberCell(c.tStat));
        w.set(row, 5, numberCell(c.pValue));
        w.set(row, 6, numberCell(fit.lowerBound(i, 0.95)));
        w.set(row, 7, numberCell(fit.upperBound(i, 0.95)));
        w.set(row, 8, numberCell(fit.lowerBound(i, confidence)));
        w.set(row, 9, numberCell(fit.upperBound(i, confidence)));
    }

    if (residuals) {
        w.set(21 + k, 1, textCell("RESIDUAL OUTPUT"));
        w.set(23 + k, 1, textCell("Observation"));
        w.set(23 + k, 2, textCell("Predicted " + yLabel));
        w.set(23 + k, 3, textCell("Residuals"));
    }
    w.flush();
    if (residuals)
        w.writeBlock(24 + k, n, 3, [&fit](long long i, int column) {
            if (column == 1) return CellValue::number(static_cast<double>(i + 1));
            return numberCell(column == 2 ? fit.predicted[i] : fit.residuals[i]);
        });
}

} // namespace vello::toolpak
