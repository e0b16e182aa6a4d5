// What VELLO saves opens in LibreOffice with the same values: once trusting the cached results in
// the file, once with them removed so that LibreOffice computes every formula itself.
#include "FilesTestSupport.h"
#include "SampleWorkbook.h"

#include "spreadsheet/files/ZipArchive.h"
#include "spreadsheet/files/ZipWriter.h"

#include <regex>
#include <sstream>

namespace vello::files::test {
namespace {

bool haveSoffice() { return std::system("command -v soffice > /dev/null 2>&1") == 0; }

// The first sheet as LibreOffice exports it to CSV, one vector of fields per line.
std::vector<std::vector<std::string>> convertWithLibreOffice(const TempDir& dir, const std::string& xlsx) {
    const std::string out = dir.file("out");
    std::filesystem::create_directories(out);
    std::string command = "cd '" + dir.path() + "' && soffice -env:UserInstallation=file://" + dir.file("profile") +
                          " --headless --convert-to csv --outdir '" + out + "' '" + xlsx + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::string stem = std::filesystem::path(xlsx).stem().string();
    TextImportOptions o;
    return previewText(out + "/" + stem + ".csv", o, 1000);
}

TEST(LibreOfficeInterop, OpensSavedFilesWithTheSameValues) {
    // The interop check is part of the suite: a machine without LibreOffice fails it rather than skip it.
    if (!haveSoffice()) FAIL() << "LibreOffice (soffice) is not installed; scripts/install-dependencies --tests installs it";
    TempDir dir;
    EngineSession session;
    auto book = session.freshBook();
    fillSampleWorkbook(*book);
    session.app().setManualCalculation(false);
    session.app().calculate();
    const std::string saved = dir.file("saved.xlsx");
    writeXlsx(*book, saved);
    const std::string recomputed = dir.file("recomputed.xlsx");
    dropCachedResults(saved, recomputed);

    // By hand: C = hit (both 1), E3 = A3>B3, F2 = 1/0, G2 = the 97.5 % normal quantile, H2 counts A2:A6.
    const std::vector<std::vector<std::string>> expected = {
        {"Criterion", "Judgment", "Hit", "When", "Flag", "Ratio", "Quantile", "Label"},
        {"1", "1", "1", "2024-02-29", "TRUE", "#DIV/0!", "1.95996398454005", "n=5"},
        {"0", "1", "0", "", "FALSE", "", "", "  spaced <&> \"quoted\"  "},
        {"1", "0", "0", "", "", "", "", "#N/A"},
        {"1", "1", "1"},
        {"0", "0", "0"},
    };
    for (const auto& file : {saved, recomputed}) {
        auto rows = convertWithLibreOffice(dir, file);
        ASSERT_EQ(rows.size(), expected.size()) << file;
        for (size_t r = 0; r < expected.size(); ++r)
            for (size_t c = 0; c < expected[r].size(); ++c) {
                ASSERT_LT(c, rows[r].size()) << file << " row " << r + 1;
                EXPECT_EQ(rows[r][c], expected[r][c]) << file << " " << cellAddress(int(r) + 1, int(c) + 1, false);
            }
    }
}

} // namespace
} // namespace vello::files::test
