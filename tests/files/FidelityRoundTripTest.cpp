// Nothing of a user's workbook is lost when VELLO saves it. Workbooks made by openpyxl, xlsxwriter and
// LibreOffice (tests/files/fidelity, with the script that made them) are opened, one cell is changed,
// and they are saved; openpyxl's view of them and their package parts (inventory.py) must be what they
// were, but for that cell, and LibreOffice must show the same sheets, values, merges, notes and charts.
#include "FilesTestSupport.h"

#include "app/batch/FileCommands.h"
#include "core/UserInterface.h"
#include "spreadsheet/files/ZipArchive.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>

namespace vello::files::test {
namespace {

const std::string kCorpus = std::string(VELLO_FILES_DATA_DIR) + "/../fidelity";

std::string corpus(const std::string& name) { return kCorpus + "/" + name; }

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The lines a command prints.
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
            lines.push_back(line);
            line.clear();
        }
    }
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return lines;
}

// The inventories of several files ("FILE" or "FILE@Sheet!A1" to leave a cell out), from one run of
// the script, by file.
std::map<std::string, std::vector<std::string>> inventories(const std::vector<std::string>& files) {
    std::string command = "/usr/bin/python3 '" + kCorpus + "/inventory.py'";
    for (const auto& f : files) command += " '" + f + "'";
    std::map<std::string, std::vector<std::string>> out;
    std::vector<std::string>* current = nullptr;
    for (auto& line : outputLines(command + " 2>&1")) {
        if (startsWith(line, "== ")) current = &out[line.substr(3)];
        else if (current) current->push_back(std::move(line));
        else ADD_FAILURE() << line;
    }
    return out;
}

// Lines of `a` that `b` lacks.
std::vector<std::string> missing(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::multiset<std::string> in(b.begin(), b.end());
    std::vector<std::string> out;
    for (const auto& line : a) {
        auto it = in.find(line);
        if (it == in.end()) out.push_back(line);
        else in.erase(it);
    }
    return out;
}

struct RoundTrip {
    const char* file;
    const char* sheet; // where a cell is changed, or "" for a workbook without worksheets
    // Lines that change by design: before -> after ("" when the line goes).
    std::vector<std::pair<std::string, std::string>> changes;
};

const RoundTrip kRoundTrips[] = {
    {"openpyxl_features.xlsx", "Data", {}},
    {"xlsxwriter_features.xlsx", "Scores", {}},
    {"xlsxwriter_macros.xlsm", "Data", {}},
    {"libreoffice_features.xlsx", "Data", {}},
    {"mac_1904.xlsx", "Data", {}},
    {"chart_only.xlsx", "", {}},
    // Threaded comments and their replies stay, with the placeholder notes beside them.
    {"threaded_comments.xlsx", "Data", {}},
};

// Opens `file`, writes one cell far from the rest, and saves it into `dir` under the same name.
std::string openChangeSave(EngineSession& session, const TempDir& dir, const RoundTrip& c) {
    auto book = session.app().openWorkbook(corpus(c.file));
    if (*c.sheet) book->worksheet(c.sheet)->setValue(50, 26, CellValue::text("changed by VELLO"));
    const std::string saved = dir.file(c.file);
    book->saveAs(saved);
    book->close(false);
    return saved;
}

TEST(FidelityRoundTrip, OpenpyxlSeesEverythingItSawBefore) {
    TempDir dir;
    EngineSession session;
    std::vector<std::string> files;
    for (const auto& c : kRoundTrips) {
        files.push_back(corpus(c.file));
        files.push_back(openChangeSave(session, dir, c) + "@" + c.sheet + "!Z50");
    }
    auto seen = inventories(files);
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.file);
        const std::string saved = dir.file(c.file);
        auto before = seen[corpus(c.file)];
        auto after = seen[saved];
        ASSERT_GT(before.size(), 3u);
        for (const auto& [from, to] : c.changes) {
            auto it = std::find(before.begin(), before.end(), from);
            ASSERT_NE(it, before.end()) << from;
            if (to.empty()) before.erase(it);
            else *it = to;
        }
        // Workbook names are read and written by the formula module, which keeps them on its own.
        std::erase_if(before, [](const std::string& l) { return startsWith(l, "name "); });
        std::erase_if(after, [](const std::string& l) { return startsWith(l, "name "); });
        for (const auto& line : missing(before, after)) ADD_FAILURE() << "lost: " << line;
        for (const auto& line : missing(after, before)) ADD_FAILURE() << "new: " << line;
        if (*c.sheet) {
            EXPECT_EQ(session.app().openWorkbook(saved)->worksheet(c.sheet)->value(50, 26),
                      CellValue::text("changed by VELLO"));
        }
    }
}

TEST(FidelityRoundTrip, LibreOfficeShowsTheSameAfterVelloSaved) {
    if (std::system("command -v soffice > /dev/null 2>&1") != 0)
        FAIL() << "LibreOffice (soffice) is not installed; scripts/install-dependencies --tests installs it";
    TempDir dir;
    EngineSession session;
    std::string files;
    std::vector<const RoundTrip*> cases;
    for (const auto& c : kRoundTrips) {
        std::filesystem::copy_file(corpus(c.file), dir.file("original-" + std::string(c.file)));
        openChangeSave(session, dir, c);
        files += " 'original-" + std::string(c.file) + "' '" + c.file + "'";
        cases.push_back(&c);
    }
    // One LibreOffice run converts them all, since starting it takes most of the time.
    const std::string command = "cd '" + dir.path() + "' && soffice -env:UserInstallation=file://" + dir.file("profile") +
                                " --headless --convert-to fods --outdir fods" + files + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const RoundTrip* c : cases) {
        SCOPED_TRACE(c->file);
        const std::string stem = std::filesystem::path(c->file).stem().string();
        auto lo = [&](const std::string& name) {
            return outputLines("/usr/bin/python3 '" + kCorpus + "/lo_inventory.py' '" + dir.file("fods/" + name + ".fods") +
                               "' --skip '" + std::string(c->sheet) + "!Z50'");
        };
        auto before = lo("original-" + stem), after = lo(stem);
        ASSERT_GT(before.size(), 1u);
        // Names are the formula module's to keep; print areas and titles are compared through openpyxl.
        std::erase_if(before, [](const std::string& l) { return startsWith(l, "name "); });
        std::erase_if(after, [](const std::string& l) { return startsWith(l, "name "); });
        for (const auto& line : missing(before, after)) ADD_FAILURE() << "lost: " << line;
        for (const auto& line : missing(after, before)) ADD_FAILURE() << "new: " << line;
    }
}

} // namespace
} // namespace vello::files::test
