// RandomStudy: the study generator, the run of every analysis, and the independent checks. The checks
// compute from the study's cells in long double by the textbook formulas (sums, means, normal
// equations), and check only where such a computation is itself trustworthy: a regression only when its
// centred cross-products are well conditioned, a rate only when every value it counts is a number.
#include "tests/analyses/RandomStudy.h"

#include "analyses/DescriptiveStatisticsAnalysis.h"
#include "analyses/FuzzySdtAnalysis.h"
#include "analyses/LensAnalysis.h"
#include "analyses/RocAnalysis.h"
#include "analyses/SdtAnalysis.h"
#include "analyses/SkillScoreAnalysis.h"
#include "core/Application.h"
#include "core/HostError.h"
#include "core/Range.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "workbooks/ExcelInterface.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>

namespace vello::test {

// Turns a stream of choices into a random study, writes it to a new workbook, runs the analyses on
// variables picked from it and returns the disagreements as texts. randomStudy draws the columns;
// runEveryAnalysis hands them to a Run, whose go() makes one attempt per analysis and then looks
// over the cells of the added sheets. Each step draws its settings from the same Choices, so a run
// can be replayed from the same input just as long as the order and number of draws stay the same.
// An empty result means that no check failed, not that each analysis was compared, since refused
// or ill-conditioned input is passed over.
std::uint32_t ByteChoices::next() {
    std::uint32_t v = 0;
    // The first byte becomes the highest, and zeros stand in past the end: with bytes 01 02 left
    // the result is 0x01020000, and later draws are 0. A short input therefore still yields a
    // whole study.
    for (int i = 0; i < 4; ++i) v = v << 8 | (m_position < m_size ? m_data[m_position++] : 0);
    return v;
}

namespace {

using Real = long double;

// Count must stay last, since randomStudy draws a number below it to choose a kind. Inserting or
// reordering kinds changes which study a given input produces.
enum class Kind { Ordinary, Integers, Membership, Binary, Constant, Blank, Huge, Tiny, Collinear, NearlyCollinear,
                  Words, Mixed, Count };

// A number of one of the study's kinds (before the odd cells of a mixed column).
double numberOf(Kind kind, Choices& c, int row, const std::vector<CellValue>* base, double a, double b) {
    switch (kind) {
    case Kind::Integers: return c.below(10);
    case Kind::Membership: return c.below(101) / 100.0;
    case Kind::Binary: return c.below(2);
    case Kind::Constant: return a;
    // Half of these lie between 1.6e308 and 1.68e308, where adding two of them already overflows a
    // double. The others are around 1e300 or smaller, where squares overflow.
    case Kind::Huge: return c.below(2) ? 1.6e308 + 1e306 * c.below(9) : 1e300 * (c.unit() - 0.5);
    // Squares of such numbers underflow to zero in a double.
    case Kind::Tiny: return 1e-300 * (c.unit() - 0.5);
    case Kind::Collinear:
    case Kind::NearlyCollinear: {
        // Rows past the end of the base column, and cells in it that are not numbers, count as 0,
        // so a collinear column holds b there.
        const double x = base && row < static_cast<int>(base->size()) && (*base)[row].isNumber()
                             ? (*base)[row].asNumber()
                             : 0;
        // With a = 2 and x = 1.6e308 the product is infinite and x itself is used instead. For the
        // nearly collinear kind the added noise is about 1e-6, which on values near 1e6 shows up
        // just in the last digits.
        const double v = kind == Kind::Collinear ? a * x + b : x + 1e-6 * (c.unit() - 0.5);
        return std::isfinite(v) ? v : x; // a cell holds no infinity
    }
    // Ordinary and Mixed columns end here. The varying part is rounded to two decimals before b is
    // added, so with b = 1e6 the column has a small spread on a large offset.
    default: return std::round((c.unit() - 0.5) * a * 100) / 100 + b;
    }
}

// The default is a blank cell. Inside a column it cuts the variable short, and at the end
// randomStudy strips it.
CellValue oddCell(Choices& c) {
    switch (c.below(6)) {
    case 0: return CellValue::boolean(c.below(2) == 1);
    case 1: return CellValue::text(" 0.5 ");
    case 2: return CellValue::text("n/a");
    case 3: return CellValue::error(ErrorCode::NA);
    case 4: return CellValue::date(45000 + c.below(100));
    default: return CellValue();
    }
}

// Dates count by their serial number; text, Booleans, errors and blanks become 0. Where such a 0
// would differ from what the sheet computes, the caller has to rule those cells out first.
std::vector<Real> asNumbers(const std::vector<CellValue>& cells) {
    std::vector<Real> v;
    for (const CellValue& c : cells) v.push_back(c.isNumber() || c.isDate() ? c.asNumber() : 0);
    return v;
}

// An empty list passes, as there is no cell to object to.
bool allNumbers(const std::vector<CellValue>& cells, bool blanksToo) {
    return std::all_of(cells.begin(), cells.end(),
                       [&](const CellValue& c) { return c.isNumber() || (blanksToo && c.isEmpty()); });
}

// Gives 0 for no values, which avoids 0 / 0 for an empty column.
Real meanOf(const std::vector<Real>& v) {
    Real s = 0;
    for (Real x : v) s += x;
    return v.empty() ? 0 : s / v.size();
}

// R² of y on the columns x by the normal equations of the centred (or raw) data, or nothing when the
// scaled cross-products are too ill-conditioned for them to be trusted.
std::optional<Real> straightforwardRSquare(const std::vector<Real>& y, const std::vector<std::vector<Real>>& x,
                                           bool constant) {
    // The length of y sets the number of rows, so each column of x needs at least as many entries.
    // With no columns at all the result is 0, the R² of a model without cues.
    const std::size_t n = y.size(), k = x.size();
    const Real ym = constant ? meanOf(y) : 0;
    std::vector<Real> xm(k, 0);
    for (std::size_t j = 0; j < k; ++j) xm[j] = constant ? meanOf(x[j]) : 0;
    // Each row holds the k cross-products among the columns and, in column k, the cross-product
    // with y, so that the elimination below treats the right-hand side along with the matrix.
    std::vector<std::vector<Real>> a(k, std::vector<Real>(k + 1, 0));
    Real syy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        syy += (y[i] - ym) * (y[i] - ym);
        for (std::size_t j = 0; j < k; ++j) {
            a[j][k] += (x[j][i] - xm[j]) * (y[i] - ym);
            for (std::size_t l = 0; l < k; ++l) a[j][l] += (x[j][i] - xm[j]) * (x[l][i] - xm[l]);
        }
    }
    // A constant y has no variation to explain. Written as a negated comparison, the test also
    // stops a NaN.
    if (!(syy > 0)) return std::nullopt;
    std::vector<Real> d(k);
    for (std::size_t j = 0; j < k; ++j) {
        // A column whose spread is within 1e-9 of its size (1e6 plus variations in the 13th digit) is
        // constant to any regression program; the fits leave it out, the textbook formula does not.
        Real raw = 0;
        for (std::size_t i = 0; i < n; ++i) raw += x[j][i] * x[j][i];
        // 1e-18 is the square of 1e-9, because both sides are sums of squares. A column near 1e6
        // with a spread of 1e-4 has a ratio of about 1e-20 and ends the check; a column of zeros
        // fails as 0 > 0.
        if (!(a[j][j] > 1e-18L * raw)) return std::nullopt;
        d[j] = std::sqrt(a[j][j]);
    }
    // Scales the matrix to ones on its diagonal, so that one pivot limit suits columns of very
    // different size. The scale factors come from d because the diagonal is itself overwritten in
    // this loop. The y column is divided by its row's factor alone.
    for (std::size_t j = 0; j < k; ++j)
        for (std::size_t l = 0; l <= k; ++l) a[j][l] /= d[j] * (l < k ? d[l] : 1);
    std::vector<Real> rhs(k);
    // Saved now because the elimination overwrites column k, and the explained sum at the end
    // needs the values from before it.
    for (std::size_t j = 0; j < k; ++j) rhs[j] = a[j][k];
    for (std::size_t c = 0; c < k; ++c) {
        // After scaling, the pivot is the share of column c that the earlier columns do not
        // explain. Two columns correlated at 0.9999999 leave about 2e-7 and are given up; at 0.999
        // they leave about 0.002 and are kept.
        if (!(a[c][c] > 1e-6L)) return std::nullopt; // nearly collinear: leave it to the exact tests
        for (std::size_t r = c + 1; r < k; ++r) {
            const Real f = a[r][c] / a[c][c];
            for (std::size_t l = c; l <= k; ++l) a[r][l] -= f * a[c][l];
        }
    }
    std::vector<Real> b(k);
    // Back substitution from the last coefficient to the first. The index is unsigned, so it is
    // tested before it is decreased and the loop ends after c = 0.
    for (std::size_t c = k; c-- > 0;) {
        Real s = a[c][k];
        for (std::size_t l = c + 1; l < k; ++l) s -= a[c][l] * b[l];
        b[c] = s / a[c][c];
    }
    Real explained = 0;
    // Coefficients and right-hand side are both in scaled units, and the factors d[j] cancel in
    // each product, so the sum can be divided by the unscaled syy.
    for (std::size_t j = 0; j < k; ++j) explained += b[j] * rhs[j];
    return explained / syy;
}

// Holds the state of one run. The study and the choices are kept by reference and must outlive it,
// and m_problems is never cleared, so a Run serves for a single go().
class Run {
public:
    Run(const Study& study, Choices& choices) : m_study(study), m_choices(choices) {}

