// The ods VELLO writes, as LibreOffice reads it: LibreOffice converts VELLO's ods to xlsx, and that
// file must hold what the workbook held: sheets, values, formulas, number formats, borders, fills,
// fonts, merges, widths, heights, hidden lines, outline groups, print titles, notes, names and charts. (LibreOffice without a window drops
// the view settings of every file it converts, so the frozen panes are read back by VELLO only.)
#include "FilesTestSupport.h"
#include "SampleWorkbook.h"

#include "core/Range.h"

#include <cmath>

namespace vello::files::test {
namespace {

// The shell's own lookup answers this, so nothing is started; std::system gives 0 only when the
// command was found.
bool haveSoffice() { return std::system("command -v soffice > /dev/null 2>&1") == 0; }

// LibreOffice's xlsx of `file`, in `dir`.
std::string convertToXlsx(const TempDir& dir, const std::string& file) {
    // The converted file gets a directory of its own, and the profile lies in the same TempDir.
    // With a private profile LibreOffice does not hand the job to an instance already running
    // under the user's profile.
    const std::string out = dir.file("lo");
    std::filesystem::create_directories(out);
    const std::string command = "cd '" + dir.path() + "' && soffice -env:UserInstallation=file://" + dir.file("profile") +
                                " --headless --convert-to xlsx --outdir '" + out + "' '" + file + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    // LibreOffice names its output after the input's stem: "saved.ods" becomes "lo/saved.xlsx".
    // Two inputs with the same stem in one TempDir would therefore overwrite each other.
    return out + "/" + std::filesystem::path(file).stem().string() + ".xlsx";
}

// LibreOffice writes the logical constants of a formula as functions ("FALSE()").
std::string withoutConstantCalls(std::string formula) {
    for (const char* constant : {"TRUE()", "FALSE()"}) {
        const std::string c = constant;
        // Only the two parentheses go: for "TRUE()", of size 6, the erase starts at at + 4, so
        // "=IF(A1,TRUE(),2)" becomes "=IF(A1,TRUE,2)". Each erase removes the match it found,
        // which is what ends the loop.
        for (size_t at; (at = formula.find(c)) != std::string::npos;) formula.erase(at + c.size() - 2, 2);
    }
    return formula;
}

// Needs fillSampleWorkbook to have run on the same book, because a formula here refers to its
// sheet 'SDT  1'. The formulas get their results from the calculate() that both callers make
// afterwards.
void fillFormattedSheet(Workbook& book) {
    auto sheet = book.addWorksheetAt(book.sheetCount() + 1);
    // The space and the ampersand are deliberate test matter: the name must be quoted in
    // references and escaped in XML.
    sheet->setName("Formats & names");
    const double values[] = {0.125, -2.5, 1234.5678, 0.5, 45351.75};
    const char* formats[] = {"0.00%", "0.000", "#,##0.00", "0.00E+00", "yyyy-mm-dd hh:mm"};
    // A negative number under a format of three sections, so the second one applies and the cell
    // shows (3.0). The quoted literal in the third must survive the conversion too.
    sheet->setValue(10, 1, CellValue::number(-3));
    sheet->setNumberFormat(CellArea::cell(10, 1), "0.0;(0.0);\"zero\"");
    for (int i = 0; i < 5; ++i) {
        // The fifth value alone is a date; its fraction .75 is 18:00, so the time of day has to
        // come through along with the day.
        sheet->setValue(i + 1, 1, i == 4 ? CellValue::date(values[i]) : CellValue::number(values[i]));
        sheet->setNumberFormat(CellArea::cell(i + 1, 1), formats[i]);
    }
    // With the values above, the sum is 1232.6928 and the result 2465.3856.
    sheet->setFormula(1, 2, "=SUM(A1:A4)*2");
    // A2 is -2.5, so the result is the text neg; "x". The semicolon inside the string matters
    // because ods formulas separate arguments with semicolons, and the doubled quotes must stay
    // doubled.
    sheet->setFormula(2, 2, "=IF(A2<0,\"neg; \"\"x\"\"\",A2)");
    // OpenFormula knows these two as LEGACY.NORMSINV and LEGACY.TDIST, so their names have to be
    // translated on the way out and back.
    sheet->setFormula(3, 2, "=NORMSINV(0.975)+TDIST(2,10,2)");
    // Rate is defined only at the end of this function. The two spaces in the sheet's name are
    // part of it and must not shrink to one.
    sheet->setFormula(4, 2, "=Rate*'SDT  1'!A2");
    // The comparison works on the whole range inside SUMPRODUCT: -2.5 drops out and 0.125 +
    // 1234.5678 + 0.5 gives 1235.1928.
    sheet->setFormula(5, 2, "=SUMPRODUCT((A1:A4>0)*A1:A4)");
    // An area is first row, first column, last row, last column, so this is D1:E3.
    const CellArea box{1, 4, 3, 5};
    for (xl::BorderEdge edge : {xl::EdgeTop, xl::EdgeBottom, xl::EdgeLeft, xl::EdgeRight})
        sheet->setBorderLineStyle(box, edge, xl::Continuous);
    sheet->setBorderWeight(box, xl::EdgeBottom, xl::Thick);
    sheet->setBorderLineStyle({1, 7, 1, 7}, xl::EdgeBottom, xl::Double);
    sheet->setInteriorColor({2, 4, 2, 5}, Color::fromRgb(0xFFCC00));
    FontFormat bold;
    bold.bold = true;
    bold.size = 14;
    bold.color = Color::fromRgb(0x0000FF);
    sheet->setFont({1, 1, 1, 2}, bold);
    // OpenDocument collapses runs of plain spaces in a paragraph, so the leading, doubled and
    // trailing ones survive only if they are written as space elements.
    sheet->setValue(6, 1, CellValue::text(" merged  with   spaces "));
    sheet->setValue(8, 1, CellValue::text("a tab\there, lines\nbelow")); // LibreOffice drops the tab
    sheet->merge({6, 1, 7, 3});
    sheet->setColumnWidth(1, 20);
    sheet->setRowFormat(3, 3, LineFormat{30});
    LineFormat hidden;
    hidden.hidden = true;
    sheet->setRowFormat(9, 9, hidden);
    LineFormat grouped;
    grouped.outlineLevel = 1;
    sheet->setRowFormat(4, 5, grouped);
    sheet->setColumnFormat(6, 6, grouped);
    sheet->setValue(9, 1, CellValue::text("hidden row"));
    sheet->setNote({{1, 1}, "Ann", "A note\non two lines"});
    sheet->setFrozenPanes({1, 1});
    PrintSetup print;
    print.area = {{1, 1, 9, 5}};
    print.firstTitleRow = print.lastTitleRow = 1;
    print.firstTitleColumn = print.lastTitleColumn = 1;
    sheet->setPrintSetup(print);
    Chart chart;
    chart.title = "Fractions";
    chart.topLeft = {12, 2};
    // The two ranges are shifted by one row against each other, so the test can look for the
    // second one without finding the first.
    chart.series.push_back({"Fraction", "'Formats & names'!$A$1:$A$4", "'Formats & names'!$A$2:$A$5"});
    chart.xAxis.title = "x";
    chart.yAxis.minimum = 0;
    sheet->addChartObject(chart);
    // A name that stands for a constant, beside the next one, which stands for a range.
    book.addName({"Rate", "", "=0.05"}, true);
    book.addName({"Fractions", "", "='Formats & names'!$A$1:$A$4"}, true);
}

TEST(OdsInterop, LibreOfficeReadsVellosOdsAsTheWorkbookWas) {
    // FAIL() leaves the test at once, so a machine without LibreOffice reports a failure and not a
    // silent skip.
    if (!haveSoffice()) FAIL() << "LibreOffice (soffice) is not installed; scripts/install-dependencies --tests installs it";
    TempDir dir;
    EngineSession session;
    auto book = session.freshBook();
    fillSampleWorkbook(*book);
    fillFormattedSheet(*book);
    // The workbook itself is the expectation below, so its formulas must have their results before
    // it is written.
    session.app().setManualCalculation(false);
    session.app().calculate();
    const std::string ods = dir.file("saved.ods");
    writeOds(*book, ods);
    {
        // The inner block ends the archive object before LibreOffice opens the same file.
        ZipArchive zip(ods);
        EXPECT_EQ(zip.readText("mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
    }
    const std::string converted = convertToXlsx(dir, ods);
    // The chart VELLO made, with its series where VELLO put them.
    const std::string chartPart = ZipArchive(converted).contains("xl/charts/chart1.xml")
                                      ? ZipArchive(converted).readText("xl/charts/chart1.xml") : std::string();
    EXPECT_NE(chartPart.find("<c:scatterChart>"), std::string::npos);
    // The part is searched as raw XML, not parsed, so the pattern carries the escapes: &apos; for
    // the quote and &amp; for the ampersand.
    EXPECT_NE(chartPart.find("&apos;Formats &amp; names&apos;!$A$2:$A$5"), std::string::npos) << chartPart;
    // VELLO's own xlsx reader opens LibreOffice's file, so from here on two workbooks are compared
    // through the same interface.
    auto back = session.app().openWorkbook(converted);
    ASSERT_EQ(back->worksheetCount(), book->worksheetCount());
    for (int i = 1; i <= book->worksheetCount(); ++i) {
        auto want = book->worksheet(i), got = back->worksheet(i);
        SCOPED_TRACE(want->name());
        ASSERT_EQ(got->name(), want->name());
        const auto used = want->usedArea();
        // Every sheet must hold something, since the loops below take their bounds from this area.
        ASSERT_TRUE(used);
        for (int r = 1; r <= used->lastRow; ++r)
            for (int c = 1; c <= used->lastColumn; ++c) {
                SCOPED_TRACE(cellAddress(r, c, false));
                const CellValue w = want->value(r, c), g = got->value(r, c);
                if (w.isText() && w.asText().find('\t') != std::string::npos) continue; // LibreOffice drops tabs
                // Number and date count as one kind here, and only the value is compared. The
                // tolerance grows with the value: about 1.2e-10 for 1234.5678, but never less than
                // 1e-13.
                if (w.isNumber() || w.isDate()) {
                    ASSERT_TRUE(g.isNumber() || g.isDate());
                    // LibreOffice writes 15 significant digits.
                    EXPECT_NEAR(g.asNumber(), w.asNumber(), 1e-13 * std::max(1.0, std::fabs(w.asNumber())));
                } else {
                    EXPECT_EQ(g, w);
                }
                // A constant error is written as the formula that gives it.
                if (!(w.isError() && !want->hasFormula(r, c))) {
                    EXPECT_EQ(withoutConstantCalls(got->formula(r, c)), want->formula(r, c));
                }
                if (w.isEmpty() && !want->hasFormula(r, c)) continue;
                const CellFormat fw = want->format(r, c), fg = got->format(r, c);
                // LibreOffice escapes the literal characters of a format and gives logical values its own.
                auto code = [](std::string f) {
                    // So 0.0;\(0.0\);"zero" equals 0.0;(0.0);"zero". Both sides pass through this,
                    // and "General" counts the same as no format.
                    std::erase(f, '\\');
                    return f == "General" ? std::string() : f;
                };
                if (!w.isBoolean()) {
                    EXPECT_EQ(code(fg.numberFormat), code(fw.numberFormat));
                }
                // In each pair the first is LibreOffice's border and the second the workbook's.
                // The first pair spells out its type so that the braces after it can take theirs
                // from it.
                for (auto [a, b] : {std::pair{fg.left, fw.left}, {fg.right, fw.right}, {fg.top, fw.top}, {fg.bottom, fw.bottom}}) {
                    EXPECT_EQ(a.lineStyle, b.lineStyle);
                    // Weight is compared only where the workbook draws a line.
                    if (b.isVisible()) {
                        EXPECT_EQ(a.weight, b.weight);
                    }
                }
                EXPECT_EQ(fg.font.bold, fw.font.bold);
                if (fw.font.size > 0) {
                    EXPECT_EQ(fg.font.size, fw.font.size);
                }
                if (fw.interior.isSet()) {
                    EXPECT_EQ(fg.interior.rgb, fw.interior.rgb);
                }
            }
        EXPECT_EQ(got->mergedAreas(), want->mergedAreas());
        EXPECT_EQ(got->printSetup(), want->printSetup());
        for (int c = 1; c <= used->lastColumn; ++c) {
            // An ods stores column widths as lengths and an xlsx as counts of characters, so the
            // conversion rounds.
            EXPECT_NEAR(got->columnWidth(c), want->columnWidth(c), 0.3) << c;
            EXPECT_EQ(got->columnFormat(c).outlineLevel, want->columnFormat(c).outlineLevel) << c;
        }
        for (int r = 1; r <= used->lastRow; ++r) {
            EXPECT_EQ(got->rowFormat(r).hidden, want->rowFormat(r).hidden) << r;
            EXPECT_EQ(got->rowFormat(r).outlineLevel, want->rowFormat(r).outlineLevel) << r;
            // Only heights above 0 are compared. On the formatted sheet row 3 asks for 30 and may
            // come back between 29.5 and 30.5.
            if (want->rowFormat(r).size > 0) {
                EXPECT_NEAR(got->rowFormat(r).size, want->rowFormat(r).size, 0.5) << r;
            }
        }
        // Stops the sheet loop on a difference, because the notes are then paired by index; they
        // must also come back in the same order.
        ASSERT_EQ(got->notes().size(), want->notes().size());
        for (size_t n = 0; n < want->notes().size(); ++n) {
            EXPECT_EQ(got->notes()[n].cell, want->notes()[n].cell);
            EXPECT_EQ(got->notes()[n].text, want->notes()[n].text);
        }
    }
    // A map, so the order of the names does not matter. Names beginning with _xlnm. are the
    // built-in ones of xlsx, such as print areas and titles, which printSetup() has already
    // compared.
    auto names = [](const Workbook& b) {
        std::map<std::string, std::string> out;
        for (const auto& n : b.names(false))
            if (n.name.rfind("_xlnm.", 0) != 0) out[n.name] = n.refersTo;
        return out;
    };
    EXPECT_EQ(names(*back), names(*book));
}

// VELLO reads back what it wrote: a second ods save of the opened ods is the first.
TEST(OdsInterop, VellosOdsOpensAndSavesAsItWasWritten) {
    TempDir dir;
    EngineSession session;
    auto book = session.freshBook();
    fillSampleWorkbook(*book);
    fillFormattedSheet(*book);
    session.app().setManualCalculation(false);
    session.app().calculate();
    writeOds(*book, dir.file("first.ods"));
    auto back = session.app().openWorkbook(dir.file("first.ods"));
    back->saveAs(dir.file("second.ods"));
    ZipArchive first(dir.file("first.ods")), second(dir.file("second.ods"));
    // The comparison is of whole texts, so the writer must give the same order and the same style
    // names for the same content.
    EXPECT_EQ(second.readText("content.xml"), first.readText("content.xml"));
    EXPECT_EQ(second.readText("settings.xml"), first.readText("settings.xml"));
    // Compared with the first workbook and not between the files, since two files that both lacked
    // the panes would also be equal.
    EXPECT_EQ(back->worksheet("Formats & names")->frozenPanes(), book->worksheet("Formats & names")->frozenPanes());
    EXPECT_EQ(back->worksheet("Formats & names")->printSetup(), book->worksheet("Formats & names")->printSetup());
    // Save keeps an ods an ods.
    back->worksheet("SDT  1")->setValue(20, 1, CellValue::number(7));
    // save() takes no path: after saveAs it writes to second.ods, which is opened afresh below to
    // find the 7 in A20.
    EXPECT_TRUE(back->save());
    EXPECT_EQ(ZipArchive(dir.file("second.ods")).readText("mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
    EXPECT_EQ(session.app().openWorkbook(dir.file("second.ods"))->worksheet("SDT  1")->value(20, 1), CellValue::number(7));
}

// What LibreOffice's xlsx of an ods holds of the content VELLO keeps without modelling it.
std::map<std::string, int> keptKinds(const std::string& xlsx) {
    ZipArchive zip(xlsx);
    // A kind that is not found gets no key. Two results are thus equal only with the same kinds
    // and counts, and at() throws for a missing one.
    std::map<std::string, int> out;
    // Part numbers are tried from 1 to 8, and gaps are passed over; a document with higher numbers
    // needs a higher bound.
    for (int n = 1; n <= 8; ++n) {
        if (zip.contains("xl/charts/chart" + std::to_string(n) + ".xml")) ++out["charts"];
        if (zip.contains("xl/media/image" + std::to_string(n) + ".png")) ++out["images"];
        const std::string sheet = "xl/worksheets/sheet" + std::to_string(n) + ".xml";
        if (!zip.contains(sheet)) continue;
        const std::string xml = zip.readText(sheet);
        // The space after dataValidation keeps the enclosing dataValidations element out of the
        // count: one validation in its container gives 1, not 2.
        for (const char* element : {"<conditionalFormatting", "<dataValidation ", "<autoFilter"})
            for (size_t at = xml.find(element); at != std::string::npos; at = xml.find(element, at + 1)) ++out[element];
    }
    return out;
}

// A missing member reads as empty text, so a part that only one file holds shows up as a
// difference and does not end the test.
std::string member(const std::string& file, const std::string& name) {
    ZipArchive zip(file);
    return zip.contains(name) ? zip.readText(name) : std::string();
}

// LibreOffice's ods of xlsxwriter_features.xlsx (make_corpus.py): its charts, image, conditional
// formats, validation and autofilter come through VELLO's open and ods save as they were.
TEST(OdsInterop, WhatVelloDoesNotModelOfAnOdsStaysInItsOdsSave) {
    if (!haveSoffice()) FAIL() << "LibreOffice (soffice) is not installed; scripts/install-dependencies --tests installs it";
    TempDir dir;
    EngineSession session;
    const std::string source = std::string(VELLO_FILES_DATA_DIR) + "/../fidelity/libreoffice_kept.ods";
    auto book = session.app().openWorkbook(source);
    // An edit before saving, so that the kept content has to stand beside cells that changed.
    book->worksheet("Data")->setValue(40, 1, CellValue::text("changed by VELLO"));
    EXPECT_TRUE(saveLosses(*book, dir.file("saved.ods")).empty());
    // The same workbook that loses nothing as ods must name these kinds for xlsx. The check looks
    // for a part of each message, so the wording around it is free.
    const auto xlsxLosses = saveLosses(*book, dir.file("saved.xlsx"));
    for (const char* kind : {"conditional formats", "validations", "database ranges and autofilters"})
        EXPECT_TRUE(std::any_of(xlsxLosses.begin(), xlsxLosses.end(),
                                [&](const std::string& l) { return l.find(kind) != std::string::npos; }))
            << kind;
    book->saveAs(dir.file("saved.ods"));
    const std::string saved = dir.file("saved.ods");
    // The parts of the embedded charts and the picture, byte for byte.
    for (const char* part : {"Object 1/content.xml", "Object 2/content.xml", "ObjectReplacements/Object 1",
                             "Pictures/100000000000000400000003200B26A197942DEA.png", "styles.xml"})
        EXPECT_EQ(member(saved, part), member(source, part)) << part;
    const std::string before = member(source, "content.xml"), after = member(saved, "content.xml");
    for (const char* element : {"<calcext:conditional-formats>", "<table:content-validations>", "<table:database-ranges>",
                                "<table:shapes>"}) {
        // element + 1 skips the "<", so "<table:shapes>" gives "</table:shapes>". The texts
        // compared run from the opening tag up to, but not including, this closing one.
        const std::string close = std::string("</") + (element + 1);
        const size_t b = before.find(element), a = after.find(element);
        ASSERT_NE(b, std::string::npos) << element;
        ASSERT_NE(a, std::string::npos) << element;
        EXPECT_EQ(after.substr(a, after.find(close, a) - a), before.substr(b, before.find(close, b) - b)) << element;
    }
    // LibreOffice finds every one of them in VELLO's file, as in its own.
    TempDir other;
    // LibreOffice's conversion of its own file is the measure, so whatever that conversion drops
    // is not held against VELLO's file.
    const auto expected = keptKinds(convertToXlsx(other, source));
    // Fixed counts for the measure itself, so that two equally empty results cannot pass.
    EXPECT_EQ(expected.at("charts"), 2);
    EXPECT_EQ(expected.at("images"), 1);
    EXPECT_GE(expected.at("<conditionalFormatting"), 1);
    EXPECT_EQ(expected.at("<dataValidation "), 1);
    EXPECT_EQ(expected.at("<autoFilter"), 1);
    EXPECT_EQ(keptKinds(convertToXlsx(dir, saved)), expected);
    EXPECT_EQ(session.app().openWorkbook(saved)->worksheet("Data")->value(40, 1), CellValue::text("changed by VELLO"));

    // A sheet renamed: what is kept follows it.
    book->worksheet("Data")->setName("Study data");
    book->saveAs(dir.file("renamed.ods"));
    TempDir third;
    const std::string renamed = convertToXlsx(third, dir.file("renamed.ods"));
    EXPECT_EQ(keptKinds(renamed), expected);
    std::string charts;
    // Both charts are joined into one text, so it does not matter which of them refers to the
    // sheet.
    for (int n = 1; n <= 2; ++n) charts += member(renamed, "xl/charts/chart" + std::to_string(n) + ".xml");
    EXPECT_NE(charts.find("&apos;Study data&apos;!$"), std::string::npos);
    // The old name needed no quotes and would appear as Data!$; the new one has a small d and a
    // quote before the "!", so it cannot match.
    EXPECT_EQ(charts.find("Data!$"), std::string::npos);
}

} // namespace
} // namespace vello::files::test
