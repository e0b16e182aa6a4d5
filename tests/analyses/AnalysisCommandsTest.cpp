// vello-batch's analysis subcommands: a run that saves, a refusal (2), a file problem (1).
#include "app/batch/AnalysisCommands.h"

#include "tests/workbooks/ProgramFixture.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vello {
namespace {

namespace fs = std::filesystem;
using namespace batch;

class AnalysisCommandsTest : public test::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        m_folder = fs::temp_directory_path() / ("vello-commands-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        writeColumn(*data, 1, "Crit", std::vector<double>{1, 0, 1, 1, 0, 0, 1, 0});
        writeColumn(*data, 2, "Judg", std::vector<double>{1, 0, 0, 1, 1, 0, 1, 0});
        writeColumn(*data, 3, "Cue1", std::vector<double>{3, 1, 4, 1, 5, 9, 2, 6});
        writeColumn(*data, 4, "Cue2", std::vector<double>{2, 7, 1, 8, 2, 8, 1, 8});
        input = (m_folder / "in.xlsx").string();
        book->saveAs(input);
        // The same study with a second column named Cue1 and a descriptive variable holding a word.
        writeColumn(*data, 5, "Cue1", std::vector<double>{5, 3, 5, 8, 9, 7, 9, 3});
        writeColumn(*data, 6, "Notes", std::vector<CellValue>{CellValue::number(1), CellValue::text("n/a")});
        twoNamed = (m_folder / "two-named.xlsx").string();
        book->saveAs(twoNamed);
        // The commands start their own application, as vello-batch does.
        data.reset();
        book.reset();
        ExcelApp.reset();
    }
    void TearDown() override {
        ProgramFixture::TearDown();
        fs::remove_all(m_folder);
    }
    std::string output(const std::string& name) const { return (m_folder / name).string(); }

    std::string input, twoNamed;

private:
    fs::path m_folder;
};

