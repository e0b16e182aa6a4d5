// vello-batch's file subcommands: output, exit status for file problems (1) and bad usage (2).
#include "FilesTestSupport.h"

#include "app/batch/FileCommands.h"

#include <cstdio>
#include <iostream>
#include <thread>

#include <sys/stat.h>

namespace vello::files::test {
namespace {

struct CommandResult {
    int status;
    std::string out;
};

CommandResult run(int (*command)(const std::vector<std::string>&), const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = command(args);
    std::cout.flush();
    std::fflush(stdout);
    CommandResult r{status, testing::internal::GetCapturedStdout()};
    testing::internal::GetCapturedStderr();
    return r;
}

TEST(FileCommands, PrintSaveAndRefuse) {
    TempDir dir;
    const std::string openpyxl = fixture("openpyxl_data.xlsx"), handmade = fixture("handmade_shared.xlsx");
    const std::string out = dir.file("recalculated.xlsx");
    const std::string xls = std::string(VELLO_FILES_FOREIGN_DIR) + "/lo_features.xls",
                      biff5 = std::string(VELLO_FILES_FOREIGN_DIR) + "/gn_features_biff5.xls",
                      gnumeric = std::string(VELLO_FILES_FOREIGN_DIR) + "/gn_features.gnumeric";
    using batch::runFormulasCommand, batch::runRecalcCommand, batch::runSheetsCommand, batch::runValuesCommand;
    struct Case {
        const char* name;
        int (*command)(const std::vector<std::string>&);
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {"sheets", runSheetsCommand, {openpyxl}, 0, "Data\nO'Brien\n"},
        {"values of a range", runValuesCommand, {handmade, "--range", "A1:D2"}, 0, "1,rich text,,\n2,21,211,\n"},
        {"values with csv quoting and errors", runValuesCommand, {handmade, "--range", "B5:D5"}, 0,
         "#DIV/0!,TRUE,\"plain\rstr\"\n"},
        {"values of a named sheet", runValuesCommand, {openpyxl, "--sheet", "Data", "--range", "C2:E3"}, 0,
         "0.25,2024-01-15,TRUE\n-0.000035,1999-12-31 12:00:00,FALSE\n"},
        {"formulas", runFormulasCommand, {handmade, "--range", "A2:C2"}, 0, "2,=A2*10+$A$1,=B2*10+$A$1\n"},
        {"sheets of an .xls", runSheetsCommand, {xls}, 0, "Data\nOther\nSheet with space\nHidden\n"},
        {"values of a BIFF5 .xls", runValuesCommand, {biff5, "--sheet", "Other", "--range", "A1:B3"}, 0,
         "10,20\n30,40.5\n40,13\n"},
        {"formulas of a Gnumeric file", runFormulasCommand, {gnumeric, "--sheet", "Data", "--range", "J2:J3"}, 0,
         "=SUM(A2:A6)\n\"=AVERAGE(B2:B6,C2:C6)\"\n"},
        {"recalc over an .xls", runRecalcCommand, {xls, "-o", dir.file("data.xls")}, 2, ""},
        {"two worksheets need --sheet", runValuesCommand, {openpyxl}, 2, ""},
        {"unknown sheet", runValuesCommand, {openpyxl, "--sheet", "Nope"}, 2, ""},
        {"bad range", runValuesCommand, {handmade, "--range", "A1:"}, 2, ""},
        {"missing input", runSheetsCommand, {}, 2, ""},
        {"recalc without -o", runRecalcCommand, {handmade}, 2, ""},
        {"missing file", runSheetsCommand, {dir.file("absent.xlsx")}, 1, ""},
        {"recalc", runRecalcCommand, {handmade, "-o", out}, 0, ""},
        {"recalc into a missing folder", runRecalcCommand, {handmade, "-o", dir.file("no/such.xlsx")}, 1, ""},
        // xlsx bytes under the name of a csv file, or of no kind at all, are refused; an ods name writes ods.
        {"recalc over a csv", runRecalcCommand, {handmade, "-o", dir.file("data.csv")}, 2, ""},
        {"recalc to an ods name writes ods", runRecalcCommand, {handmade, "-o", dir.file("data.ods")}, 0, ""},
        {"recalc to a name without .xlsx", runRecalcCommand, {handmade, "-o", dir.file("xlsx")}, 2, ""},
    };
    for (const auto& c : cases) {
        CommandResult r = run(c.command, c.args);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
    }
    EXPECT_EQ(run(runValuesCommand, {out, "--range", "C2:C3"}).out, "211\n311\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("data.csv")));
    EXPECT_EQ(ZipArchive(dir.file("data.ods")).readText("mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
    EXPECT_EQ(run(runValuesCommand, {dir.file("data.ods"), "--range", "C2:C3"}).out, "211\n311\n");
}

TEST(FileCommands, ValuesAreSafeCsvWithPlainNumbers) {
    TempDir dir;
    const std::string csv = dir.file("cells.csv");
    writeBytes(csv, "n,t\n1000000,=cmd|' /C calc'!A0\n-5,+x\n0.1,@SUM(A1)\n1e-9,-x\n1e300,\"\x1b[31mred\"\n"
                    "123456789012,\"a\x7f\xc2\x9b\"\n");
    EXPECT_EQ(run(batch::runValuesCommand, {csv, "--range", "A2:B7"}).out,
              "1000000,\"'=cmd|' /C calc'!A0\"\n"
              "-5,\"'+x\"\n"
              "0.1,\"'@SUM(A1)\"\n"
              "1e-09,\"'-x\"\n"
              "1e+300,\xEF\xBF\xBD[31mred\n"
              "123456789012,a\xEF\xBF\xBD\xEF\xBF\xBD\n");
}

// A pipe gives its bytes once: the kind of file, the text's options and its cells are all read from
// one pass, whether it is a named FIFO or standard input.
TEST(FileCommands, StreamsAreReadOnce) {
    TempDir dir;
    const std::string fifo = dir.file("piped.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { writeBytes(fifo, "x,y\n5,6\n7,8\n"); });
    const CommandResult r = run(batch::runValuesCommand, {fifo});
    writer.join();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "x,y\n5,6\n7,8\n");
    EXPECT_EQ(run(batch::runValuesCommand, {"/dev/zero"}).status, 1); // a device is no file
}

} // namespace
} // namespace vello::files::test
