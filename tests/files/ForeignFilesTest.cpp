// Workbooks other programs wrote in the old binary format (.xls, BIFF8 and BIFF5) and in Gnumeric's
// format open as those programs read them: every cell's value, formula and number format, the sheets,
// names, merges, notes, links and panes equal the program's own reading, saved by it as xlsx beside
// the file (see foreign/make_foreign.py).
#include "FilesTestSupport.h"

#include "core/Sheet.h"
#include "core/UserInterface.h"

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
        column(R"((\$?[A-Z]+)\$1:(\$?[A-Z]+)65536)"), prefix(R"(\b_xlfn\.)");
    f = std::regex_replace(f, boolean, "$1");
    // An .xls names a newer function with its file prefix, which VELLO keeps to write it back the same
    // way; the other program's xlsx of it may name it bare.
    f = std::regex_replace(f, prefix, "");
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
    {"gn_newer.gnumeric", "Newer!B7", "Gnumeric's own xlsx writes its STDEV as STDEV.S, the same function"},
    {"gn_newer_biff5.xls", "Newer!B2", "LibreOffice does not read the add-in functions of a BIFF5 file"},
    {"gn_newer_biff5.xls", "Newer!B3", "LibreOffice does not read the add-in functions of a BIFF5 file"},
    {"gn_newer_biff5.xls", "Newer!B4", "LibreOffice does not read the add-in functions of a BIFF5 file"},
    {"gn_newer_biff5.xls", "Newer!B6", "LibreOffice does not read the add-in functions of a BIFF5 file"},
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
        if (!isKnownDifference(file, w->name() + " visibility")) {
            EXPECT_EQ(g->visibility(), w->visibility());
        }
        EXPECT_EQ(g->tabColor().isSet(), w->tabColor().isSet());
        EXPECT_EQ(g->tabColor().rgb, w->tabColor().rgb);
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
                    ADD_FAILURE() << at << ": got " << describe(gv) << " " << gf << ", want " << describe(wv) << " "
                                  << wf;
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
                               // LibreOffice reads the fill in the window's colour that Gnumeric writes
                               // for cells without one as white; both look the same.
                               (f.interior.isSet() && f.interior.rgb != 0xFFFFFF ? std::to_string(f.interior.rgb)
                                                                                 : std::string("-")) +
                               " borders " + std::to_string(static_cast<int>(f.left.lineStyle)) + "/" +
                               std::to_string(static_cast<int>(f.left.weight)) + " " +
                               std::to_string(static_cast<int>(f.right.lineStyle)) + "/" +
                               std::to_string(static_cast<int>(f.right.weight)) + " " +
                               std::to_string(static_cast<int>(f.top.lineStyle)) + "/" +
                               std::to_string(static_cast<int>(f.top.weight)) + " " +
                               std::to_string(static_cast<int>(f.bottom.lineStyle)) + "/" +
                               std::to_string(static_cast<int>(f.bottom.weight)) + " align " +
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
            if (wantNotes[n].second.empty() && gotNotes[n].first == wantNotes[n].first)
                wantNotes[n].second = gotNotes[n].second;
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
            // Widths as characters of the standard font: the programs round them to their own units.
            if (!w->columnFormat(c).hidden) {
                EXPECT_NEAR(g->columnWidth(c), w->columnWidth(c), 0.75) << "width of column " << c;
            }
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
            // LibreOffice keeps the names by which an .xls calls newer and add-in functions as names
            // without a definition.
            if (n.refersTo == "=") continue;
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
                                           "gn_large.gnumeric", "gn_objects.gnumeric", "gn_mac1904.gnumeric",
                                           "lo_strings.xls", "gn_strings.xls", "gn_strings_biff5.xls",
                                           "gn_strings.gnumeric", "lo_newer.xls", "gn_newer.xls", "gn_newer_biff5.xls",
                                           "gn_newer.gnumeric", "lo_tabs.xls", "gn_tabs.xls", "gn_tabs_biff5.xls",
                                           "gn_tabs.gnumeric"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

} // namespace
} // namespace vello::files::test

