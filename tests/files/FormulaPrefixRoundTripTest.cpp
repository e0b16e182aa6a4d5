// Every formula of the committed fixture workbooks is saved letter for letter as the file had it,
// with the prefixes that tell other programs which function is meant ("_xlfn.GAMMA",
// "_xlfn._xlws.FILTER"), whether or not VELLO computes the function; an ods is saved with the names
// LibreOffice's own xlsx export gives its functions. LibreOffice, recalculating the saved files,
// agrees with itself recalculating the originals. Opening names the functions VELLO does not compute.
#include "FilesTestSupport.h"

#include "core/UserInterface.h"
#include "spreadsheet/files/ZipArchive.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <map>

namespace vello::files::test {
namespace {

const std::string kFixtures = VELLO_FILES_DATA_DIR;
const std::string kFidelity = kFixtures + "/../fidelity";
const std::string kFunctionCases = kFixtures + "/../../formula_functions/data/function-cases.xlsx";

// A fixture, and the xlsx file whose formula texts its save must have: itself for an xlsx, and
// LibreOffice's own export of it for an ods.
struct Fixture {
    std::string file;
    std::string expected;
};

std::vector<Fixture> fixtures() {
    std::vector<Fixture> out;
    for (const std::string& dir : {kFixtures, kFidelity})
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string path = entry.path().string();
            const std::string ext = entry.path().extension().string();
            // openpyxl cannot read the styles of the one written by hand; the column styles file
            // holds no formula and is saved with its column styles on every row, which openpyxl
            // takes seconds to read.
            if (entry.path().stem() == "handmade_shared" || entry.path().stem() == "libreoffice_column_styles") continue;
            if (ext == ".xlsx" || ext == ".xlsm") out.push_back({path, path});
        }
    for (const char* stem : {"libreoffice", "names_arrays"})
        out.push_back({kFixtures + "/" + stem + ".ods", kFixtures + "/" + stem + ".xlsx"});
    out.push_back({kFixtures + "/function_prefixes.ods", kFixtures + "/function_prefixes_libreoffice.xlsx"});
    for (const char* stem : {"libreoffice_features", "libreoffice_layout"})
        out.push_back({kFidelity + "/" + stem + ".ods", kFidelity + "/" + stem + ".xlsx"});
    out.push_back({kFunctionCases, kFunctionCases});
    std::sort(out.begin(), out.end(), [](const Fixture& a, const Fixture& b) { return a.file < b.file; });
    return out;
}

std::vector<std::string> outputLines(const std::string& command) {
    std::vector<std::string> lines;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return lines;
    std::string line;
    std::array<char, 4096> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) {
        line += buffer.data();
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return lines;
}

// openpyxl's reading of several files (formula texts, or with --values the cached values), by file:
// "Sheet!A1<TAB>text" to the text.
std::map<std::string, std::map<std::string, std::string>> readCells(const std::vector<std::string>& files,
                                                                    bool values) {
    std::string command = "/usr/bin/python3 -W ignore '" + kFixtures + "/formula_texts.py'" + (values ? " --values" : "");
    for (const auto& f : files) command += " '" + f + "'";
    std::map<std::string, std::map<std::string, std::string>> out;
    std::map<std::string, std::string>* current = nullptr;
    for (const auto& line : outputLines(command)) {
        if (line.rfind("== ", 0) == 0) {
            current = &out[line.substr(3)];
        } else if (auto tab = line.find('\t'); current && tab != std::string::npos) {
            (*current)[line.substr(0, tab)] = line.substr(tab + 1);
        } else {
            ADD_FAILURE() << line;
        }
    }
    return out;
}

// The formula with each number written in one way: a number prints as the shortest digits that read
// back as the same value (1E6 is saved as 1000000), as the other spreadsheet saves it too.
std::string numbersSpeltAlike(const std::string& f) {
    std::string out;
    for (size_t i = 0; i < f.size();) {
        const char c = f[i];
        if (c == '"') {
            const size_t end = f.find('"', i + 1);
            const size_t stop = end == std::string::npos ? f.size() : end + 1;
            out.append(f, i, stop - i);
            i = stop;
            continue;
        }
        const bool startsNumber = (std::isdigit(static_cast<unsigned char>(c)) ||
                                   (c == '.' && i + 1 < f.size() && std::isdigit(static_cast<unsigned char>(f[i + 1])))) &&
                                  (i == 0 || !(std::isalnum(static_cast<unsigned char>(f[i - 1])) || f[i - 1] == '_' ||
                                               f[i - 1] == '$' || f[i - 1] == '.'));
        if (!startsNumber) {
            out += c;
            ++i;
            continue;
        }
        char* end = nullptr;
        const double value = std::strtod(f.c_str() + i, &end);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        out += buffer;
        i = static_cast<size_t>(end - f.c_str());
    }
    return out;
}

class NoticeRecorder : public UserInterface {
public:
    void showNotice(const std::string&, const std::string& text) override { notices.push_back(text); }
    std::vector<std::string> notices;
};

// Opens each fixture and saves it as xlsx in `dir` under its own stem (".ods" saved as "-ods.xlsx").
std::vector<std::string> openAndSave(const TempDir& dir, const std::vector<Fixture>& cases) {
    std::vector<std::string> saved;
    EngineSession session;
    for (const Fixture& c : cases) {
        const std::filesystem::path p(c.file);
        std::string name = p.stem().string() + (p.extension() == ".ods" ? "-ods" : "") + ".xlsx";
        auto book = session.app().openWorkbook(c.file);
        book->saveAs(dir.file(name));
        book->close(false);
        saved.push_back(dir.file(name));
    }
    return saved;
}

TEST(FormulaPrefixRoundTrip, EveryFormulaOfTheFixturesIsSavedAsTheFileHadIt) {
    TempDir dir;
    const std::vector<Fixture> cases = fixtures();
    const std::vector<std::string> saved = openAndSave(dir, cases);
    std::vector<std::string> files = saved;
    for (const Fixture& c : cases) files.push_back(c.expected);
    auto cells = readCells(files, false);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].file);
        const auto& expected = cells[cases[i].expected];
        const auto& got = cells[saved[i]];
        for (const auto& [cell, text] : expected) {
            auto it = got.find(cell);
            if (it == got.end()) ADD_FAILURE() << cell << " lost its formula " << text;
            else EXPECT_EQ(numbersSpeltAlike(it->second), numbersSpeltAlike(text)) << cell;
        }
        for (const auto& [cell, text] : got)
            if (!expected.count(cell)) ADD_FAILURE() << cell << " has a formula it did not have: " << text;
    }
}

