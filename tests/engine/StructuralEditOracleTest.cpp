// Structural edits compared with LibreOffice performing the same edits through its UNO API
// (structural/libreoffice_oracle.py wrote what it gave into structural/expected_*.txt) on workbooks
// made by openpyxl and by LibreOffice: every cell's formula and value on every sheet, the defined
// names, merged areas, print areas and tables, after the edit and after a save and reopen.
//
// Conditional formats and data validation are kept from the file as written: their ranges are compared
// in the saved file, and the save must not name them as left out (their formulas hold no references here).
//
// Where LibreOffice departs from the documented behaviour of the other spreadsheet programs, the test
// expects the documented one (kDocumented below): LibreOffice grows a conditional format's or a
// validation's range by rows inserted just below it or at its first row; there, as for cell ranges, the
// inserted rows lie outside the range, which only moves.
#include "tests/engine/EngineFixture.h"

#include "core/UserInterface.h"
#include "core/Workbook.h"
#include "core/WorkbookTables.h"
#include "spreadsheet/files/ZipArchive.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace vello::test {
namespace {

struct Expected {
    std::map<std::string, std::pair<std::string, std::string>> cells; // "Sheet!A1" -> formula, kind+value
    std::set<std::string> merges, prints, tables, names, cf, dv;
};

std::map<std::string, Expected> readExpected(const std::string& path) {
    std::map<std::string, Expected> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream s(line);
        std::string field;
        while (std::getline(s, field, '\t')) f.push_back(field);
        while (f.size() < 7) f.emplace_back();
        Expected& e = out[f[0]];
        if (f[1] == "cell") e.cells[f[2] + "!" + f[3]] = {f[4], f[5] + ":" + f[6]};
        else if (f[1] == "merge") e.merges.insert(f[2] + "!" + f[3]);
        else if (f[1] == "print") e.prints.insert(f[2] + "!" + f[3]);
        else if (f[1] == "table") e.tables.insert(f[2] + "=" + f[3]);
        else if (f[1] == "name") e.names.insert(f[2] + "=" + f[3]);
        else if (f[1] == "cf") e.cf.insert(f[2] + "!" + f[3]);
        else if (f[1] == "dv") e.dv.insert(f[2] + "!" + f[3]);
    }
    return out;
}

std::string valueText(const CellValue& v) {
    if (v.isEmpty()) return ":";
    if (v.isBoolean()) return std::string("b:") + (v.asBoolean() ? "TRUE" : "FALSE");
    if (v.isError()) return "e:" + std::string(errorText(v.asError()));
    if (v.isText()) return "s:" + v.asText();
    return "n:" + std::to_string(v.asNumber());
}

Expected describe(Workbook& book) {
    Expected e;
    for (int i = 1; i <= book.worksheetCount(); ++i) {
        auto ws = book.worksheet(i);
        for (const CellArea& col : ws->usedColumnAreas())
            for (int r = col.firstRow; r <= col.lastRow; ++r) {
                const CellValue v = ws->value(r, col.firstColumn);
                const bool f = ws->hasFormula(r, col.firstColumn);
                if (!f && v.isEmpty()) continue;
                e.cells[ws->name() + "!" + cellAddress(r, col.firstColumn, false)] = {
                    f ? ws->formula(r, col.firstColumn) : "", valueText(v)};
            }
        for (const CellArea& m : ws->mergedAreas()) e.merges.insert(ws->name() + "!" + areaAddress(m, false));
        for (const CellArea& p : ws->printSetup().area) e.prints.insert(ws->name() + "!" + areaAddress(p, true));
    }
    if (auto* t = dynamic_cast<WorkbookTables*>(&book))
        for (const TableDefinition& d : t->tables()) e.tables.insert(d.name + "=" + areaAddress(d.area, false));
    for (const NameDefinition& n : book.names(true))
        if (n.sheet.empty() && n.name.rfind("_xlnm", 0) != 0) e.names.insert(n.name + "=" + n.refersTo.substr(n.refersTo.front() == '=' ? 1 : 0));
    return e;
}

void compare(const Expected& want, const Expected& got, bool checkValues) {
    for (const auto& [cell, fv] : want.cells) {
        SCOPED_TRACE(cell);
        auto it = got.cells.find(cell);
        if (it == got.cells.end()) {
            ADD_FAILURE() << "missing " << cell << " " << fv.first << " " << fv.second;
            continue;
        }
        EXPECT_EQ(it->second.first, fv.first);
        // LibreOffice leaves no value where it kept a formula uncalculated.
        if (checkValues && fv.second != ":") {
            auto got2 = it->second.second;
            const bool same = fv.second.rfind("n:", 0) == 0 && got2.rfind("n:", 0) == 0
                                  ? std::fabs(std::stod(fv.second.substr(2)) - std::stod(got2.substr(2))) < 1e-9
                                  : fv.second == got2;
            EXPECT_TRUE(same) << "want " << fv.second << " got " << got2;
        }
    }
    for (const auto& [cell, fv] : got.cells)
        if (!want.cells.count(cell)) ADD_FAILURE() << "extra cell " << cell << " " << fv.first << " " << fv.second;
    EXPECT_EQ(got.merges, want.merges);
    EXPECT_EQ(got.prints, want.prints);
    EXPECT_EQ(got.tables, want.tables);
    EXPECT_EQ(got.names, want.names);
}

