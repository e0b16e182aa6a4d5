// The "Descr" and "Regress" reports on engine worksheets, cell for cell, and their refusals. Expected
// numbers come from R (summary(lm(...)), and the worksheet's SKEW/KURT formulas evaluated in R).
#include "spreadsheet/toolpak/DescrProcedure.h"
#include "spreadsheet/toolpak/RegressProcedure.h"

#include "core/HostError.h"
#include "spreadsheet/host/EngineApplication.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vello::toolpak {
namespace {

CellValue num(double v) { return CellValue::number(v); }
CellValue txt(const char* t) { return CellValue::text(t); }
CellValue err(ErrorCode e) { return CellValue::error(e); }
RunArgument arg(const CellValue& v) { return v; }
const RunArgument kMissing = std::monostate{};

// A workbook with one data sheet.
class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_app = engine::createApplication();
        m_book = m_app->addWorkbook();
        m_data = m_book->worksheet(1);
    }
    // Writes `rows` (row-major, `columns` wide) with the top-left cell at `address`.
    void put(const std::string& address, int columns, const std::vector<CellValue>& rows) {
        const Range r = m_data->range(address);
        const CellArea& a = r.area();
        const int rowCount = static_cast<int>(rows.size()) / columns;
        m_data->setValues({a.firstRow, a.firstColumn, a.firstRow + rowCount - 1, a.firstColumn + columns - 1}, rows);
    }
    std::string refusal(void (*procedure)(Application&, const std::vector<RunArgument>&),
                        const std::vector<RunArgument>& args) {
        try {
            procedure(*m_app, args);
        } catch (const HostError& e) {
            return e.what();
        }
        return "(no refusal)";
    }
    static void expectNumber(const Worksheet& sheet, const std::string& address, double want) {
        const CellArea a = *parseAreaAddress(address);
        const CellRef at{a.firstRow, a.firstColumn};
        const CellValue v = sheet.value(at.row, at.column);
        ASSERT_TRUE(v.isNumber()) << address << " holds " << v.toDisplayText();
        EXPECT_NEAR(v.asNumber(), want, 1e-12 * std::max(1.0, std::fabs(want))) << address;
        EXPECT_FALSE(sheet.hasFormula(at.row, at.column)) << address << " must be a constant";
    }
    static CellValue at(const Worksheet& sheet, const std::string& address) {
        const CellArea a = *parseAreaAddress(address);
        return sheet.value(a.firstRow, a.firstColumn);
    }

    std::unique_ptr<Application> m_app;
    std::shared_ptr<Workbook> m_book;
    std::shared_ptr<Worksheet> m_data;
};

// ---- Descr -------------------------------------------------------------------------------------------

class DescrReport : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // Column B: ten numbers; column C: three numbers with blanks between and below them.
        const std::vector<double> b = {2, 4, 4, 5, 7, 9, 4, 7, 1.5, 10};
        std::vector<CellValue> rows;
        const CellValue c[] = {num(3.5), {}, num(-1), {}, num(2), {}, {}, {}, {}, {}};
        for (int i = 0; i < 10; ++i) {
            rows.push_back(num(b[i]));
            rows.push_back(c[i]);
        }
        put("B2", 2, rows);
    }
    std::vector<RunArgument> standardArguments(const std::string& input) {
        return {m_data->range(input), arg(txt("")), arg(txt("C")), arg(CellValue::boolean(false)),
                arg(CellValue::boolean(true))};
    }
};