TEST(FormulaPrefixRoundTrip, LibreOfficeComputesTheSavedFormulasAsTheOriginals) {
    if (std::system("command -v soffice > /dev/null 2>&1") != 0)
        FAIL() << "LibreOffice (soffice) is not installed; scripts/install-dependencies --tests installs it";
    TempDir dir;
    std::vector<Fixture> cases;
    for (const Fixture& c : fixtures())
        if (c.file.find("function_prefixes") != std::string::npos || c.file.find("names_arrays") != std::string::npos ||
            c.file.find("openpyxl_data") != std::string::npos)
            cases.push_back(c);
    const std::vector<std::string> saved = openAndSave(dir, cases);
    // A profile that makes LibreOffice compute every formula on load, whatever the file cached.
    std::filesystem::create_directories(dir.file("profile/user"));
    writeBytes(dir.file("profile/user/registrymodifications.xcu"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
               "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
               "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
               "oor:op=\"fuse\"><value>0</value></prop></item>\n"
               "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"ODFRecalcMode\" "
               "oor:op=\"fuse\"><value>0</value></prop></item>\n</oor:items>\n");
    std::string inputs;
    for (size_t i = 0; i < cases.size(); ++i) {
        // The original under a name of its own beside the saved file, so that both convert in one run.
        const std::string original = dir.file("original-" + std::to_string(i) + std::filesystem::path(cases[i].file).extension().string());
        std::filesystem::copy_file(cases[i].file, original);
        inputs += " '" + original + "' '" + saved[i] + "'";
    }
    const std::string command = "cd '" + dir.path() + "' && soffice -env:UserInstallation=file://" + dir.file("profile") +
                                " --headless --convert-to xlsx --outdir lo" + inputs + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> recalculated;
    for (size_t i = 0; i < cases.size(); ++i) {
        recalculated.push_back(dir.file("lo/original-" + std::to_string(i) + ".xlsx"));
        recalculated.push_back(dir.file("lo/" + std::filesystem::path(saved[i]).filename().string()));
    }
    auto values = readCells(recalculated, true);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].file);
        const auto& before = values[recalculated[2 * i]];
        const auto& after = values[recalculated[2 * i + 1]];
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(after, before);
    }
}

