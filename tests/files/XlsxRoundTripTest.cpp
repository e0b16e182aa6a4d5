// Saving a workbook as xlsx and opening it again keeps sheets, values, formulas, formula groups and
// formats; saving replaces a file only when the new one is complete.
#include "FilesTestSupport.h"
#include "SampleWorkbook.h"

#include "core/HostError.h"

#include <sys/stat.h>

namespace vello::files::test {
namespace {

TEST(XlsxRoundTrip, KeepsSheetsValuesFormulasAndFormats) {
    TempDir dir;
    EngineSession first;
    auto book = first.freshBook();
    fillSampleWorkbook(*book);
    first.app().setManualCalculation(false);
    first.app().calculate();
    const std::string path = dir.file("round trip.xlsx");
    writeXlsx(*book, path);

    EngineSession second;
    LoadReport report;
    auto back = second.load(path, &report);
    ASSERT_EQ(back->sheetCount(), 3);
    EXPECT_EQ(back->sheet(1)->name(), "SDT  1");
    EXPECT_EQ(back->sheet(2)->name(), "O'Brien");
    EXPECT_EQ(back->sheet(3)->name(), "Chart1");
    EXPECT_EQ(back->sheet(3)->type(), xl::Chart);

    for (const std::string name : {"SDT  1", "O'Brien"}) {
        auto before = book->worksheet(name), after = back->worksheet(name);
        ASSERT_TRUE(after) << name;
        ASSERT_EQ(before->usedArea(), after->usedArea()) << name;
        const CellArea used = *before->usedArea();
        for (int r = used.firstRow; r <= used.lastRow; ++r)
            for (int c = used.firstColumn; c <= used.lastColumn; ++c) {
                EXPECT_EQ(before->value(r, c), after->value(r, c)) << name << " " << cellAddress(r, c, false);
                EXPECT_EQ(before->formula(r, c), after->formula(r, c)) << name << " " << cellAddress(r, c, false);
            }
    }
    auto sdt = back->worksheet("SDT  1");
    EXPECT_EQ(sdt->formula(6, 3), "=IF(AND(A6=1,B6=1),1,0)");
    EXPECT_EQ(sdt->formulaGroup(4, 3), (CellArea{2, 3, 6, 3}));
    EXPECT_EQ(sdt->value(2, 6), CellValue::error(ErrorCode::Div0));
    EXPECT_TRUE(sdt->value(2, 4).isDate());
    EXPECT_TRUE(isDateFormat(sdt->format(2, 4).numberFormat));
    for (int c = 1; c <= 9; ++c)
        EXPECT_EQ(sdt->format(1, c), book->worksheet(1)->format(1, c)) << "header column " << c;
    const CellFormat header = sdt->format(1, 2);
    EXPECT_EQ(header.interiorColorIndex, xl::ColorIndexGrey);
    EXPECT_EQ(header.top.lineStyle, xl::Continuous);
    EXPECT_EQ(header.top.weight, xl::Thin);
    EXPECT_EQ(header.bottom.weight, xl::Medium);
    EXPECT_EQ(sdt->format(2, 2).interiorColorIndex, xl::ColorIndexNone);
    EXPECT_NEAR(sdt->columnWidth(1), 20, 0.01);
    EXPECT_NEAR(sdt->columnWidth(2), 8.43, 0.01);
}

TEST(XlsxRoundTrip, WritesTypedCachedResultsAndSharedFormulas) {
    TempDir dir;
    EngineSession session;
    auto book = session.freshBook();
    fillSampleWorkbook(*book);
    session.app().setManualCalculation(false);
    session.app().calculate();
    const std::string path = dir.file("typed.xlsx");
    writeXlsx(*book, path);
    // The sheet part as another program reads it.
    std::string listing = dir.file("sheet1.xml");
    ASSERT_EQ(std::system(("unzip -p '" + path + "' xl/worksheets/sheet1.xml > '" + listing + "'").c_str()), 0);
    std::string xml = readBytes(listing);
    EXPECT_NE(xml.find("<f t=\"shared\" ref=\"C2:C6\" si=\"0\">IF(AND(A2=1,B2=1),1,0)</f>"), std::string::npos);
    EXPECT_NE(xml.find("<c r=\"C3\"><f t=\"shared\" si=\"0\"/><v>0</v></c>"), std::string::npos);
    EXPECT_NE(xml.find("t=\"b\"><f>A3&gt;B3</f><v>0</v>"), std::string::npos);
    EXPECT_NE(xml.find("t=\"e\"><f>A2/B6</f><v>#DIV/0!</v>"), std::string::npos);
    EXPECT_NE(xml.find("t=\"str\"><f>&quot;n=&quot;&amp;COUNT(A2:A6)</f><v>n=5</v>"), std::string::npos);
    EXPECT_NE(xml.find("<f>_xlfn.NORM.S.INV(0.975)</f>"), std::string::npos);
    EXPECT_EQ(xml.find("sheetProtection"), std::string::npos);
    ASSERT_EQ(std::system(("unzip -p '" + path + "' xl/drawings/drawing1.xml > '" + listing + "'").c_str()), 0);
    std::string drawing = readBytes(listing);
    EXPECT_NE(drawing.find("<a:t>Re = 0.5</a:t>"), std::string::npos);
    EXPECT_NE(drawing.find("flipH=\"1\""), std::string::npos);
    EXPECT_NE(drawing.find("<a:tailEnd type=\"triangle\"/>"), std::string::npos);
}

TEST(XlsxRoundTrip, SaveReplacesOnlyWithACompleteFile) {
    // The xlsx and the ods writer replace their target the same way.
    struct Writer {
        void (*write)(Workbook&, const std::string&);
        const char* extension;
    };
    for (const Writer w : {Writer{writeXlsx, ".xlsx"}, Writer{writeOds, ".ods"}}) {
        SCOPED_TRACE(w.extension);
        TempDir dir;
        EngineSession session;
        auto book = session.freshBook();
        book->worksheet(1)->setValue(1, 1, CellValue::number(1));
        const std::string path = dir.file(std::string("kept") + w.extension);
        writeBytes(path, "old content");
        w.write(*book, path);
        EXPECT_NE(readBytes(path), "old content");
        // No temporary file is left beside the target.
        int files = 0;
        for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
        EXPECT_EQ(files, 1);

        struct Case {
            std::string path, fragment;
        } cases[] = {
            {dir.file(std::string("missing folder/x") + w.extension), "the folder does not exist"},
            {dir.path(), "a folder of that name exists"},
            // A text longer than a cell holds stops the save half way: the file stays as it was.
            {path, "more than the 32767 a cell can hold"},
        };
        const std::string saved = readBytes(path);
        book->worksheet(1)->setValue(2, 1, CellValue::text(std::string(40000, 'x')));
        for (const auto& c : cases) {
            try {
                w.write(*book, c.path);
                ADD_FAILURE() << c.path;
            } catch (const FileError& e) {
                EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(readBytes(path), saved);
        files = 0;
        for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
        EXPECT_EQ(files, 1);
    }
}

// The sheets are deflated by as many threads as the machine has; the file must be the same byte for
// byte with one thread (the time of the save fixed through SOURCE_DATE_EPOCH).
TEST(XlsxRoundTrip, SavedBytesDoNotDependOnTheThreadCount) {
    TempDir dir;
    EngineSession session;
    auto book = session.freshBook();
    fillSampleWorkbook(*book);
    auto sheet = book->worksheet(2);
    for (int row = 1; row <= 40000; ++row) {
        sheet->setValue(row, 8, CellValue::number(row * 0.37));
        sheet->setFormula(row, 9, "=H" + std::to_string(row) + "*2");
    }
    session.app().setManualCalculation(false);
    session.app().calculate();
    auto saveWith = [&](const char* threads, const std::string& name) {
        ::setenv("VELLO_THREADS", threads, 1);
        ::setenv("SOURCE_DATE_EPOCH", "1767225600", 1);
        writeXlsx(*book, dir.file(name));
        ::unsetenv("VELLO_THREADS");
        ::unsetenv("SOURCE_DATE_EPOCH");
        return readBytes(dir.file(name));
    };
    const std::string one = saveWith("1", "one.xlsx");
    EXPECT_EQ(saveWith("8", "eight.xlsx"), one);
    EXPECT_EQ(saveWith("3", "three.xlsx"), one);
}

} // namespace
} // namespace vello::files::test