namespace vello::files::test {
namespace {

// What the notice after opening says: the kinds of content left out and the single findings.
struct ReportCase {
    const char* file;
    std::vector<std::string> dropped;
    const char* notice; // a part of one notice, or "" for none at all
};

TEST(ForeignFileReports, NameWhatIsLeftOut) {
    const ReportCase cases[] = {
        {"lo_features.xls", {}, ""},
        {"gn_features_biff5.xls", {}, ""},
        {"gn_features.gnumeric", {}, ""},
        {"lo_objects.xls", {"charts"}, ""},
        {"xlrd_namesdemo.xls", {}, "The formula at Sheet3!A6 could not be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EngineSession session;
        LoadReport report;
        session.load(foreign(c.file), &report);
        EXPECT_EQ(report.droppedKinds, c.dropped);
        if (*c.notice == 0) {
            EXPECT_TRUE(report.notices.empty()) << report.notices.front();
        } else {
            EXPECT_TRUE(std::any_of(report.notices.begin(), report.notices.end(),
                                    [&](const std::string& n) { return n.find(c.notice) != std::string::npos; }));
        }
    }
}

// The start of the globals of a BIFF8 stream: BOF, version 0x0600, workbook globals.
std::size_t globalsStart(const std::string& bytes) {
    return bytes.find(std::string("\x09\x08\x10\x00\x00\x06\x05\x00", 8));
}

TEST(ForeignFileReports, EncryptedWorkbookIsRefusedSayingSo) {
    TempDir dir;
    std::string bytes = readBytes(foreign("lo_features.xls"));
    std::size_t bof = globalsStart(bytes);
    ASSERT_NE(bof, std::string::npos);
    // The record after BOF becomes FILEPASS, where an encrypted workbook has it.
    bytes[bof + 4 + 16] = '\x2F';
    bytes[bof + 4 + 17] = '\x00';
    const std::string path = dir.file("locked.xls");
    writeBytes(path, bytes);
    EngineSession session;
    try {
        readWorkbook(path, *session.freshBook());
        ADD_FAILURE() << "an encrypted workbook was opened";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("encrypted"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("locked.xls"), std::string::npos) << e.what();
    }
}

// A workbook with macros keeps them in a storage of the container beside the workbook stream.
TEST(ForeignFileReports, MacrosAreNamedAsLeftOut) {
    TempDir dir;
    std::string bytes = readBytes(foreign("lo_features.xls"));
    auto utf16 = [](const std::string& s) {
        std::string out;
        for (char c : s) out += c, out += '\0';
        return out;
    };
    // The directory entry of the summary stream becomes the one of a macro project.
    const std::size_t at = bytes.find(utf16("\x05SummaryInformation"));
    ASSERT_NE(at, std::string::npos);
    const std::string name = utf16("_VBA_PROJECT_CUR") + std::string(2, '\0');
    bytes.replace(at, 64, name + std::string(64 - name.size(), '\0'));
    bytes[at + 0x40] = static_cast<char>(name.size());
    bytes[at + 0x41] = 0;
    const std::string path = dir.file("macros.xls");
    writeBytes(path, bytes);
    EngineSession session;
    LoadReport report;
    session.load(path, &report);
    EXPECT_EQ(report.droppedKinds, std::vector<std::string>{"macros"});
}

// Cut and scrambled copies of every kind of file are refused with a message or opened, never more.
TEST(ForeignFileReports, DamagedFilesAreRefusedCleanly) {
    TempDir dir;
    EngineSession session;
    int refused = 0, opened = 0;
    for (const char* name :
         {"lo_features.xls", "gn_features_biff5.xls", "xlrd_namesdemo.xls", "gn_features.gnumeric"}) {
        const std::string original = readBytes(foreign(name));
        std::vector<std::string> damaged;
        for (std::size_t cut :
             {std::size_t(8), std::size_t(600), original.size() / 3, original.size() / 2, original.size() - 1})
            damaged.push_back(original.substr(0, cut));
        std::uint32_t seed = 12345;
        for (int copy = 0; copy < 12; ++copy) {
            std::string b = original;
            for (int flips = 0; flips < 8; ++flips) {
                seed = seed * 1664525u + 1013904223u;
                b[(seed >> 8) % b.size()] = static_cast<char>(seed >> 24);
            }
            damaged.push_back(std::move(b));
        }
        const std::string ext = std::filesystem::path(name).extension().string();
        for (std::size_t i = 0; i < damaged.size(); ++i) {
            const std::string path = dir.file("damaged" + std::to_string(i) + ext);
            writeBytes(path, damaged[i]);
            try {
                readWorkbook(path, *session.freshBook());
                ++opened;
            } catch (const FileError& e) {
                EXPECT_NE(std::string(e.what()).find("damaged" + std::to_string(i)), std::string::npos) << e.what();
                ++refused;
            }
        }
    }
    EXPECT_GT(refused, 0);
}

// Lab software saves tab-separated text and HTML tables under the name .xls; both open as what they are.
TEST(ForeignFileReports, TextAndHtmlNamedXlsOpenAsSuch) {
    TempDir dir;
    EngineSession session;
    const std::string text = dir.file("export.xls");
    writeBytes(text, "subject\trt\n1\t412.5\n2\t398\n");
    auto book = session.load(text);
    ASSERT_EQ(book->worksheetCount(), 1);
    EXPECT_EQ(book->worksheet(1)->name(), "export");
    EXPECT_EQ(book->worksheet(1)->value(2, 2), CellValue::number(412.5));

    const std::string html = dir.file("report.xls");
    writeBytes(html, "<html><head><meta charset=\"utf-8\"><style>td{color:red}</style></head><body>\n"
                     "<table><caption>Results</caption>\n"
                     "<tr><th>Subject</th><th>RT &amp; ms</th><th>Date</th><th colspan=2>Pair</th></tr>\n"
                     "<tr><td>s01</td><td>412.5</td><td>2024-03-01</td><td>1,234.5</td><td>12%</td></tr>\n"
                     "<tr><td rowspan=\"2\">s02</td><td> 398 </td><td>2024-03-02</td><td>a<br>b</td>"
                     "<td>&#233;t&eacute;</td></tr>\n"
                     "<tr><td>401</td><td></td><td>x</td></tr>\n"
                     "</table>\n<p>between</p><table><tr><td>second</td><td>2</td></tr></table></body></html>\n");
    LoadReport report;
    book = session.load(html, &report);
    ASSERT_EQ(book->worksheetCount(), 2);
    auto s = book->worksheet(1);
    EXPECT_EQ(s->name(), "Results");
    EXPECT_EQ(book->worksheet(2)->name(), "Table 2");
    const struct {
        const char* cell;
        CellValue value;
    } cells[] = {
        {"B1", CellValue::text("RT & ms")},
        {"B2", CellValue::number(412.5)},
        {"C2", CellValue::number(45352)},
        {"D2", CellValue::number(1234.5)},
        {"E2", CellValue::number(0.12)},
        {"A3", CellValue::text("s02")},
        {"B3", CellValue::number(398)},
        {"D3", CellValue::text("a\nb")},
        {"E3", CellValue::text("\xC3\xA9t\xC3\xA9")},
        {"A4", CellValue()},
        {"B4", CellValue::number(401)},
        {"D4", CellValue::text("x")},
    };
    for (const auto& c : cells) {
        auto area = parseAreaAddress(c.cell);
        CellValue v = s->value(area->firstRow, area->firstColumn);
        if (v.isDate()) v = CellValue::number(v.asNumber());
        EXPECT_EQ(v, c.value) << c.cell;
    }
    EXPECT_EQ(s->format(2, 3).numberFormat, "yyyy-mm-dd");
    auto merged = s->mergedAreas();
    std::sort(merged.begin(), merged.end(),
              [](const CellArea& a, const CellArea& b) { return a.firstRow < b.firstRow; });
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(areaAddress(merged[0], false), "D1:E1");
    EXPECT_EQ(areaAddress(merged[1], false), "A3:A4");
}

// Opened and saved as xlsx, then opened again: the same workbook.
TEST(ForeignFileReports, SavedAsXlsxKeepsWhatWasRead) {
    TempDir dir;
    for (const char* name :
         {"lo_features.xls", "gn_features_biff5.xls", "gn_features.gnumeric", "xlrd_namesdemo.xls"}) {
        EngineSession session;
        auto book = session.load(foreign(name));
        const std::string saved = dir.file(std::string(name) + ".xlsx");
        writeXlsx(*book, saved);
        auto again = session.load(saved);
        expectSameWorkbook(*again, *book, std::string(name) + " saved as xlsx");
    }
}

} // namespace
} // namespace vello::files::test

namespace vello::files::test {
namespace {

// Files of Gnumeric before 1.0: another namespace, cell contents as typed in a child element,
// alignments as numbers. Plain XML opens as well as the usual gzip.
TEST(ForeignFileReports, OldGnumericFilesOpen) {
    TempDir dir;
    const std::string path = dir.file("old.gnumeric");
    writeBytes(path, R"(<?xml version="1.0"?>
<gmr:Workbook xmlns:gmr="http://www.gnome.org/gnumeric/v2">
  <gmr:Sheets><gmr:Sheet><gmr:Name>Invoice</gmr:Name>
    <gmr:Styles>
      <gmr:StyleRegion startCol="1" startRow="0" endCol="1" endRow="1">
        <gmr:Style HAlign="8" Format="mm/dd/yyyy"><gmr:Font Unit="10" Bold="1">Helvetica</gmr:Font></gmr:Style>
      </gmr:StyleRegion>
    </gmr:Styles>
    <gmr:Cells>
      <gmr:Cell Col="0" Row="0" Style="0">
        <gmr:Content>Unit price</gmr:Content>
      </gmr:Cell>
      <gmr:Cell Col="0" Row="1" Style="0">
        <gmr:Content>12.5</gmr:Content>
      </gmr:Cell>
      <gmr:Cell Col="1" Row="1" Style="0">
        <gmr:Content>36682</gmr:Content>
      </gmr:Cell>
      <gmr:Cell Col="2" Row="1" Style="0">
        <gmr:Content>=if(A2&lt;&gt;"",A2*2,"")</gmr:Content>
      </gmr:Cell>
    </gmr:Cells>
  </gmr:Sheet></gmr:Sheets>
</gmr:Workbook>
)");
    EngineSession session;
    auto book = session.load(path);
    auto s = book->worksheet(1);
    EXPECT_EQ(s->name(), "Invoice");
    EXPECT_EQ(s->value(1, 1), CellValue::text("Unit price"));
    EXPECT_EQ(s->value(2, 1), CellValue::number(12.5));
    EXPECT_EQ(s->value(2, 2), CellValue::date(36682));
    EXPECT_EQ(s->formula(2, 3), "=IF(A2<>\"\",A2*2,\"\")");
    EXPECT_EQ(s->value(2, 3), CellValue::number(25));
    EXPECT_EQ(s->format(2, 2).alignment.horizontal, HorizontalAlignment::Center);
    EXPECT_TRUE(s->format(2, 2).font.bold);
}

} // namespace
} // namespace vello::files::test

namespace vello::files::test {
namespace {

class RecordingInterface : public UserInterface {
public:
    std::vector<std::string> notices;
    std::string saveAnswer;
    int saveQuestions = 0;
    void showNotice(const std::string&, const std::string& text) override { notices.push_back(text); }
    std::string askSaveFileName(Workbook&) override {
        ++saveQuestions;
        return saveAnswer;
    }
};

// The program's Open names what it left out; Save writes xlsx under a name the user gives and never
// over the .xls.
TEST(ForeignFileReports, OpenSaysWhatIsLeftOutAndSaveAsksForAnXlsxName) {
    TempDir dir;
    const std::string copy = dir.file("chart.xls");
    writeBytes(copy, readBytes(foreign("lo_objects.xls")));
    const std::string before = readBytes(copy);
    EngineSession session;
    RecordingInterface ui;
    session.app().setUserInterface(&ui);
    auto book = session.app().openWorkbook(copy);
    ASSERT_EQ(ui.notices.size(), 1u);
    EXPECT_NE(ui.notices[0].find("charts"), std::string::npos) << ui.notices[0];
    book->worksheet(1)->setValue(6, 1, CellValue::number(7));
    EXPECT_FALSE(book->save()); // the question was cancelled
    EXPECT_EQ(ui.saveQuestions, 1);
    ui.saveAnswer = dir.file("chart.xlsx");
    EXPECT_TRUE(book->save());
    EXPECT_EQ(readBytes(copy), before);
    EXPECT_EQ(book->fullName(), std::filesystem::absolute(ui.saveAnswer).string());
    auto again = session.load(ui.saveAnswer);
    EXPECT_EQ(again->worksheet(1)->value(6, 1), CellValue::number(7));
    EXPECT_EQ(again->worksheet(1)->value(2, 2), CellValue::number(1.5));
    session.app().setUserInterface(nullptr);
}

} // namespace
} // namespace vello::files::test

#include <zlib.h>

namespace vello::files::test {
namespace {

std::string gzip(const std::string& text) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A Gnumeric file is gzip data: one that unpacks to far more than it could hold is refused as a
// bomb, one cut short as damaged.
TEST(ForeignFileReports, GnumericBombsAndCutFilesAreRefused) {
    TempDir dir;
    const std::string head = "<?xml version=\"1.0\"?><gnm:Workbook xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\">"
                             "<gnm:Sheets><gnm:Sheet><gnm:Name>S</gnm:Name></gnm:Sheet></gnm:Sheets><!--";
    const struct {
        const char* file;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"bomb.gnumeric", gzip(head + std::string(64u << 20, ' ') + "--></gnm:Workbook>"), "zip bomb"},
        {"cut.gnumeric", gzip(head + "--></gnm:Workbook>").substr(0, 40), "damaged or incomplete"},
    };
    EngineSession session;
    for (const auto& c : cases) {
        writeBytes(dir.file(c.file), c.bytes);
        try {
            readWorkbook(dir.file(c.file), *session.freshBook());
            ADD_FAILURE() << c.file << " was opened";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace vello::files::test
