// DescriptiveStatisticsAnalysis: the report sheet for three variables of different lengths.
#include "analyses/DescriptiveStatisticsAnalysis.h"

#include "core/HostError.h"
#include "tests/workbooks/ProgramFixture.h"

namespace vello {
namespace {

using DescriptiveStatisticsAnalysisTest = test::ProgramFixture;

// Runs Build on worksheets and reads the finished report back cell by cell, against figures
// computed elsewhere. Each test takes a fresh analysis object, picks its variables by name and
// passes in the fixture's book, so the worksheet count afterwards tells whether a temporary sheet
// stayed behind. One object may be built again with another selection, and the second report then
// gets the next number. The last test makes the run fail and checks that the book and the
// application settings are as a caller expects.
TEST_F(DescriptiveStatisticsAnalysisTest, ThreeVariablesInListOrder) {
    writeColumn(*data, 2, "Alpha", std::vector<double>{2, 4, 4, 5, 7, 9, 3, 6, 8, 1});
    writeColumn(*data, 4, "Beta", std::vector<double>{10, 12, 9, 15, 11, 13, 14, 8, 16, 12, 10, 11, 17, 9, 13, 12, 14,
                                                      10, 15, 11});
    writeColumn(*data, 5, "Gamma", std::vector<double>{0.5, 1.5, 2.5, 0.5, 3.5, 1.0, 2.0, 2.5, 3.0, 1.5, 0.5, 2.5, 1.0,
                                                       3.5, 2.0});
    DescriptiveStatisticsAnalysis d;
    d.variables = {variable("Alpha"), variable("Beta"), variable("Gamma")};
    std::shared_ptr<Worksheet> out = d.Build(book);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->name(), "DescriptiveStatistics 1");
    EXPECT_EQ(ExcelApp->activeSheet()->name(), out->name());
    EXPECT_EQ(book->worksheetCount(), 2); // the temporary sheet is gone
    const BorderLine thin{xl::Continuous, xl::Thin, xl::ColorIndexAutomatic};
    const char* names[] = {"Alpha", "Beta", "Gamma"};
    // Oracle: R, c(mean(x), sd(x), median(x), length(x)) for each variable.
    const double expected[3][4] = {{4.9000000000000004, 2.6012817353502227, 4.5, 10},
                                   {12.1, 2.4899799195977463, 12, 20},
                                   {1.8666666666666667, 1.0431180365113231, 2, 15}};
    // Each variable takes two report columns, its name heading column 2j - 1 and its figures
    // standing in column 2j. Beta, with j = 2, has its name in column 3 and its mean in column 4.
    for (int j = 1; j <= 3; ++j) {
        SCOPED_TRACE(names[j - 1]);
        EXPECT_EQ(out->value(1, 2 * j - 1), CellValue::text(names[j - 1]));
        EXPECT_EQ(out->format(3, 2 * j).right, thin);
        EXPECT_NEAR(number(*out, 3, 2 * j), expected[j - 1][0], 1e-12);  // Mean
        EXPECT_NEAR(number(*out, 7, 2 * j), expected[j - 1][1], 1e-12);  // Standard Deviation
        EXPECT_NEAR(number(*out, 5, 2 * j), expected[j - 1][2], 1e-12);  // Median
        EXPECT_EQ(number(*out, 15, 2 * j), expected[j - 1][3]);          // Count
    }
    EXPECT_FALSE(out->format(3, 1).right.isVisible());

    d.variables = {variable("Beta")};
    EXPECT_EQ(d.Build(book)->name(), "DescriptiveStatistics 2");
    EXPECT_EQ(book->worksheetCount(), 3);
}

// With an empty selection Build returns a null sheet, so a caller must test the result before
// using it.
TEST_F(DescriptiveStatisticsAnalysisTest, NothingSelectedChangesNothing) {
    DescriptiveStatisticsAnalysis d;
    EXPECT_FALSE(d.Validate());
    EXPECT_EQ(d.Build(book), nullptr);
    EXPECT_EQ(book->worksheetCount(), 1);
}

TEST_F(DescriptiveStatisticsAnalysisTest, AFailedRunLeavesNoTemporarySheet) {
    writeColumn(*data, 2, "Alpha", std::vector<double>{1, 2, 3});
    DescriptiveStatisticsAnalysis d;
    d.variables = {variable("Alpha")};
    AnalysisAddInFile = "missing.xlam";
    // The book is protected before the run, so that the checks after the throw cover protection as
    // well as the sheet count.
    book->protect();
    EXPECT_THROW(d.Build(book), HostError);
    EXPECT_EQ(book->worksheetCount(), 1);
    EXPECT_TRUE(book->isProtected());
    EXPECT_TRUE(ExcelApp->visible());
    EXPECT_TRUE(ExcelApp->displayAlerts());
}

} // namespace
} // namespace vello
