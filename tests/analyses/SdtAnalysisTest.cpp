// SdtAnalysis: refusals in order, the composed formulas, the evaluated summary for every relation.
#include "analyses/SdtAnalysis.h"

#include "core/Range.h"
#include "tests/analyses/FormulaRecorder.h"
#include "tests/workbooks/ProgramFixture.h"

#include <cmath>

namespace vello {
namespace {

// Checks the signal detection sheet from the choices that go in to the figures that come out. The
// fixture writes twelve trials and choices() returns settings that a test may alter before calling
// Validate for refusals or Build for a sheet. On the built sheet the trial columns classify each
// trial, the summary in column L turns their sums into rates and indices, and the block in columns
// N to P repeats the main figures with corrected rates. Some tests compare the formula text as it
// was written, others the evaluated numbers against values from R or by hand.
class SdtAnalysisTest : public test::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // Criterion in B, a rating judgment in C (12 trials), a word judgment in D.
        writeColumn(*data, 2, "Crit", std::vector<double>{2, 0, 5, 1, 0, 0, 3, 0, 4, 0, 1, 0});
        // With a criterion above 0.5 as signal, the six signal trials are rated 4, 5, 3, 5, 4, 2
        // and the six noise trials 2, 1, 3, 2, 1, 4. The expected rates in the tests below are
        // counts out of these two sixes.
        writeColumn(*data, 3, "Rating", std::vector<double>{4, 2, 5, 3, 1, 3, 5, 2, 4, 1, 2, 4});
    }
    // The settings are returned by value, so a test can change its copy without touching another
    // case.
    SdtAnalysis choices(const std::string& relation = "=", const std::string& threshold = "3") {
        SdtAnalysis sdt;
        sdt.criterion = variable("Crit");
        sdt.criterionThreshold = "0.5";
        sdt.judgment = variable("Rating");
        sdt.relation = relation;
        sdt.judgmentThreshold = threshold;
        return sdt;
    }
};

