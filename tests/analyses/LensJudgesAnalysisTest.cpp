// LensJudgesAnalysis: every judge's figures against that judge's own model sheet and against R, the
// summaries over judges, a judge with missing judgments, judges in rows (together and scattered), the
// live formulas, the mean judge's diagram and the refusals.
#include "analyses/LensJudgesAnalysis.h"
#include "analyses/LensAnalysis.h"

#include "core/HostError.h"
#include "core/Shape.h"
#include "tests/analyses/FormulaRecorder.h"
#include "tests/workbooks/ProgramFixture.h"

#include <cmath>

namespace vello {
namespace {

const std::vector<double> kCriterion = {20, 27, 18, 35, 30, 25, 33, 14, 40, 28, 26, 22};
const std::vector<double> kSpeed = {3, 5, 2, 8, 6, 4, 7, 1, 9, 5, 6, 3};
const std::vector<double> kSize = {2, 1, 4, 3, 5, 2, 6, 3, 4, 7, 1, 5};
const std::vector<double> kAge = {10, 12, 9, 15, 11, 13, 14, 8, 16, 12, 10, 11};
constexpr double kMissing = -1; // in kJudges: the judge gave no judgment (an empty cell)
const std::vector<std::vector<double>> kJudges = {
    {22, 24, 20, 30, 31, 24, 36, 15, 37, 31, 23, 25},
    {25, 30, 15, 28, 35, 20, 30, 18, 33, 25, 30, 20},
    {18, 26, 22, kMissing, 27, 28, 31, 12, kMissing, 30, 24, 19},
};
const char* const kJudgeNames[] = {"J1", "J2", "J3"};

// Oracle: R 4.2, per judge over the cases the judge judged: lm(J ~ Speed + Size + Age) and lm(Ye ~ ...);
// ra = cor(J, Ye), G = cor of the fitted values, C = cor of the residuals, Re and Rs = sqrt(R²),
// ss = ra² - (ra - sdp(J)/sdp(Ye))² - ((mean(J) - mean(Ye))/sdp(Ye))² with population SDs, weights
// coef * sd(x) / sd(J), cue r = cor(x, J). Columns: n, ra, G, Re, Rs, C, ss, 3 weights, 3 cue r.
const double kR[3][13] = {
    {12, 0.92338051687663869, 0.93877755341091806, 0.99581203055588163, 0.97829561947100263, 0.46582567650372181,
     0.85123966942148754, 0.60760277165345378, 0.41825892370776990, 0.24028178925649260, 0.86845022707442154,
     0.541564294907147969, 0.84432305745684011},
    {12, 0.78183691014157408, 0.85294582425044596, 0.99581203055588163, 0.89397799289608093, 0.54958466278221807,
     0.59504132231404960, 1.40138121727447618, -0.03283857684808484, -0.66092141221477396, 0.82665448896179683,
     0.020489572085538185, 0.54255856628252974},
    {10, 0.90370014263044363, 0.98194667971761762, 0.99380769739282038, 0.91013294477883899, 0.33739061594882019,
     0.78814961933134697, 0.47044002084634801, 0.11843566261213151, 0.46952769594506583, 0.83243990486223618,
     0.340130580767746771, 0.84434921239147698},
};
// R: colMeans and apply(, 2, sd) of the rows above.
const double kRMean[13] = {11.333333333333333925, 0.869639189882885466, 0.924556685792993882, 0.995143919501527918,
                           0.927468852381974185,  0.450933651744920005, 0.744810203688961336, 0.826474669924759375,
                           0.167952003157272184,  0.016296024328928155, 0.842514873632818184, 0.300728149253477628,
                           0.743743612043615610};
const double kRSd[13] = {1.1547005383792514621, 0.0766730691210818771, 0.0656656682344010090, 0.0011572022912391103,
                         0.0447522715303403998, 0.1068780037189417942, 0.1334845570705218420, 0.5025848771017908945,
                         0.2295890671126820104, 0.5975834784383550202, 0.0226461846210554742, 0.2627624980811224531,
                         0.1742313609814198083};
// R: the environment over all twelve cases: sqrt(R²), the standardized weights, cor(x, Ye).
const double kREnvironment[7] = {0.99581203055588163, 0.745369354127879857, 0.087227599319485538,
                                 0.260563997000885839, 0.98144013156984988, 0.23198775069684252,
                                 0.92058178187525663};

constexpr int kFirstJudgeRow = 3, kMeanRow = 7, kSdRow = 8, kMinRow = 9, kMaxRow = 10, kEnvironmentRow = 13;

CellValue judgmentCell(double v) { return v == kMissing ? CellValue() : CellValue::number(v); }

class LensJudgesAnalysisTest : public test::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        writeColumn(*data, 1, "Ye", kCriterion);
        writeColumn(*data, 2, "Speed", kSpeed);
        writeColumn(*data, 3, "Size", kSize);
        writeColumn(*data, 4, "Age", kAge);
        for (int j = 0; j < 3; ++j) {
            std::vector<CellValue> cells;
            for (double v : kJudges[j]) cells.push_back(judgmentCell(v));
            writeColumn(*data, 5 + j, kJudgeNames[j], cells);
        }
    }
    LensJudgesAnalysis choices(std::vector<std::string> judges = {"J1", "J2", "J3"}) {
        LensJudgesAnalysis a;
        a.criterion = variable("Ye");
        for (const std::string& j : judges) a.judgments.push_back(variable(j));
        for (const char* c : {"Speed", "Size", "Age"}) a.cues.push_back(variable(c));
        return a;
    }
    // A long table on a sheet of its own: Judge, Ye, Judgment, Speed, Size, Age; `order` gives the judge
    // and case of each row.
    LensJudgesAnalysis rowsChoices(const std::vector<std::pair<int, int>>& order, const std::string& sheet = "Long") {
        std::shared_ptr<Worksheet> longSheet = book->addWorksheet();
        longSheet->setName(sheet);
        const char* heads[] = {"Judge", "Ye", "Judgment", "Speed", "Size", "Age"};
        for (int c = 0; c < 6; ++c) longSheet->setValue(1, c + 1, CellValue::text(heads[c]));
        int row = 2;
        for (auto [judge, i] : order) {
            longSheet->setValue(row, 1, CellValue::text(kJudgeNames[judge]));
            longSheet->setValue(row, 2, CellValue::number(kCriterion[i]));
            longSheet->setValue(row, 3, judgmentCell(kJudges[judge][i]));
            longSheet->setValue(row, 4, CellValue::number(kSpeed[i]));
            longSheet->setValue(row, 5, CellValue::number(kSize[i]));
            longSheet->setValue(row, 6, CellValue::number(kAge[i]));
            ++row;
        }
        LensJudgesAnalysis a;
        auto on = [&](const std::string& name) {
            for (const Variable& v : GetVariables(longSheet))
                if (v.GetName() == name) return v;
            ADD_FAILURE() << name;
            return Variable();
        };
        a.judgesInRows = true;
        a.judgeId = on("Judge");
        a.criterion = on("Ye");
        a.judgments = {on("Judgment")};
        for (const char* c : {"Speed", "Size", "Age"}) a.cues.push_back(on(c));
        return a;
    }
};

