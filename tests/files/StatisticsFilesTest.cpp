// The data files of statistics programs: every fixture of data/statistics (written by R's haven and by
// PSPP, make_fixtures.R and make_fixtures.sps) is opened and each cell compared with what haven reads
// from the same file (expected.R), the header notes and the sheet Value Labels with haven's labels.
// Also detection by content, the notices, the limits and damaged files.
#include "FilesTestSupport.h"
#include "SavWriter.h"

#include "app/batch/Commands.h"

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
    {"pspp_filter.sav", "pspp_filter"},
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
                // haven counts days from 1899-12-30; the workbook, as every xlsx file, counts a
                // 29 February 1900 that never was, so its dates before 1 March 1900 are one less.
                const std::string format = sheet->format(ref->firstRow, ref->firstColumn).numberFormat;
                if (format.find('y') != std::string::npos && want < 61) want -= 1;
                EXPECT_NEAR(got.asNumber(), want, std::abs(want) * 1e-15) << e[0];
            } else {
                EXPECT_EQ(got, CellValue::text(unescape(e[2]))) << e[0];
            }
        }
        // Nothing beyond the cells haven filled: missing values are blank.
        int filled = 0;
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
        EXPECT_EQ(
            labelSheet->values({1, 1, 1, 3}),
            (std::vector<CellValue>{CellValue::text("Variable"), CellValue::text("Code"), CellValue::text("Label")}));
        std::vector<std::string> rows, wanted;
        for (int r = 2; !labelSheet->value(r, 1).isEmpty(); ++r) {
            const CellValue code = labelSheet->value(r, 2);
            rows.push_back(labelSheet->value(r, 1).asText() + "\t" +
                           (code.isNumber() ? code.toDisplayText() : code.asText()) + "\t" +
                           labelSheet->value(r, 3).asText());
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

// What the notes, number formats and notices say, beyond what haven has to compare.
TEST(StatisticsFiles, MissingCodesFormatsAndNotices) {
    struct Case {
        const char* file;
        const char* cell;    // a cell of the first sheet
        const char* noteHas; // found in the note of its column's name (empty: not checked)
        const char* format;  // the number format of the cell (empty: not checked)
    };
    const Case cases[] = {
        {"haven_study.sav", "B2", "Treated as missing (blank cells): 95 through 98, 99.", ""},
        {"haven_study.sav", "C2", "Value labels: 1 = Control; 2 = Treatment; 3 = Waitlist.", ""},
        {"haven_study.sav", "D2", "", "0.00"},
        {"haven_study.sav", "G2", "", "dd-mmm-yyyy"},
        {"haven_study.sav", "H2", "", "dd-mmm-yyyy hh:mm:ss"},
        {"haven_study.sav", "I2", "", "[h]:mm:ss"},
        {"haven_study.dta", "B2", "Treated as missing (blank cells): .a, .b.", "0.00"},
        {"haven_study.dta", "E2", "", "ddmmmyyyy"},
        {"haven_study.dta", "F2", "", "ddmmmyyyy hh:mm:ss"},
        {"haven_study.xpt", "D2", "", "ddmmmyyyy"},
        {"pspp_study.sav", "B2", "Treated as missing (blank cells): the lowest value through 0, 9.", ""},
        {"pspp_study.sav", "C2", "Response time (s)", "0.000"},
        {"pspp_study.sav", "D2", "Treated as missing (blank cells): \"n/a\".", ""},
        // ReadStat reads past a portable file's missing texts; the reader finds them itself.
        {"pspp_study.por", "D2", "Treated as missing (blank cells): \"n/a\".", ""},
        {"pspp_study.sav", "E2", "", "mm/dd/yyyy"},
        {"pspp_study.sav", "F2", "", "dd.mm.yyyy"},
        {"pspp_study.sav", "G2", "", "yyyy/mm/dd"},
        {"pspp_study.sav", "H2", "", "mmm yyyy"},
        {"pspp_study.sav", "J2", "", "[h]:mm:ss"},
        {"pspp_study.sav", "A2", "", "General"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.cell);
        EngineSession session;
        auto sheet = session.load(statistics(c.file))->worksheet(1);
        auto ref = parseAreaAddress(c.cell);
        if (*c.noteHas) {
            EXPECT_NE(noteAt(*sheet, 1, ref->firstColumn).find(c.noteHas), std::string::npos)
                << noteAt(*sheet, 1, ref->firstColumn);
        }
        if (*c.format) {
            EXPECT_EQ(sheet->format(ref->firstRow, ref->firstColumn).numberFormat, c.format);
        }
    }

    // What is not applied is said once the file is open.
    EngineSession session;
    LoadReport report;
    session.load(statistics("pspp_study.sav"), &report);
    ASSERT_EQ(report.notices.size(), 2u);
    EXPECT_EQ(report.notices[0], "pspp_study.sav weights its cases by the variable w; the weights are not applied: "
                                 "each case is one row, and analyses count every row once.");
    EXPECT_EQ(report.notices[1], "pspp_study.sav defines multiple-response sets; they are not kept: their variables "
                                 "are read as the separate variables they are.");
    session.load(statistics("pspp_filter.sav"), &report);
    EXPECT_EQ(report.notices,
              std::vector<std::string>{"pspp_filter.sav has a filter variable (filter_$); the filter is "
                                       "not applied: every case was read, those it leaves out too."});
    session.load(statistics("haven_study.sav"), &report);
    EXPECT_TRUE(report.notices.empty());
}

TEST(StatisticsFiles, ValueLabelsAsTextReplaceTheLabelledCodesOnly) {
    EngineSession session;
    auto book = session.freshBook();
    StatisticsChoices choices;
    choices.valueLabelsAsText = true;
    LoadReport report = readWorkbook(statistics("haven_study.sav"), *book, {}, choices);
    auto sheet = book->worksheet(1);
    EXPECT_EQ(
        sheet->values({2, 3, 7, 3}),
        (std::vector<CellValue>{CellValue::text("Control"), CellValue::text("Treatment"), CellValue::text("Treatment"),
                                CellValue::text("Control"), CellValue::text("Waitlist"), CellValue::text("Control")}));
    // An age without a label stays a number; the labelled 99 is missing, so blank.
    EXPECT_EQ(sheet->value(2, 2), CellValue::number(23));
    EXPECT_TRUE(sheet->value(4, 2).isEmpty());
    ASSERT_EQ(report.notices.size(), 1u);
    EXPECT_NE(report.notices[0].find("\"Show value labels as text\""), std::string::npos);
    // The codes stay in the sheet Value Labels.
    EXPECT_EQ(book->worksheet("Value Labels")->value(2, 2), CellValue::number(99));
    // A file without value labels has nothing to show otherwise, and says nothing.
    auto plain = session.freshBook();
    EXPECT_TRUE(readWorkbook(statistics("haven_study.xpt"), *plain, {}, choices).notices.empty());
}

TEST(StatisticsFiles, ToldByContentNotByName) {
    TempDir dir;
    EngineSession session;
    // A data file under another name opens as what it is.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{{"haven_study.sav", "study.dat"},
                                                                                   {"pspp_study.por", "study.txt"},
                                                                                   {"haven_study.dta", "study.csv"},
                                                                                   {"haven_study.xpt", "study"},
                                                                                   {"haven_study.sav", "study.xlsx"}}) {
        SCOPED_TRACE(to);
        writeBytes(dir.file(to), readBytes(statistics(from)));
        auto sheet = session.load(dir.file(to))->worksheet(1);
        EXPECT_EQ(sheet->value(2, 1), CellValue::number(1));
    }
    // A text file named like a data file is refused, not imported as text.
    for (const char* name : {"fake.sav", "fake.zsav", "fake.por", "fake.dta", "fake.sas7bdat", "fake.xpt"}) {
        SCOPED_TRACE(name);
        writeBytes(dir.file(name), "id,score\n1,2\n");
        auto book = session.freshBook();
        try {
            readWorkbook(dir.file(name), *book);
            ADD_FAILURE() << "opened";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "The file \"" + dir.file(name) +
                          "\" cannot be opened: its content is not a data file of SPSS, Stata or "
                          "SAS (it may be damaged or have the wrong extension).");
        }
    }
}