    std::vector<std::string> go() {
        m_book = ExcelApp->addWorkbook();
        m_data = m_book->worksheet(1);
        m_data->setName("Data");
        for (std::size_t c = 0; c < m_study.names.size(); ++c) {
            const int column = static_cast<int>(c) + 1;
            m_data->setValue(1, column, CellValue::text(m_study.names[c]));
            const auto& cells = m_study.columns[c];
            if (!cells.empty())
                m_data->setValues(CellArea{2, column, static_cast<int>(cells.size()) + 1, column}, cells);
        }
        m_data->activate();
        m_variables = GetVariables(m_data);
        // pick() needs at least one variable to choose from.
        if (!m_variables.empty()) {
            // Each analysis has its own attempt, so a refusal in one does not keep the next from
            // running.
            attempt("descriptive statistics", [this] { descriptive(); });
            attempt("SDT", [this] { sdt(); });
            attempt("fuzzy SDT", [this] { fuzzy(); });
            attempt("skill score", [this] { skillScore(); });
            attempt("lens model", [this] { lens(); });
            attempt("Regress", [this] { regress(); });
            attempt("Descr", [this] { descr(); });
            attempt("ROC", [this] { roc(); });
        }
        // Must come before the workbook is closed. It also covers sheets whose numbers were not
        // compared because a step returned early or was refused halfway.
        checkEveryOutputCell();
        m_variables.clear();
        m_data.reset();
        m_book->close(false);
        m_book.reset();
        return m_problems;
    }

private:
    void problem(const std::string& text) { m_problems.push_back(text); }