TEST_F(LensJudgesAnalysisTest, EveryFigureAgreesWithR) {
    std::shared_ptr<Worksheet> out = choices().Build(book);
    ASSERT_EQ(out->name(), "Lens Model Judges  1");
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(kJudgeNames[j]);
        EXPECT_EQ(out->value(kFirstJudgeRow + j, 1), CellValue::text(kJudgeNames[j]));
        for (int c = 0; c < 13; ++c) EXPECT_NEAR(number(*out, kFirstJudgeRow + j, 2 + c), kR[j][c], 1e-12) << c;
    }
    for (int c = 0; c < 13; ++c) {
        SCOPED_TRACE(c);
        EXPECT_NEAR(number(*out, kMeanRow, 2 + c), kRMean[c], 1e-12);
        EXPECT_NEAR(number(*out, kSdRow, 2 + c), kRSd[c], 1e-12);
        const double low = std::min({kR[0][c], kR[1][c], kR[2][c]}), high = std::max({kR[0][c], kR[1][c], kR[2][c]});
        EXPECT_NEAR(number(*out, kMinRow, 2 + c), low, 1e-12);
        EXPECT_NEAR(number(*out, kMaxRow, 2 + c), high, 1e-12);
    }
    EXPECT_EQ(out->value(kEnvironmentRow, 1), CellValue::text("Ye"));
    EXPECT_EQ(number(*out, kEnvironmentRow, 2), 12);
    EXPECT_NEAR(number(*out, kEnvironmentRow, 5), kREnvironment[0], 1e-12);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(number(*out, kEnvironmentRow, 9 + c), kREnvironment[1 + c], 1e-12);
        EXPECT_NEAR(number(*out, kEnvironmentRow, 12 + c), kREnvironment[4 + c], 1e-12);
    }
}

