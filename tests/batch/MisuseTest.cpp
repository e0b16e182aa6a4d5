// Every vello-batch command turns down misuse the same way: an unknown option, an option without its
// value (the text-import options' too), an unknown sheet and a missing input file are usage mistakes
// (exit status 2, one message, the command's usage); an input file that cannot be opened is a file
// problem (exit status 1, one line); --help prints the usage. The usage lines are those of the README.
#include "app/batch/Commands.h"
#include "core/CellValue.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace vello::batch {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out, err;
};

Outcome run(const std::vector<std::string>& words) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = runBatch(words);
    std::cout.flush();
    std::fflush(stdout);
    Outcome o{status, ::testing::internal::GetCapturedStdout(), ::testing::internal::GetCapturedStderr()};
    return o;
}

struct CommandCase {
    const char* name;
    const char* usage;
    // What the command needs besides IN and -o to get as far as the worksheet.
    std::vector<std::string> needed;
    bool writes = true;
    bool hasSheet = true;
    const char* outputKind = "xlsx";
};

const std::vector<CommandCase> kCommands = {
    {"sheets", "sheets IN", {}, false, false},
    {"recalc", "recalc IN -o OUT.xlsx", {}, true, false},
    {"values", "values IN [--sheet NAME] [--range A1:L10]", {}, false},
    {"formulas", "formulas IN [--sheet NAME] [--range A1:L10]", {}, false},
#ifdef VELLO_BATCH_PDF
    {"pdf", "pdf IN [--sheet NAME] [--no-grid] [--headings] [--landscape] [--fit-width] -o OUT.pdf", {}, true, true, "pdf"},
#endif
    {"regress", "regress IN [--sheet NAME] --y RANGE --x RANGE [--labels] [--zero-intercept] -o OUT.xlsx",
     {"--y", "A2:A5", "--x", "B2:B5"}},
    {"descr", "descr IN [--sheet NAME] --input RANGE -o OUT.xlsx", {"--input", "A1:B5"}},
    {"sdt",
     "sdt IN [--sheet NAME] --criterion VAR --criterion-threshold TEXT --judgment VAR --relation REL "
     "--judgment-threshold TEXT [--participant VAR] [--condition VAR] -o OUT.xlsx",
     {}},
    {"roc",
     "roc IN [--sheet NAME] --criterion VAR --criterion-threshold TEXT --rating VAR [--lower-means-signal] "
     "[--participant VAR] -o OUT.xlsx",
     {}},
    {"fuzzy-sdt", "fuzzy-sdt IN [--sheet NAME] --s VAR --r VAR [--participant VAR] -o OUT.xlsx", {}},
    {"descriptive", "descriptive IN [--sheet NAME] --variable VAR [--variable VAR ...] -o OUT.xlsx", {}},
    {"skill-score", "skill-score IN [--sheet NAME] --judgment VAR --criterion VAR -o OUT.xlsx", {}},
    {"cue-correlations", "cue-correlations IN [--sheet NAME] --cue VAR [--cue VAR ...] -o OUT.xlsx", {}},
    {"lens-model",
     "lens-model IN [--sheet NAME] --criterion VAR --judgment VAR --cue VAR [--cue VAR ...] [--zero-intercept] "
     "-o OUT.xlsx",
     {}},
    {"subset-regression",
     "subset-regression IN [--sheet NAME] --criterion VAR --judgment VAR --cue VAR [--cue VAR ...] "
     "[--zero-intercept] -o OUT.xlsx",
     {}},
    {"lens-judges",
     "lens-judges IN [--sheet NAME] --criterion VAR --judgment VAR [--judgment VAR ...] --cue VAR [--cue VAR ...] "
     "[--judge-id VAR] [--zero-intercept] -o OUT.xlsx",
     {}},
};