// Several cases break two settings at once, and the message expected is the one for the check that
// must come first. With nothing chosen and a threshold of x, the missing criterion wins; with an
// empty threshold and no judgment, the threshold wins.
TEST_F(SdtAnalysisTest, RefusalsComeInOrder) {
    writeColumn(*data, 5, "Words", std::vector<CellValue>{CellValue::number(1), CellValue::text("high")});
    writeColumn(*data, 6, "Short", std::vector<double>{1, 2, 3});
    struct Case {
        const char* what;
        std::function<void(SdtAnalysis&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"nothing chosen", [](SdtAnalysis& s) { s = SdtAnalysis{}; s.criterionThreshold = "x"; },
         "There is no Criterion variable selected."},
        {"empty threshold", [](SdtAnalysis& s) { s.criterionThreshold = ""; s.judgment.reset(); },
         "The Criterion threshold is not a number."},
        {"word threshold", [](SdtAnalysis& s) { s.criterionThreshold = "abc"; }, "The Criterion threshold is not a number."},
        {"no judgment", [](SdtAnalysis& s) { s.judgment.reset(); }, "There is no judgment variable selected."},
        {"words in the criterion", [this](SdtAnalysis& s) { s.criterion = variable("Words"); },
         "The Criterion variable containes non-numeric data."},
        {"sizes differ", [this](SdtAnalysis& s) { s.judgment = variable("Short"); },
         "The Judgment variable is not the same size as the Criterion varaible."},
        {"no relation", [](SdtAnalysis& s) { s.relation = ""; }, "There is no relation selected for the YES judgment."},
        {"unknown relation", [](SdtAnalysis& s) { s.relation = "=>"; },
         "There is no relation selected for the YES judgment."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from valid choices, so a refusal can come only from its own change.
        SdtAnalysis sdt = choices();
        c.change(sdt);
        std::optional<Message> m = sdt.Validate();
        ASSERT_TRUE(m);
        EXPECT_EQ(*m, (Message{c.message, "Error", MessageIcon::Critical}));
    }
    // Exponents, surrounding spaces and a minus sign still count as numbers.
    for (const char* accepted : {"1e3", "  2  ", "-0.5"}) {
        SdtAnalysis sdt = choices();
        sdt.criterionThreshold = accepted;
        EXPECT_FALSE(sdt.Validate()) << accepted;
    }
    // Validate must leave the workbook alone, so the data sheet is still its single worksheet
    // after all the refusals.
    EXPECT_EQ(book->worksheetCount(), 1);
}

TEST_F(SdtAnalysisTest, ComposesTheFormulasLetterForLetter) {
    // The recorder has to exist before Build runs, since it is asked afterwards for the text of
    // cells written during the build.
    test::FormulaRecorder recorded;
    std::shared_ptr<Worksheet> out = choices("<>", "3").Build(book);
    const std::string s = "SDT  1";
    ASSERT_EQ(out->name(), s);
    const char* headers[] = {"Criterion", "Criterion Threshold ", "Judgment", "Judgment Threshold ", "Signal",
                             "Yes", "Hit", "Miss", "Correct Rejection", "False Alarm"};
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(out->value(1, c), CellValue::text(headers[c - 1])) << c;
    EXPECT_EQ(recorded.at(s, 2, 1), "='Data'!B2");
    EXPECT_EQ(recorded.at(s, 2, 2), "0.5");
    EXPECT_EQ(recorded.at(s, 2, 3), "='Data'!C2");
    EXPECT_EQ(recorded.at(s, 2, 4), "3");
    // The trial's cell is relative and the threshold cell absolute, so filling down moves A2 to A3
    // while $B$2 stays. Changing that one threshold cell therefore reclassifies every trial.
    EXPECT_EQ(recorded.at(s, 2, 5), "=int('SDT  1'!A2>'SDT  1'!$B$2)");
    EXPECT_EQ(recorded.at(s, 2, 6), "=int('SDT  1'!C2<>'SDT  1'!$D$2)");
    EXPECT_EQ(recorded.at(s, 2, 7), "=int(AND('SDT  1'!E2,'SDT  1'!F2))");
    EXPECT_EQ(recorded.at(s, 2, 8), "=int(AND('SDT  1'!E2,NOT('SDT  1'!F2)))");
    EXPECT_EQ(recorded.at(s, 2, 9), "=int(AND(NOT('SDT  1'!E2),NOT('SDT  1'!F2)))");
    EXPECT_EQ(recorded.at(s, 2, 10), "=int(AND(NOT('SDT  1'!E2),'SDT  1'!F2))");
    // The twelve trials occupy rows 2 to 13. The IF returns 0 when there are no signal trials,
    // which avoids dividing by zero.
    EXPECT_EQ(recorded.at(s, 2, 12),
              "=IF(SUM('SDT  1'!$E$2:$E$13)>0, SUM('SDT  1'!$G$2:$G$13)/SUM('SDT  1'!$E$2:$E$13),0)");
    // The false alarm rate is derived from the correct rejection rate in L4 and not counted from
    // column J, so row 3 depends on the row below it.
    EXPECT_EQ(recorded.at(s, 3, 12), "=1-$L$4");
    EXPECT_EQ(recorded.at(s, 4, 12),
              "=IF(COUNTIF('SDT  1'!$E$2:$E$13, 0)>0,SUM('SDT  1'!$I$2:$I$13)/COUNTIF('SDT  1'!$E$2:$E$13, 0),0)");
    EXPECT_EQ(recorded.at(s, 5, 12), "=1-$L$2");
    EXPECT_EQ(recorded.at(s, 6, 12), "=NORMSINV($L$2)-NORMSINV($L$3)");
    EXPECT_EQ(recorded.at(s, 7, 12), "=0.5*($L$2+1-$L$3)");
    EXPECT_EQ(recorded.at(s, 8, 12), "=-NORMSINV($L$3)");
    EXPECT_EQ(recorded.at(s, 9, 12), "=-0.5*(NORMSINV($L$2)+NORMSINV($L$3))");
    EXPECT_EQ(recorded.at(s, 10, 12), "=NORMDIST(NORMSINV($L$2),0,1,FALSE)/NORMDIST(NORMSINV($L$3),0,1,FALSE)");
    // The summary is written 2, 5, 4, 3, 6 ... 10, after the ten columns.
    std::vector<std::pair<int, int>> summary;
    // Collecting starts at the first cell right of the ten trial columns and then keeps whatever
    // follows, so a late write to a trial column would show up among the nine and fail.
    for (const auto& cell : recorded.order(s))
        if (cell.second >= 11 || !summary.empty()) summary.push_back(cell);
    // Later writes, such as those of the corrected block, are cut off. If fewer than nine were
    // recorded, the list is padded with zero pairs and the comparison fails.
    summary.resize(9);
    EXPECT_EQ(summary, (std::vector<std::pair<int, int>>{{2, 12}, {5, 12}, {4, 12}, {3, 12}, {6, 12}, {7, 12},
                                                          {8, 12}, {9, 12}, {10, 12}}));
    const char* labels[] = {"P(H|S)", "P(FA|N)", "P(CR|N)", "P(M|S)", "Sensitivity d(A)",
                            "Non-parametric Sensitivity d(A)", "Bias C", "Non-parametric Bias C", "\xCE\xB2"};
    for (int r = 2; r <= 10; ++r) EXPECT_EQ(out->value(r, 11), CellValue::text(labels[r - 2])) << r;
    EXPECT_TRUE(out->value(1, 11).isEmpty());
    EXPECT_EQ(out->format(5, 10).right, (BorderLine{xl::Continuous, xl::Thin, xl::ColorIndexAutomatic}));
    // The data rows were filled down: row 13 of the Yes column compares row 13.
    EXPECT_EQ(number(*out, 13, 6), 1);
    // Build leaves the new sheet active and the application visible.
    EXPECT_EQ(ExcelApp->activeSheet()->name(), s);
    EXPECT_TRUE(ExcelApp->visible());
}

TEST_F(SdtAnalysisTest, CorrectedRatesBesideTheSummary) {
    test::FormulaRecorder recorded;
    std::shared_ptr<Worksheet> out = choices(">=", "4").Build(book);
    const std::string s = "SDT  1";
    // The trial counts in O7 and O8 are the denominators for both corrections, so the formulas
    // above them refer to these two cells.
    EXPECT_EQ(recorded.at(s, 7, 15), "=SUM('SDT  1'!$E$2:$E$13)");
    EXPECT_EQ(recorded.at(s, 8, 15), "=COUNTIF('SDT  1'!$E$2:$E$13,0)");
    // Adding half a hit and one trial keeps the rate strictly between 0 and 1, so its z value is
    // finite. With 4 hits of 6 this gives 4.5/7 = 0.642857.
    EXPECT_EQ(recorded.at(s, 2, 15), "=IF($O$7=0,NA(),(SUM('SDT  1'!$G$2:$G$13)+0.5)/($O$7+1))");
    EXPECT_EQ(recorded.at(s, 3, 15), "=IF($O$8=0,NA(),(SUM('SDT  1'!$J$2:$J$13)+0.5)/($O$8+1))");
    EXPECT_EQ(recorded.at(s, 2, 16),
              "=IF($O$7=0,NA(),IF(SUM('SDT  1'!$G$2:$G$13)=0,1/(2*$O$7),IF(SUM('SDT  1'!$G$2:$G$13)=$O$7,1-1/(2*$O$7),"
              "SUM('SDT  1'!$G$2:$G$13)/$O$7)))");
    EXPECT_EQ(recorded.at(s, 3, 16),
              "=IF($O$8=0,NA(),IF(SUM('SDT  1'!$J$2:$J$13)=0,1/(2*$O$8),IF(SUM('SDT  1'!$J$2:$J$13)=$O$8,1-1/(2*$O$8),"
              "SUM('SDT  1'!$J$2:$J$13)/$O$8)))");
    EXPECT_EQ(recorded.at(s, 4, 15), "=NORMSINV($O$2)-NORMSINV($O$3)");
    EXPECT_EQ(recorded.at(s, 5, 15), "=-0.5*(NORMSINV($O$2)+NORMSINV($O$3))");
    EXPECT_EQ(recorded.at(s, 4, 16), "=NORMSINV($P$2)-NORMSINV($P$3)");
    EXPECT_EQ(recorded.at(s, 5, 16), "=-0.5*(NORMSINV($P$2)+NORMSINV($P$3))");
    // The empty string stands for row 6, where the cell itself must be empty and not hold empty
    // text.
    const char* labels[] = {"Corrected for rates of 0 and 1", "P(H|S)", "P(FA|N)", "Sensitivity d'", "Bias c", "",
                            "Signal Trials", "Noise Trials"};
    for (int r = 1; r <= 8; ++r)
        EXPECT_EQ(out->value(r, 14), *labels[r - 1] ? CellValue::text(labels[r - 1]) : CellValue()) << r;
    EXPECT_EQ(out->value(1, 15), CellValue::text("Log-linear"));
    EXPECT_EQ(out->value(1, 16), CellValue::text("1/(2N)"));
    // Column M stays empty between the summary and the block.
    for (int r = 1; r <= 10; ++r) EXPECT_TRUE(out->value(r, 13).isEmpty()) << r;

    // Oracle: R, with h hits of 6 signal trials and f false alarms of 6 noise trials:
    //   log-linear (h + 0.5)/7; 1/(2N): 1/12 for 0, 11/12 for 6, else h/6; qnorm for d' and c.
    struct Case {
        const char* relation;
        const char* threshold;
        double values[8]; // O2, P2, O3, P3, O4, P4, O5, P5
    };
    // The first and last cases are the extremes. Each rating is at least 1, so all trials are YES
    // and both rates would be 1; no rating equals 9, so both would be 0. The middle case has 4
    // hits and 1 false alarm, where the 1/(2N) column keeps the plain 4/6 and 1/6.
    const Case cases[] = {
        {">=", "1", {0.9285714285714286, 0.91666666666666663, 0.9285714285714286, 0.91666666666666663, 0, 0,
                     -1.4652337926855223, -1.3829941271006381}},
        {">=", "4", {0.6428571428571429, 0.66666666666666663, 0.21428571428571427, 0.16666666666666666,
                     1.1577449645439444, 1.3981488653971588, 0.21276612547140245, 0.268347133403122}},
        {"=", "9", {0.071428571428571425, 0.083333333333333329, 0.071428571428571425, 0.083333333333333329, 0, 0,
                    1.4652337926855223, 1.3829941271006387}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.relation) + c.threshold);
        // Each build adds a further sheet to the same book, so the formulas of one case never
        // overwrite those of another.
        std::shared_ptr<Worksheet> sheet = choices(c.relation, c.threshold).Build(book);
        const int cells[8][2] = {{2, 15}, {2, 16}, {3, 15}, {3, 16}, {4, 15}, {4, 16}, {5, 15}, {5, 16}};
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(number(*sheet, cells[i][0], cells[i][1]), c.values[i], 1e-14) << i;
    }
}