class LosingUi : public UserInterface {
public:
    bool confirmSaveLosses(Workbook&, const std::string&, const std::vector<std::string>& l) override {
        losses = l;
        return true;
    }
    std::vector<std::string> losses;
};

using Edit = std::function<void(Workbook&)>;

// Case, "cf" or "dv", and the range the documentation gives where LibreOffice differs.
const std::map<std::pair<std::string, std::string>, std::string> kDocumented = {
    {{"insert-row-1", "dv"}, "Data!B2:B11"},
    {{"insert-rows-11-3", "cf"}, "Data!A1:A10"},
    {{"insert-rows-11-3", "dv"}, "Data!B1:B10"},
};

std::set<std::string> documented(const std::string& name, const std::string& kind, const std::set<std::string>& libreOffice) {
    auto it = kDocumented.find({name, kind});
    return it == kDocumented.end() ? libreOffice : std::set<std::string>{it->second};
}

const std::map<std::string, Edit>& edits() {
    static const std::map<std::string, Edit> cases = {
        {"insert-rows-5-2", [](Workbook& b) { b.worksheet("Data")->insertRows(5, 2); }},
        {"insert-rows-11-3", [](Workbook& b) { b.worksheet("Data")->insertRows(11, 3); }},
        {"insert-row-1", [](Workbook& b) { b.worksheet("Data")->insertRows(1, 1); }},
        {"delete-row-5", [](Workbook& b) { b.worksheet("Data")->deleteRows(5, 1); }},
        {"delete-rows-1-4", [](Workbook& b) { b.worksheet("Data")->deleteRows(1, 4); }},
        {"delete-row-10", [](Workbook& b) { b.worksheet("Data")->deleteRows(10, 1); }},
        {"delete-rows-3-7", [](Workbook& b) { b.worksheet("Data")->deleteRows(3, 5); }},
        {"insert-column-1", [](Workbook& b) { b.worksheet("Data")->insertColumns(1, 1); }},
        {"delete-column-2", [](Workbook& b) { b.worksheet("Data")->deleteColumns(2, 1); }},
        {"delete-column-1", [](Workbook& b) { b.worksheet("Data")->deleteColumns(1, 1); }},
        {"insert-table-row-3", [](Workbook& b) { b.worksheet("Tab")->insertRows(3, 1); }},
        {"insert-cells-A2-down", [](Workbook& b) { b.worksheet("Data")->insertCells({2, 1, 2, 1}, CellShift::Down); }},
        {"delete-cells-A3A4-up", [](Workbook& b) { b.worksheet("Data")->deleteCells({3, 1, 4, 1}, CellShift::Up); }},
        {"insert-cells-A2B4-right",
         [](Workbook& b) { b.worksheet("Data")->insertCells({2, 1, 4, 2}, CellShift::Right); }},
        {"delete-cells-A5-left", [](Workbook& b) { b.worksheet("Data")->deleteCells({5, 1, 5, 1}, CellShift::Left); }},
        {"copy-D1F1-to-D20",
         [](Workbook& b) { b.worksheet("Data")->copyCells({1, 4, 1, 6}, *b.worksheet("Data"), {20, 4}, {}); }},
        {"fill-L1-down-10000", [](Workbook& b) { b.worksheet("Data")->fillDown({1, 12, 10000, 12}); }},
        {"sort-A1L10-by-B-descending",
         [](Workbook& b) { b.worksheet("Data")->sort({1, 1, 10, 12}, {{{2, false}}, false}); }},
        {"move-A1A4-to-P1", [](Workbook& b) { b.worksheet("Data")->moveCells({1, 1, 4, 1}, *b.worksheet("Data"), {1, 16}); }},
        {"move-B2B3-to-Other-C1",
         [](Workbook& b) { b.worksheet("Data")->moveCells({2, 2, 3, 2}, *b.worksheet("Other"), {1, 3}); }},
    };
    return cases;
}

class StructuralEditOracle : public ::testing::TestWithParam<const char*> {};

