// The full subset regression: every subset's fit against R's lm, the sheet's order and layout, refusals,
// cancelling.
#include "analyses/LensAnalysis.h"
#include "analyses/SubsetRegression.h"

#include "tests/workbooks/ProgramFixture.h"

#include <bit>
#include <map>

namespace vello {
namespace {

// Tests the regression of a response on every non-empty subset of cues, first as plain numbers and
// then as a worksheet. A subset is a bit mask in which bit j stands for cue j. This mask ties the
// parts together: it is the argument of fit(), the cues field of a model, the key into the tables
// of R results and what rowSubset() rebuilds from the marks on the sheet. The vectors here feed
// both halves, so changing a value invalidates the tables. expectFits() compares a whole result
// with such a table and also checks the order of the models.
const std::vector<double> x1 = {4, 7, 2, 9, 5, 3, 8, 6, 1, 7, 5, 2, 9, 4, 6, 3, 8, 5, 7, 2};
const std::vector<double> x2 = {1, 3, 5, 2, 4, 6, 2, 5, 3, 1, 4, 6, 2, 3, 5, 1, 4, 2, 6, 3};
const std::vector<double> x3 = {12, 15, 11, 18, 14, 10, 17, 16, 9, 13, 15, 11, 19, 12, 14, 10, 18, 13, 16, 11};
const std::vector<double> x4 = {0.5, 1.2, 0.3, 2.1, 0.9, 0.4, 1.8, 1.1, 0.2, 1.5,
                                0.7, 0.6, 2.0, 0.8, 1.3, 0.1, 1.9, 1.0, 1.4, 0.3};
const std::vector<double> ye = {21, 30, 17, 38, 26, 19, 35, 29, 12, 31, 25, 18, 40, 22, 28, 15, 36, 24, 33, 16};
const std::vector<double> ys = {20, 28, 19, 35, 27, 21, 33, 27, 14, 29, 24, 20, 37, 23, 27, 17, 34, 25, 30, 18};

// One R result, in the order of the initialisers below: R^2, adjusted R^2 and the residual
// standard error.
struct Fit {
    double rSquare, adjusted, s;
};
// Oracle: R, for mask in 1:15 with cols <- which(bitwAnd(mask, 2^(0:3)) > 0):
//   summary(lm(resp ~ X[, cols])) (or lm(resp ~ 0 + X[, cols])): r.squared, adj.r.squared, sigma.
const std::map<unsigned, Fit> criterionFits = {
    {1, {0.97194660683623368, 0.97038808499380225, 1.4122741687971434}},
    {2, {0.014601391980356577, -0.040142975131845837, 8.3701316484175479}},
    {3, {0.98328396221386649, 0.98131736953314486, 1.1217724776338227}},
    {4, {0.91789372506288491, 0.91333226534415624, 2.4160976956743574}},
    {5, {0.98244586567823822, 0.98038067340508972, 1.1495498709411682}},
    {6, {0.92093020744064058, 0.91162787890424535, 2.4397392221763985}},
    {7, {0.98736304980834022, 0.98499362164740401, 1.0053648904681527}},
    {8, {0.95041728951749749, 0.94766269449069185, 1.8775497291828513}},
    {9, {0.98371209081199029, 0.98179586620163617, 1.107313967468267}},
    {10, {0.95104999471068896, 0.94529117055900536, 1.9196165252619002}},
    {11, {0.99054688868444296, 0.98877443031277601, 0.86954079857144118}},
    {12, {0.97687659478988242, 0.97415619417692745, 1.3193620967022639}},
    {13, {0.99044214268790021, 0.98865004444188154, 0.87434503684042431}},
    {14, {0.9768842565800665, 0.97255005468882894, 1.3597419939472875}},
    {15, {0.9934910390145042, 0.99175531608503864, 0.74519987570173629}},
};
// Without an intercept R measures R^2 about zero instead of about the mean, so these values cannot
// be compared with the table above: x2 alone (mask 2) has 0.71 here and 0.015 there.
const std::map<unsigned, Fit> criterionThroughOrigin = {
    {1, {0.97779151781771034, 0.97662265033443196, 4.1226814180034896}},
    {2, {0.7105447677966763, 0.69531028189123822, 14.883704496897783}},
    {3, {0.99352526866061486, 0.99280585406734989, 2.2870294708055821}},
    {4, {0.98632641228528206, 0.98560674977398111, 3.2349053427924401}},
    {5, {0.99830901959735052, 0.99812113288594506, 1.1687730041687394}},
    {6, {0.98884736609941393, 0.9876081845549044, 3.0015778216392763}},
    {7, {0.99869883284922267, 0.99846921511673259, 1.0549678428177811}},
    {8, {0.93246015150698469, 0.92890542263893128, 7.1895279727089916}},
    {9, {0.97972603691746796, 0.97747337435274217, 4.0469720998344938}},
    {10, {0.97192404055634307, 0.96880448950704789, 4.7624254223977953}},
    {11, {0.99373364803673059, 0.99262782121968307, 2.3151549801750737}},
    {12, {0.99783378575231019, 0.99759309528034468, 1.3228530063561184}},
    {13, {0.99873175157854177, 0.99850794303357859, 1.0415373336739924}},
    {14, {0.997834047264333, 0.99745182031098001, 1.3611223467792912}},
    {15, {0.9989900433593949, 0.99873755419924359, 0.95805073949135566}},
};
const std::map<unsigned, Fit> judgmentFits = {
    {1, {0.9453133225952699, 0.9422751738505627, 1.5480606350608692}},
    {2, {0.010397388253061104, -0.044580534621768919, 6.5853310899047326}},
    {3, {0.96036218169521015, 0.95569890895347021, 1.3561691521865007}},
    {4, {0.89919063078099315, 0.89359011026882607, 2.1018302928631902}},
    {5, {0.95755707594771045, 0.95256379076508813, 1.4033359099040537}},
    {6, {0.90054980412734598, 0.88884978108350432, 2.1481361894654505}},
    {7, {0.96464449814980235, 0.95801534155289025, 1.3202371912708502}},
    {8, {0.95366685353341374, 0.95109278984082557, 1.4249285738988862}},
    {9, {0.97060302050943825, 0.96714455233407803, 1.1679126030495885}},
    {10, {0.95564606404008445, 0.95042795392715318, 1.4345809940676342}},
    {11, {0.97812837254352536, 0.97402744239543637, 1.0383983983058711}},
    {12, {0.97174570067563237, 0.96842166546100084, 1.1449888596185795}},
    {13, {0.97697867730418686, 0.9726621792987219, 1.0653408885908713}},
    {14, {0.97221938128363827, 0.96701051527432047, 1.1702924859694832}},
    {15, {0.98064580885620223, 0.97548469121785619, 1.0088470638713525}},
};

// Looks each model up by its mask, so the values are checked whatever the order. The second loop
// then checks the order itself: fewer cues first, and within one count the higher R^2 first, with
// ties allowed.
void expectFits(const std::vector<SubsetModel>& models, const std::map<unsigned, Fit>& expected) {
    ASSERT_EQ(models.size(), 15u);
    for (const SubsetModel& m : models) {
        const Fit& f = expected.at(m.cues);
        EXPECT_NEAR(m.rSquare, f.rSquare, 1e-12) << m.cues;
        EXPECT_NEAR(m.adjustedRSquare, f.adjusted, 1e-12) << m.cues;
        EXPECT_NEAR(m.standardError, f.s, 1e-10) << m.cues;
    }
    for (std::size_t i = 1; i < models.size(); ++i) {
        const SubsetModel &a = models[i - 1], &b = models[i];
        EXPECT_TRUE(a.cueCount < b.cueCount || (a.cueCount == b.cueCount && a.rSquare >= b.rSquare)) << i;
    }
}

TEST(SubsetRegressionTest, EverySubsetAgreesWithAnIndependentFit) {
    const std::vector<std::vector<double>> cues = {x1, x2, x3, x4};
    expectFits(*SubsetRegression(ye, cues, false).fitAll(), criterionFits);
    expectFits(*SubsetRegression(ys, cues, false).fitAll(), judgmentFits);
    // The last argument drops the intercept, hence the other table.
    expectFits(*SubsetRegression(ye, cues, true).fitAll(), criterionThroughOrigin);
}

TEST(SubsetRegressionTest, CollinearAndConstantCuesAddNothing) {
    std::vector<double> twice(x1.size()), constant(x1.size(), 3.0);
    // twice is an exact linear function of x1, and constant repeats what the intercept already
    // does, so neither can improve a fit that has x1.
    for (std::size_t i = 0; i < x1.size(); ++i) twice[i] = 2 * x1[i] + 1;
    SubsetRegression r(ye, {x1, twice, constant}, false);
    SubsetModel both = r.fit(0b011), alone = r.fit(0b001), withConstant = r.fit(0b101);
    EXPECT_NEAR(both.rSquare, criterionFits.at(1).rSquare, 1e-12);
    // A redundant cue must not count as a parameter. With 20 rows, one cue gives 1 - 0.02805 *
    // 19/18, about 0.9704; counting two would give 1 - 0.02805 * 19/17, about 0.9686.
    EXPECT_NEAR(both.adjustedRSquare, alone.adjustedRSquare, 1e-12);
    EXPECT_NEAR(withConstant.standardError, alone.standardError, 1e-12);
    EXPECT_EQ(r.fit(0b100).rSquare, 0);
}

TEST(SubsetRegressionTest, ScaledCuesGiveTheSameFits) {
    // R^2, adjusted R^2 and S do not change when a cue is multiplied by a constant or moved by one, so the
    // R results above hold for cues near 1e300, near 1e-300 and near the largest double.
    auto scaled = [](const std::vector<double>& x, double factor, double offset = 0) {
        std::vector<double> v;
        for (double e : x) v.push_back(offset + e * factor);
        return v;
    };
    struct Case {
        const char* what;
        std::vector<std::vector<double>> cues;
    };
    // Squaring values near 1e300 overflows a double, and squaring values near 1e-300 gives 0. In
    // the last case even adding two values overflows: x3 reaches 1.5e308 + 19e306 = 1.69e308,
    // while the largest double is about 1.8e308. Scaling one cue alone puts very different
    // magnitudes side by side in one fit.
    const Case cases[] = {
        {"every cue times 1e300", {scaled(x1, 1e300), scaled(x2, 1e300), scaled(x3, 1e300), scaled(x4, 1e300)}},
        {"one cue times 1e300", {x1, x2, scaled(x3, 1e300), x4}},
        {"every cue times 1e-300", {scaled(x1, 1e-300), scaled(x2, 1e-300), scaled(x3, 1e-300), scaled(x4, 1e-300)}},
        {"cues near 1.5e308", {scaled(x1, 1e306, 1.5e308), x2, scaled(x3, 1e306, 1.5e308), x4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectFits(*SubsetRegression(ye, c.cues, false).fitAll(), criterionFits);
    }
}

TEST(SubsetRegressionTest, NearlyCollinearCuesMatchR) {
    // c2 = c1 + 1e-6 e. Oracle: R, summary(lm(y ~ ...)) for each subset of c1, c2, c3 built as below.
    std::vector<double> c1, c2, c3, y;
    for (int i = 1; i <= 20; ++i) {
        // Integer remainders make the data easy to rebuild in R. For i = 2, a = (3 - 5)/5 = -0.4
        // and e = (6 - 3)/3 = 1, so c2 differs from c1 by only 1e-6.
        const double a = ((i * 7 % 11) - 5) / 5.0, e = ((i * 3 % 7) - 3) / 3.0, c = (i * 5 % 13) / 4.0;
        c1.push_back(a);
        c2.push_back(a + 1e-6 * e);
        c3.push_back(c);
        y.push_back(1 + a + 0.5 * c + 2e-6 * e + 0.01 * ((i * 11 % 5) - 2));
    }
    // Here the nearly equal cue must be kept as a parameter of its own. Mask 7 has S = 0.01439
    // against 0.01397 for mask 5; dropping c2 as collinear would repeat the mask 5 values and
    // fail, as the tolerance is a relative 1e-9.
    const std::map<unsigned, Fit> r = {
        {1, {0.68947845336848279, 0.67222725633339842, 0.46964981906412101}},
        {2, {0.68947834550644216, 0.67222714247902227, 0.46964990063234713}},
        {3, {0.69354243600409771, 0.65748860494575623, 0.48009286699105164}},
        {4, {0.39923481727800059, 0.36585897379344501, 0.65325187760792158}},
        {5, {0.99974063034386051, 0.99971011626666761, 0.013966888433520647}},
        {6, {0.99974062977402578, 0.99971011562979351, 0.013966903776129271}},
        {7, {0.9997407608590172, 0.99969215352008289, 0.014393116383220134}},
    };
    const std::vector<SubsetModel> models = *SubsetRegression(y, {c1, c2, c3}, false).fitAll();
    ASSERT_EQ(models.size(), 7u);
    for (const SubsetModel& m : models) {
        SCOPED_TRACE(m.cues);
        const Fit& f = r.at(m.cues);
        EXPECT_NEAR(m.rSquare, f.rSquare, 1e-9 * f.rSquare);
        EXPECT_NEAR(m.adjustedRSquare, f.adjusted, 1e-9 * f.adjusted);
        EXPECT_NEAR(m.standardError, f.s, 1e-9 * f.s);
    }
}

TEST(SubsetRegressionTest, ExactFitShowsNoRoundingNoise) {
    // The response is an exact linear function of two cues, up to the rounding of its own computation.
    std::vector<double> exact(x1.size());
    for (std::size_t i = 0; i < x1.size(); ++i) exact[i] = 0.3 * x1[i] - 0.7 * x2[i] + 0.1;
    SubsetRegression r(exact, {x1, x2, x3}, false);
    // Masks 3 and 7 both contain x1 and x2, which determine the response. Its rounding can leave
    // tiny residuals, yet the results must be exactly 1 and 0, so equality is tested and not
    // nearness.
    for (unsigned mask : {3u, 7u}) {
        SubsetModel m = r.fit(mask);
        EXPECT_EQ(m.rSquare, 1) << mask;
        EXPECT_EQ(m.standardError, 0) << mask;
    }
    // x1 alone lacks the x2 part, so this fit must not be rounded up to 1.
    EXPECT_LT(r.fit(1).rSquare, 1);
}

TEST(SubsetRegressionTest, ProgressCanCancel) {
    std::vector<std::vector<double>> cues(12, x1);
    // Overwrites the copies of x1 with twelve different cues: x1 times j + 1, plus x2 shifted by j
    // places and wrapped at the end.
    for (int j = 0; j < 12; ++j)
        for (std::size_t i = 0; i < x1.size(); ++i) cues[j][i] = x1[i] * (j + 1) + x2[(i + j) % x2.size()];
    long long calls = 0;
    auto result = SubsetRegression(ye, cues, false).fitAll([&](long long done, long long total) {
        // Twelve cues have 2^12 - 1 = 4095 non-empty subsets.
        EXPECT_EQ(total, 4095);
        // Lets the first call go on and cancels at the second; fitAll() then returns an empty
        // result rather than the models fitted so far.
        return ++calls < 2;
    });
    EXPECT_FALSE(result);
    // Sixteen cues are one too many, and the constructor refuses them before any fit is asked for.
    EXPECT_THROW(SubsetRegression(ye, std::vector<std::vector<double>>(16, x1), false), std::invalid_argument);
}

// Puts the same vectors on a data sheet and runs them through LensAnalysis, so the tables of R
// results serve here as well. The cues A to D are listed in the order x1 to x4; another order
// would give the bits to other cues, and the masks would no longer match the tables.
class SubsetRegressionSheetTest : public test::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        writeColumn(*data, 1, "Criterion", ye);
        writeColumn(*data, 2, "Judgment", ys);
        writeColumn(*data, 3, "A", x1);
        writeColumn(*data, 4, "B", x2);
        writeColumn(*data, 5, "C", x3);
        writeColumn(*data, 6, "D", x4);
    }
    LensAnalysis choices() {
        LensAnalysis lens;
        lens.criterion = variable("Criterion");
        lens.judgment = variable("Judgment");
        lens.cues = {variable("A"), variable("B"), variable("C"), variable("D")};
        return lens;
    }
    // The subset a table row marks with "X" in the cue columns E to H.
    unsigned rowSubset(Worksheet& sheet, int row) {
        // X marks in E and G, the columns of cues A and C, give 1 + 4 = mask 5.
        unsigned mask = 0;
        for (int j = 0; j < 4; ++j)
            if (sheet.value(row, 5 + j) == CellValue::text("X")) mask |= 1u << j;
        return mask;
    }
};

TEST_F(SubsetRegressionSheetTest, BothResponsesOneRowPerSubset) {
    ASSERT_FALSE(choices().ValidateSubsetRegression());
    std::shared_ptr<Worksheet> out = choices().BuildSubsetRegression(book);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->name(), "Regression  1");
    struct Block {
        int first;
        const char* name;
        const std::map<unsigned, Fit>* fits;
    };
    // Each block is a response row, a heading row and 15 subset rows: rows 1 to 17 and 19 to 35,
    // with row 18 between them.
    for (const Block& b : {Block{1, "Criterion", &criterionFits}, Block{19, "Judgment", &judgmentFits}}) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(out->value(b.first, 1), CellValue::text("Response"));
        EXPECT_EQ(out->value(b.first, 2), CellValue::text(b.name));
        const char* headings[] = {"Number", "R\xC2\xB2", "Adj R\xC2\xB2", "S", "A", "B", "C", "D"};
        for (int c = 1; c <= 8; ++c) EXPECT_EQ(out->value(b.first + 1, c), CellValue::text(headings[c - 1]));
        // A count of 0 is below that of any subset, so the first row takes the else branch and has
        // no earlier R^2 to be compared with.
        double previousCount = 0, previousR2 = 2;
        for (int row = b.first + 2; row < b.first + 17; ++row) {
            unsigned mask = rowSubset(*out, row);
            const Fit& f = b.fits->at(mask);
            double count = number(*out, row, 1);
            EXPECT_EQ(count, std::popcount(mask)) << row;
            EXPECT_NEAR(number(*out, row, 2), f.rSquare, 1e-12) << row;
            EXPECT_NEAR(number(*out, row, 3), f.adjusted, 1e-12) << row;
            EXPECT_NEAR(number(*out, row, 4), f.s, 1e-10) << row;
            if (count == previousCount) EXPECT_LE(number(*out, row, 2), previousR2) << row;
            else EXPECT_GT(count, previousCount) << row;
            previousCount = count;
            previousR2 = number(*out, row, 2);
        }
    }
    EXPECT_TRUE(out->value(36, 1).isEmpty());
    EXPECT_EQ(choices().BuildSubsetRegression(book)->name(), "Regression  2");
}

