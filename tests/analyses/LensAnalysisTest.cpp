// LensAnalysis: the intercept warning, cue correlations, the model sheet with its equation, skill score
// block and diagram, refusals and the failure path.
#include "analyses/LensAnalysis.h"
#include "analyses/LensDiagram.h"

#include "core/Application.h"
#include "core/HostError.h"
#include "tests/analyses/FormulaRecorder.h"
#include "tests/workbooks/ProgramFixture.h"

#include <algorithm>
#include <cmath>

namespace vello {
namespace {

// Checks the sheets, formulas, numbers and messages that a lens model analysis produces, using one
// small data set of twelve cases with a criterion, a judgment and three cues. A test takes a ready
// selection from the fixture, changes what it needs, builds a sheet in the shared workbook and
// reads cells back by row and column. Numbers are compared with results from R, and formula texts
// with what a recorder caught during the build. The last test skips the analysis and draws a
// diagram straight onto the data sheet to check its geometry.
class LensAnalysisTest : public test::ProgramFixture {
protected:
    // The base set-up has to run first, because the columns go into the sheet it provides. The
    // column order matters: the expected formulas spell out ranges such as $C$2:$C$13 for Speed,
    // with the header in row 1 and the twelve cases in rows 2 to 13. Moving or lengthening a
    // column breaks those literals.
    void SetUp() override {
        ProgramFixture::SetUp();
        writeColumn(*data, 1, "Ye", std::vector<double>{20, 27, 18, 35, 30, 25, 33, 14, 40, 28, 26, 22});
        writeColumn(*data, 2, "Ys", std::vector<double>{22, 24, 20, 30, 31, 24, 36, 15, 37, 31, 23, 25});
        writeColumn(*data, 3, "Speed", std::vector<double>{3, 5, 2, 8, 6, 4, 7, 1, 9, 5, 6, 3});
        writeColumn(*data, 4, "Size", std::vector<double>{2, 1, 4, 3, 5, 2, 6, 3, 4, 7, 1, 5});
        writeColumn(*data, 5, "Age", std::vector<double>{10, 12, 9, 15, 11, 13, 14, 8, 16, 12, 10, 11});
    }
    // Looks the variables up by header name, so a test that rewrites a column before calling this
    // gets the new data. Passing {} selects no cues at all, which the validation tests rely on.
    LensAnalysis choices(std::vector<std::string> cues = {"Speed", "Size", "Age"}) {
        LensAnalysis lens;
        lens.criterion = variable("Ye");
        lens.judgment = variable("Ys");
        for (const std::string& c : cues) lens.cues.push_back(variable(c));
        return lens;
    }
    bool hasSheet(const std::string& name) const { return book->worksheet(name) != nullptr; }
};

TEST_F(LensAnalysisTest, InterceptWarningOnlyBeforeVersion11) {
    const Message warning{"Microsoft Office versions earlier than 11 (Office 2003) may not perform regression "
                          "analysies correctly if this box is checked.",
                          "Warning", MessageIcon::Warning};
    EXPECT_EQ(LensAnalysis::InterceptWarning("10.0", true), warning);
    // A minor version still counts as earlier: 10.9 is below 11, while 11.0 itself gives no
    // message.
    EXPECT_EQ(LensAnalysis::InterceptWarning("10.9", true), warning);
    EXPECT_FALSE(LensAnalysis::InterceptWarning("10.0", false));
    EXPECT_FALSE(LensAnalysis::InterceptWarning("11.0", true));
    EXPECT_FALSE(LensAnalysis::InterceptWarning("12.0", true));
    // A version that cannot be read as a number is an error, not a silent "no warning".
    EXPECT_THROW(LensAnalysis::InterceptWarning("eleven", true), HostError);
}

TEST_F(LensAnalysisTest, CueCorrelationMatrix) {
    // The recorder is created before the build so that it is in place when the formulas are
    // written.
    test::FormulaRecorder recorded;
    std::shared_ptr<Worksheet> out = choices().BuildCueCorrelations(book);
    const std::string s = "Cue Correlations  1";
    ASSERT_EQ(out->name(), s);
    // The column heads run through the cues backwards, which keeps the triangle of pairs flush
    // left: the Speed row has Age and Size, the Size row only Age. The first cue needs no column
    // and the last no row.
    EXPECT_EQ(out->value(1, 3), CellValue::text("Age"));
    EXPECT_EQ(out->value(1, 4), CellValue::text("Size"));
    EXPECT_EQ(out->value(2, 1), CellValue::text("Speed"));
    EXPECT_EQ(out->value(2, 2), CellValue::text("r"));
    EXPECT_EQ(out->value(3, 2), CellValue::text("p-value"));
    EXPECT_EQ(out->value(4, 1), CellValue::text("Size"));
    // This cell would pair Size with itself, so it stays blank.
    EXPECT_TRUE(out->value(4, 4).isEmpty());
    EXPECT_EQ(recorded.at(s, 2, 3), "=CORREL('Data'!$C$2:$C$13,'Data'!$E$2:$E$13)");
    // The p-value turns r into t = r * sqrt(n - 2) / sqrt(1 - r^2) and takes both tails. For Speed
    // and Age, r = 0.8632 and n = 12 give t = 2.730 / 0.5048, about 5.41 on 10 degrees of freedom,
    // hence p of about 0.0003.
    EXPECT_EQ(recorded.at(s, 3, 3),
              "=TDIST(ABS($C$2*SQRT(COUNT('Data'!$C$2:$C$13)-2)/SQRT(1-$C$2^2)),COUNT('Data'!$C$2:$C$13)-2,2)");
    EXPECT_EQ(recorded.at(s, 2, 4), "=CORREL('Data'!$C$2:$C$13,'Data'!$D$2:$D$13)");
    EXPECT_EQ(recorded.at(s, 4, 3), "=CORREL('Data'!$D$2:$D$13,'Data'!$E$2:$E$13)");
    EXPECT_EQ(recorded.at(s, 5, 3),
              "=TDIST(ABS($C$4*SQRT(COUNT('Data'!$D$2:$D$13)-2)/SQRT(1-$C$4^2)),COUNT('Data'!$D$2:$D$13)-2,2)");
    // Three cues make three pairs, each with one r and one p-value formula, so six formulas and no
    // stray ones.
    EXPECT_EQ(recorded.order(s).size(), 6u);
    // Oracle: R, cor.test(a, b): estimate and p.value.
    EXPECT_NEAR(number(*out, 2, 3), 0.86323730438198054, 1e-12);
    EXPECT_NEAR(number(*out, 3, 3), 0.0002981523319123227, 1e-9);
    EXPECT_NEAR(number(*out, 2, 4), 0.12773726594400808, 1e-12);
    EXPECT_NEAR(number(*out, 3, 4), 0.69238591163594299, 1e-9);
    EXPECT_NEAR(number(*out, 4, 3), 0.19015945615250118, 1e-12);
    EXPECT_NEAR(number(*out, 5, 3), 0.55387052762206224, 1e-9);

    // One cue has no partner to correlate with: the build still adds a sheet and uses up the next
    // number, but writes nothing in it. ValidateCues accepts a single cue and refuses only the
    // empty selection here.
    std::shared_ptr<Worksheet> single = choices({"Speed"}).BuildCueCorrelations(book);
    EXPECT_EQ(single->name(), "Cue Correlations  2");
    EXPECT_FALSE(single->usedArea());
    EXPECT_EQ(choices({}).ValidateCues(), (Message{"No cues have been selected.", "", MessageIcon::Information}));
    EXPECT_FALSE(choices({"Speed"}).ValidateCues());
}

// Pins exact cell positions for the smallest model, k = 1 and n = 10. The residual rows start at
// 24 + k = 25 and end at 34, and the equation heading follows four rows after the last one, at 38.
// Any change in the layout above shifts all the addresses below.
TEST_F(LensAnalysisTest, OneCueTenObservationsLayout) {
    std::vector<double> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    writeColumn(*data, 7, "Cue", ten);
    writeColumn(*data, 8, "Crit", std::vector<double>{2, 1, 4, 3, 6, 5, 8, 7, 10, 9});
    writeColumn(*data, 9, "Judg", std::vector<double>{1, 3, 2, 5, 4, 7, 6, 9, 8, 10});
    LensAnalysis lens;
    lens.criterion = variable("Crit");
    lens.judgment = variable("Judg");
    lens.cues = {variable("Cue")};
    ASSERT_FALSE(lens.ValidateModel());
    // Protection is switched on so that the checks at the end can tell whether the build put it
    // back.
    book->protect();
    test::FormulaRecorder recorded;
    std::shared_ptr<Worksheet> model = lens.BuildModel(book);
    const std::string s = "Lens Model  1";
    ASSERT_EQ(model->name(), s);
    EXPECT_EQ(model->value(1, 1), CellValue::text("Judgment Model"));
    // The criterion report starts eight columns to the right of the judgment report, so B4 of one
    // corresponds to J4 of the other, and residuals in C correspond to residuals in K.
    EXPECT_EQ(model->value(1, 9), CellValue::text("Criterion Model"));
    // The judgment report's repeat of its upper limits ("Upper 95.0%" in I) leaves nothing among the
    // criterion's labels; its limits stay in G.
    for (int row = 1; row <= 40; ++row) EXPECT_NE(model->value(row, 9), CellValue::text("Upper 95.0%")) << row;
    EXPECT_EQ(model->value(16, 7), CellValue::text("Upper 95%"));
    for (int row = 25; row <= 34; ++row) {
        EXPECT_TRUE(model->value(row, 2).isNumber()) << row; // predictions
        EXPECT_TRUE(model->value(row, 11).isNumber()) << row; // criterion residuals
    }
    EXPECT_EQ(model->value(38, 1), CellValue::text("LENS MODEL EQUATION"));
    EXPECT_EQ(model->value(40, 1), CellValue::text("ra = G Re Rs + C \xE2\x88\x9A(1 - Re\xC2\xB2) \xE2\x88\x9A(1 - Rs\xC2\xB2)"));
    const char* labels[] = {"ra", "G", "Re", "Rs", "C"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(model->value(41 + i, 1), CellValue::text(labels[i]));
    // Column B computes ra from the four terms in rows 42 to 45. Column C computes it directly
    // from the two data columns, so the two cells check each other.
    EXPECT_EQ(recorded.at(s, 41, 2), "=$B$42*$B$43*$B$44+$B$45*SQRT(1-$B$43^2)*SQRT(1-$B$44^2)");
    // G correlates the two sets of predictions and C the two sets of residuals, row by row, so
    // both reports must list the cases in the same order. Re and Rs are plain references to each
    // report's Multiple R.
    EXPECT_EQ(recorded.at(s, 42, 2), "=CORREL(B25:B34,J25:J34)");
    EXPECT_EQ(recorded.at(s, 43, 2), "=J4");
    EXPECT_EQ(recorded.at(s, 44, 2), "=B4");
    EXPECT_EQ(recorded.at(s, 45, 2), "=CORREL(C25:C34,K25:K34)");
    EXPECT_EQ(recorded.at(s, 41, 3), "=CORREL('Data'!$I$2:$I$11,'Data'!$H$2:$H$11)");
    const BorderLine thin{xl::Continuous, xl::Thin, xl::ColorIndexAutomatic};
    const BorderLine medium{xl::Continuous, xl::Medium, xl::ColorIndexAutomatic};
    // The thin rule lies on the row just above the equation heading and reaches at least to column
    // 20, past both reports.
    EXPECT_EQ(model->format(37, 20).top, thin);
    // Rows 40 to 45 form a box: medium lines outside, and a thin one separating the equation from
    // its terms.
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(model->format(40, c).top, medium);
        EXPECT_EQ(model->format(40, c).bottom, thin);
        EXPECT_EQ(model->format(45, c).bottom, medium);
    }
    EXPECT_EQ(model->format(43, 1).left, medium);
    EXPECT_EQ(model->format(43, 3).right, medium);

    // The work sheet is gone; the model sheet is active; the frame was undone.
    EXPECT_EQ(book->worksheetCount(), 3);
    EXPECT_TRUE(hasSheet("Lens Model Diagram  1"));
    EXPECT_EQ(ExcelApp->activeSheet()->name(), s);
    EXPECT_TRUE(book->isProtected());
    EXPECT_TRUE(ExcelApp->displayAlerts());
    EXPECT_TRUE(ExcelApp->visible());
    book->unprotect();
    // A second build leaves the first model sheet alone and takes the next number.
    EXPECT_EQ(lens.BuildModel(book)->name(), "Lens Model  2");
}

TEST_F(LensAnalysisTest, ModelValuesEquationAndSkillScore) {
    std::shared_ptr<Worksheet> model = choices().BuildModel(book);
    // k = 3, n = 12: residuals in rows 27 to 38, the equation block from row 42, skill score from row 51.
    const int r0 = 42;
    // Oracle: R, lm(ys ~ c1+c2+c3) and lm(ye ~ c1+c2+c3): Re, Rs the square roots of R², G the correlation
    // of the fitted values, C that of the residuals, ra = cor(ys, ye).
    const double re = 0.99581203055588163, rs = 0.97829561947100263, g = 0.93877755341091806,
                 c = 0.46582567650372181, ra = 0.92338051687663869;
    // The terms stand in the order G, Re, Rs, C below ra. With these values the equation gives
    // 0.9388 * 0.9958 * 0.9783 = 0.9146, plus 0.4658 * 0.0914 * 0.2072 = 0.0088, which is the ra
    // of 0.9234 expected from the data.
    EXPECT_NEAR(number(*model, r0 + 4, 2), g, 1e-10);
    EXPECT_NEAR(number(*model, r0 + 5, 2), re, 1e-12);
    EXPECT_NEAR(number(*model, r0 + 6, 2), rs, 1e-12);
    EXPECT_NEAR(number(*model, r0 + 7, 2), c, 1e-10);
    EXPECT_NEAR(number(*model, r0 + 3, 3), ra, 1e-12);
    // The lens model equation rebuilds the achievement.
    EXPECT_NEAR(number(*model, r0 + 3, 2), number(*model, r0 + 3, 3), 1e-12);

    // The skill score block starts nine rows below the equation heading, at row 51, with its
    // formula in row 53 and ss in row 54. For this data the squared differences between Ys and Ye
    // sum to 90 and those of Ye around its mean of 26.5 to 605, so ss = 1 - 90 / 605 = 0.8512.
    const int sk = r0 + 9;
    EXPECT_EQ(model->value(sk, 1), CellValue::text("SKILL SCORE"));
    EXPECT_EQ(model->value(sk + 2, 1),
              CellValue::text("ss = ra\xC2\xB2 - [ra - stdev(Ys)/stdev(Ye)]\xC2\xB2 - [(mean(Ys) - mean(Ye))/stdev(Ye)]\xC2\xB2"));
    const char* labels[] = {"ss", "mean(Ys)", "mean(Ye)", "stdev(Ys)", "stdev(Ye)", "Conditional Bias",
                            "Unconditional Bias"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(model->value(sk + 3 + i, 1), CellValue::text(labels[i]));
    // Oracle: R, 1 - mean((ys-ye)^2)/mean((ye-mean(ye))^2).
    EXPECT_NEAR(number(*model, sk + 3, 2), 0.85123966942148765, 1e-12);

    // The diagram shows the cue validities and utilizations. Oracle: R, sprintf("%.3f", cor(cue, ye)) and
    // (cue, ys).
    std::shared_ptr<Worksheet> diagram = book->worksheet("Lens Model Diagram  1");
    // A fatal check, since the next lines dereference the sheet.
    ASSERT_TRUE(diagram);
    std::vector<std::string> texts;
    for (const Shape& shape : diagram->shapes()) texts.push_back(shape.text);
    // The first three numbers are the cues' correlations with Ye, the next three those with Ys.
    // Only the presence of each text is checked, not its place in the drawing.
    for (const char* t : {"0.981", "0.232", "0.921", "0.868", "0.542", "0.844", "ra = 0.923", "Cues", "Environment",
                          "Judge", "Speed", "Size", "Age", "Criterion:\nYe = Ye", "Judgment:\nYs = Ys"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
}

TEST_F(LensAnalysisTest, ExactJudgmentModelLeavesCUndefined) {
    // The judgment is an exact linear function of the cues: its residuals are zero, not rounding noise, so
    // C = CORREL(residuals) has no value and ra is G Re Rs, the correlation of judgment and criterion.
    // Oracle: R, with ys <- 0.5 + 1.5 * speed - 0.25 * size + 0.1 * age: cor(ys, ye) = 0.96503323215518311.
    const std::vector<double> speed = {3, 5, 2, 8, 6, 4, 7, 1, 9, 5, 6, 3}, size = {2, 1, 4, 3, 5, 2, 6, 3, 4, 7, 1, 5},
                              age = {10, 12, 9, 15, 11, 13, 14, 8, 16, 12, 10, 11};
    std::vector<double> exact;
    for (std::size_t i = 0; i < speed.size(); ++i) exact.push_back(0.5 + 1.5 * speed[i] - 0.25 * size[i] + 0.1 * age[i]);
    // Replaces the fixture's Ys, so it must come before choices() and the build. The first case,
    // for example, becomes 0.5 + 4.5 - 0.5 + 1 = 5.5.
    writeColumn(*data, 2, "Ys", exact);
    test::FormulaRecorder recorded;
    std::shared_ptr<Worksheet> model = choices().BuildModel(book);
    // The sum is k + 24 for the first residual row (27), n - 1 more for the last (38), and 4 more
    // for the equation heading (42).
    const int r0 = 3 + 24 + 12 - 1 + 4;
    // Compared for equality with 1, without a tolerance: a value that is merely close to 1 would
    // mean that rounding noise was left in the fit.
    EXPECT_EQ(model->value(4, 2), CellValue::number(1)); // Multiple R of the judgment model
    EXPECT_EQ(model->value(r0 + 6, 2), CellValue::number(1));
    EXPECT_EQ(model->value(r0 + 7, 2), CellValue::error(ErrorCode::Div0));
    // The C term is left out of this formula because a reference to the #DIV/0! cell would turn ra
    // into an error as well.
    EXPECT_EQ(recorded.at("Lens Model  1", r0 + 3, 2), "=$B$46*$B$47*$B$48");
    EXPECT_NEAR(number(*model, r0 + 3, 2), 0.96503323215518311, 1e-12);
    EXPECT_NEAR(number(*model, r0 + 3, 3), 0.96503323215518311, 1e-12);
}

TEST_F(LensAnalysisTest, ZeroInterceptChangesTheRegressions) {
    LensAnalysis lens = choices();
    lens.zeroIntercept = true;
    std::shared_ptr<Worksheet> model = lens.BuildModel(book);
    // Oracle: R, sqrt(summary(lm(ye ~ 0 + c1 + c2 + c3))$r.squared).
    EXPECT_NEAR(number(*model, 4, 10), 0.99940853684967412, 1e-12);
    EXPECT_EQ(number(*model, 17, 2), 0); // the judgment model's intercept
}

TEST_F(LensAnalysisTest, ModelRefusalsComeInOrder) {
    // One text cell is enough to make a column non-numeric, even with a number below it.
    writeColumn(*data, 6, "Words", std::vector<CellValue>{CellValue::text("fast"), CellValue::number(1)});
    struct Case {
        std::function<void(LensAnalysis&)> change;
        std::string message;
    };
    // Where a case breaks two things at once, the expected message shows which check runs first: a
    // missing criterion before a missing judgment, a missing judgment before missing cues, and a
    // non-numeric criterion before a non-numeric judgment.
    const Case cases[] = {
        {[](LensAnalysis& l) { l.criterion.reset(); l.judgment.reset(); }, "You must select a Criterion variable."},
        {[](LensAnalysis& l) { l.judgment.reset(); l.cues.clear(); }, "You must select a judgment variable."},
        {[this](LensAnalysis& l) { l.criterion = variable("Words"); l.judgment = variable("Words"); },
         "The criterion variable containes non-numeric data."},
        {[this](LensAnalysis& l) { l.judgment = variable("Words"); }, "The judgment variable containes non-numeric data."},
        {[](LensAnalysis& l) { l.cues.clear(); }, "You must select one or more cues."},
        {[this](LensAnalysis& l) { l.cues.push_back(variable("Words")); }, "Cue Words containes non-numeric data."},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh valid selection, so changes do not add up.
        LensAnalysis lens = choices();
        c.change(lens);
        EXPECT_EQ(lens.ValidateModel(), (Message{c.message, "", MessageIcon::Information}));
    }
    EXPECT_FALSE(choices().ValidateModel());
}

TEST_F(LensAnalysisTest, FailureAfterValidationIsReportedAndUndone) {
    book->protect();
    // The selection itself is valid, so the build gets past validation and fails only when it
    // needs the add-in file.
    AnalysisAddInFile = "missing.xlam";
    try {
        choices().BuildModel(book);
        // FAIL() returns from the test, so the state checks below run only if the exception was
        // thrown.
        FAIL() << "no error";
    } catch (const HostError& e) {
        // rfind with position 0 returns 0 only when the text starts with this prefix; what follows
        // it is left open.
        EXPECT_EQ(std::string(e.what()).rfind("Errors were reported during the compuation.\n\n", 0), 0u) << e.what();
    }
    EXPECT_EQ(book->worksheetCount(), 2); // the model sheet; the work sheet is gone
    EXPECT_TRUE(book->isProtected());
    EXPECT_TRUE(ExcelApp->displayAlerts());
    EXPECT_TRUE(ExcelApp->visible());
}

TEST_F(LensAnalysisTest, DiagramOfTwelveCuesHasNoOverlappingTexts) {
    LensDiagram diagram{"Criterion variable", "Judgment variable", "0.923", {}};
    for (int i = 1; i <= 12; ++i)
        diagram.cues.push_back({"Cue number " + std::to_string(i), "-0.123", "0.456"});
    // Drawn on the data sheet, so the shapes are read back from there; the cues have to be added
    // first.
    diagram.draw(*data);
    std::vector<Shape> shapes = data->shapes();
    std::vector<Shape> texts;
    for (const Shape& s : shapes) {
        EXPECT_GE(s.left, 0);
        EXPECT_GE(s.top, 0);
        if (s.kind != ShapeKind::Line && s.kind != ShapeKind::Arrow) texts.push_back(s);
    }
    // 2 + 5 + 1 + 36 = 44 shapes; the three per cue are its box and its two values. A fatal check,
    // so that missing shapes cannot make the overlap test pass trivially.
    ASSERT_EQ(texts.size(), 2u + 5u + 1u + 36u); // sides, headings, ra, three per cue
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Shape &a = texts[i], &b = texts[j];
            // Two rectangles are apart if one ends before the other begins along either axis.
            // Shared edges count as apart.
            bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left || a.top + a.height <= b.top ||
                         b.top + b.height <= a.top;
            EXPECT_TRUE(apart) << a.text << " / " << b.text;
        }
    // No line runs through a value label or a cue box.
    for (const Shape& l : shapes) {
        if (l.kind != ShapeKind::Line) continue;
        for (const Shape& t : texts) {
            // Ovals are exempt, so a line may run into one.
            if (t.kind == ShapeKind::Oval) continue;
            // Samples the line in steps of a fiftieth of its length, beginning just after its
            // starting point. A line from left = 100 with width = 200 has x = 200 at f = 0.5. The
            // strict comparisons let a line touch the edge of a box, as long as no sampled point
            // falls inside it.
            for (double f = 0.02; f < 1; f += 0.02) {
                double x = l.left + f * l.width, y = l.top + f * l.height;
                EXPECT_FALSE(x > t.left && x < t.left + t.width && y > t.top && y < t.top + t.height) << t.text;
            }
        }
    }
}

} // namespace
} // namespace vello
