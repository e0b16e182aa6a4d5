// Defined names and array formulas in files: a workbook LibreOffice made (names of the workbook and of
// one sheet, array formulas over one cell and over a column) opens with LibreOffice's values, keeps
// them through a save and a reopen, and what VELLO saves LibreOffice recomputes to the same values.
// Expected values by hand (they are also what LibreOffice computed when it made the files).
#include "FilesTestSupport.h"

#include "spreadsheet/files/ZipArchive.h"
#include "spreadsheet/files/ZipWriter.h"

#include <algorithm>
#include <regex>

namespace vello::files::test {
namespace {

// Calc!A1:A7 and Calc!B1:B5 (the array =Data!A2:A6*2), Data!C1 (=bonus+1 with the sheet's own name).
const std::vector<double> kCalcA = {15, 26, 2.5, 26, 12, 3, 5};
const std::vector<double> kCalcB = {2, 6, 4, 10, 8};

void expectValues(Workbook& book, const std::string& what) {
    auto calc = book.worksheet("Calc");
    auto data = book.worksheet("Data");
    ASSERT_TRUE(calc && data) << what;
    for (size_t i = 0; i < kCalcA.size(); ++i)
        EXPECT_EQ(calc->value(int(i) + 1, 1), CellValue::number(kCalcA[i])) << what << " Calc!A" << i + 1;
    for (size_t i = 0; i < kCalcB.size(); ++i)
        EXPECT_EQ(calc->value(int(i) + 1, 2), CellValue::number(kCalcB[i])) << what << " Calc!B" << i + 1;
    EXPECT_EQ(data->value(1, 3), CellValue::number(11)) << what;
    EXPECT_EQ(calc->arrayArea(3, 2), (CellArea{1, 2, 5, 2})) << what;
    EXPECT_EQ(calc->arrayArea(4, 1), (CellArea{4, 1, 4, 1})) << what;
    EXPECT_FALSE(calc->arrayArea(1, 1)) << what;
}

std::vector<std::pair<std::string, std::string>> namesOf(const Workbook& book) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const NameDefinition& d : book.names(false)) out.emplace_back(d.sheet + "!" + d.name, d.refersTo);
    std::sort(out.begin(), out.end());
    return out;
}

const std::vector<std::pair<std::string, std::string>> kNames = {
    {"!rate", "=0.5"}, {"!scores", "=Data!$A$2:$A$6"}, {"!weights", "=Data!$B$2:$B$6"}, {"Data!bonus", "=10"}};

TEST(NamesAndArraysFiles, LibreOfficesFilesOpenWithTheirNamesAndArrays) {
    EngineSession session;
    for (const char* file : {"names_arrays.xlsx", "names_arrays.ods"}) {
        LoadReport report;
        auto book = session.load(fixture(file), &report);
        expectValues(*book, file);
        EXPECT_EQ(namesOf(*book), kNames) << file;
        EXPECT_EQ(book->worksheet("Calc")->formula(1, 1), "=SUM(scores)") << file;
        EXPECT_EQ(book->worksheet("Calc")->formula(2, 2), "=Data!A2:A6*2") << file;
        for (const auto& notice : report.notices) ADD_FAILURE() << file << ": " << notice;
    }
}

TEST(NamesAndArraysFiles, NamesSurviveASaveARenameAndAReopen) {
    TempDir dir;
    EngineSession session;
    auto book = session.load(fixture("names_arrays.xlsx"));
    book->renameName("scores", "", "points");
    NameDefinition added;
    added.name = "Hidden.One";
    added.refersTo = "=Calc!$A$1:$A$7";
    added.hidden = true;
    added.comment = "all <results> & more";
    book->addName(added, false);
    const std::string saved = dir.file("saved.xlsx");
    writeXlsx(*book, saved);

    auto again = session.load(saved);
    expectValues(*again, "reopened");
    EXPECT_EQ(again->worksheet("Calc")->formula(1, 1), "=SUM(points)");
    EXPECT_EQ(again->worksheet("Calc")->formula(5, 1), "=SUM(IF(points>2,points))");
    const std::vector<NameDefinition> names = again->names(false);
    ASSERT_EQ(names.size(), 5u);
    const NameDefinition& last = names.back();
    EXPECT_EQ(last.name, "Hidden.One");
    EXPECT_TRUE(last.hidden);
    EXPECT_EQ(last.comment, "all <results> & more");
    again->worksheet("Calc")->setFormula(9, 1, "=SUM(Hidden.One)");
    EXPECT_EQ(again->worksheet("Calc")->value(9, 1), CellValue::number(89.5));
}

TEST(NamesAndArraysFiles, LibreOfficeRecomputesWhatVelloSavedToTheSameValues) {
    if (std::system("command -v soffice > /dev/null 2>&1") != 0)
        FAIL() << "LibreOffice (soffice) is not installed; scripts/install-dependencies --tests installs it";
    TempDir dir;
    EngineSession session;
    auto book = session.load(fixture("names_arrays.ods"));
    const std::string saved = dir.file("saved.xlsx");
    writeXlsx(*book, saved);
    const std::string bare = dir.file("bare.xlsx");
    dropCachedResults(saved, bare);
    const std::string out = dir.file("out");
    // Every sheet to its own CSV file (<stem>-<sheet>.csv).
    const std::string command = "cd '" + dir.path() + "' && soffice -env:UserInstallation=file://" + dir.file("profile") +
                                " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,UTF8,1,,0,false,true,"
                                "false,false,false,-1' --outdir '" + out + "' '" + bare + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    TextImportOptions o;
    const auto calc = previewText(out + "/bare-Calc.csv", o, 100);
    ASSERT_EQ(calc.size(), kCalcA.size());
    for (size_t r = 0; r < kCalcA.size(); ++r) {
        ASSERT_FALSE(calc[r].empty());
        EXPECT_DOUBLE_EQ(std::stod(calc[r][0]), kCalcA[r]) << "Calc!A" << r + 1;
        if (r < kCalcB.size()) {
            ASSERT_GE(calc[r].size(), 2u);
            EXPECT_DOUBLE_EQ(std::stod(calc[r][1]), kCalcB[r]) << "Calc!B" << r + 1;
        }
    }
    const auto data = previewText(out + "/bare-Data.csv", o, 100);
    ASSERT_FALSE(data.empty());
    ASSERT_GE(data[0].size(), 3u);
    EXPECT_EQ(data[0][2], "11");
}

TEST(UnreadFormulas, AreKeptAsWrittenShowNameErrorAndAreSavedUnchanged) {
    TempDir dir;
    EngineSession session;
    LoadReport report;
    auto book = session.load(fixture("openpyxl_data.xlsx"), &report); // Data!H2 holds "=SUM("
    const std::string saved = dir.file("saved.xlsx");
    for (int round = 0; round < 2; ++round) {
        auto data = book->worksheet("Data");
        EXPECT_EQ(data->value(2, 8), CellValue::error(ErrorCode::Name));
        EXPECT_TRUE(data->hasFormula(2, 8));
        EXPECT_EQ(data->formula(2, 8), "=SUM(");
        EXPECT_EQ(data->fileFormula(2, 8), "SUM(");
        writeXlsx(*book, saved);
        EXPECT_NE(ZipArchive(saved).readText("xl/worksheets/sheet1.xml").find("<f>SUM(</f>"), std::string::npos);
        book = session.load(saved);
    }
    ASSERT_EQ(report.notices.size(), 1u);
    EXPECT_NE(report.notices[0].find("kept as written"), std::string::npos) << report.notices[0];
}

} // namespace
} // namespace vello::files::test