TEST_F(AnalysisCommandsTest, EachCommandSavesItsSheet) {
    struct Case {
        const char* name;
        int (*run)(const std::vector<std::string>&);
        std::vector<std::string> options;
    };
    const std::vector<Case> cases = {
        {"sdt", runSdtCommand,
         {"--criterion", "Crit", "--criterion-threshold", "0", "--judgment", "Judg", "--relation", "=",
          "--judgment-threshold", "1"}},
        {"sdt participants", runSdtCommand,
         {"--criterion", "Crit", "--criterion-threshold", "0", "--judgment", "Judg", "--relation", "=",
          "--judgment-threshold", "1", "--participant", "Judg"}},
        {"fuzzy", runFuzzySdtCommand, {"--s", "Crit", "--r", "Judg"}},
        {"fuzzy participants", runFuzzySdtCommand, {"--s", "Crit", "--r", "Judg", "--participant", "Judg"}},
        {"roc", runRocCommand, {"--criterion", "Crit", "--criterion-threshold", "0", "--rating", "Cue1"}},
        {"roc participants", runRocCommand,
         {"--criterion", "Crit", "--criterion-threshold", "0", "--rating", "Cue1", "--participant", "Judg"}},
        {"roc lower", runRocCommand,
         {"--criterion", "Crit", "--criterion-threshold", "0", "--rating", "Cue2", "--lower-means-signal"}},
        {"descriptive", runDescriptiveCommand, {"--variable", "Cue1", "--variable", "Cue2"}},
        {"skill", runSkillScoreCommand, {"--judgment", "Judg", "--criterion", "Crit"}},
        {"correlations", runCueCorrelationsCommand, {"--cue", "Cue1", "--cue", "Cue2"}},
        {"lens", runLensModelCommand, {"--criterion", "Crit", "--judgment", "Judg", "--cue", "Cue1", "--cue", "Cue2"}},
        {"judges", runLensJudgesCommand,
         {"--criterion", "Crit", "--judgment", "Judg", "--judgment", "Cue2", "--cue", "Cue1", "--zero-intercept"}},
        {"judges in rows", runLensJudgesCommand,
         {"--criterion", "Crit", "--judgment", "Judg", "--judge-id", "Cue2", "--cue", "Cue1"}},
        {"subsets", runSubsetRegressionCommand,
         {"--criterion", "Crit", "--judgment", "Judg", "--cue", "Cue1", "--cue", "Cue2", "--zero-intercept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {input, "--sheet", "Data"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const std::string out = output(std::string(c.name) + ".xlsx");
        args.insert(args.end(), {"-o", out});
        EXPECT_EQ(c.run(args), 0);
        EXPECT_TRUE(fs::exists(out));
        EXPECT_FALSE(ExcelApp);
    }
}

TEST_F(AnalysisCommandsTest, RefusalsAndFileProblems) {
    const std::string out = output("out.xlsx");
    // The dialog's refusal: exit 2, nothing written.
    EXPECT_EQ(runSkillScoreCommand({input, "--judgment", "Judg", "-o", out}), 2);
    EXPECT_EQ(runSdtCommand({input, "--criterion", "Crit", "--criterion-threshold", "abc", "-o", out}), 2);
    EXPECT_EQ(runFuzzySdtCommand({input, "--s", "Nothing", "--r", "Judg", "-o", out}), 2);
    EXPECT_EQ(runSdtCommand({input, "--criterion", "Crit", "--criterion-threshold", "0", "--judgment", "Judg",
                             "--relation", "=", "--judgment-threshold", "1", "--condition", "Cue1", "-o", out}),
              2);
    EXPECT_EQ(runFuzzySdtCommand({input, "--s", "Crit", "--r", "Judg"}), 2);
    EXPECT_EQ(runLensJudgesCommand({input, "--criterion", "Crit", "--judgment", "Judg", "--judgment", "Cue2",
                                    "--judge-id", "Cue1", "--cue", "Cue1", "-o", out}),
              2);
    // A name two columns share, or one variable named twice, would make the first column stand in for both;
    // a word in descriptive statistics is a refusal naming the variable, not a file problem.
    EXPECT_EQ(runLensModelCommand({twoNamed, "--criterion", "Crit", "--judgment", "Judg", "--cue", "Cue1", "-o", out}), 2);
    EXPECT_EQ(runCueCorrelationsCommand({input, "--cue", "Cue1", "--cue", "Cue1", "-o", out}), 2);
    EXPECT_EQ(runDescriptiveCommand({twoNamed, "--variable", "Notes", "-o", out}), 2);
    EXPECT_EQ(runRocCommand({input, "--criterion", "Crit", "--criterion-threshold", "0", "-o", out}), 2);
    EXPECT_EQ(runRocCommand({input, "--criterion", "Crit", "--criterion-threshold", "0", "--rating", "Cue1",
                             "--lower", "-o", out}),
              2);
    // What the regression refuses while the model is built (fewer observations than coefficients) is a
    // refusal of the data too.
    const std::string short_ = output("short.csv");
    { std::ofstream(short_) << "Crit,Judg,Cue1\n1,2,3\n"; }
    EXPECT_EQ(runLensModelCommand({short_, "--criterion", "Crit", "--judgment", "Judg", "--cue", "Cue1", "-o", out}), 2);
    EXPECT_FALSE(fs::exists(out));
    // A workbook is written only under a name that says xlsx or ods: the user's csv stays as it is.
    const std::string csv = output("study.csv");
    { std::ofstream(csv) << "Crit,Judg\n1,0\n"; }
    EXPECT_EQ(runFuzzySdtCommand({input, "--s", "Crit", "--r", "Judg", "-o", csv}), 2);
    EXPECT_EQ(runFuzzySdtCommand({input, "--s", "Crit", "--r", "Judg", "-o", output("study.txt")}), 2);
    EXPECT_EQ(runFuzzySdtCommand({input, "--s", "Crit", "--r", "Judg", "-o", output("study.ods")}), 0);
    std::ifstream kept(csv);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "Crit,Judg\n1,0\n");
    // File problems: exit 1.
    EXPECT_EQ(runFuzzySdtCommand({output("missing.xlsx"), "--s", "Crit", "--r", "Judg", "-o", out}), 1);
    EXPECT_EQ(runFuzzySdtCommand({input, "--s", "Crit", "--r", "Judg", "-o", output("no/such/folder/out.xlsx")}), 1);
}

} // namespace
} // namespace vello
