// Every analysis on a study read from an SPSS data file gives what it gives on the same data in an
// xlsx workbook: the labels, notes and the sheet Value Labels the data file brings change nothing.
// data/analysis_study.sav (PSPP) and data/analysis_study.xlsx (openpyxl) hold analysis_study.csv
// (make_analysis_study.sh).
#include "app/batch/AnalysisCommands.h"

#include "core/Sheet.h"
#include "spreadsheet/host/EngineApplication.h"
#include "tests/workbooks/ProgramFixture.h"

#include <filesystem>
#include <unistd.h>

namespace vello {
namespace {

namespace fs = std::filesystem;
using namespace batch;

// Runs each listed batch command on both files of the same study and compares the two output
// workbooks sheet by sheet and cell by cell. SetUp makes a folder for the outputs and lets go of
// the fixture's own workbook and application. The test calls the commands as functions with their
// command-line words, then opens what they saved through an application of its own. TearDown
// removes the folder with everything in it.
std::string study(const std::string& name) { return std::string(VELLO_ANALYSES_DATA_DIR) + "/" + name; }

class StatisticsFileAnalysesTest : public test::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // The process number keeps test processes that run at the same time out of each other's
        // files.
        m_folder = fs::temp_directory_path() / ("vello-statistics-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        // The commands start their own application, as vello-batch does.
        data.reset();
        // Released from the inside out: the sheet, then its workbook, then the application.
        book.reset();
        ExcelApp.reset();
    }
    void TearDown() override {
        ProgramFixture::TearDown();
        fs::remove_all(m_folder);
    }
    std::string output(const std::string& name) const { return (m_folder / name).string(); }

private:
    fs::path m_folder;
};

TEST_F(StatisticsFileAnalysesTest, SameResultsAsFromXlsx) {
    struct Case {
        const char* name;
        // The commands share this signature, so one loop can run them all; 0 means success.
        int (*run)(const std::vector<std::string>&);
        std::vector<std::string> options;
    };
    const std::vector<Case> cases = {
        {"sdt",
         runSdtCommand,
         {"--criterion", "crit", "--criterion-threshold", "0", "--judgment", "judg", "--relation", "=",
          "--judgment-threshold", "1"}},
        {"fuzzy", runFuzzySdtCommand, {"--s", "s", "--r", "r"}},
        {"roc", runRocCommand, {"--criterion", "crit", "--criterion-threshold", "0", "--rating", "rating"}},
        {"descriptive", runDescriptiveCommand, {"--variable", "cue1", "--variable", "cue2", "--variable", "rating"}},
        {"skill", runSkillScoreCommand, {"--judgment", "judg", "--criterion", "crit"}},
        {"correlations", runCueCorrelationsCommand, {"--cue", "cue1", "--cue", "cue2"}},
        {"lens", runLensModelCommand, {"--criterion", "crit", "--judgment", "judg", "--cue", "cue1", "--cue", "cue2"}},
        {"subsets",
         runSubsetRegressionCommand,
         {"--criterion", "crit", "--judgment", "judg", "--cue", "cue1", "--cue", "cue2"}},
    };
    auto app = engine::createApplication();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<Workbook>> results;
        // The order matters: results[0] is read below as the data file's output and results[1] as
        // the xlsx file's.
        for (const char* input : {"analysis_study.sav", "analysis_study.xlsx"}) {
            std::vector<std::string> args = {study(input), "--sheet", "analysis_study"};
            args.insert(args.end(), c.options.begin(), c.options.end());
            // Command and input are both in the name, as in sdt-analysis_study.sav.xlsx, so no run
            // overwrites another's output.
            const std::string out = output(std::string(c.name) + "-" + input + ".xlsx");
            args.insert(args.end(), {"-o", out});
            // A failed command ends the test here, before its output is opened.
            ASSERT_EQ(c.run(args), 0) << input;
            results.push_back(app->openWorkbook(out));
        }
        Workbook& fromSav = *results[0];
        Workbook& fromXlsx = *results[1];
        // The xlsx has the data and the output; the data file adds its Value Labels only.
        ASSERT_EQ(fromSav.worksheetCount(), fromXlsx.worksheetCount() + 1);
        EXPECT_TRUE(fromSav.worksheet("Value Labels"));
        for (int i = 1; i <= fromXlsx.worksheetCount(); ++i) {
            auto expected = fromXlsx.worksheet(i);
            // Looked up by name, because the additional sheet may shift the positions.
            auto got = fromSav.worksheet(expected->name());
            ASSERT_TRUE(got) << expected->name();
            ASSERT_EQ(got->usedArea(), expected->usedArea()) << expected->name();
            const auto area = expected->usedArea();
            // An empty sheet has no used area; the check above has shown that both are empty, so
            // there are no cells to compare.
            if (!area) continue;
            // The areas are equal, so both lists have the same length and one index serves both.
            const auto a = got->values(*area), b = expected->values(*area);
            for (std::size_t k = 0; k < a.size(); ++k) {
                if (a[k].isNumber() && b[k].isNumber()) {
                    // The tolerance is relative above 1 and absolute below it: 2e-10 for a value
                    // of 200, 1e-12 for 0.01.
                    EXPECT_NEAR(a[k].asNumber(), b[k].asNumber(), 1e-12 * std::max(1.0, std::abs(b[k].asNumber())))
                        << expected->name() << " cell " << k;
                } else {
                    // Texts, errors and blanks must match exactly, and a number against a text
                    // fails here as well.
                    EXPECT_EQ(a[k], b[k]) << expected->name() << " cell " << k;
                }
            }
        }
        // Closed without saving before the next command's outputs are opened.
        for (auto& r : results) r->close(false);
    }
}

} // namespace
} // namespace vello
