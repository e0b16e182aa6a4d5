// The cases around keeping a workbook whole: the 1904 date system, macros that stay in macro files,
// what a save names when it cannot keep something (and how the window and vello-batch are told),
// references that follow a renamed sheet, VELLO's own shapes read back, and what VELLO writes of its
// model as openpyxl reads it.
#include "FilesTestSupport.h"

#include "app/batch/FileCommands.h"
#include "core/HostError.h"
#include "core/UserInterface.h"
#include "spreadsheet/files/ZipArchive.h"
#include "spreadsheet/files/ZipWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>

namespace vello::files::test {
namespace {

const std::string kCorpus = std::string(VELLO_FILES_DATA_DIR) + "/../fidelity";
std::string corpus(const std::string& name) { return kCorpus + "/" + name; }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string part(const std::string& file, const std::string& name) {
    ZipArchive zip(file);
    auto member = zip.findMember(name);
    return member ? zip.readText(*member) : std::string();
}

// The losses a save names beyond what the reader already left out (defined names are read elsewhere),
// in a fixed order.
std::vector<std::string> ownLosses(std::vector<std::string> losses) {
    losses.erase(std::remove_if(losses.begin(), losses.end(),
                                [](const std::string& loss) {
                                    return contains(loss, "(left out when the file was opened)");
                                }),
                 losses.end());
    std::sort(losses.begin(), losses.end());
    return losses;
}

std::vector<std::string> lossesOfTheSave(Workbook& book, const std::string& path) {
    return ownLosses(xlsxSaveLosses(book, path));
}

// Answers the question before a lossy save and remembers what it was told.
class LossAnswer : public UserInterface {
public:
    explicit LossAnswer(bool save) : m_save(save) {}
    bool confirmSaveLosses(Workbook&, const std::string&, const std::vector<std::string>& losses) override {
        told.insert(told.end(), losses.begin(), losses.end());
        return m_save;
    }
    std::vector<std::string> told;

private:
    bool m_save;
};

TEST(FidelityCases, Date1904WorkbooksKeepTheirSystemAndShowTheirDates) {
    TempDir dir;
    EngineSession session;
    auto book = session.app().openWorkbook(corpus("mac_1904.xlsx"));
    EXPECT_TRUE(book->date1904());
    auto data = book->worksheet("Data");
    // 2024-01-15 is serial 45306 counted from 1900, and 1462 days fewer counted from 1904.
    EXPECT_EQ(data->value(2, 4), CellValue::date(43844, true));
    EXPECT_EQ(data->value(2, 4).toDisplayText(), "2024-01-15");
    // A date given in the other system is stored in the workbook's own.
    data->setValue(8, 4, CellValue::date(45306));
    EXPECT_EQ(data->value(8, 4).asNumber(), 43844);
    book->saveAs(dir.file("saved.xlsx"));
    EXPECT_TRUE(contains(part(dir.file("saved.xlsx"), "xl/workbook.xml"), "date1904=\"1\""));
    auto again = session.app().openWorkbook(dir.file("saved.xlsx"));
    EXPECT_TRUE(again->date1904());
    EXPECT_EQ(again->worksheet("Data")->value(3, 4).toDisplayText(), "2024-02-29");
}

// A frozen pane's top-left cell is where its scrolling part stood (openpyxl writes the first unfrozen
// cell there). The pane elements below were written by hand from the file format's rules.
TEST(FidelityCases, FrozenPanesKeepWhereTheScrollingPartStood) {
    TempDir dir;
    EngineSession session;
    auto made = session.app().openWorkbook(corpus("openpyxl_features.xlsx"));
    EXPECT_EQ(made->worksheet(1)->frozenPanes(), (FrozenPanes{1, 1}));

    auto book = session.app().addWorkbook();
    auto sheet = book->worksheet(1);
    sheet->setFrozenPanes({2, 1, 40, 5});
    book->saveAs(dir.file("scrolled.xlsx"));
    EXPECT_TRUE(contains(part(dir.file("scrolled.xlsx"), "xl/worksheets/sheet1.xml"),
                         R"(<pane xSplit="1" ySplit="2" topLeftCell="E40" activePane="bottomRight" state="frozen"/>)"));
    auto again = session.app().openWorkbook(dir.file("scrolled.xlsx"));
    EXPECT_EQ(again->worksheet(1)->frozenPanes(), (FrozenPanes{2, 1, 40, 5}));
    // Panes frozen anew start right below the frozen rows.
    again->worksheet(1)->setFrozenPanes({3, 0});
    again->saveAs(dir.file("refrozen.xlsx"));
    EXPECT_TRUE(contains(part(dir.file("refrozen.xlsx"), "xl/worksheets/sheet1.xml"),
                         R"(<pane ySplit="3" topLeftCell="A4" activePane="bottomLeft" state="frozen"/>)"));
    EXPECT_THROW(sheet->setFrozenPanes({1, 1, kMaxRows + 1, 0}), HostError);
}

TEST(FidelityCases, ChartSheetsAloneOpenAndSaveAsTheyWere) {
    TempDir dir;
    EngineSession session;
    auto book = session.app().openWorkbook(corpus("chart_only.xlsx"));
    ASSERT_EQ(book->sheetCount(), 1);
    EXPECT_EQ(book->sheet(1)->type(), xl::Chart);
    book->saveAs(dir.file("saved.xlsx"));
    EXPECT_EQ(part(dir.file("saved.xlsx"), "xl/charts/chart1.xml"), part(corpus("chart_only.xlsx"), "xl/charts/chart1.xml"));
    // A chart sheet VELLO makes carries a chart other programs can load: a plot area with a chart in it.
    auto fresh = session.app().addWorkbook();
    fresh->addChart();
    fresh->saveAs(dir.file("new-chart.xlsx"));
    EXPECT_TRUE(contains(part(dir.file("new-chart.xlsx"), "xl/charts/chart1.xml"), "<c:scatterChart>"));
}

TEST(FidelityCases, MacrosStayInMacroWorkbooksAndAreNamedWhenLeftOut) {
    TempDir dir;
    EngineSession session;
    const std::string source = corpus("xlsxwriter_macros.xlsm");
    const std::string project = part(source, "xl/vbaProject.bin");
    ASSERT_FALSE(project.empty());
    auto book = session.app().openWorkbook(source);
    EXPECT_TRUE(lossesOfTheSave(*book, dir.file("kept.xlsm")).empty());
    book->saveAs(dir.file("kept.xlsm"));
    EXPECT_EQ(part(dir.file("kept.xlsm"), "xl/vbaProject.bin"), project);
    EXPECT_TRUE(contains(part(dir.file("kept.xlsm"), "[Content_Types].xml"), "macroEnabled.main+xml"));

    // An .xlsx cannot carry them: the save says so first, and leaves them out of that file only.
    auto losses = lossesOfTheSave(*book, dir.file("plain.xlsx"));
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_TRUE(contains(losses[0], "macros"));
    book->saveAs(dir.file("plain.xlsx"));
    EXPECT_TRUE(part(dir.file("plain.xlsx"), "xl/vbaProject.bin").empty());
    EXPECT_FALSE(contains(part(dir.file("plain.xlsx"), "[Content_Types].xml"), "macroEnabled"));
    book->saveAs(dir.file("again.xlsm"));
    EXPECT_EQ(part(dir.file("again.xlsm"), "xl/vbaProject.bin"), project);
}

TEST(FidelityCases, VelloBatchWritesMacroWorkbooksUnderAnXlsmName) {
    TempDir dir;
    testing::internal::CaptureStderr();
    const int kept = batch::runRecalcCommand({corpus("xlsxwriter_macros.xlsm"), "-o", dir.file("out.xlsm")});
    const int refused = batch::runRecalcCommand({corpus("openpyxl_features.xlsx"), "-o", dir.file("plain.xlsm")});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(kept, 0) << err;
    EXPECT_EQ(part(dir.file("out.xlsm"), "xl/vbaProject.bin"), part(corpus("xlsxwriter_macros.xlsm"), "xl/vbaProject.bin"));
    EXPECT_TRUE(contains(part(dir.file("out.xlsm"), "[Content_Types].xml"), "macroEnabled.main+xml"));
    // A workbook without macros under an .xlsm name would claim what it does not hold.
    EXPECT_EQ(refused, 2);
    EXPECT_TRUE(contains(err, "The workbook holds no macros; save it as .xlsx")) << err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("plain.xlsm")));
}