    // A failure with a message (HostError) is a refusal the user reads; anything else escapes.
    void attempt(const std::string& what, const std::function<void()>& step) {
        // Names the step for the problem texts that number, rate and agree compose.
        m_what = what;
        try {
            step();
        } catch (const HostError&) {
        }
    }

    // Draws with replacement, so one variable can be criterion and judgment at once, or a cue
    // twice over.
    const Variable& pick() { return m_variables[static_cast<std::size_t>(m_choices.below(static_cast<int>(m_variables.size())))]; }
    std::vector<CellValue> cellsOf(const Variable& v) const {
        // n observations stand in rows 2 to n + 1. With none, the area would end in row 1, above
        // its own start.
        if (v.GetDataSize() == 0) return {};
        return m_data->values(CellArea{2, v.GetColumn(), v.GetDataSize() + 1, v.GetColumn()});
    }
    double number(Worksheet& sheet, int row, int column, const std::string& what) {
        const CellValue v = sheet.value(row, column);
        if (!v.isNumber()) {
            problem(m_what + ": " + what + " is " + v.toDisplayText() + ", not a number");
            // The NaN tells agree that the failure is already recorded, so one bad cell gives one
            // problem and not two.
            return std::nan("");
        }
        return v.asNumber();
    }
    // A rate: part / whole, or #DIV/0! where there is no whole (no trials of its kind).
    void rate(Worksheet& sheet, int row, int column, Real part, Real whole, Real tolerance, const std::string& what) {
        // 3 hits in 4 signal trials must show 0.75. With 0 signal trials no other error value than
        // #DIV/0! is accepted.
        if (whole != 0) {
            agree(number(sheet, row, column, what), part / whole, tolerance, what);
            return;
        }
        const CellValue v = sheet.value(row, column);
        if (!v.isError() || v.asError() != ErrorCode::Div0)
            problem(m_what + ": " + what + " of no trials is " + v.toDisplayText() + ", not #DIV/0!");
    }
    void agree(double got, Real want, Real tolerance, const std::string& what) {
        if (std::isnan(got)) return; // reported already
        // The tolerance is absolute and inclusive, so 0 demands an exact match, as for counts.
        // Callers comparing sums scale it to their data. A NaN in want fails the comparison and is
        // reported.
        if (std::fabs(static_cast<Real>(got) - want) <= tolerance) return;
        std::ostringstream s;
        // 17 significant digits are enough to tell two different doubles apart.
        s.precision(17);
        s << m_what << ": " << what << " is " << got << ", long double gives " << static_cast<double>(want);
        problem(s.str());
    }