TEST_F(SubsetRegressionSheetTest, RefusalsAndCancel) {
    writeColumn(*data, 7, "Word", std::vector<CellValue>{CellValue::text("x")});
    writeColumn(*data, 8, "Short", std::vector<double>{1, 2, 3});
    // These refusals are notices with an information icon, unlike the critical errors that the
    // other two analyses return.
    const auto notice = [](const std::string& text) { return Message{text, "", MessageIcon::Information}; };
    LensAnalysis lens = choices();
    // Both the cues and the criterion are missing here, and the cues are reported first.
    lens.cues.clear();
    lens.criterion.reset();
    EXPECT_EQ(lens.ValidateSubsetRegression(), notice("No cues have been selected."));
    lens = choices();
    lens.cues.assign(16, variable("A"));
    EXPECT_EQ(lens.ValidateSubsetRegression(),
              notice("The full subset regression can use at most 15 cues; 16 are selected."));
    lens = choices();
    lens.criterion.reset();
    EXPECT_EQ(lens.ValidateSubsetRegression(), notice("You must select a Criterion variable."));
    lens = choices();
    // Word holds a single text cell, so its size differs too; the text is reported ahead of the
    // size.
    lens.cues.push_back(variable("Word"));
    EXPECT_EQ(lens.ValidateSubsetRegression(), notice("Cue Word containes non-numeric data."));
    lens = choices();
    lens.cues.push_back(variable("Short"));
    EXPECT_EQ(lens.ValidateSubsetRegression(),
              notice("The criterion, judgment and cue variables must have the same data size."));

    // Cancelling at the first progress call gives a null sheet and must leave no extra sheet in
    // the workbook.
    EXPECT_EQ(choices().BuildSubsetRegression(book, [](long long, long long) { return false; }), nullptr);
    EXPECT_EQ(book->worksheetCount(), 1);
}

} // namespace
} // namespace vello