// Each judge's figures are the ones a single-judge model sheet shows for the cases that judge judged.
// J3 judged ten of the twelve cases: its single run goes over a sheet of just those ten.
TEST_F(LensJudgesAnalysisTest, EveryJudgeMatchesItsOwnModelSheet) {
    std::shared_ptr<Worksheet> judges = choices().Build(book);
    std::shared_ptr<Worksheet> complete = book->addWorksheet();
    complete->setName("Complete");
    const char* heads[] = {"Ye", "Speed", "Size", "Age", "J3"};
    const std::vector<double>* columns[] = {&kCriterion, &kSpeed, &kSize, &kAge, &kJudges[2]};
    for (int c = 0; c < 5; ++c) {
        std::vector<double> kept;
        for (std::size_t i = 0; i < kCriterion.size(); ++i)
            if (kJudges[2][i] != kMissing) kept.push_back((*columns[c])[i]);
        writeColumn(*complete, c + 1, heads[c], kept);
    }
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(kJudgeNames[j]);
        const std::shared_ptr<Worksheet> source = j == 2 ? complete : data;
        auto on = [&](const std::string& name) {
            for (const Variable& v : GetVariables(source))
                if (v.GetName() == name) return v;
            return Variable();
        };
        LensAnalysis single;
        single.criterion = on("Ye");
        single.judgment = on(kJudgeNames[j]);
        single.cues = {on("Speed"), on("Size"), on("Age")};
        std::shared_ptr<Worksheet> model = single.BuildModel(book);
        const int n = single.cues.front().GetDataSize();
        const int r0 = 3 + 24 + n - 1 + 4, skill = r0 + 9;
        const int row = kFirstJudgeRow + j;
        EXPECT_EQ(number(*judges, row, 2), n);
        EXPECT_NEAR(number(*judges, row, 3), number(*model, r0 + 3, 3), 1e-12); // ra = CORREL(Ys, Ye)
        EXPECT_NEAR(number(*judges, row, 3), number(*model, r0 + 3, 2), 1e-12); // ra from the equation
        for (int term = 0; term < 4; ++term)                                   // G, Re, Rs, C
            EXPECT_NEAR(number(*judges, row, 4 + term), number(*model, r0 + 4 + term, 2), 1e-12) << term;
        EXPECT_NEAR(number(*judges, row, 8), number(*model, skill + 3, 2), 1e-12); // ss
    }
}