    void descriptive() {
        DescriptiveStatisticsAnalysis d;
        for (int i = 0, count = 1 + m_choices.below(3); i < count; ++i) d.variables.push_back(pick());
        if (d.Validate()) return;
        std::shared_ptr<Worksheet> out = d.Build(m_book);
        if (!out) return;
        for (std::size_t j = 0; j < d.variables.size(); ++j) {
            std::vector<Real> x;
            for (const CellValue& c : cellsOf(d.variables[j]))
                if (!c.isEmpty()) x.push_back(c.asNumber());
            if (x.empty()) continue;
            // The mean's tolerance follows the largest magnitude and not the mean, which may be
            // close to zero after large values cancel.
            Real scale = 0;
            for (Real v : x) scale = std::max(scale, std::fabs(v));
            // The values stand in every second column: 2 for the first variable, 4 for the second,
            // 6 for the third.
            const int column = 2 * static_cast<int>(j) + 2;
            const Real mean = meanOf(x);
            agree(number(*out, 3, column, "Mean"), mean, 1e-12L * scale, "Mean");
            agree(number(*out, 15, column, "Count"), x.size(), 0, "Count");
        }
    }

    void sdt() {
        SdtAnalysis s;
        s.criterion = pick();
        s.judgment = pick();
        const char* thresholds[] = {"0", "0.5", "1", " 2 ", "1e3", "yes", ""};
        // The criterion draws from the first six thresholds, the judgment from all seven.
        s.criterionThreshold = thresholds[m_choices.below(6)];
        s.judgmentThreshold = thresholds[m_choices.below(7)];
        s.relation = SdtAnalysis::kRelations[m_choices.below(6)];
        if (s.Validate()) return;
        std::shared_ptr<Worksheet> out = s.Build(m_book);
        const std::optional<double> judgmentThreshold = parseThreshold(s.judgmentThreshold);
        const std::vector<CellValue> crit = cellsOf(*s.criterion), judg = cellsOf(*s.judgment);
        // A word as judgment threshold, or a cell that is neither number nor blank, ends the
        // comparison here. The sheet has been built by then and still gets its cells looked over.
        if (!judgmentThreshold || !allNumbers(crit, true) || !allNumbers(judg, true)) return;
        const double ct = *parseThreshold(s.criterionThreshold), jt = *judgmentThreshold;
        Real signals = 0, hits = 0, noise = 0, rejections = 0;
        for (std::size_t i = 0; i < crit.size(); ++i) {
            // A blank counts as 0, as it does in a worksheet's comparison with a number.
            const double c = crit[i].isNumber() ? crit[i].asNumber() : 0, j = judg[i].isNumber() ? judg[i].asNumber() : 0;
            // Strictly greater: with a threshold of 0.5, a criterion of 0.5 is a noise trial.
            const bool signal = c > ct;
            const std::string& r = s.relation;
            const bool yes = r == "=" ? j == jt : r == "<=" ? j <= jt : r == ">=" ? j >= jt : r == "<" ? j < jt
                                                                      : r == ">" ? j > jt : j != jt;
            signals += signal;
            hits += signal && yes;
            noise += !signal;
            rejections += !signal && !yes;
        }
        rate(*out, 2, 12, hits, signals, 1e-15L, "P(H|S)");
        rate(*out, 4, 12, rejections, noise, 1e-15L, "P(CR|N)");
    }