// What some producers write and VELLO once dropped: a width without the custom flag (LibreOffice
// before 7), a custom row height equal to the default one, and a shared string of runs in their own fonts.
TEST(FidelityCases, WidthsWithoutTheFlagDefaultHeightsAndRichTextStay) {
    TempDir dir;
    const std::string source = dir.file("source.xlsx");
    {
        ZipWriter zip(source);
        zip.addText("[Content_Types].xml",
                    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                    R"(<Default Extension="xml" ContentType="application/xml"/>)"
                    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
                    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
                    R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>)");
        zip.addText("_rels/.rels",
                    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
        zip.addText("xl/workbook.xml",
                    R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>)");
        zip.addText("xl/_rels/workbook.xml.rels",
                    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
                    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)");
        zip.addText("xl/worksheets/sheet1.xml",
                    R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                    R"(<cols><col min="2" max="3" width="20.7109375"/><col min="4" max="4" width="9.140625"/></cols><sheetData>)"
                    R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="2" ht="15" customHeight="1"><c r="A2"><v>2</v></c></row>)"
                    R"(</sheetData></worksheet>)");
        zip.addText("xl/sharedStrings.xml",
                    R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="1" uniqueCount="1">)"
                    R"(<si><r><t xml:space="preserve">plain </t></r><r><rPr><b/><sz val="11"/><rFont val="Calibri"/></rPr><t>bold</t></r></si></sst>)");
        zip.close();
    }
    EngineSession session;
    auto book = session.app().openWorkbook(source);
    auto sheet = book->worksheet("Data");
    EXPECT_DOUBLE_EQ(sheet->columnWidth(2), 20);
    EXPECT_DOUBLE_EQ(sheet->columnWidth(3), 20);
    EXPECT_EQ(sheet->columnFormat(4), LineFormat{}); // the standard width, written without the flag
    EXPECT_EQ(sheet->rowFormat(2).size, 15);
    EXPECT_EQ(sheet->value(1, 1), CellValue::text("plain bold"));
    book->saveAs(dir.file("saved.xlsx"));
    const std::string saved = part(dir.file("saved.xlsx"), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(contains(saved, R"(<col min="2" max="3" width="20.7109375" customWidth="1"/>)")) << saved;
    EXPECT_TRUE(contains(saved, R"(<row r="2" ht="15" customHeight="1">)")) << saved;
    EXPECT_TRUE(contains(part(dir.file("saved.xlsx"), "xl/sharedStrings.xml"),
                         R"(<si><r><t xml:space="preserve">plain </t></r><r><rPr><b/><sz val="11"/><rFont val="Calibri"/></rPr><t>bold</t></r></si>)"));
    // A text changed in the cell no longer has the runs.
    sheet->setValue(1, 1, CellValue::text("plain"));
    book->saveAs(dir.file("changed.xlsx"));
    EXPECT_FALSE(contains(part(dir.file("changed.xlsx"), "xl/sharedStrings.xml"), "<r>"));
}