TEST_F(LensJudgesAnalysisTest, LiveFormulasAndLayout) {
    test::FormulaRecorder recorded;
    std::shared_ptr<Worksheet> out = choices().Build(book);
    const std::string s = "Lens Model Judges  1";
    const char* heads[] = {"Judge", "n", "ra", "G", "Re", "Rs", "C", "ss", "Speed", "Size", "Age", "Speed", "Size", "Age"};
    for (int c = 0; c < 14; ++c) EXPECT_EQ(out->value(2, c + 1), CellValue::text(heads[c])) << c;
    EXPECT_EQ(out->value(1, 1), CellValue::text("Criterion"));
    EXPECT_EQ(out->value(1, 2), CellValue::text("Ye"));
    EXPECT_EQ(out->value(1, 9), CellValue::text("Cue Utilizations (standardized weights)"));
    EXPECT_EQ(out->value(1, 12), CellValue::text("Cue-Judgment Correlations"));
    // Every judge's ranges cover the same rows, the missing judgments included, so nothing shifts.
    EXPECT_EQ(recorded.at(s, 3, 3), "=CORREL('Data'!$E$2:$E$13,'Data'!$A$2:$A$13)");
    EXPECT_EQ(recorded.at(s, 5, 3), "=CORREL('Data'!$G$2:$G$13,'Data'!$A$2:$A$13)");
    EXPECT_EQ(recorded.at(s, 5, 12), "=CORREL('Data'!$B$2:$B$13,'Data'!$G$2:$G$13)");
    EXPECT_EQ(recorded.at(s, 5, 14), "=CORREL('Data'!$D$2:$D$13,'Data'!$G$2:$G$13)");
    EXPECT_EQ(recorded.at(s, 3, 4), "(none)"); // G is a fitted value
    EXPECT_EQ(recorded.at(s, kMeanRow, 2), "=AVERAGE($B$3:$B$5)");
    EXPECT_EQ(recorded.at(s, kSdRow, 7), "=STDEV($G$3:$G$5)");
    EXPECT_EQ(recorded.at(s, kMinRow, 14), "=MIN($N$3:$N$5)");
    EXPECT_EQ(recorded.at(s, kMaxRow, 8), "=MAX($H$3:$H$5)");
    EXPECT_EQ(recorded.at(s, kEnvironmentRow, 12), "=CORREL('Data'!$B$2:$B$13,'Data'!$A$2:$A$13)");
    EXPECT_EQ(out->value(kEnvironmentRow - 1, 1), CellValue::text("ENVIRONMENT"));
    EXPECT_EQ(out->value(kEnvironmentRow - 1, 12), CellValue::text("Ecological Validities"));

    // The correlations follow the data; the fitted figures stay as they were.
    const double g = number(*out, 3, 4);
    data->setValue(2, 5, CellValue::number(40));
    EXPECT_GT(std::fabs(number(*out, 3, 3) - kR[0][1]), 1e-3);
    EXPECT_EQ(number(*out, 3, 4), g);

    // The mean judge's diagram: mean ra and mean cue-judgment correlations, the environment's validities.
    std::shared_ptr<Worksheet> diagram = book->worksheet("Lens Model Diagram  1");
    ASSERT_TRUE(diagram);
    std::vector<std::string> texts;
    for (const Shape& shape : diagram->shapes()) texts.push_back(shape.text);
    auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("Judgment:\nYs = mean of 3 judges"));
    EXPECT_TRUE(has("Criterion:\nYe = Ye"));
    EXPECT_TRUE(has("0.981")); // the validity of Speed
    EXPECT_EQ(ExcelApp->activeSheet()->name(), s);
}