    void roc() {
        RocAnalysis r;
        r.criterion = pick();
        r.rating = pick();
        const char* thresholds[] = {"0", "0.5", "1", " 2 ", "1e3", "yes"};
        r.criterionThreshold = thresholds[m_choices.below(6)];
        r.lowerMeansSignal = m_choices.below(2) == 1;
        if (r.Validate()) return;
        std::shared_ptr<Worksheet> out = r.Build(m_book);
        // The area is the chance that a signal trial's rating beats a noise trial's (ties half), which the
        // trials give directly. Ratings closer than the sheet's levels tell apart share a level there.
        const std::vector<CellValue> crit = cellsOf(*r.criterion), rate = cellsOf(*r.rating);
        const double ct = *parseThreshold(r.criterionThreshold);
        // Under lowerMeansSignal the ratings are negated, so that the pair count below can take
        // the larger value as the win in both directions.
        std::vector<Real> signal, noise;
        for (std::size_t i = 0; i < crit.size(); ++i) {
            const double c = crit[i].isNumber() ? crit[i].asNumber() : 0, v = rate[i].isNumber() ? rate[i].asNumber() : 0;
            (c > ct ? signal : noise).push_back(r.lowerMeansSignal ? -v : v);
        }
        std::vector<Real> distinct = asNumbers(rate);
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        // Neighbours such as 1 and 1 + 5e-15 are closer than 1e-14 of their size. The sheet may
        // treat them as tied while the pair count does not, so the study is left out.
        for (std::size_t i = 1; i < distinct.size(); ++i)
            if (distinct[i] - distinct[i - 1] < std::max(1e-14L * std::fabs(distinct[i]), 2e-15L)) return;
        if (signal.empty() || noise.empty()) return;
        // Signal ratings 3 and 2 against noise ratings 2 and 1 give three wins and one tie: 3.5 of
        // 4 pairs, an area of 0.875.
        Real wins = 0;
        for (Real s : signal)
            for (Real n : noise) wins += s > n ? 1 : s == n ? 0.5L : 0;
        agree(number(*out, 2, 15, "Signal Trials"), signal.size(), 0, "Signal Trials");
        agree(number(*out, 4, 15, "Area"), wins / (static_cast<Real>(signal.size()) * noise.size()), 1e-12L, "Area");
    }

    // Spaces at both ends are dropped and the number must use up the rest: " 2 " gives 2, "1e3"
    // gives 1000, and "yes" gives nothing because characters are left over.
    static std::optional<double> parseThreshold(std::string text) {
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        if (text.empty()) return std::nullopt;
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        return *end == '\0' ? std::optional<double>(v) : std::nullopt;
    }

    void fuzzy() {
        FuzzySdtAnalysis f;
        f.s = pick();
        f.r = pick();
        if (f.Validate()) return;
        std::shared_ptr<Worksheet> out = f.Build(m_book);
        const std::vector<CellValue> sc = cellsOf(*f.s), rc = cellsOf(*f.r);
        if (sc.size() != rc.size()) return;
        const std::vector<Real> s = asNumbers(sc), r = asNumbers(rc);
        Real sum = 0, hit = 0, falseAlarm = 0;
        // Each trial is split between the outcomes: s = 0.7 and r = 0.9 add 0.7 to the hits and
        // 0.2 to the false alarms. That trial counts 0.7 as signal and 0.3 as noise.
        for (std::size_t i = 0; i < s.size(); ++i) {
            sum += s[i];
            hit += std::min(s[i], r[i]);
            falseAlarm += std::max(r[i] - s[i], Real(0));
        }
        const Real noise = s.size() - sum;
        rate(*out, 2, 8, hit, sum, 1e-12L, "P(H|S)");
        rate(*out, 3, 8, falseAlarm, noise, 1e-12L, "P(FA|N)");
    }

