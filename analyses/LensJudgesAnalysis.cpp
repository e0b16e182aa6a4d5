// LensJudgesAnalysis: validation, the judges' table and the mean judge's diagram.
#include "analyses/LensJudgesAnalysis.h"

#include "analyses/BuildFrame.h"
#include "analyses/IdiographicLens.h"
#include "analyses/LensAnalysis.h"
#include "analyses/LensDiagram.h"
#include "analyses/LensJudgesPicture.h"
#include "analyses/ObservationChecks.h"
#include "analyses/OutputSheet.h"
#include "core/Application.h"
#include "core/Formats.h"
#include "core/HostError.h"
#include "core/Range.h"
#include "core/Workbook.h"
#include "workbooks/ExcelInterface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace vello {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Columns of the judges' table.
constexpr int kJudgeColumn = 1, kNColumn = 2, kRaColumn = 3, kGColumn = 4, kReColumn = 5, kRsColumn = 6,
              kCColumn = 7, kSsColumn = 8, kFirstWeightColumn = 9;
constexpr int kHeadingRow = 2, kFirstJudgeRow = 3;

// One judge as read from the data sheet.
struct Judge {
    std::string name;
    const Variable* judgment = nullptr; // the judgment column
    std::vector<int> cases;              // 0-based data rows
    std::vector<double> judgments;       // NaN where the judge gave none
    bool together = true;                // the judge's rows form one block of the sheet
};

struct Study {
    int rows = 0; // data rows, from sheet row 2
    std::vector<double> criterion;
    std::vector<std::vector<double>> cues;
    std::vector<Judge> judges;
};

std::vector<const Variable*> involved(const LensJudgesAnalysis& a) {
    std::vector<const Variable*> all{&*a.criterion};
    for (const Variable& v : a.judgments) all.push_back(&v);
    for (const Variable& v : a.cues) all.push_back(&v);
    if (a.judgesInRows && a.judgeId) all.push_back(&*a.judgeId);
    return all;
}

int dataRows(const LensJudgesAnalysis& a) {
    int rows = 0;
    for (const Variable* v : involved(a)) rows = std::max(rows, static_cast<int>(v->GetDataSize()));
    return rows;
}

std::vector<CellValue> cellsOf(const Variable& v, int rows) {
    if (rows == 0) return {};
    return v.GetSheet()->values(CellArea{2, v.GetColumn(), rows + 1, v.GetColumn()});
}

// A number the formulas count (CORREL and the regression take numbers and dates); anything else is a
// missing value.
double numberOf(const CellValue& c) { return c.isNumber() || c.isDate() ? c.asNumber() : kNaN; }

std::vector<double> numbersOf(const Variable& v, int rows) {
    std::vector<double> out;
    out.reserve(rows);
    for (const CellValue& c : cellsOf(v, rows)) out.push_back(numberOf(c));
    return out;
}

bool complete(const std::vector<double>& v) {
    return std::none_of(v.begin(), v.end(), [](double x) { return std::isnan(x); });
}

Study readStudy(const LensJudgesAnalysis& a) {
    Study s;
    s.rows = dataRows(a);
    s.criterion = numbersOf(*a.criterion, s.rows);
    for (const Variable& cue : a.cues) s.cues.push_back(numbersOf(cue, s.rows));
    if (!a.judgesInRows) {
        std::vector<int> all(s.rows);
        for (int i = 0; i < s.rows; ++i) all[i] = i;
        for (const Variable& v : a.judgments) s.judges.push_back({v.GetName(), &v, all, numbersOf(v, s.rows), true});
        return s;
    }
    // One judge per distinct Judge ID, in the order of their first rows.
    const std::vector<CellValue> ids = cellsOf(*a.judgeId, s.rows);
    const std::vector<double> judgments = numbersOf(a.judgments.front(), s.rows);
    std::unordered_map<std::string, std::size_t> index;
    for (int i = 0; i < s.rows; ++i) {
        const std::string id = ids[i].toDisplayText();
        auto [it, added] = index.emplace(id, s.judges.size());
        if (added) s.judges.push_back({id, &a.judgments.front(), {}, {}, true});
        Judge& j = s.judges[it->second];
        j.cases.push_back(i);
        j.judgments.push_back(judgments[i]);
    }
    for (Judge& j : s.judges) j.together = j.cases.back() - j.cases.front() + 1 == static_cast<int>(j.cases.size());
    return s;
}

// 'Data'!$C$2:$C$41: rows first..last (sheet rows) of a variable's column.
std::string columnRange(const Variable& v, int firstRow, int lastRow) {
    const std::string last = v.GetCellAddressDollars(lastRow - 1);
    return v.GetCellAddressDollars(firstRow - 1) + ":" + last.substr(last.rfind('!') + 1);
}

