// Saving what VELLO saved changes nothing: every analysis output and every round-trip fixture, opened
// and saved (as xlsx, and as ods), then opened and saved again, keeps its size and its rows. (A whole-column format read
// back as a column format interrupted by cells of the same style once grew a 15 kB output to 5 MB.)
#include "FilesTestSupport.h"

#include "app/batch/Commands.h"
#include "spreadsheet/files/XmlStream.h"

#include <cstdio>
#include <iostream>
#include <map>

namespace vello::files::test {
namespace {

// The number of row elements and of cell elements in each worksheet part of a package.
class RowCounter : public XmlHandler {
public:
    long long rows = 0, cells = 0;
    void startElement(std::string_view name, const XmlAttributes&) override {
        if (name == "row") ++rows;
        else if (name == "c") ++cells;
    }
    void endElement(std::string_view) override {}
    void characters(std::string_view) override {}
};

std::map<std::string, std::pair<long long, long long>> rowsBySheet(const std::string& file) {
    ZipArchive zip(file);
    std::map<std::string, std::pair<long long, long long>> out;
    // VELLO numbers the worksheet parts it writes from 1.
    for (int n = 1;; ++n) {
        const std::string name = "xl/worksheets/sheet" + std::to_string(n) + ".xml";
        if (!zip.contains(name)) break;
        RowCounter counter;
        zip.readXml(name, counter);
        out[name] = {counter.rows, counter.cells};
    }
    return out;
}

long long sizeOf(const std::string& file) { return static_cast<long long>(std::filesystem::file_size(file)); }

// Opens `from` and saves it as `to`, as the window's Save As does.
void resave(EngineSession& session, const std::string& from, const std::string& to) {
    auto book = session.app().openWorkbook(from);
    book->saveAs(to);
    book->close(false);
}

// The number of rows and cells of each table of an ods package's content part.
class OdsRowCounter : public XmlHandler {
public:
    std::vector<std::pair<long long, long long>> tables;
    void startElement(std::string_view name, const XmlAttributes&) override {
        if (name == "table" && ++m_depth == 1) tables.emplace_back(0, 0);
        else if (name == "table" ) ++m_depth;
        else if (m_depth == 1 && name == "table-row") ++tables.back().first;
        else if (m_depth == 1 && (name == "table-cell" || name == "covered-table-cell")) ++tables.back().second;
    }
    void endElement(std::string_view name) override {
        if (name == "table") --m_depth;
    }

private:
    int m_depth = 0;
};

std::vector<std::pair<long long, long long>> odsRows(const std::string& file) {
    ZipArchive zip(file);
    OdsRowCounter counter;
    zip.readXml("content.xml", counter);
    return counter.tables;
}

void expectStableResaves(EngineSession& session, const TempDir& dir, const std::string& file, const std::string& stem,
                         const std::string& ext = ".xlsx") {
    SCOPED_TRACE(file + " as " + ext);
    // Every save writes its time into the core properties, and two times can deflate to sizes a byte
    // apart: the saves here share one time.
    ::setenv("SOURCE_DATE_EPOCH", "1767225600", 1);
    const std::string once = dir.file(stem + "-1" + ext), twice = dir.file(stem + "-2" + ext),
                      thrice = dir.file(stem + "-3" + ext);
    resave(session, file, once);
    resave(session, once, twice);
    resave(session, twice, thrice);
    // The order of a few package entries may settle on the second save, and the time of the save in
    // the document properties compresses to a few bytes more or less; the content may not grow.
    EXPECT_NEAR(sizeOf(twice), sizeOf(once), 16 + sizeOf(once) / 200);
    EXPECT_NEAR(sizeOf(thrice), sizeOf(twice), 16);
    if (ext == ".ods") {
        EXPECT_EQ(odsRows(twice), odsRows(once));
        EXPECT_EQ(odsRows(thrice), odsRows(twice));
        return;
    }
    EXPECT_EQ(rowsBySheet(twice), rowsBySheet(once));
    EXPECT_EQ(rowsBySheet(thrice), rowsBySheet(twice));
}

int runQuietly(const std::vector<std::string>& words) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = batch::runBatch(words);
    std::cout.flush();
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0) << errors;
    return status;
}