    void skillScore() {
        SkillScoreAnalysis s;
        s.judgment = pick();
        s.criterion = pick();
        if (s.Validate()) return;
        std::shared_ptr<Worksheet> out = s.Build(m_book);
        const std::vector<Real> y = asNumbers(cellsOf(*s.judgment)), x = asNumbers(cellsOf(*s.criterion));
        const Real xm = meanOf(x);
        // sey measures the judgments against the criterion, ser the criterion against its own
        // mean. The scale is 0 when all the data are 0, and the lower limit below then skips the
        // comparison, as it does for squares that would underflow.
        Real sey = 0, ser = 0, scale = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            sey += (y[i] - x[i]) * (y[i] - x[i]);
            ser += (x[i] - xm) * (x[i] - xm);
            scale = std::max({scale, std::fabs(x[i]), std::fabs(y[i])});
        }
        const Real n = x.size();
        // Squares of numbers near 1e308 overflow a double; the sheet shows #NUM! there, which is right.
        if (scale > 1e150L || scale < 1e-150L) return;
        agree(number(*out, 2, 7, "MSEy"), sey / n, 1e-12L * scale * scale, "MSEy");
        agree(number(*out, 3, 7, "MSEr"), ser / n, 1e-12L * scale * scale, "MSEr");
    }

    void lens() {
        LensAnalysis l;
        l.criterion = pick();
        l.judgment = pick();
        // At most four cues, which keeps the subset regression to 15 models per response.
        for (int i = 0, count = 1 + m_choices.below(4); i < count; ++i) l.cues.push_back(pick());
        l.zeroIntercept = m_choices.below(4) == 0;
        // No figure of the correlations is recomputed; their sheet is covered by the look over the
        // output cells.
        if (!l.ValidateCues()) l.BuildCueCorrelations(m_book);
        if (!l.ValidateModel()) {
            // Caught here and not in attempt, so that a model refused while it is built does not
            // skip the subset regression after it.
            try {
                std::shared_ptr<Worksheet> model = l.BuildModel(m_book);
                checkMultipleR(*model, 4, 2, *l.judgment, l.cues, !l.zeroIntercept, "Rs");
                checkMultipleR(*model, 4, 10, *l.criterion, l.cues, !l.zeroIntercept, "Re");
            } catch (const HostError&) {
            }
        }
        if (!l.ValidateSubsetRegression()) {
            std::shared_ptr<Worksheet> out = l.BuildSubsetRegression(m_book);
            checkSubsets(*out, l);
        }
    }

    void checkMultipleR(Worksheet& sheet, int row, int column, const Variable& response, const std::vector<Variable>& cues,
                        bool constant, const std::string& what) {
        std::vector<std::vector<Real>> x;
        for (const Variable& c : cues) x.push_back(asNumbers(cellsOf(c)));
        const std::vector<Real> y = asNumbers(cellsOf(response));
        // Rounding can leave a tiny negative R² where the cues explain nothing, so it is raised to
        // 0 before the root is taken.
        if (std::optional<Real> r2 = straightforwardRSquare(y, x, constant))
            agree(number(sheet, row, column, what), std::sqrt(std::max(*r2, Real(0))), 1e-9L, what);
    }