void text(Worksheet& sheet, int row, int column, const std::string& s) {
    sheet.setValue(row, column, CellValue::text(s));
}

// A fixed value; undefined correlations show as CORREL shows them, other undefined figures as the
// regression report does.
CellValue fixedNumber(double v, bool isCorrelation) {
    if (std::isfinite(v)) return CellValue::number(v);
    return CellValue::error(isCorrelation ? ErrorCode::Div0 : ErrorCode::Num);
}

void thinEdge(Worksheet& sheet, const CellArea& area, xl::BorderEdge edge) {
    Borders b = sheet.range(area).borders(edge);
    b.setLineStyle(xl::Continuous);
    b.setWeight(xl::Thin);
    b.setColorIndex(xl::ColorIndexAutomatic);
}

std::string shownValue(const CellValue& v) {
    if (v.isNumber()) return LensDiagram::formatValue(v.asNumber());
    return v.toDisplayText();
}

void removeIfPresent(Workbook& book, const std::shared_ptr<Worksheet>& sheet) {
    if (!sheet) return;
    for (int i = 1; i <= book.worksheetCount(); ++i)
        if (book.worksheet(i) == sheet) {
            sheet->remove();
            return;
        }
}

// Right of the table: the mean of ra, G, Re and Rs over the judges by Fisher's z (the judges' z averaged
// and turned back into a correlation) with its 95% t interval over the judges, and the one-sample t test
// of G against 0. Live over the table's columns. Returns the block's last column.
int writeOverJudges(Worksheet& out, int firstColumn, int lastJudgeRow) {
    const int label = firstColumn;
    const char* headings[] = {"Over judges (Fisher's z)", "Judges", "Mean z", "SD of z", "Mean", "95% CI lower",
                              "95% CI upper"};
    for (int i = 0; i < 7; ++i) text(out, kHeadingRow, label + i, headings[i]);
    const struct {
        const char* name;
        int column;
    } rows[] = {{"ra", kRaColumn}, {"G", kGColumn}, {"Re", kReColumn}, {"Rs", kRsColumn}};
    const std::string self = quotedSheetName(out.name()) + "!";
    for (int i = 0; i < 4; ++i) {
        const int row = kFirstJudgeRow + i;
        text(out, row, label, rows[i].name);
        const std::string r = self + areaAddress({kFirstJudgeRow, rows[i].column, lastJudgeRow, rows[i].column});
        const std::string z = "LN((1+" + r + ")/(1-" + r + "))/2";
        const std::string m = cellAddress(row, label + 1), zbar = cellAddress(row, label + 2),
                          sd = cellAddress(row, label + 3);
        writeFormula(out, row, label + 1, "=COUNT(" + r + ")");
        writeFormula(out, row, label + 2, "=SUMPRODUCT(" + z + ")/" + m);
        writeFormula(out, row, label + 3, "=SQRT(SUMPRODUCT((" + z + "-" + zbar + ")^2)/(" + m + "-1))");
        writeFormula(out, row, label + 4, "=FISHERINV(" + zbar + ")");
        const std::string half = "TINV(0.05," + m + "-1)*" + sd + "/SQRT(" + m + ")";
        writeFormula(out, row, label + 5, "=FISHERINV(" + zbar + "-" + half + ")");
        writeFormula(out, row, label + 6, "=FISHERINV(" + zbar + "+" + half + ")");
    }
    const int t = kFirstJudgeRow + 5;
    const std::string g = self + areaAddress({kFirstJudgeRow, kGColumn, lastJudgeRow, kGColumn});
    text(out, t, label, "G against 0 (one-sample t test)");
    text(out, t + 1, label, "t");
    writeFormula(out, t + 1, label + 1, "=AVERAGE(" + g + ")/(STDEV(" + g + ")/SQRT(COUNT(" + g + ")))");
    text(out, t + 2, label, "df");
    writeFormula(out, t + 2, label + 1, "=COUNT(" + g + ")-1");
    text(out, t + 3, label, "p");
    writeFormula(out, t + 3, label + 1,
                 "=TDIST(ABS(" + cellAddress(t + 1, label + 1) + ")," + cellAddress(t + 2, label + 1) + ",2)");
    return label + 6;
}

} // namespace