// The text import (Open Text File) does not take a portable file, which is text, for a text file.
TEST(StatisticsFiles, TheTextImportRefusesThem) {
    for (const char* name : {"pspp_study.por", "haven_study.sav"}) {
        const std::string path = statistics(name);
        const std::string kind =
            std::string(name).find(".por") != std::string::npos ? "an SPSS portable file" : "an SPSS data file";
        const std::string message = "The file \"" + path + "\" cannot be opened: it is " + kind +
                                    ", not a text file; open it as a workbook (Open Excel File).";
        try {
            detectTextImportOptions(path);
            ADD_FAILURE() << name;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
        EXPECT_THROW(previewText(path, {}, 5), FileError);
    }
}

TEST(StatisticsFiles, ThousandVariablesAndHundredThousandCases) {
    EngineSession session;
    auto wide = session.load(statistics("pspp_wide.sav"))->worksheet(1);
    const auto expected = readTable(statistics("pspp_wide.sav.expected"));
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(expected[0][0], "variables 1000");
    EXPECT_EQ(wide->usedArea(), (CellArea{1, 1, 4, 1000}));
    EXPECT_EQ(wide->value(1, 1000), CellValue::text("v1000"));
    EXPECT_EQ(wide->value(4, 1000), CellValue::number(4000));
    for (int k = 1; k <= 3; ++k)
        for (int i = 1; i <= 1000; i += 111) EXPECT_EQ(wide->value(k + 1, i), CellValue::number(k * 1000 + i));

    TempDir dir;
    const std::string path = dir.file("long.sav");
    ASSERT_TRUE(vello::test::writeSav(
        path, 2, 1, 100000, [](long k, int i) { return k * 10.0 + i; },
        [](long k, int) { return "case " + std::to_string(k); }));
    auto sheet = session.load(path)->worksheet(1);
    EXPECT_EQ(sheet->usedArea(), (CellArea{1, 1, 100001, 3}));
    for (long k : {0L, 4095L, 4096L, 65535L, 99999L}) {
        const int row = static_cast<int>(k) + 2;
        EXPECT_EQ(sheet->value(row, 1), CellValue::number(k * 10.0 + 1)) << k;
        EXPECT_EQ(sheet->value(row, 2), CellValue::number(k * 10.0 + 2)) << k;
        EXPECT_EQ(sheet->value(row, 3), CellValue::text("case " + std::to_string(k))) << k;
    }
}

FileError openFails(const std::string& path) {
    EngineSession session;
    auto book = session.freshBook();
    try {
        readWorkbook(path, *book);
    } catch (const FileError& e) {
        return e;
    }
    ADD_FAILURE() << path << " opened";
    return FileError("");
}

TEST(StatisticsFiles, FilesBeyondASheetAreRefusedWithTheLimit) {
    TempDir dir;
    const std::string rows = dir.file("rows.sav"), columns = dir.file("columns.sav");
    ASSERT_TRUE(vello::test::writeSav(rows, 1, 0, 1048576, [](long, int) { return 1; }));
    EXPECT_EQ(std::string(openFails(rows).what()),
              "The file \"" + rows +
                  "\" cannot be opened: it has 1048576 cases, more than a sheet has rows below the "
                  "names (1,048,575).");
    ASSERT_TRUE(vello::test::writeSav(columns, 16385, 0, 1, [](long, int) { return 1; }));
    EXPECT_EQ(std::string(openFails(columns).what()),
              "The file \"" + columns +
                  "\" cannot be opened: it has 16385 variables, more than a sheet has columns "
                  "(16,384).");
    const std::string strl = statistics("haven_long_strl.dta");
    EXPECT_EQ(std::string(openFails(strl).what()),
              "The file \"" + strl +
                  "\" cannot be opened: the value of essay in case 2 has 40000 characters, more "
                  "than the 32767 a cell can hold.");
    // As many variables as a sheet has columns open, their cases handed to the sheet a few at a time.
    const std::string most = dir.file("most.sav");
    ASSERT_TRUE(vello::test::writeSav(most, 16384, 0, 40, [](long k, int i) { return k * 100000.0 + i; }));
    EngineSession session;
    auto sheet = session.load(most)->worksheet(1);
    EXPECT_EQ(sheet->usedArea(), (CellArea{1, 1, 41, 16384}));
    for (int row : {2, 17, 18, 33, 41})
        for (int column : {1, 8192, 16384})
            EXPECT_EQ(sheet->value(row, column), CellValue::number((row - 2) * 100000.0 + column))
                << row << " " << column;
}

TEST(StatisticsFiles, DamagedAndEncryptedFilesAreRefusedNamingTheFile) {
    TempDir dir;
    for (const char* name : {"haven_study.sav", "haven_study.zsav", "pspp_study.por", "haven_study.dta",
                             "haven_study_v13.dta", "haven_study.sas7bdat", "haven_study.xpt", "pspp_wide.sav"}) {
        const std::string bytes = readBytes(statistics(name));
        // Cut short in the dictionary, and with the dictionary overwritten.
        std::string cut = bytes.substr(0, 300), garbled = bytes;
        for (std::size_t i = 100; i < std::min<std::size_t>(garbled.size(), 1100); ++i)
            garbled[i] = static_cast<char>(0xFF - i % 7);
        for (const auto& [suffix, content] :
             std::vector<std::pair<std::string, std::string>>{{"cut", cut}, {"garbled", garbled}}) {
            SCOPED_TRACE(std::string(name) + " " + suffix);
            const std::string path = dir.file(suffix + "_" + name);
            writeBytes(path, content);
            const std::string message = openFails(path).what();
            EXPECT_EQ(message.rfind("The file \"" + path + "\" cannot be opened: ", 0), 0u) << message;
        }
    }
    const std::string cut = dir.file("cut_haven_study.sav");
    EXPECT_NE(std::string(openFails(cut).what()).find("ReadStat reported \""), std::string::npos);

    const std::string encrypted = dir.file("encrypted.sav");
    std::string header(8, '\0');
    header[0] = '\x1c';
    writeBytes(encrypted, header + "ENCRYPTEDSAV" + std::string(500, '\x5a'));
    EXPECT_EQ(std::string(openFails(encrypted).what()),
              "The file \"" + encrypted +
                  "\" cannot be opened: it is an SPSS data file encrypted with a password, "
                  "which VELLO cannot read; save it without encryption in SPSS first.");
}

// SAS's special missing values .A to .Z and ._ (written here through ReadStat, as haven cannot).
TEST(StatisticsFiles, SasSpecialMissingValuesAreBlankAndNamed) {
    TempDir dir;
    const std::string path = dir.file("special.xpt");
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    readstat_writer_t* writer = readstat_writer_init();
    readstat_set_data_writer(writer, [](const void* data, size_t length, void* context) -> ssize_t {
        return static_cast<ssize_t>(std::fwrite(data, 1, length, static_cast<FILE*>(context)));
    });
    readstat_variable_t* x = readstat_add_variable(writer, "X", READSTAT_TYPE_DOUBLE, 0);
    ASSERT_EQ(readstat_begin_writing_xport(writer, file, 4), READSTAT_OK);
    for (int k = 0; k < 4; ++k) {
        readstat_begin_row(writer);
        if (k == 1) readstat_insert_tagged_missing_value(writer, x, 'A');
        else if (k == 2) readstat_insert_tagged_missing_value(writer, x, '_');
        else readstat_insert_double_value(writer, x, k);
        readstat_end_row(writer);
    }
    readstat_end_writing(writer);
    readstat_writer_free(writer);
    std::fclose(file);

    EngineSession session;
    auto sheet = session.load(path)->worksheet(1);
    EXPECT_EQ(sheet->values({2, 1, 5, 1}),
              (std::vector<CellValue>{CellValue::number(0), CellValue(), CellValue(), CellValue::number(3)}));
    EXPECT_EQ(noteAt(*sheet, 1, 1), "Treated as missing (blank cells): .A, ._.");
}

// Read, not written: Save asks for a new xlsx name even when the data file's name ends in .xlsx, so
// the data file is never overwritten.
TEST(StatisticsFiles, SaveNeverWritesOverTheDataFile) {
    TempDir dir;
    const std::string path = dir.file("study.xlsx");
    const std::string bytes = readBytes(statistics("haven_study.sav"));
    writeBytes(path, bytes);
    EngineSession session;
    auto book = session.app().openWorkbook(path);
    book->worksheet(1)->setValue(2, 1, CellValue::number(42));
    // Without windows nobody answers the question for a name, so nothing is saved.
    EXPECT_FALSE(book->save());
    EXPECT_EQ(readBytes(path), bytes);
    // Save As writes the workbook, which from then on saves under its own name.
    const std::string copy = dir.file("copy.xlsx");
    book->saveAs(copy);
    book->worksheet(1)->setValue(2, 1, CellValue::number(43));
    EXPECT_TRUE(book->save());
    EXPECT_EQ(session.load(copy)->worksheet(1)->value(2, 1), CellValue::number(43));
    EXPECT_EQ(readBytes(path), bytes);
}

TEST(StatisticsFiles, VelloBatchReadsThemWithItsValueLabelsOption) {
    auto values = [](const std::vector<std::string>& words) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = batch::runBatch(words);
        std::fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        return std::make_pair(status, out);
    };
    const std::string sav = statistics("haven_study.sav");
    EXPECT_EQ(values({"values", sav, "--sheet", "haven_study", "--range", "C1:C3"}),
              std::make_pair(0, std::string("group\n1\n2\n")));
    EXPECT_EQ(values({"values", sav, "--sheet", "haven_study", "--range", "C1:C3", "--value-labels", "text"}),
              std::make_pair(0, std::string("group\nControl\nTreatment\n")));
    EXPECT_EQ(values({"sheets", sav}), std::make_pair(0, std::string("haven_study\nValue Labels\n")));
    EXPECT_EQ(values({"sheets", sav, "--value-labels", "words"}).first, 2);
}

} // namespace
} // namespace vello::files::test