    void checkSubsets(Worksheet& out, const LensAnalysis& l) {
        const int k = static_cast<int>(l.cues.size());
        const int models = (1 << k) - 1;
        std::vector<std::vector<Real>> x;
        for (const Variable& c : l.cues) x.push_back(asNumbers(cellsOf(c)));
        const Variable* responses[] = {&*l.criterion, &*l.judgment};
        for (int r = 0; r < 2; ++r) {
            const std::vector<Real> y = asNumbers(cellsOf(*responses[r]));
            // The sheet has one block of models per response, the criterion's first. With three
            // cues there are 7 models, so the blocks start in rows 3 and 13.
            const int first = 1 + r * (models + 3) + 2;
            for (int row = first; row < first + models; ++row) {
                // The X marks in the row say which cues the model uses, so the check does not
                // depend on the order in which the sheet lists the subsets.
                std::vector<std::vector<Real>> chosen;
                for (int j = 0; j < k; ++j)
                    if (out.value(row, 5 + j) == CellValue::text("X")) chosen.push_back(x[j]);
                if (std::optional<Real> r2 = straightforwardRSquare(y, chosen, !l.zeroIntercept))
                    agree(number(out, row, 2, "R²"), *r2, 1e-9L, "subset R²");
            }
        }
    }

    void regress() {
        // The X columns side by side (the procedure's input is one block), Y a column outside them.
        const int columns = static_cast<int>(m_variables.size());
        const int firstColumn = 1 + m_choices.below(columns);
        const int lastColumn = std::min(columns, firstColumn + m_choices.below(3));
        // Y must not be one of its own predictors. When the block covers all the columns there is
        // no Y left and the step ends.
        std::vector<int> outside;
        for (int c = 1; c <= columns; ++c)
            if (c < firstColumn || c > lastColumn) outside.push_back(c);
        if (outside.empty()) return;
        const Variable& y = m_variables[static_cast<std::size_t>(outside[m_choices.below(static_cast<int>(outside.size()))] - 1)];
        // The ranges reach down to the longest column involved, so a shorter one brings blank
        // cells along, and asNumbers turns those into 0 on the checking side.
        int last = y.GetDataSize();
        for (int c = firstColumn; c <= lastColumn; ++c) last = std::max(last, static_cast<int>(m_variables[c - 1].GetDataSize()));
        std::shared_ptr<Worksheet> out = m_book->addWorksheet();
        const bool zero = m_choices.below(4) == 0;
        ExcelApp->run(AnalysisAddInFile + "!Regress",
                      {m_data->range(CellArea{1, y.GetColumn(), last + 1, y.GetColumn()}),
                       m_data->range(CellArea{1, firstColumn, last + 1, lastColumn}), CellValue::boolean(zero),
                       CellValue::boolean(true), RunArgument{}, out->cells(1, 1), CellValue::boolean(true)});
        // The ranges passed above start in row 1 with the names; the comparison reads from row 2,
        // the values alone.
        std::vector<std::vector<Real>> x;
        std::vector<CellValue> yc = m_data->values(CellArea{2, y.GetColumn(), last + 1, y.GetColumn()});
        for (int c = firstColumn; c <= lastColumn; ++c)
            x.push_back(asNumbers(m_data->values(CellArea{2, c, last + 1, c})));
        if (std::optional<Real> r2 = straightforwardRSquare(asNumbers(yc), x, !zero))
            agree(number(*out, 5, 2, "R Square"), *r2, 1e-9L, "R Square");
    }

    void descr() {
        const int first = 1 + m_choices.below(static_cast<int>(m_variables.size()));
        const int last = std::min<int>(first + m_choices.below(3), static_cast<int>(m_study.names.size()));
        // Starting at 1 keeps the range at one row or more when the chosen columns are all empty.
        // No figure is compared in this step; its output is just looked over cell by cell.
        int rows = 1;
        for (int c = first; c <= last; ++c) rows = std::max(rows, static_cast<int>(m_study.columns[c - 1].size()));
        ExcelApp->run(AnalysisAddInFile + "!Descr", {m_data->range(CellArea{2, first, rows + 1, last}), CellValue::text(""),
                                                    CellValue::text("C"), CellValue::boolean(false),
                                                    CellValue::boolean(true)});
    }