TEST_F(DescrReport, TwoColumnsOnANewActiveSheet) {
    runDescr(*m_app, standardArguments("B2:C11"));
    ASSERT_EQ(m_book->worksheetCount(), 2);
    auto out = std::dynamic_pointer_cast<Worksheet>(m_book->activeSheet());
    ASSERT_TRUE(out);
    ASSERT_NE(out, m_data);

    EXPECT_EQ(at(*out, "A1"), txt("Column1"));
    EXPECT_EQ(at(*out, "C1"), txt("Column2"));
    for (const char* blank : {"B1", "D1", "A2", "B2", "C2", "D2", "A16", "E1", "E3"})
        EXPECT_TRUE(at(*out, blank).isEmpty()) << blank;
    const char* labels[] = {"Mean", "Standard Error", "Median", "Mode", "Standard Deviation", "Sample Variance",
                            "Kurtosis", "Skewness", "Range", "Minimum", "Maximum", "Sum", "Count"};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(at(*out, "A" + std::to_string(3 + i)), txt(labels[i]));
        EXPECT_EQ(at(*out, "C" + std::to_string(3 + i)), txt(labels[i]));
    }
    const double first[] = {5.35, 0.89458246002130948, 4.5, 4, 2.82891812850385937, 8.00277777777777821,
                            -0.87869431517223484, 0.34398295531542206, 8.5, 1.5, 10, 53.5, 10};
    for (int i = 0; i < 13; ++i) expectNumber(*out, "B" + std::to_string(3 + i), first[i]);
    // The second column: blanks skipped, three numbers, no repeat.
    expectNumber(*out, "D3", 1.5);
    expectNumber(*out, "D4", 1.32287565553229536);
    EXPECT_EQ(at(*out, "D6"), err(ErrorCode::NA));
    EXPECT_EQ(at(*out, "D9"), err(ErrorCode::Div0));
    expectNumber(*out, "D10", -0.93521952958282495);
    expectNumber(*out, "D15", 3);
}

TEST_F(DescrReport, LabelsInFirstRowBecomeHeadings) {
    put("B1", 2, {txt("Speed"), txt("Load")});
    std::vector<RunArgument> args = standardArguments("B1:C11");
    args[3] = arg(CellValue::boolean(true));
    runDescr(*m_app, args);
    auto out = std::dynamic_pointer_cast<Worksheet>(m_book->activeSheet());
    EXPECT_EQ(at(*out, "A1"), txt("Speed"));
    EXPECT_EQ(at(*out, "C1"), txt("Load"));
    expectNumber(*out, "B15", 10);
}

TEST_F(DescrReport, OutputAnchorWritesBesideTheData) {
    std::vector<RunArgument> args = standardArguments("B2:B11");
    args[1] = m_data->range("F3");
    runDescr(*m_app, args);
    EXPECT_EQ(m_book->worksheetCount(), 1);
    EXPECT_EQ(at(*m_data, "F3"), txt("Column1"));
    expectNumber(*m_data, "G5", 5.35);
    expectNumber(*m_data, "G17", 10);
}

TEST_F(DescrReport, Refusals) {
    put("E2", 1, {txt("n/a"), num(1)});
    put("F2", 1, {num(1), CellValue::boolean(true)});
    struct Case {
        std::vector<RunArgument> args;
        const char* message;
    };
    const Case cases[] = {
        {standardArguments("E2:E3"), "Descriptive Statistics - Input range contains non-numeric data."},
        {standardArguments("F2:F3"), "Descriptive Statistics - Input range contains non-numeric data."},
        {standardArguments("H2:I9"), "Descriptive Statistics - Input range contains no numeric data."},
        {standardArguments("B2:D11"), "Descriptive Statistics - Input range column 3 contains no numeric data."},
        {{arg(txt("B2:B11"))}, "Descriptive Statistics - Input range must be a range reference."},
        {{m_data->range("B2:B11"), arg(txt("")), arg(txt("X"))},
         "Descriptive Statistics - Grouped By must be \"C\" (columns) or \"R\" (rows)."},
        {{m_data->range("B2:B11"), arg(txt("")), arg(txt("C")), arg(CellValue::boolean(false)),
          arg(CellValue::boolean(false))},
         "Descriptive Statistics - Please choose at least one output option."},
        {{m_data->range("B2:B11"), arg(txt("")), arg(txt("C")), arg(CellValue::boolean(false)),
          arg(CellValue::boolean(true)), arg(num(95))},
         "Descriptive Statistics - Confidence Level, Kth Largest and Kth Smallest are not available."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal(&runDescr, c.args), c.message);
        EXPECT_EQ(m_book->worksheetCount(), 1) << "a refusal adds no sheet: " << c.message;
    }
}