TEST_F(LensJudgesAnalysisTest, JudgesInRowsGiveTheSameFigures) {
    std::vector<std::pair<int, int>> together, scattered;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 12; ++i) together.push_back({j, i});
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 3; ++j) scattered.push_back({j, i});

    for (const auto& [label, order] : {std::pair{"together", together}, std::pair{"scattered", scattered}}) {
        SCOPED_TRACE(label);
        test::FormulaRecorder recorded;
        const LensJudgesAnalysis a = rowsChoices(order, label);
        ASSERT_FALSE(a.Validate());
        std::shared_ptr<Worksheet> out = a.Build(book);
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(out->value(kFirstJudgeRow + j, 1), CellValue::text(kJudgeNames[j]));
            for (int c = 0; c < 13; ++c) EXPECT_NEAR(number(*out, kFirstJudgeRow + j, 2 + c), kR[j][c], 1e-12) << c;
        }
        // Over all 36 rows every case counts three times, which leaves the environment's figures as they are.
        EXPECT_EQ(number(*out, kEnvironmentRow, 2), 36);
        EXPECT_NEAR(number(*out, kEnvironmentRow, 5), kREnvironment[0], 1e-12);
        const bool isTogether = std::string(label) == "together";
        if (isTogether) {
            EXPECT_EQ(recorded.at(out->name(), 4, 3), "=CORREL('together'!$C$14:$C$25,'together'!$B$14:$B$25)");
        } else {
            EXPECT_EQ(recorded.at(out->name(), 4, 3), "(none)");
            EXPECT_EQ(out->value(kEnvironmentRow + 3, 1).asText().find("The rows of these judges are not together"), 0u);
        }
    }
}

TEST_F(LensJudgesAnalysisTest, UndefinedFiguresAndZeroIntercept) {
    // A judge who always says the same: no correlation, no consistency. A judge who follows the cues
    // exactly: consistent (Rs = 1) with nothing left over, so C is undefined.
    std::vector<double> exact;
    for (std::size_t i = 0; i < kSpeed.size(); ++i) exact.push_back(2 * kSpeed[i] + kSize[i] - 0.5 * kAge[i] + 10);
    writeColumn(*data, 8, "Same", std::vector<double>(12, 5));
    writeColumn(*data, 9, "Exact", exact);
    std::shared_ptr<Worksheet> out = choices({"Same", "Exact"}).Build(book);
    EXPECT_EQ(out->value(3, 3), CellValue::error(ErrorCode::Div0));  // ra
    EXPECT_EQ(out->value(3, 4), CellValue::error(ErrorCode::Div0));  // G
    EXPECT_EQ(out->value(3, 9), CellValue::error(ErrorCode::Num));   // a weight
    EXPECT_NEAR(number(*out, 4, 6), 1, 1e-12);                       // Rs
    EXPECT_EQ(out->value(4, 7), CellValue::error(ErrorCode::Div0));  // C
    EXPECT_EQ(out->value(6, 1), CellValue::text("Mean")); // two judges: the summaries start a row higher
    EXPECT_EQ(out->value(6, 7), CellValue::error(ErrorCode::Div0)); // and the mean of C is undefined too

    // Through the origin, as R's lm(J ~ 0 + ...) and its uncentred R².
    LensJudgesAnalysis zero = choices({"J1", "J2"});
    zero.zeroIntercept = true;
    std::shared_ptr<Worksheet> z = zero.Build(book);
    EXPECT_NEAR(number(*z, 3, 6), 0.99840190765381287, 1e-12); // Rs
    EXPECT_NEAR(number(*z, 3, 5), 0.99940853684967412, 1e-12); // Re
    EXPECT_NEAR(number(*z, 3, 4), 0.94367761249447391, 1e-12); // G
    EXPECT_NEAR(number(*z, 3, 7), 0.65468823379876584, 1e-12); // C
    const double weights[] = {0.44125917827770972, 0.43107338703467146, 0.47732081135878163};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(number(*z, 3, 9 + c), weights[c], 1e-12);
}