TEST(FormulaPrefixRoundTrip, OpeningNamesTheFunctionsVelloDoesNotCompute) {
    EngineSession session;
    NoticeRecorder ui;
    session.app().setUserInterface(&ui);
    session.app().openWorkbook(kFixtures + "/function_prefixes.xlsx");
    session.app().setUserInterface(nullptr);
    ASSERT_EQ(ui.notices.size(), 1u);
    const std::string& notice = ui.notices[0];
    EXPECT_NE(notice.find(" formulas use functions VELLO does not compute: "), std::string::npos) << notice;
    // Named once each, without the file's prefix, with the cells that call them.
    EXPECT_NE(notice.find("FOOBAR (Data!B3, Data!B4)"), std::string::npos) << notice;
    EXPECT_NE(notice.find("ORG.LIBREOFFICE.ROUNDSIG (Data!B8)"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("NORM.S.INV"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("_xlfn"), std::string::npos) << notice;
}

// The notice counts every cell and names each function once, with its first three cells.
TEST(FormulaPrefixRoundTrip, TheNoticeCountsEveryCellAndListsAFew) {
    TempDir dir;
    EngineSession session;
    auto book = session.freshBook();
    auto first = book->worksheet(1);
    first->setFormula(1, 2, "=FOOBAR(A1)");
    first->autoFill({1, 2, 1, 2}, {1, 2, 10, 2});
    first->setFormula(1, 3, "=SUM(A1:A3)");
    auto second = book->addWorksheetAt(2);
    second->setName("My sheet");
    second->setFormula(1, 1, "=_xlfn.NEWFN(1)+foobar(2)");
    book->saveAs(dir.file("unknown.xlsx"));
    book->close(false);
    NoticeRecorder ui;
    session.app().setUserInterface(&ui);
    session.app().openWorkbook(dir.file("unknown.xlsx"));
    session.app().setUserInterface(nullptr);
    ASSERT_EQ(ui.notices.size(), 1u);
    // In tab order, row by row.
    EXPECT_EQ(ui.notices[0], "11 formulas use functions VELLO does not compute: FOOBAR (Sheet1!B1, Sheet1!B2, "
                             "Sheet1!B3, ...), NEWFN ('My sheet'!A1).");
}

// A dynamic-array formula as the file stores it (an array formula over its spill area marked by cell
// metadata) computes over that area, follows its inputs and is saved with its prefixes, area and mark.
TEST(FormulaPrefixRoundTrip, DynamicArrayFormulasOfAFileComputeOverTheirArea) {
    TempDir dir;
    EngineSession session;
    auto book = session.load(fixture("dynamic_arrays.xlsx"));
    auto sheet = book->worksheet("Data");
    // By hand: A1:A5 hold 3, 1, 4, 1, 5.
    const double sorted[] = {1, 1, 3, 4, 5}, unique[] = {3, 1, 4, 5};
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(sheet->value(r, 2), CellValue::number(sorted[r - 1])) << r;
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(sheet->value(r, 3), CellValue::number(unique[r - 1])) << r;
    EXPECT_EQ(sheet->formula(1, 2), "=SORT(A1:A5)");
    sheet->setValue(3, 1, CellValue::number(0));
    EXPECT_EQ(sheet->value(1, 2), CellValue::number(0));
    EXPECT_EQ(sheet->value(5, 2), CellValue::number(5));
    book->saveAs(dir.file("saved.xlsx"));
    const std::string xml = ZipArchive(dir.file("saved.xlsx")).readText("xl/worksheets/sheet1.xml");
    // Marked as dynamic arrays still, through the cell-metadata part that is kept.
    EXPECT_NE(xml.find("<c r=\"B1\" cm=\"1\"><f t=\"array\" ref=\"B1:B5\">_xlfn._xlws.SORT(A1:A5)</f>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<c r=\"C1\" cm=\"1\"><f t=\"array\" ref=\"C1:C4\">_xlfn.UNIQUE(A1:A5)</f>"), std::string::npos) << xml;
    EXPECT_NE(ZipArchive(dir.file("saved.xlsx")).readText("xl/metadata.xml").find("fDynamic=\"1\""), std::string::npos);
}

} // namespace
} // namespace vello::files::test