TEST_F(SdtAnalysisTest, CorrectedRatesWithoutTrialsOfAKind) {
    // The threshold is changed on the finished sheet, not in the choices, so this also shows that
    // the block recalculates from B2.
    std::shared_ptr<Worksheet> out = choices(">=", "4").Build(book);
    // A threshold above every criterion value: no signal trials, so no hit rate of either kind.
    out->setValue(2, 2, CellValue::number(10));
    EXPECT_EQ(number(*out, 7, 15), 0);
    for (int c : {15, 16}) {
        EXPECT_EQ(out->value(2, c), CellValue::error(ErrorCode::NA)) << c;
        // All twelve trials are now noise, five of them rated 4 or more, so the false alarm rate
        // still exists: log-linear gives 5.5/13. The sensitivity in row 4 needs both rates and so
        // takes over the NA of the hit rate.
        EXPECT_TRUE(out->value(3, c).isNumber()) << c;
        EXPECT_EQ(out->value(4, c), CellValue::error(ErrorCode::NA)) << c;
    }
}

TEST_F(SdtAnalysisTest, SummaryForEveryRelation) {
    // Oracle: R, for each relation rel with threshold 3 and signal = crit > 0.5:
    //   H <- sum(sig & yes)/sum(sig); CR <- sum(!sig & !yes)/sum(!sig); FA <- 1 - CR
    //   qnorm(H) - qnorm(FA), 0.5*(H+1-FA), -qnorm(FA), -0.5*(qnorm(H)+qnorm(FA)),
    //   dnorm(qnorm(H))/dnorm(qnorm(FA))
    struct Case {
        const char* relation;
        double values[9];
    };
    // Relations that are opposites, such as <= and >, swap YES and NO, so each rate becomes one
    // minus the other's and the z-based figures change sign. For <=, two of the six signal ratings
    // (3 and 2) and five of the six noise ratings are at most 3, giving 2/6 and 5/6.
    const Case cases[] = {
        {"=", {0.16666666666666666, 0.16666666666666663, 0.83333333333333337, 0.83333333333333337, 0, 0.5,
               0.96742156610170138, 0.96742156610170138, 1}},
        {"<=", {0.33333333333333331, 0.83333333333333337, 0.16666666666666666, 0.66666666666666674, -1.3981488653971588,
                0.24999999999999994, -0.96742156610170138, -0.268347133403122, 1.455266783393814}},
        {">=", {0.83333333333333337, 0.33333333333333337, 0.66666666666666663, 0.16666666666666663, 1.3981488653971588,
                0.75, 0.43072729929545733, -0.268347133403122, 0.68715922840478039}},
        {"<", {0.16666666666666666, 0.66666666666666674, 0.33333333333333331, 0.83333333333333337, -1.398148865397159,
               0.25, -0.43072729929545767, 0.26834713340312188, 0.6871592284047805}},
        {">", {0.66666666666666663, 0.16666666666666663, 0.83333333333333337, 0.33333333333333337, 1.3981488653971588,
               0.75, 0.96742156610170138, 0.268347133403122, 1.455266783393814}},
        {"<>", {0.83333333333333337, 0.83333333333333337, 0.16666666666666666, 0.16666666666666663, 0, 0.5,
                -0.96742156610170138, -0.96742156610170138, 1}},
    };
    // Counts the builds, because each new sheet in the book takes the next number: SDT  1 for the
    // first relation up to SDT  6 for the last.
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relation);
        std::shared_ptr<Worksheet> out = choices(c.relation, "3").Build(book);
        EXPECT_EQ(out->name(), "SDT  " + std::to_string(++run));
        for (int r = 2; r <= 10; ++r) EXPECT_NEAR(number(*out, r, 12), c.values[r - 2], 1e-9) << r;
    }
}

