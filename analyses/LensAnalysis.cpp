// LensAnalysis: validation and the three lens model sheets.
#include "analyses/LensAnalysis.h"

#include "analyses/BuildFrame.h"
#include "analyses/LensDiagram.h"
#include "analyses/LensModelPicture.h"
#include "analyses/ObservationChecks.h"
#include "analyses/OutputSheet.h"
#include "analyses/SubsetRegressionPicture.h"
#include "core/Application.h"
#include "core/HostError.h"
#include "core/NumericText.h"
#include "core/Range.h"
#include "core/Workbook.h"
#include "workbooks/ExcelInterface.h"

#include <cmath>

namespace vello {

namespace {

constexpr const char* kSquareRoot = "\xE2\x88\x9A"; // U+221A
constexpr const char* kSquared = "\xC2\xB2";        // U+00B2

void setEdge(Worksheet& sheet, const CellArea& area, xl::BorderEdge edge, xl::BorderWeight weight) {
    Borders b = sheet.range(area).borders(edge);
    b.setLineStyle(xl::Continuous);
    b.setWeight(weight);
    b.setColorIndex(xl::ColorIndexAutomatic);
}

// A medium frame around the cells A to C of rows first..last.
void boxAround(Worksheet& sheet, int first, int last) {
    setEdge(sheet, CellArea{first, 1, first, 3}, xl::EdgeTop, xl::Medium);
    setEdge(sheet, CellArea{first, 1, last, 1}, xl::EdgeLeft, xl::Medium);
    setEdge(sheet, CellArea{first, 3, last, 3}, xl::EdgeRight, xl::Medium);
    setEdge(sheet, CellArea{last, 1, last, 3}, xl::EdgeBottom, xl::Medium);
}

void text(Worksheet& sheet, int row, int column, const std::string& s) {
    sheet.setValue(row, column, CellValue::text(s));
}

std::string address(Worksheet& sheet, int row, int column) { return sheet.cells(row, column).address(); }

// The header and data cells of a variable, on its own sheet.
Range rangeWithName(const Variable& v) {
    return v.GetSheet()->range(CellArea{1, v.GetColumn(), v.GetDataSize() + 1, v.GetColumn()});
}

std::vector<double> observations(const Variable& v) {
    if (v.GetDataSize() == 0) return {};
    // The checks passed every cell as numeric; an empty cell counts as 0, as the spreadsheet's references
    // to it do.
    return v.GetSheet()->numericColumn(v.GetColumn(), 2, v.GetDataSize() + 1, 0.0);
}

std::string shownValue(const CellValue& v) {
    if (v.isNumber()) return LensDiagram::formatValue(v.asNumber());
    return v.toDisplayText();
}

void removeSheetIfPresent(Workbook& book, const std::shared_ptr<Worksheet>& sheet) {
    if (!sheet) return;
    for (int i = 1; i <= book.worksheetCount(); ++i)
        if (book.worksheet(i) == sheet) {
            sheet->remove();
            return;
        }
}

std::optional<Message> numericChecks(const LensAnalysis& a) {
    if (!a.criterion) return noticeMessage("You must select a Criterion variable.");
    if (!a.judgment) return noticeMessage("You must select a judgment variable.");
    if (!a.criterion->IsNumericData()) return noticeMessage("The criterion variable containes non-numeric data.");
    if (!a.judgment->IsNumericData()) return noticeMessage("The judgment variable containes non-numeric data.");
    return std::nullopt;
}

std::optional<Message> cueNumericCheck(const LensAnalysis& a) {
    for (const Variable& cue : a.cues)
        if (!cue.IsNumericData()) return noticeMessage("Cue " + cue.GetName() + " containes non-numeric data.");
    return std::nullopt;
}

// Beyond the numeric test: a variable without observations, and Booleans or numbers stored as text,
// which pass that test but which the regressions would refuse half way or read as -1 and 0.
std::optional<Message> cueObservationChecks(const LensAnalysis& a) {
    for (const Variable& cue : a.cues)
        if (auto m = observationsProblem(cue, "Cue")) return noticeMessage(*m);
    return std::nullopt;
}

std::optional<Message> observationChecks(const LensAnalysis& a) {
    if (auto m = observationsProblem(*a.criterion, "The criterion variable")) return noticeMessage(*m);
    if (auto m = observationsProblem(*a.judgment, "The judgment variable")) return noticeMessage(*m);
    return cueObservationChecks(a);
}

// The model sheet holds both regression reports (residuals from row k + 24) and the two blocks below
// them, down to row n + k + 45; a study too long for that is refused before anything is written.
std::optional<Message> modelRowsCheck(const LensAnalysis& a) {
    const long long k = static_cast<long long>(a.cues.size());
    const long long n = GetMaxDataSize(a.cues);
    const long long needed = n + k + 45;
    if (needed <= kMaxRows) return std::nullopt;
    return noticeMessage("The lens model of " + std::to_string(n) + " observations and " + std::to_string(k) +
                         " cues needs " + std::to_string(needed) + " rows, more than a worksheet has (" +
                         std::to_string(kMaxRows) + "); at most " + std::to_string(kMaxRows - k - 45) +
                         " observations fit.");
}

} // namespace

std::optional<Message> LensAnalysis::InterceptWarning(const std::string& versionText, bool ticked) {
    if (!ticked || std::floor(versionNumber(versionText)) >= 11) return std::nullopt;
    return Message{"Microsoft Office versions earlier than 11 (Office 2003) may not perform regression analysies "
                   "correctly if this box is checked.",
                   "Warning", MessageIcon::Warning};
}

std::optional<Message> LensAnalysis::ValidateCues() const {
    if (cues.empty()) return noticeMessage("No cues have been selected.");
    // CORREL and COUNT leave Booleans, texts and numbers stored as text out of their ranges, so such a
    // cue's correlations would come from fewer pairs than the user sees; a cue that goes on past a
    // blank cell would lose the rows below it.
    if (auto m = cueObservationChecks(*this)) return m;
    for (const Variable& cue : cues)
        if (auto m = gapProblem(cue, "Cue")) return noticeMessage(*m);
    return std::nullopt;
}

std::shared_ptr<Worksheet> LensAnalysis::BuildCueCorrelations(const std::shared_ptr<Workbook>& dataBook) const {
    BuildFrame frame(*ExcelApp, dataBook);
    std::shared_ptr<Worksheet> out = dataBook->addWorksheet();
    out->setName(GetUniqueSheetName("Cue Correlations "));
    const int m = static_cast<int>(cues.size());
    // Cue i is c(i) counted from 1; the matrix is triangular, each pair of cues once.
    auto c = [&](int i) -> const Variable& { return cues[i - 1]; };
    for (int i = 2; i <= m; ++i) {
        const Variable& a = c(i - 1);
        const int rRow = 2 * i - 2, pRow = 2 * i - 1;
        text(*out, rRow, 1, a.GetName());
        text(*out, rRow, 2, "r");
        text(*out, pRow, 2, "p-value");
        text(*out, 1, i + 1, c(m - i + 2).GetName());
        for (int j = 2; j <= m - i + 2; ++j) {
            const Variable& b = c(m - j + 2);
            writeFormula(*out, rRow, j + 1, "=CORREL(" + a.GetRange() + "," + b.GetRange() + ")");
            const std::string r = address(*out, rRow, j + 1);
            writeFormula(*out, pRow, j + 1, "=TDIST(ABS(" + r + "*SQRT(COUNT(" + a.GetRange() + ")-2)/SQRT(1-" + r +
                                             "^2)),COUNT(" + a.GetRange() + ")-2,2)");
        }
    }
    autoFitUsedColumns(*out);
    return out;
}

std::optional<Message> LensAnalysis::ValidateModelData() const {
    if (auto m = numericChecks(*this)) return m;
    if (cues.empty()) return noticeMessage("You must select one or more cues.");
    if (auto m = cueNumericCheck(*this)) return m;
    return observationChecks(*this);
}

std::optional<Message> LensAnalysis::ValidateModel() const {
    if (auto m = ValidateModelData()) return m;
    return modelRowsCheck(*this);
}

namespace {

// A thin line along the top of the whole row `row`: the rule between the blocks of the model sheet.
void ruleAbove(Worksheet& sheet, int row) {
    Borders above = sheet.cells(row, 1).entireRow().borders(xl::EdgeTop);
    above.setLineStyle(xl::Continuous);
    above.setWeight(xl::Thin);
    above.setColorIndex(xl::ColorIndexAutomatic);
}

// The lens model equation from row r0 down, over the two regression reports' residual output (rows
// first..last: predictions in B and J, residuals in C and K). Returns the equation's text, which goes in
// once the columns are fitted.
std::string writeLensModelEquation(Worksheet& model, int r0, int first, int last, const std::string& ys,
                                   const std::string& ye) {
    const std::string rows = std::to_string(first) + ":", end = std::to_string(last);
    const std::string br = "B" + rows + "B" + end, cr = "C" + rows + "C" + end;
    const std::string jr = "J" + rows + "J" + end, kr = "K" + rows + "K" + end;
    const std::string g = address(model, r0 + 4, 2), re = address(model, r0 + 5, 2), rs = address(model, r0 + 6, 2),
                      c = address(model, r0 + 7, 2);
    text(model, r0, 1, "LENS MODEL EQUATION");
    text(model, r0 + 3, 1, "ra");
    writeFormula(model, r0 + 3, 2, "=" + g + "*" + re + "*" + rs + "+" + c + "*SQRT(1-" + re + "^2)*SQRT(1-" + rs + "^2)");
    text(model, r0 + 4, 1, "G");
    writeFormula(model, r0 + 4, 2, "=CORREL(" + br + "," + jr + ")");
    text(model, r0 + 5, 1, "Re");
    writeFormula(model, r0 + 5, 2, "=J4");
    text(model, r0 + 6, 1, "Rs");
    writeFormula(model, r0 + 6, 2, "=B4");
    text(model, r0 + 7, 1, "C");
    writeFormula(model, r0 + 7, 2, "=CORREL(" + cr + "," + kr + ")");
    // A model that fits exactly (Rs or Re 1) has zero residuals, so C is undefined (#DIV/0!) rather than a
    // correlation of rounding noise; its term in ra is then zero, and ra is G Re Rs.
    const auto isOne = [&](int row) { return model.value(row, 2) == CellValue::number(1); };
    if (model.value(r0 + 7, 2).isError() && (isOne(r0 + 5) || isOne(r0 + 6)))
        writeFormula(model, r0 + 3, 2, "=" + g + "*" + re + "*" + rs);

    ruleAbove(model, r0 - 1);
    setEdge(model, CellArea{r0 + 2, 1, r0 + 2, 3}, xl::EdgeTop, xl::Medium);
    setEdge(model, CellArea{r0 + 2, 1, r0 + 2, 3}, xl::EdgeBottom, xl::Thin);
    // The rest of the equation's box: its sides and its foot.
    setEdge(model, CellArea{r0 + 2, 1, r0 + 7, 1}, xl::EdgeLeft, xl::Medium);
    setEdge(model, CellArea{r0 + 2, 3, r0 + 7, 3}, xl::EdgeRight, xl::Medium);
    setEdge(model, CellArea{r0 + 7, 1, r0 + 7, 3}, xl::EdgeBottom, xl::Medium);

    // Beside the rebuilt ra, the achievement computed directly, so the two can be compared.
    writeFormula(model, r0 + 3, 3, "=CORREL(" + ys + "," + ye + ")");
    text(model, r0 + 3, 4, "= CORREL(Ys, Ye)");
    return std::string("ra = G Re Rs + C ") + kSquareRoot + "(1 - Re" + kSquared + ") " + kSquareRoot + "(1 - Rs" +
           kSquared + ")";
}

// Beside the achievement, its 95% interval by Fisher's z: z = FISHER(ra) with standard error 1/sqrt(n - 3)
// over the n cases, the interval's ends turned back into correlations. Columns F and G, rows r0 + 2 down.
void writeAchievementInterval(Worksheet& model, int r0, const std::string& ra, const std::string& ys) {
    const int label = 6, value = 7;
    text(model, r0 + 2, label, "ra, 95% CI (Fisher's z)");
    const char* labels[] = {"n", "z", "SE of z", "95% CI lower", "95% CI upper"};
    for (int i = 0; i < 5; ++i) text(model, r0 + 3 + i, label, labels[i]);
    const std::string n = address(model, r0 + 3, value), z = address(model, r0 + 4, value),
                      se = address(model, r0 + 5, value);
    writeFormula(model, r0 + 3, value, "=COUNT(" + ys + ")");
    writeFormula(model, r0 + 4, value, "=FISHER(" + ra + ")");
    writeFormula(model, r0 + 5, value, "=1/SQRT(" + n + "-3)");
    writeFormula(model, r0 + 6, value, "=FISHERINV(" + z + "-NORMSINV(0.975)*" + se + ")");
    writeFormula(model, r0 + 7, value, "=FISHERINV(" + z + "+NORMSINV(0.975)*" + se + ")");
}

// The skill score block from row sk down, from the achievement in `ra`. Population standard deviations
// make ss equal 1 - MSE(judgment) / MSE(criterion mean) exactly. Returns the block's equation text.
std::string writeSkillScore(Worksheet& model, int sk, const std::string& ra, const std::string& ys,
                            const std::string& ye) {
    ruleAbove(model, sk - 1);
    text(model, sk, 1, "SKILL SCORE");
    const std::string mys = address(model, sk + 4, 2), mye = address(model, sk + 5, 2),
                      sys = address(model, sk + 6, 2), sye = address(model, sk + 7, 2),
                      cb = address(model, sk + 8, 2), ub = address(model, sk + 9, 2);
    text(model, sk + 3, 1, "ss");
    writeFormula(model, sk + 3, 2, "=" + ra + "^2-" + cb + "-" + ub);
    text(model, sk + 4, 1, "mean(Ys)");
    writeFormula(model, sk + 4, 2, "=AVERAGE(" + ys + ")");
    text(model, sk + 5, 1, "mean(Ye)");
    writeFormula(model, sk + 5, 2, "=AVERAGE(" + ye + ")");
    text(model, sk + 6, 1, "stdev(Ys)");
    writeFormula(model, sk + 6, 2, "=STDEVP(" + ys + ")");
    text(model, sk + 7, 1, "stdev(Ye)");
    writeFormula(model, sk + 7, 2, "=STDEVP(" + ye + ")");
    text(model, sk + 8, 1, "Conditional Bias");
    writeFormula(model, sk + 8, 2, "=(" + ra + "-" + sys + "/" + sye + ")^2");
    text(model, sk + 9, 1, "Unconditional Bias");
    writeFormula(model, sk + 9, 2, "=((" + mys + "-" + mye + ")/" + sye + ")^2");
    setEdge(model, CellArea{sk + 2, 1, sk + 2, 3}, xl::EdgeBottom, xl::Thin);
    boxAround(model, sk + 2, sk + 9);
    return std::string("ss = ra") + kSquared + " - [ra - stdev(Ys)/stdev(Ye)]" + kSquared +
           " - [(mean(Ys) - mean(Ye))/stdev(Ye)]" + kSquared;
}

// The lens diagram on a new sheet. Its validities and utilizations come from the spreadsheet, evaluated on
// the work sheet beside the copied cues.
void drawDiagram(Workbook& book, Worksheet& work, const Variable& criterion, const Variable& judgment,
                 const std::vector<Variable>& cues, const std::string& achievement) {
    LensDiagram diagram;
    diagram.criterionName = criterion.GetName();
    diagram.judgmentName = judgment.GetName();
    diagram.achievement = achievement;
    const int k = static_cast<int>(cues.size()), scratch = k + 3;
    for (int i = 0; i < k; ++i) {
        writeFormula(work, i + 1, scratch, "=CORREL(" + cues[i].GetRange() + "," + criterion.GetRange() + ")");
        writeFormula(work, i + 1, scratch + 1, "=CORREL(" + cues[i].GetRange() + "," + judgment.GetRange() + ")");
        diagram.cues.push_back({cues[i].GetName(), shownValue(work.value(i + 1, scratch)),
                                shownValue(work.value(i + 1, scratch + 1))});
    }
    std::shared_ptr<Worksheet> picture = book.addWorksheet();
    picture->setName(GetUniqueSheetName("Lens Model Diagram "));
    diagram.draw(*picture);
}

} // namespace

std::shared_ptr<Worksheet> LensAnalysis::BuildModel(const std::shared_ptr<Workbook>& dataBook) const {
    try {
        Application& app = *ExcelApp;
        BuildFrame frame(app, dataBook, true, "Generating the lens model...");
        std::shared_ptr<Worksheet> work;
        try {
            std::shared_ptr<Worksheet> model = dataBook->addWorksheet();
            model->setName(GetUniqueSheetName("Lens Model "));
            work = dataBook->addWorksheet();
            CopyVariablesToSheet(cues, *work);

            // Both regressions on the copied cues: the judgment's report in A, the criterion's in I.
            const int k = static_cast<int>(cues.size());
            Range x = work->range(CellArea{1, 2, GetMaxDataSize(cues) + 1, k + 1});
            auto regress = [&](const Variable& response, int anchorColumn) {
                const RunArgument missing{};
                app.run(AnalysisAddInFile + "!Regress",
                        {rangeWithName(response), x, CellValue::boolean(zeroIntercept), CellValue::boolean(true), missing,
                         model->cells(1, anchorColumn), CellValue::boolean(true), CellValue::boolean(false),
                         CellValue::boolean(false), CellValue::boolean(false), missing, CellValue::boolean(false),
                         missing});
            };
            frame.progress(0.1);
            regress(*judgment, 1);
            // The judgment's report repeats its upper confidence limits in I ("Upper 95.0%", the same as
            // G), where the criterion's report goes: cleared, so none of it is left among the criterion's.
            model->clearContents(CellArea{1, 9, kMaxRows, 9});
            frame.progress(0.4);
            regress(*criterion, 9);
            frame.progress(0.7);
            text(*model, 1, 1, "Judgment Model");
            text(*model, 1, 9, "Criterion Model");
            autoFitUsedColumns(*model);
            frame.progress(0.75);

            // The residual output of both reports starts k + 24 rows down; the equation follows it, and the
            // skill score block follows the equation.
            const int n = cues.front().GetDataSize();
            const int first = k + 24, last = first + n - 1, r0 = last + 4, sk = r0 + 9;
            const std::string ys = judgment->GetRange(), ye = criterion->GetRange();
            const std::string equationText = writeLensModelEquation(*model, r0, first, last, ys, ye);
            frame.progress(0.8);
            const std::string skillText = writeSkillScore(*model, sk, address(*model, r0 + 3, 3), ys, ye);
            writeAchievementInterval(*model, r0, address(*model, r0 + 3, 3), ys);
            frame.progress(0.82);
            autoFitUsedColumns(*model);
            // The two equations go in after the fitting: column A fits its labels, and the long equation
            // texts run on over the empty cells beside them.
            text(*model, r0 + 2, 1, equationText);
            text(*model, sk + 2, 1, skillText);
            addLensModelPicture(*model);

            frame.progress(0.85);
            drawDiagram(*dataBook, *work, *criterion, *judgment, cues, shownValue(model->value(r0 + 3, 3)));

            // The copied cues were only the regressions' input; the workbook keeps what the user asked for.
            work->remove();
            work.reset();
            model->activate();
            return model;
        } catch (...) {
            try {
                removeSheetIfPresent(*dataBook, work);
            } catch (...) {
            }
            throw;
        }
    } catch (const std::exception& e) {
        throw HostError(std::string(kComputationFailed) + "\n\n" + e.what());
    }
}

std::optional<Message> LensAnalysis::ValidateSubsetRegression() const {
    if (cues.empty()) return noticeMessage("No cues have been selected.");
    if (cues.size() > SubsetRegression::kMaxCues)
        return noticeMessage("The full subset regression can use at most " +
                             std::to_string(SubsetRegression::kMaxCues) + " cues; " + std::to_string(cues.size()) +
                             " are selected.");
    if (auto m = numericChecks(*this)) return m;
    if (auto m = cueNumericCheck(*this)) return m;
    // Every model pairs the response and the cues observation by observation.
    const std::int32_t n = criterion->GetDataSize();
    bool sameSize = judgment->GetDataSize() == n;
    for (const Variable& cue : cues) sameSize = sameSize && cue.GetDataSize() == n;
    if (!sameSize) return noticeMessage("The criterion, judgment and cue variables must have the same data size.");
    return observationChecks(*this);
}

std::shared_ptr<Worksheet> LensAnalysis::BuildSubsetRegression(const std::shared_ptr<Workbook>& dataBook,
                                                               const SubsetProgress& progress) const {
    try {
        // The fits are computed here from one cross-product matrix per response and written as values:
        // live formulas (a LINEST per subset) would mean 65,534 regressions recomputed on every edit.
        std::vector<std::vector<double>> x;
        for (const Variable& cue : cues) x.push_back(observations(cue));
        const Variable* responses[] = {&*criterion, &*judgment};
        const long long perResponse = (1LL << cues.size()) - 1;
        std::vector<std::vector<SubsetModel>> fits;
        for (int r = 0; r < 2; ++r) {
            SubsetRegression regression(observations(*responses[r]), x, zeroIntercept);
            auto models = regression.fitAll(progress, r * perResponse, 2 * perResponse);
            if (!models) return nullptr;
            fits.push_back(std::move(*models));
        }

        BuildFrame frame(*ExcelApp, dataBook);
        std::shared_ptr<Worksheet> out = dataBook->addWorksheet();
        out->setName(GetUniqueSheetName("Regression "));
        const int k = static_cast<int>(cues.size()), columns = 4 + k;
        // Undefined (no residual degrees of freedom, a response without spread): #DIV/0!; beyond a double: #NUM!.
        auto number = [](double v) {
            if (std::isnan(v)) return CellValue::error(ErrorCode::Div0);
            return std::isfinite(v) ? CellValue::number(v) : CellValue::error(ErrorCode::Num);
        };
        int row = 1;
        for (int r = 0; r < 2; ++r) {
            text(*out, row, 1, "Response");
            text(*out, row, 2, responses[r]->GetName());
            ++row;
            std::vector<CellValue> heading = {CellValue::text("Number"), CellValue::text("R\xC2\xB2"),
                                              CellValue::text("Adj R\xC2\xB2"), CellValue::text("S")};
            for (const Variable& cue : cues) heading.push_back(CellValue::text(cue.GetName()));
            out->setValues(CellArea{row, 1, row, columns}, heading);
            ++row;
            // Written in blocks of rows, so the memory for the cells stays small whatever the number of subsets.
            const std::vector<SubsetModel>& models = fits[r];
            constexpr std::size_t kBlock = 4096;
            for (std::size_t first = 0; first < models.size(); first += kBlock) {
                std::size_t count = std::min(kBlock, models.size() - first);
                std::vector<CellValue> cells;
                cells.reserve(count * columns);
                for (std::size_t i = first; i < first + count; ++i) {
                    const SubsetModel& m = models[i];
                    cells.push_back(CellValue::number(m.cueCount));
                    cells.push_back(number(m.rSquare));
                    cells.push_back(number(m.adjustedRSquare));
                    cells.push_back(number(m.standardError));
                    for (int j = 0; j < k; ++j) cells.push_back(m.cues >> j & 1u ? CellValue::text("X") : CellValue());
                }
                const int firstRow = row + static_cast<int>(first);
                out->setValues(CellArea{firstRow, 1, firstRow + static_cast<int>(count) - 1, columns}, cells);
            }
            row += static_cast<int>(models.size()) + 1;
        }
        addSubsetRegressionPicture(*out);
        autoFitUsedColumns(*out);
        out->activate();
        return out;
    } catch (const std::exception& e) {
        throw HostError(std::string(kComputationFailed) + "\n\n" + e.what());
    }
}

} // namespace vello