TEST_F(LensJudgesAnalysisTest, Refusals) {
    writeColumn(*data, 8, "Words", std::vector<CellValue>(12, CellValue::text("x")));
    writeColumn(*data, 9, "Gappy", std::vector<CellValue>{CellValue::number(1), CellValue(), CellValue::number(3)});
    writeColumn(*data, 10, "Flag", std::vector<CellValue>{CellValue::number(1), CellValue::boolean(true)});
    const auto notice = [](const char* text) { return Message{text, "", MessageIcon::Information}; };
    struct Case {
        const char* name;
        std::function<void(LensJudgesAnalysis&)> change;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no criterion", [](LensJudgesAnalysis& a) { a.criterion.reset(); }, "You must select a Criterion variable."},
        {"no judgment", [](LensJudgesAnalysis& a) { a.judgments.clear(); }, "You must select a judgment variable."},
        {"no judge id", [](LensJudgesAnalysis& a) { a.judgesInRows = true; },
         "You must select a Judge ID variable."},
        {"rows with two judgments",
         [this](LensJudgesAnalysis& a) {
             a.judgesInRows = true;
             a.judgeId = variable("Words");
         },
         "With judges in rows, select one judgment variable: the one that holds every judge's judgments."},
        {"a judge in words", [this](LensJudgesAnalysis& a) { a.judgments.push_back(variable("Words")); },
         "The judgment variable containes non-numeric data."},
        {"a later judge with a Boolean", [this](LensJudgesAnalysis& a) { a.judgments.push_back(variable("Flag")); },
         "The judgment variable Flag holds the Boolean value TRUE in cell J3, where a number is needed."},
        {"no cues", [](LensJudgesAnalysis& a) { a.cues.clear(); }, "You must select one or more cues."},
        {"a cue with gaps", [this](LensJudgesAnalysis& a) { a.cues.push_back(variable("Gappy")); },
         "Cue Gappy has missing values; only judgments may be missing."},
        {"a criterion with gaps", [this](LensJudgesAnalysis& a) { a.criterion = variable("Gappy"); },
         "The criterion variable has missing values; only judgments may be missing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LensJudgesAnalysis a = choices();
        c.change(a);
        EXPECT_EQ(a.Validate(), notice(c.message));
    }
    EXPECT_FALSE(choices().Validate());

    // A judge's missing judgments are fine; an empty Judge ID is not.
    LensJudgesAnalysis rows = rowsChoices({{0, 0}, {0, 1}, {1, 0}});
    EXPECT_FALSE(rows.Validate());
    book->worksheet("Long")->setValue(3, 1, CellValue());
    EXPECT_EQ(rows.Validate(),
              notice("The Judge ID variable has empty cells; every row needs the judge it belongs to."));
}

// The many judges' sheet has a row per judge: a study of 1,048,575 cases, too long for one judge's model
// sheet (its reports and blocks need n + k + 45 rows), is no reason to refuse it.
TEST_F(LensJudgesAnalysisTest, LongStudiesAreLimitedByTheirOwnSheet) {
    auto sheet = book->addWorksheet();
    sheet->setName("Tall");
    const int n = kMaxRows - 1;
    const char* names[] = {"Crit", "Judg", "Cue"};
    for (int c = 1; c <= 3; ++c) {
        sheet->setValue(1, c, CellValue::text(names[c - 1]));
        std::vector<CellValue> values(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) values[static_cast<std::size_t>(i)] = CellValue::number((i * (c + 2)) % 7);
        sheet->setValues(CellArea{2, c, kMaxRows, c}, values);
    }
    std::vector<Variable> found = GetVariables(sheet);
    ASSERT_EQ(found.size(), 3u);
    LensJudgesAnalysis a;
    a.criterion = found[0];
    a.judgments = {found[1]};
    a.cues = {found[2]};
    EXPECT_FALSE(a.Validate());
    LensAnalysis single;
    single.criterion = found[0];
    single.judgment = found[1];
    single.cues = {found[2]};
    EXPECT_TRUE(single.ValidateModel()); // one judge's model sheet cannot hold it
}

} // namespace
} // namespace vello