// ---- Regress -----------------------------------------------------------------------------------------

// y, x1, x2 with labels in row 1 (A1:C8): R's summary(lm(Score ~ Speed + Load)).
class RegressReport : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        const double y[] = {1.2, 1.9, 3.2, 3.8, 5.1, 5.8, 7.4};
        const double x1[] = {1, 2, 3, 4, 5, 6, 7};
        const double x2[] = {2, 1, 4, 3, 6, 5, 9};
        std::vector<CellValue> rows = {txt("Score"), txt("Speed"), txt("Load")};
        for (int i = 0; i < 7; ++i) {
            rows.push_back(num(y[i]));
            rows.push_back(num(x1[i]));
            rows.push_back(num(x2[i]));
        }
        put("A1", 3, rows);
        m_out = m_book->addWorksheet();
    }
    // The lens model's call: labels on, residuals on, everything else off.
    std::vector<RunArgument> lensArguments(const std::string& y, const std::string& x, bool constantIsZero,
                                           const std::string& anchor) {
        const CellValue no = CellValue::boolean(false);
        return {m_data->range(y), m_data->range(x), arg(CellValue::boolean(constantIsZero)),
                arg(CellValue::boolean(true)), kMissing, m_out->range(anchor), arg(CellValue::boolean(true)),
                arg(no), arg(no), arg(no), kMissing, arg(no), kMissing};
    }

    std::shared_ptr<Worksheet> m_out;
};

TEST_F(RegressReport, WithConstantCellForCell) {
    runRegress(*m_app, lensArguments("A1:A8", "B1:C8", false, "A1"));
    const Worksheet& s = *m_out;
    const std::pair<const char*, const char*> texts[] = {
        {"A1", "SUMMARY OUTPUT"}, {"A3", "Regression Statistics"}, {"A4", "Multiple R"}, {"A5", "R Square"},
        {"A6", "Adjusted R Square"}, {"A7", "Standard Error"}, {"A8", "Observations"}, {"A10", "ANOVA"},
        {"B11", "df"}, {"C11", "SS"}, {"D11", "MS"}, {"E11", "F"}, {"F11", "Significance F"},
        {"A12", "Regression"}, {"A13", "Residual"}, {"A14", "Total"}, {"B16", "Coefficients"},
        {"C16", "Standard Error"}, {"D16", "t Stat"}, {"E16", "P-value"}, {"F16", "Lower 95%"},
        {"G16", "Upper 95%"}, {"H16", "Lower 95.0%"}, {"I16", "Upper 95.0%"}, {"A17", "Intercept"},
        {"A18", "Speed"}, {"A19", "Load"}, {"A23", "RESIDUAL OUTPUT"}, {"A25", "Observation"},
        {"B25", "Predicted Score"}, {"C25", "Residuals"}};
    for (const auto& [address, text] : texts) EXPECT_EQ(at(s, address), txt(text)) << address;
    for (const char* blank : {"A2", "B3", "A9", "A11", "A15", "A16", "E13", "D14", "A20", "A21", "A22", "A24",
                              "D26", "J16"})
        EXPECT_TRUE(at(s, blank).isEmpty()) << blank;

    const double r2 = 0.999526513500370917;
    const std::pair<const char*, double> numbers[] = {
        {"B4", std::sqrt(r2)}, {"B5", r2}, {"B6", 0.999289770250556320}, {"B7", 0.058506146580296008},
        {"B8", 7}, {"B12", 2}, {"B13", 4}, {"B14", 6}, {"C12", 28.60321428571429 + 0.30023669467787},
        {"C13", 0.01369187675070}, {"C14", 28.60321428571429 + 0.30023669467787 + 0.01369187675070},
        {"D13", 0.00342296918768}, {"E12", 4221.9852700490846}, {"F12", 2.2418946533092374e-07},
        {"B17", 0.040224089635854963}, {"C17", 0.049524221451574105}, {"D17", 0.81221043878876487},
        {"E17", 4.6224140945669279e-01}, {"F17", -0.097277192602099494}, {"G17", 0.17772537187380943},
        {"H17", -0.097277192602099494}, {"I17", 0.17772537187380943}, {"B18", 0.809691876750700090},
        {"E19", 7.2397102782105613e-04}, {"G19", 0.23539554516253836},
        {"A26", 1}, {"B26", 1.2130532212885150}, {"C26", -0.0130532212885151374},
        {"A32", 7}, {"B32", 7.3421848739495799}, {"C32", 0.0578151260504203082}};
    for (const auto& [address, value] : numbers) expectNumber(s, address, value);
    EXPECT_TRUE(at(s, "A33").isEmpty());
}