TEST_F(SdtAnalysisTest, AfterRowsWereDeletedItUsesTheDataLeft) {
    // Trials 2 and 3 (rows 3 and 4) deleted: 10 trials, 5 signals, 1 hit, 4 correct rejections of 5.
    // By hand: H = 0.2, FA = 0.2, d' = 0, -qnorm(0.2) = 0.8416212335729143.
    data->deleteRows(3, 2);
    std::shared_ptr<Worksheet> out = choices("=", "3").Build(book);
    // Ten trials end at row 11, so A11 is the last linked cell and A12 must be empty. Read back
    // from the cell, the reference has no quotes round the sheet name, unlike the text recorded at
    // writing.
    EXPECT_EQ(out->range("A11").formula(), "=Data!B11");
    EXPECT_EQ(out->value(12, 1), CellValue());
    const double expected[] = {0.2, 0.2, 0.8, 0.8, 0, 0.5, 0.8416212335729143, 0.8416212335729143, 1};
    for (int r = 2; r <= 10; ++r) EXPECT_NEAR(number(*out, r, 12), expected[r - 2], 1e-12) << r;
}

TEST_F(SdtAnalysisTest, WordsBlanksAndRatesOfZeroAndOne) {
    // Words compared without regard to case; blank criterion cells count as noise (0).
    writeColumn(*data, 5, "Said", std::vector<CellValue>{CellValue::text("yes"), CellValue::text("No"),
                                                          CellValue::text("YES"), CellValue::text("no")});
    writeColumn(*data, 6, "Truth", std::vector<CellValue>{CellValue::number(1), CellValue(), CellValue::number(1),
                                                           CellValue::number(1)});
    // A blank inside the block would end it for the variable discovery, so the column is bound directly.
    Variable truth;
    // Binds column 6 with 4 values, sheet rows 2 to 5, so the blank in row 3 stays inside the
    // variable.
    truth.SetProperties(6, 4, data);
    SdtAnalysis words;
    words.criterion = truth;
    // At a threshold of 0 a criterion of 1 is above it and the blank, compared as 0, is not.
    words.criterionThreshold = "0";
    words.judgment = variable("Said");
    words.relation = "=";
    // The judgment threshold may be a word, unlike the criterion threshold, which must be a
    // number.
    words.judgmentThreshold = "yes";
    ASSERT_FALSE(words.Validate());
    std::shared_ptr<Worksheet> out = words.Build(book);
    // Rows 2 and 4 hold yes and YES, and both must match the threshold yes; No and no must not.
    for (int r = 2; r <= 5; ++r) EXPECT_EQ(number(*out, r, 6), r == 2 || r == 4 ? 1 : 0) << r;
    EXPECT_EQ(number(*out, 3, 5), 0); // the blank criterion is no signal
    // Signals in rows 2, 4, 5: hits 2 of 3; the one noise trial said No: P(CR|N) = 1, P(FA|N) = 0.
    EXPECT_NEAR(number(*out, 2, 12), 2.0 / 3, 1e-12);
    // The rate is one minus the correct rejection rate of 1, which gives exactly 0, so no
    // tolerance is needed.
    EXPECT_EQ(number(*out, 3, 12), 0);
    // z(0) has no finite value: rows 6, 8, 9 and 10 show error values.
    for (int r : {6, 8, 9, 10}) EXPECT_TRUE(out->value(r, 12).isError()) << r;
    // Row 7 uses the rates without a z transform, 0.5 * (2/3 + 1 - 0) = 0.8333, so it stays a
    // number where its neighbours fail.
    EXPECT_TRUE(out->value(7, 12).isNumber());
}

} // namespace
} // namespace vello