TEST(FidelityCases, ThreadedCommentsKeepTheirRepliesWhileTheNotesStayAsRead) {
    TempDir dir;
    EngineSession session;
    const std::string source = corpus("threaded_comments.xlsx");
    auto book = session.app().openWorkbook(source);
    auto sheet = book->worksheet("Data");
    ASSERT_EQ(sheet->notes().size(), 1u);
    EXPECT_EQ(sheet->notes()[0].text, "Is this trial right?\nAnn Teacher: Yes, checked.");
    sheet->setValue(5, 5, CellValue::number(1));
    EXPECT_TRUE(lossesOfTheSave(*book, dir.file("kept.xlsx")).empty());
    book->saveAs(dir.file("kept.xlsx"));
    for (const char* name : {"xl/threadedComments/threadedComment1.xml", "xl/comments/comment1.xml", "xl/persons/person.xml"})
        EXPECT_EQ(part(dir.file("kept.xlsx"), name), part(source, name)) << name;
    EXPECT_TRUE(contains(part(dir.file("kept.xlsx"), "xl/worksheets/_rels/sheet1.xml.rels"), "threadedComment"));
    // A changed note is written as VELLO's; the thread's replies stay in its text, and the save says so.
    CellNote note = sheet->notes()[0];
    note.text += "\nBob: and again";
    sheet->setNote(note);
    const auto losses = lossesOfTheSave(*book, dir.file("changed.xlsx"));
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_TRUE(contains(losses[0], "threaded comments")) << losses[0];
    book->saveAs(dir.file("changed.xlsx"));
    EXPECT_TRUE(part(dir.file("changed.xlsx"), "xl/threadedComments/threadedComment1.xml").empty());
    EXPECT_EQ(session.app().openWorkbook(dir.file("changed.xlsx"))->worksheet("Data")->notes()[0].text, note.text);
}