TEST_P(StructuralEditOracle, EachEditGivesWhatLibreOfficeGives) {
    const std::string dir = VELLO_STRUCTURAL_DATA_DIR;
    const std::string fixture = GetParam();
    auto expected = readExpected(dir + "/expected_" + fixture + ".txt");
    ASSERT_TRUE(expected.count("original"));
    const std::string saved = (std::filesystem::temp_directory_path() /
                               ("vello-structural-" + fixture + "-" + std::to_string(::getpid()) + ".xlsx")).string();
    for (const auto& [name, edit] : edits()) {
        SCOPED_TRACE(fixture + ": " + name);
        ASSERT_TRUE(expected.count(name));
        const Expected& want = expected.at(name);
        auto app = engine::createApplication();
        LosingUi ui;
        app->setUserInterface(&ui);
        auto book = app->openWorkbook(dir + "/" + fixture + ".xlsx");
        edit(*book);
        {
            SCOPED_TRACE("after the edit");
            compare(want, describe(*book), true);
        }
        book->saveAs(saved);
        // Cells shifted within part of a kept range split it (LibreOffice writes the pieces); VELLO leaves
        // such a part out and names it, as it does for moved cells.
        const bool split = name == "delete-cells-A5-left" || name == "insert-cells-A2B4-right";
        const bool moved = name.rfind("move-", 0) == 0 || split;
        // Kept parts cannot follow moved cells: the save names those that LibreOffice changed.
        auto named = [&](const char* what) {
            for (const std::string& l : ui.losses)
                if (l.find(what) != std::string::npos) return true;
            return false;
        };
        if (split) {
            EXPECT_TRUE(named("conditional formats"));
            EXPECT_TRUE(named("data validation"));
        } else if (moved) {
            EXPECT_EQ(named("conditional formats"), want.cf != expected.at("original").cf);
            EXPECT_EQ(named("data validation"), want.dv != expected.at("original").dv);
        }
        for (const std::string& l : ui.losses)
            if (!moved) ADD_FAILURE() << "the save leaves out " << l;
        if (!moved) {
            // The ranges of the kept parts, as saved (the first sheet is Data).
            files::ZipArchive zip(saved);
            const std::string xml = zip.readText("xl/worksheets/sheet1.xml");
            auto ranges = [&](const std::string& tag) {
                std::set<std::string> out;
                for (size_t at = xml.find("<" + tag + " "); at != std::string::npos; at = xml.find("<" + tag + " ", at + 1)) {
                    const size_t q = xml.find("sqref=\"", at);
                    if (q == std::string::npos || q > xml.find('>', at)) continue;
                    out.insert("Data!" + xml.substr(q + 7, xml.find('"', q + 7) - q - 7));
                }
                return out;
            };
            EXPECT_EQ(ranges("conditionalFormatting"), documented(name, "cf", want.cf));
            EXPECT_EQ(ranges("dataValidation"), documented(name, "dv", want.dv));
        }
        book->close(false);
        auto reopened = app->openWorkbook(saved);
        {
            SCOPED_TRACE("after saving and opening again");
            compare(want, describe(*reopened), true);
        }
        reopened->close(false);
        app->setUserInterface(nullptr);
    }
    std::filesystem::remove(saved);
}

TEST(StructuralEditKeptParts, ATableFollowsColumnsInsertedAndDeletedInsideIt) {
    auto app = engine::createApplication();
    LosingUi ui;
    app->setUserInterface(&ui);
    auto book = app->openWorkbook(std::string(VELLO_STRUCTURAL_DATA_DIR) + "/structural_openpyxl.xlsx");
    auto tab = book->worksheet("Tab");
    tab->insertColumns(2, 1);
    EXPECT_EQ(tab->value(1, 2), CellValue::text("Column2")); // the new column's header
    const std::string saved = (std::filesystem::temp_directory_path() /
                               ("vello-structural-table-" + std::to_string(::getpid()) + ".xlsx")).string();
    book->saveAs(saved);
    EXPECT_TRUE(ui.losses.empty());
    {
        files::ZipArchive zip(saved);
        std::string part;
        for (const char* name : {"xl/tables/table1.xml", "xl/tables/Scores.xml"})
            if (zip.contains(name)) part = zip.readText(name);
        EXPECT_NE(part.find("ref=\"A1:C5\""), std::string::npos) << part;
        EXPECT_NE(part.find("<tableColumns count=\"3\">"), std::string::npos) << part;
        EXPECT_NE(part.find("name=\"Column2\""), std::string::npos) << part;
    }
    book->close(false);
    auto reopened = app->openWorkbook(saved);
    auto* tables = dynamic_cast<WorkbookTables*>(reopened.get());
    ASSERT_TRUE(tables);
    ASSERT_EQ(tables->tables().size(), 1u);
    EXPECT_EQ(tables->tables()[0].area, (CellArea{1, 1, 5, 3}));
    EXPECT_EQ(tables->tables()[0].columns, (std::vector<std::string>{"Name", "Column2", "Value"}));
    reopened->close(false);
    std::filesystem::remove(saved);
    app->setUserInterface(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, StructuralEditOracle,
                         ::testing::Values("structural_openpyxl", "structural_libreoffice"));

} // namespace
} // namespace vello::test
