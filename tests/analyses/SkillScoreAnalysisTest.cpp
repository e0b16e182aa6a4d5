// SkillScoreAnalysis: formulas, SS against hand computation, the perfect and the mean judgment, refusals.
#include "analyses/SkillScoreAnalysis.h"

#include "tests/analyses/FormulaRecorder.h"
#include "tests/workbooks/ProgramFixture.h"

namespace vello {
namespace {

// Checks the skill score sheet, which sets the squared errors of a judgment against the squared
// deviations of the criterion from its own mean; the score is 1 minus the ratio of the two
// averages. SetUp() writes one criterion and three judgments whose scores can be worked out by
// hand, and choices() pairs a judgment with that criterion. Build() is tested for formula texts
// and values, Validate() for its refusals and their order.
class SkillScoreAnalysisTest : public test::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        writeColumn(*data, 1, "Guess", std::vector<double>{3, 5, 2, 8, 6});
        writeColumn(*data, 2, "Truth", std::vector<double>{4, 5, 1, 7, 8});
        writeColumn(*data, 3, "Perfect", std::vector<double>{4, 5, 1, 7, 8});
        writeColumn(*data, 4, "Mean", std::vector<double>{5, 5, 5, 5, 5});
    }
    // The braces fill the members in order, judgment first and criterion second.
    SkillScoreAnalysis choices(const std::string& judgment) { return {variable(judgment), variable("Truth")}; }
};

TEST_F(SkillScoreAnalysisTest, FormulasAndScores) {
    test::FormulaRecorder recorded;
    std::shared_ptr<Worksheet> out = choices("Guess").Build(book);
    const std::string s = "Skill Score  1";
    ASSERT_EQ(out->name(), s);
    EXPECT_EQ(recorded.at(s, 2, 1), "='Data'!A2");
    EXPECT_EQ(recorded.at(s, 2, 2), "='Data'!B2");
    EXPECT_EQ(recorded.at(s, 2, 3), "=('Skill Score  1'!A2-'Skill Score  1'!B2)^2");
    // The cells of the row are relative for filling down, but the range of the criterion mean in
    // the next column is absolute, so that each row uses the same five values.
    EXPECT_EQ(recorded.at(s, 2, 4), "=('Skill Score  1'!B2-AVERAGE('Skill Score  1'!$B$2:$B$6))^2");
    EXPECT_EQ(recorded.at(s, 2, 7), "=AVERAGE('Skill Score  1'!$C$2:$C$6)");
    EXPECT_EQ(recorded.at(s, 3, 7), "=AVERAGE('Skill Score  1'!$D$2:$D$6)");
    EXPECT_EQ(recorded.at(s, 4, 7), "=1-($G$2/$G$3)");
    const char* headers[] = {"Judgment", "Criterion", "SEy", "SEr"};
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(out->value(1, c), CellValue::text(headers[c - 1]));
    EXPECT_EQ(out->value(2, 6), CellValue::text("MSEy"));
    EXPECT_EQ(out->value(3, 6), CellValue::text("MSEr"));
    EXPECT_EQ(out->value(4, 6), CellValue::text("SS"));
    // By hand: errors 1, 0, 1, 1, 4 -> MSEy 7/5; criterion mean 5, deviations 1, 0, 16, 4, 9 -> MSEr 30/5.
    EXPECT_NEAR(number(*out, 2, 7), 1.4, 1e-12);
    EXPECT_NEAR(number(*out, 3, 7), 6, 1e-12);
    EXPECT_NEAR(number(*out, 4, 7), 1 - 1.4 / 6, 1e-12);
    // The last trial, (6 - 8)^2 = 4, shows that the formulas reach row 6.
    EXPECT_EQ(number(*out, 6, 3), 4);

    // A judgment equal to the criterion has MSEy 0, so SS = 1 - 0/6 = 1.
    EXPECT_NEAR(number(*choices("Perfect").Build(book), 4, 7), 1, 1e-12);
    std::shared_ptr<Worksheet> third = choices("Mean").Build(book);
    EXPECT_EQ(third->name(), "Skill Score  3");
    // Judging the criterion mean, 5, on each trial makes MSEy equal to MSEr, 6, so SS is 0.
    EXPECT_NEAR(number(*third, 4, 7), 0, 1e-12);
}

TEST_F(SkillScoreAnalysisTest, RefusalsComeInOrder) {
    writeColumn(*data, 5, "Short", std::vector<double>{1, 2});
    writeColumn(*data, 6, "Words", std::vector<CellValue>{CellValue::text("a"), CellValue::number(1),
                                                          CellValue::number(2), CellValue::number(3),
                                                          CellValue::number(4)});
    struct Case {
        std::optional<std::string> judgment, criterion;
        std::string message;
    };
    // Short with Words has both a size and a text problem, and the size is reported. Likewise,
    // with nothing chosen, the judgment is reported before the criterion.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "You must select a judgment varaible."},
        {"Guess", std::nullopt, "You must select a criterion varaible."},
        {"Short", "Words", "The judgment and criterion variables must have the same data size."},
        {"Words", "Truth", "The judgment variable containes non-numeric data."},
        {"Guess", "Words", "The criterion variable containes non-numeric data."},
    };
    for (const Case& c : cases) {
        SkillScoreAnalysis a;
        if (c.judgment) a.judgment = variable(*c.judgment);
        if (c.criterion) a.criterion = variable(*c.criterion);
        std::optional<Message> m = a.Validate();
        ASSERT_TRUE(m) << c.message;
        EXPECT_EQ(*m, (Message{c.message, "Error", MessageIcon::Critical}));
    }
    EXPECT_FALSE(choices("Guess").Validate());
}

} // namespace
} // namespace vello