    // Every cell of every sheet the run added: a number, an error value or a label.
    void checkEveryOutputCell() {
        for (int i = 1; i <= m_book->worksheetCount(); ++i) {
            std::shared_ptr<Worksheet> sheet = m_book->worksheet(i);
            // The data sheet is left out because the study puts odd cells there on purpose.
            if (sheet == m_data) continue;
            const std::optional<CellArea> used = sheet->usedArea();
            if (!used) continue;
            const std::vector<CellValue> cells = sheet->values(*used);
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const CellValue& v = cells[c];
                // The SDT sheet shows the judgments as they are; with a word as threshold they may be Booleans.
                const int column = used->firstColumn + static_cast<int>(c) % (used->lastColumn - used->firstColumn + 1);
                const bool copiedJudgment = sheet->name().rfind("SDT ", 0) == 0 && column == 3 && v.isBoolean();
                // An infinity or a NaN is reported, and so is a Boolean outside the copied
                // judgment column.
                const bool fine = v.isEmpty() || v.isText() || v.isError() || copiedJudgment ||
                                  (v.isNumber() && std::isfinite(v.asNumber()));
                if (!fine) {
                    // The values come row by row, so the index splits into row and column by the
                    // width: with four columns, index 6 is the second row, third column.
                    const int width = used->lastColumn - used->firstColumn + 1;
                    problem(sheet->name() + "!" + cellAddress(used->firstRow + static_cast<int>(c) / width,
                                                              used->firstColumn + static_cast<int>(c) % width, false) +
                            " holds " + v.toDisplayText());
                }
            }
        }
    }

    const Study& m_study;
    Choices& m_choices;
    std::shared_ptr<Workbook> m_book;
    std::shared_ptr<Worksheet> m_data;
    std::vector<Variable> m_variables;
    std::vector<std::string> m_problems;
    std::string m_what;
};

} // namespace

Study randomStudy(Choices& c, int maxRows) {
    Study s;
    const int columns = 2 + c.below(5);
    // One study in four has at most three rows, which reaches the cases with too few observations.
    // The others may still draw 0 rows.
    const int rows = c.below(4) == 0 ? c.below(4) : c.below(maxRows + 1);
    for (int j = 0; j < columns; ++j) {
        // Now and then a name twice.
        s.names.push_back(j > 0 && c.below(8) == 0 ? s.names[c.below(j)] : "V" + std::to_string(j + 1));
        const Kind kind = static_cast<Kind>(c.below(static_cast<int>(Kind::Count)));
        // One column in six gets a length of its own, so variables of unequal length meet in one
        // analysis. A Blank column keeps its name and has no cells.
        const int length = kind == Kind::Blank ? 0 : c.below(6) == 0 ? c.below(rows + 1) : rows;
        // Points into s.columns, which is fine because this column is appended after its last use.
        // Appending earlier could move the storage and leave the pointer dangling.
        const std::vector<CellValue>* base = j > 0 ? &s.columns[c.below(j)] : nullptr;
        // a is the slope or spread and also the value of a constant column; b is an offset of 1e6
        // in one column out of three.
        const double a = c.below(2) ? 1000 * (c.unit() - 0.5) : 1 + c.below(5), b = c.below(3) ? 0 : 1e6;
        std::vector<CellValue> cells;
        for (int i = 0; i < length; ++i) {
            // A Words column gets no odd cells. The other kinds get one in about 200 cells, and
            // Mixed gets one in five on top of that.
            if (kind == Kind::Words) {
                cells.push_back(CellValue::text(c.below(2) ? "yes" : "no"));
            } else if ((kind == Kind::Mixed && c.below(5) == 0) || c.below(200) == 0) {
                cells.push_back(oddCell(c));
            } else {
                cells.push_back(CellValue::number(numberOf(kind, c, i, base, a, b)));
            }
        }
        // A column ends with its last observation: a blank there would end the variable early.
        while (!cells.empty() && cells.back().isEmpty()) cells.pop_back();
        s.columns.push_back(std::move(cells));
    }
    return s;
}

// The Run is a temporary, so the study and the choices it refers to need to last just for this
// call.
std::vector<std::string> runEveryAnalysis(const Study& study, Choices& choices) { return Run(study, choices).go(); }

} // namespace vello::test
