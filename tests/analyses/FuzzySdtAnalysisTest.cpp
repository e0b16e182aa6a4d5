// FuzzySdtAnalysis: the worked example's formulas, the evaluated rates, refusals, guarded totals.
#include "analyses/FuzzySdtAnalysis.h"

#include "tests/analyses/FormulaRecorder.h"
#include "tests/workbooks/ProgramFixture.h"

namespace vello {
namespace {

// Checks the sheet that scores fuzzy signal detection from two columns of memberships between 0
// and 1, one for the signal and one for the response. SetUp writes twenty cases, and choices()
// returns an analysis pointing at them, ready for Validate or Build. One test compares composed
// formulas, their writing order and the computed values; the others cover refusals and totals of
// zero. Extra columns go in from column 4 on, which leaves S and R untouched.
class FuzzySdtAnalysisTest : public test::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // Names stand in row 1, so the twenty cases fill rows 2 to 21, the range the summary
        // formulas must cover.
        writeColumn(*data, 2, "S", std::vector<double>{0.9, 0.1, 0.8, 0.3, 0.0, 1.0, 0.6, 0.2, 0.7, 0.4, 0.95, 0.05,
                                                       0.5, 0.85, 0.15, 0.65, 0.35, 0.75, 0.25, 0.55});
        writeColumn(*data, 3, "R", std::vector<double>{0.8, 0.3, 0.6, 0.2, 0.1, 0.9, 0.7, 0.1, 0.4, 0.5, 1.0, 0.0,
                                                       0.6, 0.7, 0.3, 0.5, 0.2, 0.9, 0.4, 0.45});
    }
    FuzzySdtAnalysis choices() {
        FuzzySdtAnalysis f;
        f.s = variable("S");
        f.r = variable("R");
        return f;
    }
};

TEST_F(FuzzySdtAnalysisTest, WorkedExampleFormulasAndValues) {
    // Has to exist before Build, because it only sees formulas composed while its observer is set.
    test::FormulaRecorder recorded;
    std::shared_ptr<Worksheet> out = choices().Build(book);
    const std::string s = "Fuzzy SDT  1";
    ASSERT_EQ(out->name(), s);
    EXPECT_EQ(recorded.at(s, 2, 1), "='Data'!B2");
    EXPECT_EQ(recorded.at(s, 2, 2), "='Data'!C2");
    // The four outcome memberships of a case add up to 1. The first case, S 0.9 and R 0.8, gives
    // hit 0.8, miss 0.1, false alarm 0 and correct rejection 0.1.
    EXPECT_EQ(recorded.at(s, 2, 3), "=min('Fuzzy SDT  1'!A2,'Fuzzy SDT  1'!B2)");
    EXPECT_EQ(recorded.at(s, 2, 4), "=max('Fuzzy SDT  1'!A2-'Fuzzy SDT  1'!B2,0)");
    EXPECT_EQ(recorded.at(s, 2, 5), "=max('Fuzzy SDT  1'!B2-'Fuzzy SDT  1'!A2,0)");
    EXPECT_EQ(recorded.at(s, 2, 6), "=min(1-'Fuzzy SDT  1'!A2,1-'Fuzzy SDT  1'!B2)");
    // The hit memberships sum to 8.55 and the signal memberships to 10.05, which gives the rate
    // 0.8507.
    EXPECT_EQ(recorded.at(s, 2, 8), "=SUM('Fuzzy SDT  1'!$C$2:$C$21)/SUM('Fuzzy SDT  1'!$A$2:$A$21)");
    // COUNT minus SUM is the total noise membership, the sum of 1 - S: 20 - 10.05 = 9.95. The
    // false alarms sum to 1.1, so the rate is 0.1106.
    EXPECT_EQ(recorded.at(s, 3, 8),
              "=SUM('Fuzzy SDT  1'!$E$2:$E$21)/(COUNT('Fuzzy SDT  1'!$A$2:$A$21)-SUM('Fuzzy SDT  1'!$A$2:$A$21))");
    EXPECT_EQ(recorded.at(s, 4, 8),
              "=SUM('Fuzzy SDT  1'!$F$2:$F$21)/(COUNT('Fuzzy SDT  1'!$A$2:$A$21)-SUM('Fuzzy SDT  1'!$A$2:$A$21))");
    EXPECT_EQ(recorded.at(s, 5, 8), "=1-$H$2");
    EXPECT_EQ(recorded.at(s, 6, 8), "=NORMSINV($H$2)-NORMSINV($H$3)");
    EXPECT_EQ(recorded.at(s, 7, 8), "=0.5*($H$2+1-$H$3)");
    EXPECT_EQ(recorded.at(s, 8, 8), "=-NORMSINV($H$3)");
    EXPECT_EQ(recorded.at(s, 9, 8), "=-0.5*(NORMSINV($H$2)+NORMSINV($H$3))");
    EXPECT_EQ(recorded.at(s, 10, 8), "=NORMDIST(NORMSINV($H$2),0,1,FALSE)/NORMDIST(NORMSINV($H$3),0,1,FALSE)");
    std::vector<std::pair<int, int>> order = recorded.order(s);
    // The summary formulas are the last nine written. Their order is part of the expectation: the
    // miss rate in row 5 is written straight after the hit rate it is derived from.
    std::vector<std::pair<int, int>> summary(order.end() - 9, order.end());
    EXPECT_EQ(summary, (std::vector<std::pair<int, int>>{{2, 8}, {5, 8}, {3, 8}, {4, 8}, {6, 8}, {7, 8}, {8, 8},
                                                          {9, 8}, {10, 8}}));
    const char* headers[] = {"S Membership", "R Membership", "Hit", "Miss", "False Alarm", "Correct Rejection"};
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(out->value(1, c), CellValue::text(headers[c - 1]));
    EXPECT_EQ(out->value(10, 7), CellValue::text("\xCE\xB2"));

    // Oracle: R, h <- pmin(s,r); fa <- pmax(r-s,0); cr <- pmin(1-s,1-r); H <- sum(h)/sum(s);
    // FA <- sum(fa)/(length(s)-sum(s)); CR <- sum(cr)/(length(s)-sum(s)); then as for SDT.
    const double expected[] = {0.85074626865671643, 0.1105527638190955,  0.8894472361809046,
                               0.14925373134328357, 2.2632331301164994,  0.87009675241881046,
                               1.2235937258350427,  0.091977160776792855, 1.2314172692612901};
    for (int r = 2; r <= 10; ++r) EXPECT_NEAR(number(*out, r, 8), expected[r - 2], 1e-9) << r;
    EXPECT_NEAR(number(*out, 21, 3), 0.45, 1e-15); // min(0.55, 0.45) in the last row

    // Building again adds a sheet with the next number and leaves the first one alone.
    EXPECT_EQ(choices().Build(book)->name(), "Fuzzy SDT  2");
}