TEST(FidelityCases, ASaveThatLosesContentAsksFirstAndTellsOnce) {
    TempDir dir;
    EngineSession session;
    LossAnswer cancel(false), saveAnyway(true);
    session.app().setUserInterface(&cancel);
    auto book = session.app().openWorkbook(corpus("xlsxwriter_features.xlsx"));
    EXPECT_TRUE(lossesOfTheSave(*book, dir.file("out.xlsx")).empty());
    book->worksheet("Data")->remove();
    const std::vector<std::string> expected = {"charts (on the deleted sheet \"Data\")",
                                               "images (on the deleted sheet \"Data\")"};
    EXPECT_EQ(lossesOfTheSave(*book, dir.file("out.xlsx")), expected);

    book->saveAs(dir.file("out.xlsx"));
    EXPECT_EQ(ownLosses(cancel.told), expected);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.xlsx")));
    EXPECT_FALSE(book->saved());

    session.app().setUserInterface(&saveAnyway);
    book->saveAs(dir.file("out.xlsx"));
    EXPECT_EQ(ownLosses(saveAnyway.told), expected);
    EXPECT_TRUE(book->saved());
    // The chart sheet's own chart stays; the deleted sheet's chart and picture are gone.
    EXPECT_FALSE(part(dir.file("out.xlsx"), "xl/charts/chart2.xml").empty());
    EXPECT_TRUE(part(dir.file("out.xlsx"), "xl/media/image1.png").empty());
    EXPECT_TRUE(lossesOfTheSave(*book, dir.file("out.xlsx")).empty());
}

TEST(FidelityCases, VelloBatchWarnsAboutWhatItCannotKeep) {
    TempDir dir;
    testing::internal::CaptureStderr();
    int status = batch::runRecalcCommand({corpus("libreoffice_chart.ods"), "-o", dir.file("out.xlsx")});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(contains(err, "vello-batch: warning: " + dir.file("out.xlsx"))) << err;
    EXPECT_TRUE(contains(err, "charts and images (on the sheet \"Data\", kept for an ods file only)")) << err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("out.xlsx")));
}

TEST(FidelityCases, KeptChartsFollowARenamedSheet) {
    TempDir dir;
    EngineSession session;
    auto book = session.app().openWorkbook(corpus("xlsxwriter_features.xlsx"));
    ASSERT_TRUE(contains(part(corpus("xlsxwriter_features.xlsx"), "xl/charts/chart1.xml"), "Data!$C$2:$C$5"));
    book->worksheet("Data")->setName("Study data");
    book->saveAs(dir.file("renamed.xlsx"));
    const std::string chart = part(dir.file("renamed.xlsx"), "xl/charts/chart1.xml");
    EXPECT_TRUE(contains(chart, "'Study data'!$C$2:$C$5")) << chart;
    EXPECT_FALSE(contains(chart, ">Data!"));
    // The sparkline of the sheet itself names it too.
    EXPECT_TRUE(contains(part(dir.file("renamed.xlsx"), "xl/worksheets/sheet1.xml"), "'Study data'!A2:C2"));
}

TEST(FidelityCases, AWorkbookOpensOnTheSheetItWasSavedOnUnlessThatSheetIsHidden) {
    TempDir dir;
    {
        EngineSession session;
        auto book = session.app().addWorkbook();
        book->worksheet(1)->setName("First");
        book->addWorksheetAt(2)->setName("Second");
        book->addWorksheetAt(3)->setName("Third");
        book->worksheet("Third")->activate();
        book->saveAs(dir.file("third.xlsx"));
        book->worksheet("First")->setVisibility(SheetVisibility::Hidden);
        book->worksheet("First")->activate();
        book->saveAs(dir.file("hidden.xlsx"));
    }
    EngineSession session;
    EXPECT_EQ(session.app().openWorkbook(dir.file("third.xlsx"))->activeSheet()->name(), "Third");
    EXPECT_EQ(session.app().openWorkbook(dir.file("hidden.xlsx"))->activeSheet()->name(), "Second");
}

TEST(FidelityCases, VellosShapesComeBackAfterAReopenAndASecondSave) {
    TempDir dir;
    EngineSession session;
    auto book = session.app().addWorkbook();
    auto sheet = book->worksheet(1);
    const std::vector<Shape> shapes = {
        {ShapeKind::Rectangle, 10, 20, 120, 40, "Criterion\nweights", false, TextAlignment::Center, 10, true},
        {ShapeKind::Oval, 200, 20, 60, 60, "Re", true, TextAlignment::Left, 9, false},
        {ShapeKind::Arrow, 130, 40, 70, -15, "", false, TextAlignment::Left, 10, false},
        {ShapeKind::Line, 300, 100, -50, 25, "", false, TextAlignment::Left, 10, false},
    };
    for (const auto& s : shapes) sheet->addShape(s);
    book->saveAs(dir.file("first.xlsx"));
    auto reopened = session.app().openWorkbook(dir.file("first.xlsx"));
    EXPECT_EQ(reopened->worksheet(1)->shapes(), shapes);
    reopened->saveAs(dir.file("second.xlsx"));
    EXPECT_EQ(session.app().openWorkbook(dir.file("second.xlsx"))->worksheet(1)->shapes(), shapes);
}

