// Workbooks other programs wrote in the old binary format (.xls, BIFF8 and BIFF5) and in Gnumeric's
// format open as those programs read them: every cell's value, formula and number format, the sheets,
// names, merges, notes, links and panes equal the program's own reading, saved by it as xlsx beside
// the file (see foreign/make_foreign.py).
#include "FilesTestSupport.h"

#include "core/Sheet.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

namespace vello::files::test {
namespace {

std::string foreign(const std::string& name) { return std::string(VELLO_FILES_FOREIGN_DIR) + "/" + name; }

std::string describe(const CellValue& v) {
    return std::to_string(static_cast<int>(v.kind())) + ":" + (v.isText() ? v.asText() : v.toDisplayText());
}

bool sameValue(const CellValue& a, const CellValue& b) {
    if (a.isNumber() || a.isDate()) {
        if (!(b.isNumber() || b.isDate()) || a.isDate() != b.isDate()) return false;
        double x = a.asNumber(), y = b.asNumber();
        return x == y || std::fabs(x - y) <= 1e-12 * std::max(std::fabs(x), std::fabs(y));
    }
    return a == b;
}

// The formula text as the engine prints it, "" for a constant.
std::string formulaOf(Worksheet& s, int r, int c) { return s.hasFormula(r, c) ? s.formula(r, c) : std::string(); }

// LibreOffice's reading differs from the file in ways that change nothing: it has no Boolean
// constants (TRUE becomes the function TRUE()), it reads a whole row of an .xls as columns A to IV,
// and whole columns of a BIFF5 file as rows 1 to 65536; it escapes characters in number formats that need no escape.
std::string plainFormula(std::string f) {
    static const std::regex boolean(R"(\b(TRUE|FALSE)\(\))"), row(R"(\$A(\$?\d+):\$IV(\$?\d+))"),
        column(R"((\$?[A-Z]+)\$1:(\$?[A-Z]+)65536)");
    f = std::regex_replace(f, boolean, "$1");
    f = std::regex_replace(f, column, "$1:$2");
    return std::regex_replace(f, row, "$1:$2");
}
std::string plainNumberFormat(std::string f) {
    // LibreOffice also marks the format's built-in short date with its locale.
    static const std::regex escaped(R"(\\([-/:., ()]))"), locale(R"(^\[\$-409\])");
    return std::regex_replace(std::regex_replace(f, escaped, "$1"), locale, "");
}

// Where VELLO's reading is right and LibreOffice's is not, and why.
struct Difference {
    const char* file;
    const char* what; // "Sheet!A1" for a cell, "name@sheet" for a defined name
    const char* why;
};
const Difference kDifferences[] = {
    {"xlrd_namesdemo.xls", "Sheet3!A6",
     "a label reference (\"natural language formula\") has no A1 text: VELLO keeps the value the file "
     "holds, LibreOffice shows #NAME?"},
    {"xlrd_namesdemo.xls", "all_local_ranges@",
     "a list of sheet-level names: LibreOffice drops their sheets, so they mean other names"},
    {"gn_features.gnumeric", "Data!J13", "Gnumeric's own xlsx writes its STDEV as STDEV.S, the same function"},
    {"gn_features.gnumeric", "Hidden visibility", "Gnumeric's own xlsx shows the sheet it has as hidden"},
    {"xlrd_namesdemo.xls", "Localrange@",
     "LibreOffice adds an empty workbook-level name for a sheet-level one used outside its sheet"},
};
bool isKnownDifference(const std::string& file, const std::string& what) {
    return std::any_of(std::begin(kDifferences), std::end(kDifferences),
                       [&](const Difference& d) { return file == d.file && what == d.what; });
}

void expectSameWorkbook(Workbook& got, Workbook& want, const std::string& file) {
    SCOPED_TRACE(file);
    ASSERT_EQ(got.worksheetCount(), want.worksheetCount());
    EXPECT_EQ(got.date1904(), want.date1904());
    for (int i = 1; i <= want.worksheetCount(); ++i) {
        auto g = got.worksheet(i);
        auto w = want.worksheet(i);
        SCOPED_TRACE(w->name());
        EXPECT_EQ(g->name(), w->name());
        if (!isKnownDifference(file, w->name() + " visibility")) EXPECT_EQ(g->visibility(), w->visibility());
        auto wantArea = w->usedArea();
        auto gotArea = g->usedArea();
        ASSERT_EQ(gotArea.has_value(), wantArea.has_value());
        if (!wantArea) continue;
        CellArea area = *wantArea;
        area.lastRow = std::max(area.lastRow, gotArea->lastRow);
        area.lastColumn = std::max(area.lastColumn, gotArea->lastColumn);
        area.firstRow = 1, area.firstColumn = 1;
        int mismatches = 0;
        for (int r = area.firstRow; r <= area.lastRow && mismatches < 20; ++r) {
            for (int c = area.firstColumn; c <= area.lastColumn && mismatches < 20; ++c) {
                const std::string at = cellAddress(r, c, false);
                CellValue gv = g->value(r, c), wv = w->value(r, c);
                std::string gf = plainFormula(formulaOf(*g, r, c)), wf = plainFormula(formulaOf(*w, r, c));
                // A Boolean constant comes back from LibreOffice as the formula =TRUE() or =FALSE().
                if (gf.empty() && gv.isBoolean() && wf == (gv.asBoolean() ? "=TRUE" : "=FALSE")) wf.clear();
                if ((!sameValue(gv, wv) || gf != wf) && !isKnownDifference(file, w->name() + "!" + at)) {
                    ++mismatches;
                    ADD_FAILURE() << at << ": got " << describe(gv) << " " << gf << ", want " << describe(wv) << " " << wf;
                }
                if (!wv.isEmpty() || !gv.isEmpty()) {
                    std::string gn = plainNumberFormat(g->format(r, c).numberFormat),
                                wn = plainNumberFormat(w->format(r, c).numberFormat);
                    if (gn != wn) {
                        ++mismatches;
                        ADD_FAILURE() << at << ": number format " << gn << ", want " << wn;
                    }
                    const CellFormat gfmt = g->format(r, c), wfmt = w->format(r, c);
                    auto look = [](const CellFormat& f) {
                        return std::to_string(f.font.bold) + std::to_string(f.font.italic) + " " +
                               std::to_string(f.font.color.rgb) + " fill " +
                               (f.interior.isSet() ? std::to_string(f.interior.rgb) : std::string("-")) + " borders " +
                               std::to_string(static_cast<int>(f.left.lineStyle)) + "/" + std::to_string(static_cast<int>(f.left.weight)) + " " +
                               std::to_string(static_cast<int>(f.right.lineStyle)) + "/" + std::to_string(static_cast<int>(f.right.weight)) + " " +
                               std::to_string(static_cast<int>(f.top.lineStyle)) + "/" + std::to_string(static_cast<int>(f.top.weight)) + " " +
                               std::to_string(static_cast<int>(f.bottom.lineStyle)) + "/" + std::to_string(static_cast<int>(f.bottom.weight)) + " align " +
                               std::to_string(static_cast<int>(f.alignment.horizontal)) +
                               std::to_string(static_cast<int>(f.alignment.vertical)) +
                               std::to_string(f.alignment.wrapText);
                    };
                    if (look(gfmt) != look(wfmt)) {
                        ++mismatches;
                        ADD_FAILURE() << at << ": format " << look(gfmt) << ", want " << look(wfmt);
                    }
                }
            }
        }
        auto sortedAreas = [](std::vector<CellArea> v) {
            std::sort(v.begin(), v.end(), [](const CellArea& a, const CellArea& b) {
                return std::tie(a.firstRow, a.firstColumn) < std::tie(b.firstRow, b.firstColumn);
            });
            return v;
        };
        EXPECT_EQ(sortedAreas(g->mergedAreas()), sortedAreas(w->mergedAreas()));
        auto notes = [](std::vector<CellNote> v) {
            std::vector<std::pair<std::string, std::string>> out;
            for (auto& n : v) out.emplace_back(cellAddress(n.cell.row, n.cell.column, false), n.text);
            std::sort(out.begin(), out.end());
            return out;
        };
        // LibreOffice reads the notes of a BIFF5 file without their text.
        auto gotNotes = notes(g->notes()), wantNotes = notes(w->notes());
        for (size_t n = 0; n < std::min(gotNotes.size(), wantNotes.size()); ++n)
            if (wantNotes[n].second.empty() && gotNotes[n].first == wantNotes[n].first) wantNotes[n].second = gotNotes[n].second;
        EXPECT_EQ(gotNotes, wantNotes);
        auto links = [](std::vector<Hyperlink> v) {
            std::set<std::string> out;
            for (auto& l : v) out.insert(areaAddress(l.area, false) + " " + l.address + "#" + l.subAddress);
            return out;
        };
        EXPECT_EQ(links(g->hyperlinks()), links(w->hyperlinks()));
        EXPECT_EQ(g->frozenPanes().rows, w->frozenPanes().rows);
        EXPECT_EQ(g->frozenPanes().columns, w->frozenPanes().columns);
        for (int c = 1; c <= area.lastColumn + 1; ++c) {
            EXPECT_EQ(g->columnFormat(c).hidden, w->columnFormat(c).hidden) << "column " << c;
        }
        for (int r = 1; r <= area.lastRow + 1; ++r) {
            EXPECT_EQ(g->rowFormat(r).hidden, w->rowFormat(r).hidden) << "row " << r;
            EXPECT_NEAR(g->rowFormat(r).size, w->rowFormat(r).size, 0.6) << "row " << r;
        }
    }
    auto names = [&](const Workbook& b) {
        std::set<std::string> out;
        for (const auto& n : b.names(true)) {
            // LibreOffice names the format's built-in names it has no use for Excel_BuiltIn_...
            if (n.name.rfind("_xlnm.", 0) == 0 || n.name.rfind("Excel_BuiltIn_", 0) == 0) continue;
            if (isKnownDifference(file, n.name + "@" + n.sheet)) continue;
            out.insert(n.name + "@" + n.sheet + "=" + plainFormula(n.refersTo));
        }
        return out;
    };
    EXPECT_EQ(names(got), names(want));
}

class ForeignFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(ForeignFiles, OpenAsTheirProgramReadsThem) {
    EngineSession session;
    LoadReport report;
    auto got = session.load(foreign(GetParam()), &report);
    auto want = session.load(foreign(std::string(GetParam()) + ".expected.xlsx"));
    expectSameWorkbook(*got, *want, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Programs, ForeignFiles,
                         ::testing::Values("lo_features.xls", "gn_features.xls", "gn_features_biff5.xls",
                                           "lo_large.xls", "gn_large.xls", "gn_large_biff5.xls", "lo_objects.xls",
                                           "gn_objects.xls", "gn_objects_biff5.xls", "lo_mac1904.xls", "gn_mac1904.xls",
                                           "gn_mac1904_biff5.xls", "xlrd_namesdemo.xls", "gn_features.gnumeric",
                                           "gn_large.gnumeric", "gn_objects.gnumeric", "gn_mac1904.gnumeric"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

} // namespace
} // namespace vello::files::test