std::optional<Message> LensJudgesAnalysis::Validate() const {
    if (!criterion) return noticeMessage("You must select a Criterion variable.");
    if (judgments.empty()) return noticeMessage("You must select a judgment variable.");
    if (judgesInRows && !judgeId) return noticeMessage("You must select a Judge ID variable.");
    if (judgesInRows && judgments.size() > 1)
        return noticeMessage("With judges in rows, select one judgment variable: the one that holds every judge's "
                             "judgments.");
    // Every judge must pass the checks of a single judge's lens model. Once the first has, the criterion and
    // the cues have passed theirs, so the others need only the checks of their judgments.
    LensAnalysis single;
    single.criterion = criterion;
    single.judgment = judgments.front();
    single.cues = cues;
    single.zeroIntercept = zeroIntercept;
    // Its own sheet has a row per judge, so the one-judge model sheet's length is no limit here.
    if (std::optional<Message> refusal = single.ValidateModelData()) return refusal;
    for (std::size_t j = 1; j < judgments.size(); ++j) {
        if (!judgments[j].IsNumericData()) return noticeMessage("The judgment variable containes non-numeric data.");
        if (auto problem = observationsProblem(judgments[j], "The judgment variable")) return noticeMessage(*problem);
    }
    // Only judgments may be missing: the criterion and every cue describe the case itself.
    const int rows = dataRows(*this);
    if (!complete(numbersOf(*criterion, rows)))
        return noticeMessage("The criterion variable has missing values; only judgments may be missing.");
    for (const Variable& cue : cues)
        if (!complete(numbersOf(cue, rows)))
            return noticeMessage("Cue " + cue.GetName() + " has missing values; only judgments may be missing.");
    if (judgesInRows) {
        for (const CellValue& id : cellsOf(*judgeId, rows))
            if (id.isEmpty())
                return noticeMessage("The Judge ID variable has empty cells; every row needs the judge it belongs to.");
    }
    return std::nullopt;
}