// A small ods of sheets with the given names, each with its number in A1 but the last, whose A1 holds
// `formula` (in the file's formula syntax).
void writeOds(const std::string& path, const std::vector<std::string>& names, const std::string& formula) {
    std::string content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                          "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" "
                          "office:version=\"1.2\"><office:body><office:spreadsheet>";
    for (size_t i = 0; i < names.size(); ++i) {
        std::string n = std::to_string(i + 1);
        content += "<table:table table:name=\"" + names[i] + "\"><table:table-row>";
        content += i + 1 < names.size() ? "<table:table-cell office:value-type=\"float\" office:value=\"" + n +
                                              "\"><text:p>" + n + "</text:p></table:table-cell>"
                                        : "<table:table-cell table:formula=\"" + formula + "\"/>";
        content += "</table:table-row></table:table>";
    }
    content += "</office:spreadsheet></office:body></office:document-content>";
    ZipWriter zip(path);
    zip.addText("mimetype", "application/vnd.oasis.opendocument.spreadsheet");
    zip.addText("content.xml", content);
    zip.close();
}

TEST(FidelityCases, SheetNamesASheetCannotHaveAreMadeValidOnOpenAndSaid) {
    // Names another program's file may hold; formulas that refer to them follow the names given.
    TempDir dir;
    writeOds(dir.file("names.ods"), {"Judgments of the second session 2024", "History", "a?b", "Sums"},
             "of:=['Judgments of the second session 2024'.A1]+[$History.A1]*10+['a?b'.A1]*100");
    EngineSession session;
    auto book = session.freshBook();
    LoadReport report = readWorkbook(dir.file("names.ods"), *book);
    const std::vector<std::string> names = {"Judgments of the second session", "History (2)", "a_b", "Sums"};
    ASSERT_EQ(book->sheetCount(), 4);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(book->sheet(i)->name(), names[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(book->worksheet("Sums")->formula(1, 1),
              "='Judgments of the second session'!A1+'History (2)'!A1*10+a_b!A1*100");
    session.app().calculate();
    EXPECT_EQ(book->worksheet("Sums")->value(1, 1), CellValue::number(321));
    ASSERT_EQ(report.notices.size(), 3u);
    EXPECT_TRUE(contains(report.notices[0], "The sheet \"Judgments of the second session 2024\" is named "
                                            "\"Judgments of the second session\" here: "))
        << report.notices[0];
    EXPECT_TRUE(contains(report.notices[1], "\"History\" is named \"History (2)\"")) << report.notices[1];
}

TEST(FidelityCases, AnOdsShowsTheFormatsLibreOfficeGivesTheSameSheetInXlsx) {
    // LibreOffice converted one flat file to both; its xlsx is the measure of what the ods says.
    EngineSession session;
    auto ods = session.app().openWorkbook(corpus("libreoffice_features.ods"))->worksheet("Data");
    auto xlsx = session.app().openWorkbook(corpus("libreoffice_features.xlsx"))->worksheet("Data");
    for (int row = 1; row <= 6; ++row) {
        for (int column = 1; column <= 4; ++column) {
            SCOPED_TRACE(cellAddress(row, column, false));
            const CellFormat a = ods->format(row, column), b = xlsx->format(row, column);
            EXPECT_EQ(a.font.bold, b.font.bold);
            EXPECT_EQ(a.font.italic, b.font.italic);
            EXPECT_EQ(a.font.underline, b.font.underline);
            EXPECT_EQ(a.font.color.rgb, b.font.color.rgb);
            EXPECT_EQ(a.interior, b.interior);
            EXPECT_EQ(a.alignment, b.alignment);
        }
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(ods->rowFormat(row).hidden, xlsx->rowFormat(row).hidden);
        EXPECT_NEAR(ods->rowFormat(row).size, xlsx->rowFormat(row).size, 0.05);
    }
    EXPECT_EQ(ods->format(1, 1).font.size, 14);
    for (int column = 1; column <= 4; ++column) {
        SCOPED_TRACE("column " + std::to_string(column));
        EXPECT_EQ(ods->columnFormat(column).hidden, xlsx->columnFormat(column).hidden);
        EXPECT_NEAR(ods->columnFormat(column).size, xlsx->columnFormat(column).size, 0.05);
    }
}

// The lines of inventory.py (openpyxl's view) for a file VELLO wrote from its model.
std::string openpyxlView(const std::string& file) {
    std::string out;
    FILE* pipe = ::popen(("/usr/bin/python3 '" + kCorpus + "/inventory.py' '" + file + "' 2>&1").c_str(), "r");
    std::array<char, 4096> buffer;
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    if (pipe) {
        EXPECT_EQ(::pclose(pipe), 0) << out;
    }
    return out;
}

TEST(FidelityCases, WhatVelloWritesOfItsModelIsWhatOpenpyxlReads) {
    TempDir dir;
    EngineSession session;
    auto book = session.app().addWorkbook();
    auto data = book->worksheet(1);
    data->setName("Data");
    data->setValue(1, 1, CellValue::text("Criterion"));
    data->setValue(2, 1, CellValue::number(1));
    FontFormat font{"Arial", 14, true, true, false, Underline::Single, Color::fromRgb(0x1F497D)};
    data->setFont(CellArea::cell(1, 1), font);
    CellAlignment align{HorizontalAlignment::Center, VerticalAlignment::Top, true, false, 45, 1};
    data->setAlignment(CellArea::cell(1, 1), align);
    data->setInteriorColor(CellArea::cell(1, 1), Color::fromRgb(0x4F81BD));
    data->merge({10, 1, 11, 3});
    data->setNote({{2, 1}, "Ann Teacher", "Checked by hand", false});
    data->addHyperlink({CellArea::cell(1, 6), "https://example.org/study", "", "", ""});
    data->addHyperlink({CellArea::cell(12, 1), "", "Data!A1", "", ""});
    data->setRowFormat(1, 1, {30, false, 0, false});
    data->setRowFormat(3, 5, {0, false, 1, false});
    data->setRowFormat(7, 7, {0, true, 0, false});
    data->setColumnFormat(5, 5, {0, true, 0, false});
    data->setColumnFormat(3, 3, {18, false, 0, false});
    data->setFrozenPanes({1, 1});
    data->setPrintSetup({{CellArea{1, 1, 12, 6}}, 1, 1, 0, 0});
    data->setTabColor(Color::fromRgb(0xFF9900));
    auto hidden = book->addWorksheetAt(2);
    hidden->setName("Hidden");
    hidden->setVisibility(SheetVisibility::Hidden);
    auto secret = book->addWorksheetAt(3);
    secret->setName("Secret");
    secret->setVisibility(SheetVisibility::VeryHidden);
    DocumentProperties p;
    p.title = "Lens study";
    p.author = "Ann Teacher";
    book->setProperties(p);
    book->setDate1904(true);
    book->saveAs(dir.file("model.xlsx"));

    // Written by hand from what was set above, in the script's wording.
    const std::string view = openpyxlView(dir.file("model.xlsx"));
    for (const char* line : {
             "epoch 1904",
             "properties title='Lens study' creator='Ann Teacher' subject=None keywords=None",
             "sheet 'Data' state=visible tab=rgb:FF9900",
             "style Data!A1 font=Arial,14.0,bTrue,iTrue,usingle,rgb:1F497D fill=solid,rgb:4F81BD "
             "align=center,top,True,45,1.0 border=None numfmt=General",
             "note Data!A2 by 'Ann Teacher': 'Checked by hand'",
             "link Data!F1 -> 'https://example.org/study' None",
             "link Data!A12 -> None 'Data!A1'",
             "merge Data!A10:C11",
             "freeze Data!B2",
             "print area Data!['$A$1:$F$12'] titles 1:1 None",
             "row Data!1 height=30.0 hidden=False level=0",
             "row Data!4 height=None hidden=False level=1",
             "row Data!7 height=None hidden=True level=0",
             "column Data!5-5 width=None hidden=True level=0",
             "column Data!3-3 width=18.71 hidden=False level=0",
             "sheet 'Hidden' state=hidden tab=None",
             "sheet 'Secret' state=veryHidden tab=None",
         })
        EXPECT_TRUE(contains(view, std::string(line) + "\n")) << line << "\n--- openpyxl sees:\n" << view;
}

} // namespace
} // namespace vello::files::test