TEST_F(RegressReport, ThroughTheOriginAnchoredAtI1) {
    // The lens model places its second report at I1: B4 becomes J4, predictions and residuals J and K.
    runRegress(*m_app, lensArguments("A1:A8", "B1:C8", true, "I1"));
    const Worksheet& s = *m_out;
    EXPECT_EQ(at(s, "I1"), txt("SUMMARY OUTPUT"));
    expectNumber(s, "J4", std::sqrt(0.999889343964846966));
    expectNumber(s, "J5", 0.999889343964846966);
    expectNumber(s, "J6", 0.999845081550785775);
    expectNumber(s, "J12", 2);
    expectNumber(s, "J13", 5);
    expectNumber(s, "J14", 7);
    expectNumber(s, "K14", 144.14);
    expectNumber(s, "N12", 1.2880649512219261e-10);
    EXPECT_EQ(at(s, "I17"), txt("Intercept"));
    expectNumber(s, "J17", 0);
    for (const char* na : {"K17", "L17", "M17", "N17", "O17", "P17", "Q17"})
        EXPECT_EQ(at(s, na), err(ErrorCode::NA)) << na;
    expectNumber(s, "J18", 0.81868647380766224);
    expectNumber(s, "K19", 0.018686310237735339);
    expectNumber(s, "N18", 0.76544437158667722);
    expectNumber(s, "Q19", 0.22872272720150724);
    EXPECT_EQ(at(s, "J25"), txt("Predicted Score"));
    expectNumber(s, "I26", 1);
    expectNumber(s, "J26", 0.81868647380766224 * 1 + 0.18068803752931989 * 2);
    EXPECT_TRUE(at(s, "A1").isEmpty()) << "nothing left of the anchor";
}

TEST_F(RegressReport, CollinearColumnShowsZeroAndNum) {
    std::vector<CellValue> sum = {txt("Both")};
    for (int r = 2; r <= 8; ++r) sum.push_back(num(m_data->value(r, 2).asNumber() + m_data->value(r, 3).asNumber()));
    put("D1", 1, sum);
    runRegress(*m_app, lensArguments("A1:A8", "B1:D8", false, "A1"));
    const Worksheet& s = *m_out;
    EXPECT_EQ(at(s, "A20"), txt("Both"));
    expectNumber(s, "B20", 0);
    expectNumber(s, "C20", 0);
    EXPECT_EQ(at(s, "D20"), err(ErrorCode::Num));
    EXPECT_EQ(at(s, "E20"), err(ErrorCode::Num));
    expectNumber(s, "F20", 0);
    expectNumber(s, "B13", 4); // the dropped column's degree of freedom goes back to the residual
    expectNumber(s, "B7", 0.058506146580296008);
    EXPECT_EQ(at(s, "A24"), txt("RESIDUAL OUTPUT"));
}

