// The data files of statistics programs: every fixture of data/statistics (written by R's haven and by
// PSPP, make_fixtures.R and make_fixtures.sps) is opened and each cell compared with what haven reads
// from the same file (expected.R), the header notes and the sheet Value Labels with haven's labels.
// Also detection by content, the notices, the limits and damaged files.
#include "FilesTestSupport.h"

#include "core/Sheet.h"
#include "core/Workbook.h"

#include <readstat.h>

#include <sstream>

namespace vello::files::test {
namespace {

std::string statistics(const std::string& name) { return fixture("statistics/" + name); }

std::vector<std::vector<std::string>> readTable(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t')) fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string noteAt(Worksheet& sheet, int row, int column) {
    for (const auto& n : sheet.notes())
        if (n.cell.row == row && n.cell.column == column) return n.text;
    return {};
}

int columnOf(Worksheet& sheet, const std::string& name) {
    for (int c = 1; c <= 2000; ++c)
        if (sheet.value(1, c) == CellValue::text(name)) return c;
    return 0;
}

struct Fixture {
    const char* file;
    const char* sheet;
    // A column whose dates haven leaves as SPSS's seconds since 1582-10-14 (it converts fewer date
    // formats than there are): its expected serial is worked out from them by hand.
    const char* spssSecondsColumn = nullptr;
};

const Fixture kFixtures[] = {
    {"haven_study.sav", "haven_study"},
    {"haven_study.zsav", "haven_study"},
    {"haven_study.dta", "haven_study"},
    {"haven_study_v13.dta", "haven_study_v13"},
    {"haven_study.xpt", "VISITS"},
    {"haven_study.sas7bdat", "DATASET"}, // the name haven gives every data set it writes
    {"pspp_study.sav", "pspp_study", "moyr"},
    {"pspp_study.zsav", "pspp_study", "moyr"},
    {"pspp_study_from_por.sav", "pspp_study_from_por", "MOYR"},
    {"pspp_study.por", "pspp_study", "MOYR"},
};

TEST(StatisticsFiles, CellsNotesAndLabelsAsHavenReadsThem) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.file);
        EngineSession session;
        LoadReport report;
        auto book = session.load(statistics(f.file), &report);
        auto sheet = book->worksheet(1);
        EXPECT_EQ(sheet->name(), f.sheet);

        const auto expected = readTable(statistics(std::string(f.file) + ".expected"));
        ASSERT_FALSE(expected.empty());
        int secondsColumn = f.spssSecondsColumn ? columnOf(*sheet, f.spssSecondsColumn) : 0;
        int cells = 0;
        for (const auto& e : expected) {
            ASSERT_EQ(e.size(), 3u);
            auto ref = parseAreaAddress(e[0]);
            ASSERT_TRUE(ref) << e[0];
            const CellValue got = sheet->value(ref->firstRow, ref->firstColumn);
            ++cells;
            if (e[1] == "n") {
                ASSERT_TRUE(got.isNumber() || got.isDate()) << e[0] << " holds " << got.toDisplayText();
                double want = std::stod(e[2]);
                if (ref->firstColumn == secondsColumn) want = want / 86400 - 115859;
                EXPECT_NEAR(got.asNumber(), want, std::abs(want) * 1e-15) << e[0];
            } else {
                EXPECT_EQ(got, CellValue::text(unescape(e[2]))) << e[0];
            }
        }
        // Nothing beyond the cells haven filled: missing values are blank. ReadStat does not report the
        // missing values of a portable file's text variables, so the one such value stays.
        int filled = std::string(f.file) == "pspp_study.por" ? -1 : 0;
        if (auto used = sheet->usedArea())
            for (int r = used->firstRow; r <= used->lastRow; ++r)
                for (int c = used->firstColumn; c <= used->lastColumn; ++c) filled += !sheet->value(r, c).isEmpty();
        EXPECT_EQ(filled, cells);

        for (const auto& l : readTable(statistics(std::string(f.file) + ".varlabels"))) {
            const int column = columnOf(*sheet, l[0]);
            ASSERT_GT(column, 0) << l[0];
            const std::string note = noteAt(*sheet, 1, column);
            EXPECT_TRUE(note == l[1] || note.rfind(l[1] + "\n", 0) == 0) << l[0] << ": " << note;
        }

        const auto labels = readTable(statistics(std::string(f.file) + ".labels"));
        auto labelSheet = book->worksheet("Value Labels");
        ASSERT_EQ(labelSheet != nullptr, !labels.empty());
        if (!labelSheet) continue;
        EXPECT_EQ(labelSheet->values({1, 1, 1, 3}),
                  (std::vector<CellValue>{CellValue::text("Variable"), CellValue::text("Code"), CellValue::text("Label")}));
        std::vector<std::string> rows, wanted;
        for (int r = 2; !labelSheet->value(r, 1).isEmpty(); ++r) {
            const CellValue code = labelSheet->value(r, 2);
            rows.push_back(labelSheet->value(r, 1).asText() + "\t" +
                           (code.isNumber() ? code.toDisplayText() : code.asText()) + "\t" + labelSheet->value(r, 3).asText());
        }
        for (const auto& l : labels) {
            const std::string code = l[1][0] == '.' || !std::isdigit(static_cast<unsigned char>(l[1].back()))
                                         ? l[1]
                                         : CellValue::number(std::stod(l[1])).toDisplayText();
            wanted.push_back(l[0] + "\t" + code + "\t" + l[2]);
            const int column = columnOf(*sheet, l[0]);
            EXPECT_NE(noteAt(*sheet, 1, column).find(code + " = " + l[2]), std::string::npos)
                << l[0] << ": " << noteAt(*sheet, 1, column);
        }
        std::sort(rows.begin(), rows.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(rows, wanted);
    }
}

} // namespace
} // namespace vello::files::test