class BatchMisuse : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = fs::temp_directory_path() / ("vello-batch-misuse-" + std::to_string(::getpid()));
        fs::create_directories(s_folder);
        auto app = engine::createApplication();
        auto book = app->addWorkbook();
        auto sheet = book->worksheet(1);
        sheet->setName("Data");
        sheet->setValue(1, 1, CellValue::text("A"));
        sheet->setValue(1, 2, CellValue::text("B"));
        for (int r = 2; r <= 5; ++r) {
            sheet->setValue(r, 1, CellValue::number(r));
            sheet->setValue(r, 2, CellValue::number(r * r));
        }
        book->saveAs(input());
    }
    static void TearDownTestSuite() { fs::remove_all(s_folder); }
    static std::string input() { return (s_folder / "in.xlsx").string(); }
    static std::string output(const std::string& kind = "xlsx") { return (s_folder / ("out." + kind)).string(); }

    // IN, then `middle`, the options the command needs, and -o OUT.xlsx for a command that writes.
    static std::vector<std::string> words(const CommandCase& c, const std::string& in,
                                          const std::vector<std::string>& middle) {
        std::vector<std::string> w = {c.name, in};
        w.insert(w.end(), middle.begin(), middle.end());
        w.insert(w.end(), c.needed.begin(), c.needed.end());
        if (c.writes) w.insert(w.end(), {"-o", output(c.outputKind)});
        return w;
    }

    static inline fs::path s_folder;
};

TEST_F(BatchMisuse, EveryCommandRefusesTheSameWay) {
    std::string absentFileMessage;
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.name);
        const std::string usage = std::string("\nusage: vello-batch ") + c.usage + "\n";
        struct Misuse {
            const char* what;
            std::vector<std::string> words;
            std::string err;
        };
        std::vector<Misuse> misuses = {
            {"unknown option", words(c, input(), {"--bogus", "1"}), "vello-batch: Unknown option --bogus." + usage},
            {"missing input", {c.name}, "vello-batch: The input file IN is missing." + usage},
            // The text-import options are every command's, and refused the same way.
            {"unknown text-import value", words(c, input(), {"--dates", "ymd"}),
             "vello-batch: The dates \"ymd\" are not one of auto, dmy, mdy, text." + usage},
            {"text-import option without its value", {c.name, input(), "--delimiter"},
             "vello-batch: The option --delimiter needs a value." + usage},
        };
        if (c.hasSheet) {
            std::vector<std::string> w = {c.name, input(), "--sheet"};
            misuses.push_back({"missing value", w, "vello-batch: The option --sheet needs a value." + usage});
            misuses.push_back({"unknown sheet", words(c, input(), {"--sheet", "Nope"}),
                               "vello-batch: The workbook has no worksheet named \"Nope\"." + usage});
        }
        if (c.writes) {
            misuses.push_back({"missing output value", {c.name, input(), "-o"},
                               "vello-batch: The option -o needs a value." + usage});
            misuses.push_back({"missing output", {c.name, input()},
                               "vello-batch: The output file (-o OUT." + std::string(c.outputKind) + ") is missing." + usage});
        }
        for (const Misuse& m : misuses) {
            SCOPED_TRACE(m.what);
            const Outcome o = run(m.words);
            EXPECT_EQ(o.status, 2);
            EXPECT_EQ(o.err, m.err);
            EXPECT_EQ(o.out, "");
        }
        EXPECT_FALSE(fs::exists(output(c.outputKind)));

        // A file that cannot be opened: exit 1 and the same one line from every command.
        const Outcome absent = run(words(c, (s_folder / "absent.xlsx").string(), {}));
        EXPECT_EQ(absent.status, 1);
        EXPECT_EQ(absent.err.rfind("vello-batch: ", 0), 0u) << absent.err;
        EXPECT_EQ(absent.err.find('\n'), absent.err.size() - 1) << absent.err;
        if (absentFileMessage.empty()) absentFileMessage = absent.err;
        EXPECT_EQ(absent.err, absentFileMessage);

        for (const char* help : {"--help", "-h"}) {
            const Outcome o = run({c.name, help});
            EXPECT_EQ(o.status, 0);
            EXPECT_EQ(o.out, std::string("usage: vello-batch ") + c.usage + "\n");
            EXPECT_EQ(o.err, "");
        }
    }
}

TEST_F(BatchMisuse, CommandTableAndProgramUsage) {
    // The table lists exactly the commands above, in that order.
    ASSERT_EQ(commands().size(), kCommands.size());
    for (std::size_t i = 0; i < kCommands.size(); ++i) EXPECT_EQ(commands()[i].syntax.usage(), kCommands[i].usage);

    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("  vello-batch lens-model IN [--sheet NAME]"), std::string::npos);
    const Outcome none = run({});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err.rfind("usage: vello-batch COMMAND [ARGS]\n", 0), 0u);
    const Outcome unknown = run({"frobnicate", input()});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err.rfind("vello-batch: unknown command \"frobnicate\"\n", 0), 0u);
}

} // namespace
} // namespace vello::batch