TEST(ResaveTwice, RoundTripFixturesKeepTheirSizeAndRows) {
    TempDir dir;
    EngineSession session;
    const std::string fidelity = std::string(VELLO_FILES_DATA_DIR) + "/../fidelity/";
    for (const std::string& folder : {fidelity, std::string(VELLO_FILES_DATA_DIR) + "/"})
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".xlsx" && ext != ".xlsm" && ext != ".ods") continue;
            expectStableResaves(session, dir, entry.path().string(), entry.path().stem().string() + ext.substr(1));
            // And in VELLO's other kind of file; but for a workbook with tables, whose structured references
            // an ods has no tables to resolve against (they show #NAME? after the second save).
            if (entry.path().filename() != "openpyxl_table.xlsx")
                expectStableResaves(session, dir, entry.path().string(), entry.path().stem().string() + ext.substr(1), ".ods");
        }
}

TEST(ResaveTwice, AnalysisOutputsKeepTheirSizeAndRows) {
    TempDir dir;
    EngineSession session;
    // A study of 200 trials: ids, a 0/1 criterion, a 1..5 rating, an estimate and a truth in 0..1, two cues.
    const std::string study = dir.file("study.xlsx");
    {
        auto book = session.app().addWorkbook();
        auto sheet = book->worksheet(1);
        sheet->setName("Data");
        const char* headers[] = {"Trial", "Tumour", "Rating", "Estimate", "Truth", "CueA", "CueB", "Judge"};
        for (int c = 1; c <= 8; ++c) sheet->setValue(1, c, CellValue::text(headers[c - 1]));
        unsigned state = 12345;
        auto next = [&] { return (state = state * 1103515245u + 12345u) >> 8 & 0xffff; };
        for (int r = 2; r <= 201; ++r) {
            const double cueA = next() / 65536.0, cueB = next() / 65536.0, noise = next() / 65536.0;
            sheet->setValue(r, 1, CellValue::number(r - 1));
            sheet->setValue(r, 2, CellValue::number(cueA + noise > 1 ? 1 : 0));
            sheet->setValue(r, 3, CellValue::number(1 + static_cast<int>((cueA + cueB) * 2.49)));
            sheet->setValue(r, 4, CellValue::number(0.6 * cueA + 0.4 * noise));
            sheet->setValue(r, 5, CellValue::number(0.5 * cueA + 0.5 * cueB));
            sheet->setValue(r, 6, CellValue::number(cueA));
            sheet->setValue(r, 7, CellValue::number(cueB));
            sheet->setValue(r, 8, CellValue::number(r % 3));
        }
        book->saveAs(study);
        book->close(false);
    }
    const std::vector<std::vector<std::string>> analyses = {
        {"sdt", "--criterion", "Tumour", "--criterion-threshold", "0", "--judgment", "Rating", "--relation", ">=",
         "--judgment-threshold", "4"},
        {"roc", "--criterion", "Tumour", "--criterion-threshold", "0", "--rating", "Rating"},
        {"fuzzy-sdt", "--s", "Truth", "--r", "Estimate"},
        {"descriptive", "--variable", "Estimate", "--variable", "Truth"},
        {"skill-score", "--judgment", "Estimate", "--criterion", "Truth"},
        {"cue-correlations", "--cue", "CueA", "--cue", "CueB"},
        {"lens-model", "--criterion", "Truth", "--judgment", "Estimate", "--cue", "CueA", "--cue", "CueB"},
        {"subset-regression", "--criterion", "Truth", "--judgment", "Estimate", "--cue", "CueA", "--cue", "CueB"},
        {"lens-judges", "--criterion", "Truth", "--judgment", "Estimate", "--judgment", "Rating", "--cue", "CueA",
         "--cue", "CueB"},
        {"descr", "--input", "D2:E201"},
        {"regress", "--y", "E1:E201", "--x", "F1:G201", "--labels"},
    };
    for (const auto& words : analyses) {
        SCOPED_TRACE(words.front());
        std::vector<std::string> command{words.front(), study, "--sheet", "Data"};
        command.insert(command.end(), words.begin() + 1, words.end());
        const std::string output = dir.file(words.front() + ".xlsx");
        command.insert(command.end(), {"-o", output});
        if (runQuietly(command) != 0) continue;
        expectStableResaves(session, dir, output, words.front());
        expectStableResaves(session, dir, output, words.front(), ".ods");
    }
}

} // namespace
} // namespace vello::files::test