// Validate returns one message at a time: S is checked for presence and content before R is looked
// at.
TEST_F(FuzzySdtAnalysisTest, RefusalsComeInOrder) {
    writeColumn(*data, 4, "Big", std::vector<double>{0.5, 1.5});
    writeColumn(*data, 5, "Word", std::vector<CellValue>{CellValue::text("half")});
    writeColumn(*data, 6, "Edges", std::vector<double>{0, 1});
    // The two zeros are placeholders, cleared below to leave G4 and G5 blank with a value still in
    // G6.
    writeColumn(*data, 7, "Gappy", std::vector<double>{0.5, 0.25, 0, 0, 1});
    data->clearContents(CellArea::cell(4, 7));
    data->clearContents(CellArea::cell(5, 7));
    const std::string noS = "There is no variable selected for S (signal) membership.";
    // Messages are compared whole, so the spelling here must match the analysis letter for letter.
    const std::string badS =
        "The varaible you have selected for S membership containes non-numeric data or outside the range [0,1].";
    const std::string noR = "There is no variable selected for R (response) membership.";
    const std::string badR =
        "The varaible you have selected for R membership containes non-numeric data or outside the range [0,1].";
    struct Case {
        // An empty name leaves that variable unselected; an empty message means Validate must
        // accept the choice.
        std::optional<std::string> s, r;
        std::optional<std::string> message;
    };
    // Word with Big is wrong on both sides, yet only S is reported. Edges holds exactly 0 and 1,
    // which shows that both ends of the range are allowed.
    const Case cases[] = {
        {std::nullopt, std::nullopt, noS}, {"Big", std::nullopt, badS}, {"Word", "Big", badS},
        {"S", std::nullopt, noR},          {"S", "Big", badR},          {"S", "Word", badR},
        {"Edges", "Edges", std::nullopt},
        {"S", "Edges", "The R membership variable Edges has 2 observations and the S membership variable S has 20; "
                       "every case needs both."},
        {"Gappy", "Gappy", "The S membership variable Gappy has a blank cell in G4 and more data below it, from cell "
                           "G6: its observations end at the first blank cell, so fill that cell or remove the gap."},
    };
    for (const Case& c : cases) {
        FuzzySdtAnalysis f;
        if (c.s) f.s = variable(*c.s);
        if (c.r) f.r = variable(*c.r);
        std::optional<Message> m = f.Validate();
        EXPECT_EQ(m.has_value(), c.message.has_value()) << c.s.value_or("-") << " " << c.r.value_or("-");
        if (m && c.message) {
            EXPECT_EQ(*m, (Message{*c.message, "Error", MessageIcon::Critical}));
        }
    }
}

// A rate of no membership at all is 0/0: #DIV/0!, and so is every figure made from it, never a rate of
// 0 or 1 that looks like a result.
TEST_F(FuzzySdtAnalysisTest, ZeroTotalsGiveDivisionErrors) {
    // With no signal membership the hit rate is 0/0, while the noise total is 3 and the false
    // alarm rate is 1.3/3.
    writeColumn(*data, 4, "None", std::vector<double>{0, 0, 0});
    writeColumn(*data, 5, "All", std::vector<double>{1, 1, 1});
    writeColumn(*data, 6, "Some", std::vector<double>{0.2, 0.7, 0.4});
    auto isDiv0 = [](const CellValue& v) { return v.isError() && v.asError() == ErrorCode::Div0; };
    FuzzySdtAnalysis noSignal{variable("None"), variable("Some")};
    std::shared_ptr<Worksheet> out = noSignal.Build(book);
    // These rows use the hit rate directly or through another cell. Row 8 is left out because it
    // depends on the false alarm rate alone.
    for (int r : {2, 5, 6, 7, 9, 10}) EXPECT_TRUE(isDiv0(out->value(r, 8))) << r << " " << out->value(r, 8).toDisplayText();
    EXPECT_TRUE(out->value(3, 8).isNumber());
    FuzzySdtAnalysis allSignal{variable("All"), variable("Some")};
    out = allSignal.Build(book);
    // Here COUNT minus SUM is 3 - 3 = 0, so the false alarm and correct rejection rates fail, and
    // with them each figure that uses the false alarm rate. Rows 2 and 5 need only the hit rate.
    for (int r : {3, 4, 6, 7, 8, 9, 10}) EXPECT_TRUE(isDiv0(out->value(r, 8))) << r << " " << out->value(r, 8).toDisplayText();
    EXPECT_TRUE(out->value(2, 8).isNumber());
}

} // namespace
} // namespace vello