std::shared_ptr<Worksheet> LensJudgesAnalysis::Build(const std::shared_ptr<Workbook>& dataBook) const {
    try {
        const Study study = readStudy(*this);
        const IdiographicLens lens(study.criterion, study.cues, zeroIntercept);
        const EnvironmentLens environment = lens.environment();
        std::vector<JudgeLens> fits;
        fits.reserve(study.judges.size());
        for (const Judge& j : study.judges) fits.push_back(lens.judge(j.cases, j.judgments));

        BuildFrame frame(*ExcelApp, dataBook);
        std::shared_ptr<Worksheet> table;
        try {
            table = dataBook->addWorksheet();
            table->setName(GetUniqueSheetName("Lens Model Judges "));
            Worksheet& out = *table;
            const int k = static_cast<int>(cues.size());
            const int firstCorrelationColumn = kFirstWeightColumn + k;
            const int lastColumn = firstCorrelationColumn + k - 1;
            const int judges = static_cast<int>(study.judges.size());
            const int lastJudgeRow = kFirstJudgeRow + judges - 1;

            text(out, 1, 1, "Criterion");
            text(out, 1, 2, criterion->GetName());
            std::vector<CellValue> heading;
            for (const char* h : {"Judge", "n", "ra", "G", "Re", "Rs", "C", "ss"}) heading.push_back(CellValue::text(h));
            for (int pass = 0; pass < 2; ++pass)
                for (const Variable& cue : cues) heading.push_back(CellValue::text(cue.GetName()));
            out.setValues(CellArea{kHeadingRow, 1, kHeadingRow, lastColumn}, heading);

            // The fitted values of all judges in one block; the live correlations go over them after.
            std::vector<CellValue> cells;
            cells.reserve(static_cast<std::size_t>(judges) * lastColumn);
            for (int i = 0; i < judges; ++i) {
                const JudgeLens& f = fits[i];
                cells.push_back(CellValue::text(study.judges[i].name));
                cells.push_back(CellValue::number(f.n));
                cells.push_back(fixedNumber(f.ra, true));
                cells.push_back(fixedNumber(f.G, true));
                cells.push_back(fixedNumber(f.Re, false));
                cells.push_back(fixedNumber(f.Rs, false));
                cells.push_back(fixedNumber(f.C, true));
                cells.push_back(fixedNumber(f.ss, false));
                for (double w : f.weights) cells.push_back(fixedNumber(w, false));
                for (double r : f.cueCorrelations) cells.push_back(fixedNumber(r, true));
            }
            if (judges > 0) out.setValues(CellArea{kFirstJudgeRow, 1, lastJudgeRow, lastColumn}, cells);

            // ra and the cue-judgment correlations follow the data: CORREL over the judge's rows (CORREL
            // leaves out the cases without a judgment). A judge whose rows are scattered over a long table
            // keeps the fixed values, which no single range can reproduce.
            std::vector<std::string> scattered;
            for (int i = 0; i < judges; ++i) {
                const Judge& j = study.judges[i];
                if (!j.together) {
                    scattered.push_back(j.name);
                    continue;
                }
                if (j.cases.empty()) continue;
                const int first = j.cases.front() + 2, last = j.cases.back() + 2;
                const std::string ys = columnRange(*j.judgment, first, last);
                const int row = kFirstJudgeRow + i;
                writeFormula(out, row, kRaColumn, "=CORREL(" + ys + "," + columnRange(*criterion, first, last) + ")");
                for (int c = 0; c < k; ++c)
                    writeFormula(out, row, firstCorrelationColumn + c,
                                 "=CORREL(" + columnRange(cues[c], first, last) + "," + ys + ")");
            }

            // Mean, standard deviation, minimum and maximum of every column over the judges.
            const int meanRow = lastJudgeRow + 2;
            const char* summaries[][2] = {{"Mean", "AVERAGE"}, {"SD", "STDEV"}, {"Min", "MIN"}, {"Max", "MAX"}};
            for (int s = 0; s < 4; ++s) {
                const int row = meanRow + s;
                text(out, row, 1, summaries[s][0]);
                for (int c = kNColumn; c <= lastColumn; ++c) {
                    const std::string top = out.cells(kFirstJudgeRow, c).address();
                    const std::string bottom = out.cells(std::max(lastJudgeRow, kFirstJudgeRow), c).address();
                    writeFormula(out, row, c, "=" + std::string(summaries[s][1]) + "(" + top + ":" + bottom + ")");
                }
            }

            // The environment side once, in the columns of the judges' figures it compares with.
            const int environmentRow = meanRow + 5;
            const int e = environmentRow + 1;
            text(out, e, 1, criterion->GetName());
            out.setValue(e, kNColumn, CellValue::number(environment.n));
            out.setValue(e, kReColumn, fixedNumber(environment.Re, false));
            for (int c = 0; c < k; ++c) out.setValue(e, kFirstWeightColumn + c, fixedNumber(environment.weights[c], false));
            if (study.rows > 0) {
                const std::string ye = columnRange(*criterion, 2, study.rows + 1);
                for (int c = 0; c < k; ++c)
                    writeFormula(out, e, firstCorrelationColumn + c,
                                 "=CORREL(" + columnRange(cues[c], 2, study.rows + 1) + "," + ye + ")");
            }

            if (judges > 0) writeOverJudges(out, lastColumn + 2, lastJudgeRow);
            thinEdge(out, CellArea{kHeadingRow, 1, kHeadingRow, lastColumn}, xl::EdgeBottom);
            thinEdge(out, CellArea{meanRow, 1, meanRow, lastColumn}, xl::EdgeTop);
            thinEdge(out, CellArea{environmentRow, 1, environmentRow, lastColumn}, xl::EdgeTop);
            autoFitUsedColumns(out);

            // Group headings and notes after fitting the columns, so that their long lines run over the
            // empty cells beside them instead of widening one column.
            text(out, 1, kFirstWeightColumn, "Cue Utilizations (standardized weights)");
            text(out, 1, firstCorrelationColumn, "Cue-Judgment Correlations");
            text(out, environmentRow, 1, "ENVIRONMENT");
            text(out, environmentRow, kFirstWeightColumn, "Criterion Weights (standardized)");
            text(out, environmentRow, firstCorrelationColumn, "Ecological Validities");
            int noteRow = e + 2;
            text(out, noteRow++, 1,
                 "Fixed values from one least-squares fit per judge and one for the environment: n, G, Re, Rs, C, ss "
                 "and the weights. Formulas over the data: ra, the correlations and the rows Mean to Max.");
            if (!scattered.empty()) {
                std::string names;
                for (const std::string& n : scattered) names += (names.empty() ? "" : ", ") + n;
                text(out, noteRow++, 1,
                     "The rows of these judges are not together on the data sheet, so their ra and cue-judgment "
                     "correlations are fixed values too: " + names + ".");
            }

            addLensJudgesPicture(out);

            // The mean judge's lens: mean achievement and mean cue-judgment correlations, with the
            // environment's ecological validities.
            LensDiagram diagram;
            diagram.criterionName = criterion->GetName();
            diagram.judgmentName = "mean of " + std::to_string(judges) + " judges";
            diagram.achievement = shownValue(out.value(meanRow, kRaColumn));
            for (int c = 0; c < k; ++c)
                diagram.cues.push_back({cues[c].GetName(), shownValue(out.value(e, firstCorrelationColumn + c)),
                                        shownValue(out.value(meanRow, firstCorrelationColumn + c))});
            std::shared_ptr<Worksheet> picture = dataBook->addWorksheet();
            picture->setName(GetUniqueSheetName("Lens Model Diagram "));
            diagram.draw(*picture);

            table->activate();
            return table;
        } catch (...) {
            try {
                removeIfPresent(*dataBook, table);
            } catch (...) {
            }
            throw;
        }
    } catch (const std::exception& e) {
        throw HostError(std::string(LensAnalysis::kComputationFailed) + "\n\n" + e.what());
    }
}

} // namespace vello
