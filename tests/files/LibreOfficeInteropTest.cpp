// What VELLO saves opens in LibreOffice with the same values: once trusting the cached results in
// the file, once with them removed so that LibreOffice computes every formula itself.
#include "FilesTestSupport.h"
#include "SampleWorkbook.h"

#include "core/Chart.h"
#include "core/Sheet.h"
#include "spreadsheet/files/ZipArchive.h"
#include "spreadsheet/files/ZipWriter.h"

#include <algorithm>
#include <functional>
#include <regex>
#include <sstream>

namespace vello::files::test {
namespace {

bool haveSoffice() { return std::system("command -v soffice > /dev/null 2>&1") == 0; }

// The first sheet as LibreOffice exports it to CSV, one vector of fields per line.
std::vector<std::vector<std::string>> convertWithLibreOffice(const TempDir& dir, const std::string& xlsx) {
    const std::string out = dir.file("out");
    std::filesystem::create_directories(out);
    // The profile lies inside the temporary directory, so neither the user's own LibreOffice
    // settings nor an instance already running on them can influence the conversion.
    std::string command = "cd '" + dir.path() + "' && soffice -env:UserInstallation=file://" + dir.file("profile") +
                          " --headless --convert-to csv --outdir '" + out + "' '" + xlsx + "' > /dev/null 2>&1";
    // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in functions
    // returning void.
    EXPECT_EQ(std::system(command.c_str()), 0);
    // LibreOffice names its output after the input, so saved.xlsx becomes out/saved.csv. The files
    // converted in one test need different stems, or one result would overwrite the other.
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
    // Calculation has to come before saving: the first comparison relies on the results stored in
    // the file.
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
        // The row count must match exactly, and it has to be an ASSERT because the loops below
        // index rows by the expected size.
        ASSERT_EQ(rows.size(), expected.size()) << file;
        // Only the listed fields are compared. The last two rows list three, so whatever
        // LibreOffice exports after them, such as empty fields, is not checked.
        for (size_t r = 0; r < expected.size(); ++r)
            for (size_t c = 0; c < expected[r].size(); ++c) {
                ASSERT_LT(c, rows[r].size()) << file << " row " << r + 1;
                // The indexes count from 0 and cell addresses from 1: r = 1 and c = 5 is reported
                // as F2, the cell expected to show #DIV/0!.
                EXPECT_EQ(rows[r][c], expected[r][c]) << file << " " << cellAddress(int(r) + 1, int(c) + 1, false);
            }
    }
}

// Every chart kind VELLO writes reaches LibreOffice as that kind, over the same cells: LibreOffice
// opens the saved workbook and writes its own xlsx of it, whose chart parts are read here.
TEST(LibreOfficeInterop, ChartKindsKeepTheirKindAndSeriesThroughItsResave) {
    if (!haveSoffice()) FAIL() << "LibreOffice (soffice) is not installed; scripts/install-dependencies --tests installs it";
    TempDir dir;
    EngineSession session;
    auto book = session.freshBook();
    auto sheet = book->worksheet(1);
    sheet->setName("Data");
    // Column A gets the labels a to e, B rises from 1 to 5, C falls from 5 to 1, and D holds 0.5
    // throughout for the error bars. Row 3, for example, is b, 2, 4, 0.5.
    for (int r = 2; r <= 6; ++r) {
        sheet->setValue(r, 1, CellValue::text(std::string(1, char('a' + r - 2))));
        sheet->setValue(r, 2, CellValue::number(r - 1));
        sheet->setValue(r, 3, CellValue::number(7 - r));
        sheet->setValue(r, 4, CellValue::number(0.5));
    }
    // One column letter gives both the name and the values: "B" yields Data!$B$2:$B$6, always over
    // the labels in column A. The ranges must keep matching the fragments looked for below. A kind
    // is passed only where a series differs from its chart, as the line in the area chart does.
    auto series = [](const char* column, std::optional<ChartType> kind = std::nullopt) {
        ChartSeries s;
        s.name = column;
        s.x = "Data!$A$2:$A$6";
        s.y = std::string("Data!$") + column + "$2:$" + column + "$6";
        s.kind = kind;
        return s;
    };
    struct Case {
        const char* name;
        std::function<void(Chart&)> make;
        std::vector<std::string> fragments; // each in LibreOffice's part of the chart
    };
    const std::vector<Case> cases = {
        {"columns", [&](Chart& c) { c.type = ChartType::Column, c.series = {series("B")}; },
         {"<c:barDir val=\"col\"/>", "Data!$B$2:$B$6", "Data!$A$2:$A$6"}},
        {"bars", [&](Chart& c) { c.type = ChartType::Bar, c.series = {series("C")}; },
         {"<c:barDir val=\"bar\"/>", "Data!$C$2:$C$6"}},
        {"stacked", [&](Chart& c) { c.type = ChartType::Column, c.stacked = true, c.series = {series("B"), series("C")}; },
         {"<c:grouping val=\"stacked\"/>", "<c:overlap val=\"100\"/>"}},
        {"area and line",
         [&](Chart& c) { c.type = ChartType::Area, c.series = {series("B"), series("C", ChartType::Line)}; },
         {"<c:areaChart>", "<c:lineChart>"}},
        {"error bars",
         [&](Chart& c) {
             c.type = ChartType::Column, c.series = {series("B")};
             c.series[0].errorBars = ChartErrorBars{"Data!$D$2:$D$6", "Data!$D$2:$D$6"};
         },
         {"<c:errBars>", "<c:errBarType val=\"both\"/>", "<c:plus>", "Data!$D$2:$D$6"}},
        {"second axis",
         [&](Chart& c) {
             c.type = ChartType::Line, c.series = {series("B"), series("C")};
             // Only the second series moves to the other axis. The format 0.0 is used by no other
             // chart here, so finding it shows that the settings of this axis survived as well.
             c.series[1].secondaryAxis = true;
             c.secondaryAxis.numberFormat = "0.0";
         },
         {"<c:axPos val=\"r\"/>", "formatCode=\"0.0\""}},
    };
    // Charts are stacked downwards from row 10 in steps of 22 rows, at 10, 32, 54 and so on, all
    // in column 6, clear of the data in columns 1 to 4.
    int row = 10;
    for (const Case& c : cases) {
        Chart chart;
        // The title is also the key by which the chart is found again after the resave.
        chart.title = c.name;
        chart.topLeft = {row, 6};
        c.make(chart);
        sheet->addChartObject(chart);
        row += 22;
    }
    const std::string saved = dir.file("charts.xlsx");
    writeXlsx(*book, saved);
    // The export keeps the name charts.xlsx, so it needs a directory of its own to stay apart from
    // the file it is made from.
    const std::string out = dir.file("out");
    std::filesystem::create_directories(out);
    const std::string command = "cd '" + dir.path() + "' && soffice -env:UserInstallation=file://" + dir.file("profile") +
                                " --headless --convert-to xlsx --outdir '" + out + "' '" + saved + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ZipArchive resaved(out + "/charts.xlsx");
    std::vector<std::string> parts;
    // The numbers are probed one by one and missing ones skipped, so the test does not depend on
    // how LibreOffice numbers its chart parts. With more than 20 charts this bound would have to
    // grow.
    for (int n = 1; n <= 20; ++n)
        if (auto name = resaved.findMember("xl/charts/chart" + std::to_string(n) + ".xml")) parts.push_back(resaved.readText(*name));
    // Equal counts show that no chart was lost or added on the way.
    ASSERT_EQ(parts.size(), cases.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parts are matched by title because their order in the resaved file need not be the order
        // of the cases.
        auto part = std::find_if(parts.begin(), parts.end(), [&](const std::string& p) { return p.find(c.name) != std::string::npos; });
        ASSERT_NE(part, parts.end()) << "no chart titled " << c.name;
        for (const std::string& fragment : c.fragments) EXPECT_NE(part->find(fragment), std::string::npos) << fragment;
    }
}

} // namespace
} // namespace vello::files::test