TEST_F(RegressReport, WithoutLabelsOrResidualsAndAtAnotherConfidenceLevel) {
    std::vector<RunArgument> args = lensArguments("A2:A8", "B2:C8", false, "A1");
    args[3] = arg(CellValue::boolean(false));
    args[4] = arg(num(90));
    args[6] = arg(CellValue::boolean(false));
    runRegress(*m_app, args);
    const Worksheet& s = *m_out;
    EXPECT_EQ(at(s, "A18"), txt("X Variable 1"));
    EXPECT_EQ(at(s, "A19"), txt("X Variable 2"));
    EXPECT_EQ(at(s, "H16"), txt("Lower 90.0%"));
    EXPECT_EQ(at(s, "I16"), txt("Upper 90.0%"));
    expectNumber(s, "F18", 0.742655849680140090);
    expectNumber(s, "I18", 0.86116436529763241);
    EXPECT_TRUE(at(s, "A23").isEmpty());
}

TEST_F(RegressReport, Refusals) {
    put("E1", 2, {txt("T"), txt("U"), num(1), num(2), txt("x"), num(3), num(4), {}, num(5), num(6)});
    std::vector<CellValue> wide(65, num(1));
    put("A20", 65, wide);
    const std::pair<std::vector<RunArgument>, const char*> cases[] = {
        {lensArguments("A1:A8", "B1:C7", false, "A1"),
         "Regression - Input Y Range and Input X Range must have the same number of rows."},
        {lensArguments("E1:E3", "F1:F3", false, "A1"), "Regression - Input range contains non-numeric data."},
        {lensArguments("F1:F5", "B1:B5", false, "A1"), "Regression - Input range contains blank cells."},
        {lensArguments("A1:A3", "B1:C3", false, "A1"),
         "Regression - Input range has fewer observations than the model has coefficients."},
        {lensArguments("A20:A21", "B20:BN21", false, "A1"),
         "Regression - Input X Range cannot have more than 64 columns."},
        {{m_data->range("A1:A8"), kMissing}, "Regression - Input X Range must contain at least one column."},
        {lensArguments("A1:B8", "C1:C8", false, "A1"), "Regression - Input Y Range must be a single column."},
        {lensArguments("A1:A8", "A1:C8", false, "A1"),
         "Regression - Input Y Range and Input X Range must not overlap."},
    };
    for (const auto& [args, message] : cases) EXPECT_EQ(refusal(&runRegress, args), message);
    EXPECT_FALSE(m_out->usedArea().has_value()) << "a refusal writes nothing";
}

} // namespace
} // namespace vello::toolpak

namespace vello::toolpak {
namespace {

// The shipped add-in files in the build folder's library, found and run the way start-up does it.
TEST(ShippedAddIn, InstalledOpenedAndRunByName) {
    engine::EngineSettings settings;
    settings.applicationFolder = VELLO_APPLICATION_FOLDER;
    const std::unique_ptr<Application> app = engine::createApplication(settings);
    EXPECT_TRUE(app->addInInstalled("Analysis ToolPak"));
    EXPECT_TRUE(app->addInInstalled("Analysis ToolPak - VBA"));
    app->openWorkbook(app->libraryPath() + "/Analysis/atpvbaen.xlam");

    const std::shared_ptr<Workbook> book = app->addWorkbook();
    const std::shared_ptr<Worksheet> data = book->worksheet(1);
    data->setValues({2, 2, 4, 2}, {CellValue::number(1), CellValue::number(2), CellValue::number(6)});
    app->run("atpvbaen.xlam!Descr", {data->range("B2:B4"), CellValue::text(""), CellValue::text("C"),
                                      CellValue::boolean(false), CellValue::boolean(true)});
    const auto out = std::dynamic_pointer_cast<Worksheet>(book->activeSheet());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->value(1, 1), CellValue::text("Column1"));
    EXPECT_EQ(out->value(3, 2), CellValue::number(3));
}

} // namespace
} // namespace vello::toolpak
