// RocAnalysis: refusals in order, the composed formulas, the values of the table, the summary and the
// fixed maximum-likelihood block against R, the chart, and the edge cases of rating data.
//
// Oracles: pROC's auc() for the areas; the Hanley-McNeil standard error and the least-squares line
// computed in R from the cumulative rates (qnorm, lm over the finite points); the maximum-likelihood fit
// by R's optim on the category likelihood with optimHess for the standard errors, the delta method for
// Az and d'a, and pchisq for p. The R script is tests/analyses/oracles/roc.R.
#include "analyses/RocAnalysis.h"

#include "analyses/BinormalFit.h"
#include "analyses/RatingLevels.h"
#include "analyses/RocChart.h"
#include "core/Range.h"
#include "tests/analyses/FormulaRecorder.h"
#include "tests/workbooks/ProgramFixture.h"

#include <cmath>

namespace vello {
namespace {

// Expected values of one data set, from R.
struct Oracle {
    double signalTrials, noiseTrials;
    double area, hanleyMcNeil;
    double lsA, lsB, lsAz, lsDa;
    double a, b, seA, seB, az, seAz, da, seDa, chiSquare, df, p, logLikelihood;
};

class RocAnalysisTest : public test::ProgramFixture {
protected:
    // Writes trials in place of any before: the criterion (1 signal, 0 noise) in column 1, the ratings in
    // column 2.
    void writeTrials(const std::vector<double>& signalRatings, const std::vector<double>& noiseRatings) {
        std::vector<double> truth, rating;
        for (double r : signalRatings) truth.push_back(1), rating.push_back(r);
        for (double r : noiseRatings) truth.push_back(0), rating.push_back(r);
        data->clearContents(CellArea::wholeColumns(1, 2));
        writeColumn(*data, 1, "Truth", truth);
        writeColumn(*data, 2, "Rating", rating);
    }
    // Hanley and McNeil's 109 images: counts per rating 1..5.
    void writeHanleyMcNeil() {
        std::vector<double> s, n;
        const int normal[] = {33, 6, 6, 11, 2}, abnormal[] = {3, 2, 2, 11, 33};
        for (int r = 1; r <= 5; ++r) {
            s.insert(s.end(), abnormal[r - 1], r);
            n.insert(n.end(), normal[r - 1], r);
        }
        writeTrials(s, n);
    }
    RocAnalysis choices(bool lower = false) {
        RocAnalysis roc;
        roc.criterion = variable("Truth");
        roc.criterionThreshold = "0.5";
        roc.rating = variable("Rating");
        roc.lowerMeansSignal = lower;
        return roc;
    }
    void expectSummary(Worksheet& out, const Oracle& o) {
        const double live[] = {o.signalTrials, o.noiseTrials, o.area, o.hanleyMcNeil, o.lsA, o.lsB, o.lsAz, o.lsDa};
        for (int r = 2; r <= 9; ++r) EXPECT_NEAR(number(out, r, 15), live[r - 2], 1e-12) << "row " << r;
        const double estimates[] = {o.a, o.b, o.az, o.da};
        const double errors[] = {o.seA, o.seB, o.seAz, o.seDa};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(number(out, 12 + i, 15), estimates[i], 1e-7) << "estimate " << i;
            EXPECT_NEAR(number(out, 12 + i, 16), errors[i], 1e-6 * errors[i]) << "standard error " << i;
        }
        EXPECT_NEAR(number(out, 16, 15), o.chiSquare, 1e-7);
        EXPECT_EQ(number(out, 17, 15), o.df);
        EXPECT_NEAR(number(out, 18, 15), o.p, 1e-7);
        EXPECT_NEAR(number(out, 19, 15), o.logLikelihood, 1e-8);
    }
};

TEST_F(RocAnalysisTest, RefusalsComeInOrder) {
    writeTrials({3, 4, 5}, {1, 2, 3});
    writeColumn(*data, 3, "Words", std::vector<CellValue>{CellValue::number(1), CellValue::text("high")});
    writeColumn(*data, 4, "Short", std::vector<double>{1, 2, 3});
    writeColumn(*data, 5, "Same", std::vector<double>{2, 2, 2, 2, 2, 2});
    writeColumn(*data, 6, "NumberText", std::vector<CellValue>{CellValue::text("2"), CellValue::number(3),
                                                               CellValue::number(1), CellValue::number(2),
                                                               CellValue::number(3), CellValue::number(1)});
    writeColumn(*data, 7, "Flags", std::vector<CellValue>{CellValue::boolean(true), CellValue::number(3),
                                                          CellValue::number(1), CellValue::number(2),
                                                          CellValue::number(3), CellValue::number(1)});
    struct Case {
        const char* what;
        std::function<void(RocAnalysis&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"nothing chosen", [](RocAnalysis& r) { r = RocAnalysis{}; r.criterionThreshold = "x"; },
         "There is no Criterion variable selected."},
        {"empty threshold", [](RocAnalysis& r) { r.criterionThreshold = ""; r.rating.reset(); },
         "The Criterion threshold is not a number."},
        {"no rating", [](RocAnalysis& r) { r.rating.reset(); }, "There is no Rating variable selected."},
        {"words in the criterion", [this](RocAnalysis& r) { r.criterion = variable("Words"); },
         "The Criterion variable containes non-numeric data."},
        {"words in the rating", [this](RocAnalysis& r) { r.rating = variable("Words"); },
         "The Rating variable contains non-numeric data."},
        {"sizes differ", [this](RocAnalysis& r) { r.rating = variable("Short"); },
         "The Rating variable is not the same size as the Criterion variable."},
        // COUNTIF counts numbers only: a number stored as text or a Boolean would be left out.
        {"number text in the rating", [this](RocAnalysis& r) { r.rating = variable("NumberText"); },
         "The Rating variable NumberText holds the text \"2\" (a number stored as text) in cell F2, where a number "
         "is needed."},
        {"Booleans in the rating", [this](RocAnalysis& r) { r.rating = variable("Flags"); },
         "The Rating variable Flags holds the Boolean value TRUE in cell G2, where a number is needed."},
        {"Booleans in the criterion", [this](RocAnalysis& r) { r.criterion = variable("Flags"); r.rating = variable("NumberText"); },
         "The Criterion variable Flags holds the Boolean value TRUE in cell G2, where a number is needed."},
        {"all ratings equal", [this](RocAnalysis& r) { r.rating = variable("Same"); },
         "The Rating variable needs at least 2 different values."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RocAnalysis roc = choices();
        c.change(roc);
        std::optional<Message> m = roc.Validate();
        ASSERT_TRUE(m);
        EXPECT_EQ(*m, (Message{c.message, "Error", MessageIcon::Critical}));
    }
    EXPECT_FALSE(choices().Validate());
    EXPECT_EQ(book->worksheetCount(), 1);
}

TEST_F(RocAnalysisTest, RefusesMoreLevelsThanTheTableHolds) {
    std::vector<double> s, n;
    for (int i = 0; i <= RocAnalysis::kMaxLevels; ++i) (i % 2 ? s : n).push_back(i * 0.5);
    writeTrials(s, n);
    std::optional<Message> m = choices().Validate();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, "The Rating variable has more than 1000 different values. Group the ratings into fewer "
                       "categories first.");
}

TEST_F(RocAnalysisTest, ComposesTheFormulasLetterForLetter) {
    writeTrials({2, 3, 3}, {1, 2, 1});
    test::FormulaRecorder recorded;
    std::shared_ptr<Worksheet> out = choices().Build(book);
    const std::string s = "ROC  1";
    ASSERT_EQ(out->name(), s);
    const char* headers[] = {"Criterion", "Criterion Threshold ", "Rating", "Signal", "Signal Rating", "Noise Rating",
                             "Yes if Rating >=", "Hits", "False Alarms", "Hit Rate", "False-Alarm Rate", "z(H)",
                             "z(FA)"};
    for (int c = 1; c <= 13; ++c) EXPECT_EQ(out->value(1, c), CellValue::text(headers[c - 1])) << c;
    EXPECT_EQ(recorded.at(s, 2, 1), "='Data'!A2");
    EXPECT_EQ(recorded.at(s, 2, 2), "0.5");
    EXPECT_EQ(recorded.at(s, 2, 3), "='Data'!B2");
    EXPECT_EQ(recorded.at(s, 2, 4), "=int('ROC  1'!A2>'ROC  1'!$B$2)");
    EXPECT_EQ(recorded.at(s, 2, 5), "=IF('ROC  1'!D2=1,'ROC  1'!C2,\"\")");
    EXPECT_EQ(recorded.at(s, 2, 6), "=IF('ROC  1'!D2=0,'ROC  1'!C2,\"\")");
    // The table: (none), then the levels 3, 2, 1.
    EXPECT_EQ(out->value(2, 7), CellValue::text("(none)"));
    for (int r = 3; r <= 5; ++r) EXPECT_EQ(number(*out, r, 7), 6 - r);
    EXPECT_EQ(number(*out, 2, 8), 0);
    EXPECT_EQ(number(*out, 2, 9), 0);
    EXPECT_EQ(recorded.at(s, 3, 8), "=COUNTIF('ROC  1'!$E$2:$E$7,\">=\"&'ROC  1'!G3)");
    EXPECT_EQ(recorded.at(s, 3, 9), "=COUNTIF('ROC  1'!$F$2:$F$7,\">=\"&'ROC  1'!G3)");
    EXPECT_EQ(recorded.at(s, 2, 10), "='ROC  1'!H2/'ROC  1'!$O$2");
    EXPECT_EQ(recorded.at(s, 2, 11), "='ROC  1'!I2/'ROC  1'!$O$3");
    EXPECT_EQ(recorded.at(s, 2, 12), "=IF(AND('ROC  1'!J2>0,'ROC  1'!J2<1),NORMSINV('ROC  1'!J2),\"\")");
    EXPECT_EQ(recorded.at(s, 2, 13), "=IF(AND('ROC  1'!K2>0,'ROC  1'!K2<1),NORMSINV('ROC  1'!K2),\"\")");
    EXPECT_EQ(recorded.at(s, 2, 15), "=COUNT('ROC  1'!$E$2:$E$7)");
    EXPECT_EQ(recorded.at(s, 3, 15), "=COUNT('ROC  1'!$F$2:$F$7)");
    EXPECT_EQ(recorded.at(s, 4, 15),
              "=(SUMPRODUCT('ROC  1'!$K$3:$K$5,'ROC  1'!$J$3:$J$5)+SUMPRODUCT('ROC  1'!$K$3:$K$5,'ROC  1'!$J$2:$J$4)"
              "-SUMPRODUCT('ROC  1'!$K$2:$K$4,'ROC  1'!$J$3:$J$5)-SUMPRODUCT('ROC  1'!$K$2:$K$4,'ROC  1'!$J$2:$J$4))/2");
    EXPECT_EQ(recorded.at(s, 5, 15),
              "=SQRT(($O$4*(1-$O$4)+($O$2-1)*($O$4/(2-$O$4)-$O$4^2)+($O$3-1)*(2*$O$4^2/(1+$O$4)-$O$4^2))/($O$2*$O$3))");
    EXPECT_EQ(recorded.at(s, 6, 15), "=INTERCEPT('ROC  1'!$L$2:$L$5,'ROC  1'!$M$2:$M$5)");
    EXPECT_EQ(recorded.at(s, 7, 15), "=SLOPE('ROC  1'!$L$2:$L$5,'ROC  1'!$M$2:$M$5)");
    EXPECT_EQ(recorded.at(s, 8, 15), "=NORMSDIST($O$6/SQRT(1+$O$7^2))");
    EXPECT_EQ(recorded.at(s, 9, 15), "=SQRT(2/(1+$O$7^2))*$O$6");
    const char* labels[] = {"Signal Trials", "Noise Trials", "Area Under the Curve (Trapezoids)",
                            "Standard Error of the Area (Hanley-McNeil)", "Binormal Intercept a (Least Squares)",
                            "Binormal Slope b (Least Squares)", "Az (Least Squares)", "d'a (Least Squares)"};
    for (int r = 2; r <= 9; ++r) EXPECT_EQ(out->value(r, 14), CellValue::text(labels[r - 2])) << r;
    EXPECT_EQ(out->value(11, 14), CellValue::text("Maximum-Likelihood Binormal Fit (fixed values)"));
    // Filled down: the last rows of the trial and table columns refer to their own rows.
    EXPECT_EQ(out->formula(7, 6), "=IF('ROC  1'!D7=0,'ROC  1'!C7,\"\")");
    EXPECT_EQ(out->formula(5, 9), "=COUNTIF('ROC  1'!$F$2:$F$7,\">=\"&'ROC  1'!G5)");
    EXPECT_EQ(out->formula(5, 13), "=IF(AND('ROC  1'!K5>0,'ROC  1'!K5<1),NORMSINV('ROC  1'!K5),\"\")");
    EXPECT_TRUE(out->value(6, 10).isEmpty());
    for (int column : {6, 13}) EXPECT_EQ(out->format(3, column).right, (BorderLine{xl::Continuous, xl::Thin, xl::ColorIndexAutomatic}));
    EXPECT_EQ(ExcelApp->activeSheet()->name(), s);
}

TEST_F(RocAnalysisTest, HanleyAndMcNeilsImagesAgreeWithR) {
    writeHanleyMcNeil();
    std::shared_ptr<Worksheet> out = choices().Build(book);
    // The table, strictest first; counts by hand from the published table, rates and deviates from R.
    const double hits[] = {0, 33, 44, 46, 48, 51}, alarms[] = {0, 2, 13, 19, 25, 58};
    const double zHit[] = {0.37739194382855396, 1.09273582872572117, 1.29280522919941587, 1.56472647136179854};
    const double zAlarm[] = {-1.81864559285005978, -0.75829255699115150, -0.44658820450617898,
                             -0.17374106191177291};
    for (int i = 0; i < 6; ++i) {
        const int row = 2 + i;
        EXPECT_EQ(number(*out, row, 8), hits[i]) << row;
        EXPECT_EQ(number(*out, row, 9), alarms[i]) << row;
        EXPECT_NEAR(number(*out, row, 10), hits[i] / 51, 1e-15) << row;
        EXPECT_NEAR(number(*out, row, 11), alarms[i] / 58, 1e-15) << row;
        if (i >= 1 && i <= 4) {
            EXPECT_NEAR(number(*out, row, 12), zHit[i - 1], 1e-14) << row;
            EXPECT_NEAR(number(*out, row, 13), zAlarm[i - 1], 1e-14) << row;
        } else {
            // Rates of 0 and 1 have no finite deviate.
            EXPECT_EQ(out->value(row, 12), CellValue::text("")) << row;
            EXPECT_EQ(out->value(row, 13), CellValue::text("")) << row;
        }
    }
    // The published area is 0.893 with standard error 0.032; pROC's DeLong error is 0.0307244083793811.
    expectSummary(*out, {51, 58, 0.89317106152805947, 0.0324865796073421, 1.6442473147351655, 0.70351631345773102,
                         0.91065421283275494, 1.9018267631079089, 1.6567822087326, 0.7130021858659, 0.3104558805257,
                         0.2158819120717, 0.9113311302196, 0.0295057752618, 1.9077706901293, 0.2598216387467,
                         0.2093113226288, 2, 0.9006345925305, -123.6485531779044});
    EXPECT_NEAR(number(*out, 4, 15), 0.893, 0.0005);
}

TEST_F(RocAnalysisTest, NonIntegerRatingsEitherWayRound) {
    // Ratings in thirds (means of three judges): 5/3 and the like have more digits than a spreadsheet
    // writes into a COUNTIF criterion, so the levels are rounded towards the trials they must count.
    std::vector<double> s, n;
    for (int k : {5, 6, 7, 7, 8, 9, 9, 10, 11, 12, 12, 13}) s.push_back(k / 3.0);
    for (int k : {3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 3}) n.push_back(k / 3.0);
    const Oracle thirds{12, 12, 0.82638888888888884, 0.087042703856535092, 1.3739284673204919, 1.1831405848173049,
                        0.81243362050722512, 1.2542659629825001, 1.4710053876188882, 1.1013897161669015,
                        0.6026612942182203, 0.4987190465185471, 0.8386246672702702, 0.0798299179003961,
                        1.3984042490695818, 0.4614132580237822, 2.5333619588894649, 8, 0.9601570549514862,
                        -51.4478288540239816};
    // Lower ratings meaning signal: the same data turned upside down give the same curve; so do the
    // ratings in millionths, whose criterion text keeps fewer digits still.
    for (const double scale : {1.0, -1.0, 1e-6, -1e-6}) {
        const bool lower = scale < 0;
        SCOPED_TRACE(lower ? "lower ratings mean signal" : "higher ratings mean signal");
        SCOPED_TRACE(std::fabs(scale));
        std::vector<double> sr = s, nr = n;
        for (auto* v : {&sr, &nr})
            for (double& x : *v) x *= scale;
        writeTrials(sr, nr);
        std::shared_ptr<Worksheet> out = choices(lower).Build(book);
        EXPECT_EQ(out->value(1, 7), CellValue::text(lower ? "Yes if Rating <=" : "Yes if Rating >="));
        // 11 levels: the strictest first, and the loosest row counts every trial.
        EXPECT_NEAR(number(*out, 3, 7), scale * 13 / 3.0, std::fabs(scale) < 1 ? 1e-15 : 1e-14);
        EXPECT_EQ(number(*out, 13, 8), 12);
        EXPECT_EQ(number(*out, 13, 9), 12);
        EXPECT_TRUE(out->value(14, 8).isEmpty());
        // Level 5/3 (the 9th from the top) counts every signal trial, the lowest of which is rated 5/3
        // itself, and the 8 noise trials rated 5/3 or higher (by hand).
        EXPECT_EQ(number(*out, 11, 8), 12);
        EXPECT_EQ(number(*out, 11, 9), 8);
        expectSummary(*out, thirds);
    }
}

TEST_F(RocAnalysisTest, SmallStudiesAgreeWithR) {
    struct Case {
        const char* what;
        std::vector<double> signal, noise;
        Oracle oracle;
    };
    const Case cases[] = {
        {"ties at every value",
         {1, 2, 2, 3, 3, 3, 4, 4, 4, 4},
         {1, 1, 1, 1, 2, 2, 2, 3, 3, 4},
         {10, 10, 0.75, 0.11172351076269874, 1.0350078604020916, 0.9998799636543767, 0.767886723820423,
          1.0350699815467497, 1.0357307801555635, 0.9999999749500605, 0.5764625469813330, 0.5332347813721452,
          0.7680293095072441, 0.1091665256806491, 1.0357307931280602, 0.5060174563331213, 0.0018781135091454, 1,
          0.9654327321867143, -25.5980251009841204}},
        // The worked example of the help page, whose area 2/3 is checked there by hand.
        {"the help's worked example",
         {4, 4, 3, 3, 2, 1},
         {4, 3, 2, 2, 1, 1},
         {6, 6, 0.66666666666666674, 0.16197088596792503, 0.63355357948293189, 0.96466649602163868,
          0.6757953625003229, 0.64484343460281457, 0.640029968197247, 1.000000001105638, 0.671098012412606,
          0.675088091673024, 0.674570628314647, 0.161788824970090, 0.640029967843426, 0.635373902681143,
          0.330528169466313, 1, 0.565348248151890, -16.125884819229718}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeTrials(c.signal, c.noise);
        std::shared_ptr<Worksheet> out = choices().Build(book);
        expectSummary(*out, c.oracle);
    }
}

TEST_F(RocAnalysisTest, OnlySignalOrOnlyNoiseTrials) {
    // Every trial a signal: no noise trial to take a false-alarm rate from.
    writeTrials({1, 2, 3, 3}, {});
    std::shared_ptr<Worksheet> out = choices().Build(book);
    EXPECT_EQ(number(*out, 2, 15), 4);
    EXPECT_EQ(number(*out, 3, 15), 0);
    EXPECT_EQ(out->value(3, 11), CellValue::error(ErrorCode::Div0));
    EXPECT_TRUE(out->value(4, 15).isError());
    EXPECT_EQ(out->value(12, 15), CellValue::text("not computed: the fit needs both signal and noise trials"));
    // A threshold above every criterion value: every trial noise.
    out->setValue(2, 2, CellValue::number(5));
    EXPECT_EQ(number(*out, 2, 15), 0);
    EXPECT_EQ(number(*out, 3, 15), 4);
    EXPECT_EQ(out->value(3, 10), CellValue::error(ErrorCode::Div0));
}

TEST_F(RocAnalysisTest, TwoLevelsGiveNoLineAndNoFit) {
    writeTrials({1, 2, 2}, {1, 1, 2});
    std::shared_ptr<Worksheet> out = choices().Build(book);
    // Points (0, 0), (1/3, 2/3), (1, 1): area 1/3 * 1/3 + 2/3 * 5/6 = 2/3 by hand.
    EXPECT_NEAR(number(*out, 4, 15), 2.0 / 3, 1e-15);
    // One finite point leaves no line.
    EXPECT_EQ(out->value(7, 15), CellValue::error(ErrorCode::Div0));
    EXPECT_EQ(out->value(12, 15), CellValue::text("not computed: the fit needs at least 3 different ratings"));
}

TEST_F(RocAnalysisTest, FollowsTheDataAndTheThreshold) {
    writeHanleyMcNeil();
    std::shared_ptr<Worksheet> out = choices().Build(book);
    // A normal image rated 5 becomes abnormal: one false alarm less and one hit more at level 5.
    const int row = 1 + 51 + 58; // the last normal image (signal trials come first), rated 5
    ASSERT_EQ(data->value(row, 2), CellValue::number(5));
    data->setValue(row, 1, CellValue::number(1));
    EXPECT_EQ(number(*out, 3, 8), 34);
    EXPECT_EQ(number(*out, 3, 9), 1);
    EXPECT_EQ(number(*out, 2, 15), 52);
    // A threshold of 1 or more leaves no signal trial.
    out->setValue(2, 2, CellValue::number(1));
    EXPECT_EQ(number(*out, 2, 15), 0);
}

TEST_F(RocAnalysisTest, AddsTheRocChartOverTheRateCells) {
    writeHanleyMcNeil();
    std::shared_ptr<Worksheet> out = choices().Build(book);
    std::vector<Chart> charts = out->chartObjects();
    ASSERT_EQ(charts.size(), 3u); // the ROC curve first, then the zROC and the binormal curve
    const Chart& c = charts[0];
    EXPECT_EQ(c.type, ChartType::Scatter);
    EXPECT_EQ(c.xAxis.title, "False-alarm rate");
    EXPECT_EQ(c.yAxis.title, "Hit rate");
    ASSERT_EQ(c.series.size(), 2u);
    EXPECT_EQ(c.series[0].x, "'ROC  1'!$K$2:$K$7");
    EXPECT_EQ(c.series[0].y, "'ROC  1'!$J$2:$J$7");
    EXPECT_TRUE(c.series[0].showLine && c.series[0].showMarkers);
    // The diagonal: the false-alarm rates against themselves.
    EXPECT_EQ(c.series[1].x, "'ROC  1'!$K$2:$K$7");
    EXPECT_EQ(c.series[1].y, "'ROC  1'!$K$2:$K$7");
    EXPECT_FALSE(c.series[1].showMarkers);
    EXPECT_EQ(findRocChart(*out), 0);
    EXPECT_EQ(rocTableLastRow(*out), 7);
    EXPECT_FALSE(rocTableLastRow(*data));
}

TEST(RatingLevels, FifteenDigitsRoundedTowardsTheirTrials) {
    // By hand: 2/3 is 0.6666666666666666297..., 15 significant digits give 0.666666666666667 to the
    // nearest, 0.666666666666666 below.
    struct Case {
        double value;
        bool up;
        double expected;
    };
    const Case cases[] = {
        {2.0 / 3, false, 0.666666666666666}, {2.0 / 3, true, 0.666666666666667},
        {-2.0 / 3, false, -0.666666666666667}, {-2.0 / 3, true, -0.666666666666666},
        {1.0 / 3, false, 0.333333333333333}, {1.0 / 3, true, 0.333333333333334},
        {0.1, false, 0.1}, {0.1, true, 0.1}, {5, true, 5}, {0, false, 0},
        {123456789012345678.0, false, 123456789012345000.0}, {123456789012345678.0, true, 123456789012346000.0},
        {9.999999999999999e-5, true, 1e-4}, {9.999999999999999e-5, false, 9.99999999999999e-5},
        {-0.9999999999999999, true, -0.999999999999999}, {1.0000000000000002, false, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(roundTo15Digits(c.value, c.up), c.expected) << c.value << " " << c.up;
    EXPECT_EQ(ratingLevels({2, 1, 3, 2, 1}, false), (std::vector<double>{3, 2, 1}));
    EXPECT_EQ(ratingLevels({2, 1, 3, 2, 1}, true), (std::vector<double>{1, 2, 3}));
    // Values that agree in 15 digits share a level.
    EXPECT_EQ(ratingLevels({0.1, 0.1 + 1e-17, 0.30000000000000004, 0.3}, false), (std::vector<double>{0.3, 0.1}));
    // Between 1e-9 and 1e-4 the criterion text carries 15 significant digits too, so the levels are
    // the ratings' 15-digit neighbours on the side of their trials (by hand).
    EXPECT_EQ(ratingLevels({4.843619165476411e-07, 2e-6 / 3}, false),
              (std::vector<double>{6.66666666666666e-07, 4.84361916547641e-07}));
    EXPECT_EQ(ratingLevels({-4.843619165476411e-07, 5e-5}, true), (std::vector<double>{-4.84361916547641e-07, 5e-5}));
}

TEST(BinormalFitFailures, SaysWhyThereIsNoFit) {
    // Ratings that separate the two kinds of trial perfectly have no finite maximum.
    EXPECT_EQ(BinormalFit::fit({5, 3, 0, 0}, {0, 0, 4, 6}).failure,
              "not computed: the fit does not converge (the ratings may separate signal and noise trials perfectly)");
    EXPECT_EQ(BinormalFit::fit({5, 3}, {1, 6}).failure, "not computed: the fit needs at least 3 different ratings");
    EXPECT_EQ(BinormalFit::fit({0, 0, 0}, {1, 6, 2}).failure, "not computed: the fit needs both signal and noise trials");
    EXPECT_TRUE(BinormalFit::fit({33, 6, 6, 11, 2}, {3, 2, 2, 11, 33}).ok());
}

} // namespace
} // namespace vello

namespace vello {
namespace {

// The standard errors come from the exact second derivatives of the log-likelihood: they agree to
// 1e-12 with the observed information that mpmath differentiates numerically in 50-digit arithmetic at
// its own 50-digit maximum (tests/analyses/oracles/binormal_hessian.py).
TEST(BinormalFit, StandardErrorsFromTheExactHessian) {
    struct Case {
        std::vector<double> noise, signal;
        double a, b, seA, seB, seAz, seDa;
    };
    std::vector<double> noise12, signal12;
    for (int j = 1; j <= 12; ++j) {
        noise12.push_back(1 + (j * 37) % 17 + 3 * std::max(0, 8 - std::abs(j - 4)));
        signal12.push_back(1 + (j * 53) % 19 + 3 * std::max(0, 8 - std::abs(j - 9)));
    }
    const Case cases[] = {
        {{20, 12, 9, 6, 3}, {4, 6, 10, 14, 21}, 1.2309822236018235065, 0.97315994128791862561, 0.25882745160270318382,
         0.21896504869432132006, 0.042606426553958388665, 0.222883839078288492},
        {noise12, signal12, 0.48266488884823055105, 0.87738589251594014914, 0.082499816454407724318,
         0.058933227195109765745, 0.022726791220470961675, 0.086045242134586378579},
    };
    for (const Case& c : cases) {
        const BinormalFit f = BinormalFit::fit(c.noise, c.signal);
        ASSERT_TRUE(f.ok()) << f.failure;
        EXPECT_NEAR(f.a, c.a, 1e-12 * c.a);
        EXPECT_NEAR(f.b, c.b, 1e-12 * c.b);
        EXPECT_NEAR(f.seA, c.seA, 1e-12 * c.seA);
        EXPECT_NEAR(f.seB, c.seB, 1e-12 * c.seB);
        EXPECT_NEAR(f.seAz, c.seAz, 1e-12 * c.seAz);
        EXPECT_NEAR(f.seDa, c.seDa, 1e-12 * c.seDa);
    }
}

} // namespace
} // namespace vello
