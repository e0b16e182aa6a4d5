// The behaviour the program relies on of the spreadsheet application, workbooks, worksheets and ranges.
#include "tests/engine/EngineFixture.h"

#include "core/NumericText.h"
#include "core/Range.h"
#include "core/UserInterface.h"

namespace vello::test {
namespace {

// Uses plain TEST because the fixture's SetUp already adds a workbook, and this case has to see
// the application before one exists. The two null checks and the zero count must therefore come
// before addWorkbook(), which makes the new workbook active with a worksheet in front.
TEST(Application, StartsInvisibleWithNothingOpen) {
    auto app = engine::createApplication();
    EXPECT_FALSE(app->visible());
    EXPECT_EQ(app->activeWorkbook(), nullptr);
    EXPECT_EQ(app->activeSheet(), nullptr);
    EXPECT_EQ(app->workbookCount(), 0);
    auto wb = app->addWorkbook();
    EXPECT_EQ(app->activeWorkbook(), wb);
    EXPECT_EQ(app->activeSheet()->type(), xl::Worksheet);
}

TEST(Application, NewWorkbooksFollowTheSheetsSetting) {
    engine::EngineSettings s;
    s.sheetsInNewWorkbook = 3;
    // The settings are handed over at creation, so the very first workbook already has three
    // sheets. Sheets are numbered from 1, and the first one, not the last added, ends up active.
    auto app = engine::createApplication(s);
    auto wb = app->addWorkbook();
    ASSERT_EQ(wb->sheetCount(), 3);
    EXPECT_EQ(wb->sheet(1)->name(), "Sheet1");
    EXPECT_EQ(wb->sheet(3)->name(), "Sheet3");
    EXPECT_EQ(app->activeSheet()->name(), "Sheet1");
}

using Host = EngineFixture;

TEST_F(Host, AddedWorksheetGoesBeforeTheActiveSheetAndBecomesActive) {
    auto second = book->addWorksheet();
    EXPECT_EQ(book->sheet(1)->name(), second->name());
    EXPECT_EQ(book->activeSheet(), second);
    // The order is now second, Sheet1. Activating Sheet1 at position 2 makes the next worksheet
    // take position 2 and push Sheet1 to 3. The chart then brings the sheets to four while the
    // worksheets stay at three.
    sheet->activate();
    auto third = book->addWorksheet();
    EXPECT_EQ(book->sheet(2), third);
    auto chart = book->addChart();
    EXPECT_EQ(chart->type(), xl::Chart);
    EXPECT_EQ(book->sheetCount(), 4);
    EXPECT_EQ(book->worksheetCount(), 3);
    EXPECT_EQ(book->chartCount(), 1);
}

// Both kinds of sheet handle answer alike: a tab colour tells the window to repaint the tabs, and a
// handle to a deleted sheet refuses every call (a chart sheet's visible() just says false).
TEST_F(Host, WorksheetAndChartSheetHandlesAnswerAlike) {
    struct TabWatcher : UserInterface {
        int changes = 0;
        void workbooksChanged() override { ++changes; }
    } watcher;
    app->setUserInterface(&watcher);
    // The loop removes both handles under test, so this extra worksheet is what keeps the workbook
    // from running out of sheets.
    book->addWorksheet();
    const std::shared_ptr<Sheet> handles[] = {sheet, book->addChart()};
    for (const std::shared_ptr<Sheet>& s : handles) {
        SCOPED_TRACE(s->name());
        // Adding or removing sheets may notify the watcher too, so the count restarts here and the
        // one call expected below belongs to the tab colour alone.
        watcher.changes = 0;
        s->setTabColor(Color::fromRgb(0xFF0000));
        EXPECT_EQ(watcher.changes, 1);
        EXPECT_EQ(s->tabColor(), Color::fromRgb(0xFF0000));
        // The array's shared_ptr keeps the handle object alive after its sheet is gone, so the
        // calls below reach a valid object that can throw.
        s->remove();
        EXPECT_THROW(s->name(), HostError);
        EXPECT_THROW(s->activate(), HostError);
        EXPECT_THROW(s->setTabColor(Color::fromRgb(0x00FF00)), HostError);
    }
    EXPECT_THROW(handles[0]->visible(), HostError);
    EXPECT_FALSE(handles[1]->visible());
    // The watcher is a local of this test while the application belongs to the fixture and
    // outlives it, so it is detached before it goes out of scope.
    app->setUserInterface(nullptr);
}

TEST_F(Host, SheetNameRules) {
    auto other = book->addWorksheet();
    other->setName("Variables 1");
    // In turn: a name taken by the other sheet but for its case, an empty one, forbidden
    // characters, apostrophes at the ends, and 26 letters plus 6 digits, which is 32 characters,
    // one over the limit of 31.
    for (const char* bad : {"variables 1", "", "a:b", "x/y", "q?", "s*", "[x]", "'quoted'",
                            "abcdefghijklmnopqrstuvwxyz123456"}) {
        EXPECT_THROW(sheet->setName(bad), HostError) << bad;
    }
    EXPECT_NO_THROW(sheet->setName("SDT  1"));
    // An apostrophe is refused only at the ends of a name; inside it is allowed, as are the two
    // spaces in a row above.
    EXPECT_NO_THROW(sheet->setName("O'Brien"));
    EXPECT_EQ(sheet->name(), "O'Brien");
}

TEST_F(Host, ProtectionRefusesChanges) {
    sheet->protect();
    EXPECT_THROW(sheet->setValue(1, 1, num(1)), HostError);
    EXPECT_THROW(sheet->setFormula(1, 1, "=1"), HostError);
    sheet->unprotect();
    EXPECT_NO_THROW(sheet->setValue(1, 1, num(1)));
    // Workbook protection covers the set of sheets and their names: the rename is refused although
    // the sheet's own protection is already off.
    book->protect();
    EXPECT_THROW(book->addWorksheet(), HostError);
    EXPECT_THROW(sheet->setName("X"), HostError);
    book->unprotect();
    EXPECT_NO_THROW(book->addWorksheet());
}

TEST_F(Host, RangeAddressesAndEnd) {
    EXPECT_EQ(sheet->range(CellRef{2, 2}, CellRef{11, 2}).address(), "$B$2:$B$11");
    EXPECT_EQ(sheet->cells(10, 27).address(), "$AA$10");
    // A1 to A21 are filled without a gap, so End Down stops at the last of them, row 21.
    for (int r = 1; r <= 21; ++r) sheet->setValue(r, 1, num(r));
    EXPECT_EQ(sheet->cells(1, 1).end(xl::Down).address(), "$A$21");
    sheet->setValue(1, 2, txt("header"));
    sheet->setValue(4, 2, num(1));
    EXPECT_EQ(sheet->cells(1, 2).end(xl::Down).address(), "$B$4"); // jumps the gap
    sheet->setValue(1, 3, txt("alone"));
    // With nothing below C1 the jump runs to the last row of the sheet.
    EXPECT_EQ(sheet->cells(1, 3).end(xl::Down).address(), "$C$1048576");
}

TEST_F(Host, ClearContentsKeepsFormats) {
    Range row = sheet->range("1:1");
    row.setInteriorColorIndex(xl::ColorIndexGrey);
    row.borders().setLineStyle(xl::Continuous);
    row.borders().setWeight(xl::Thin);
    row.borders().setColorIndex(xl::ColorIndexAutomatic);
    sheet->setValue(1, 3, txt("x"));
    sheet->allCells().clearContents();
    EXPECT_TRUE(sheet->value(1, 3).isEmpty());
    // Column 300 never held a value, so its format can only come from the whole-row formatting;
    // row 2 below shows that it did not spread.
    CellFormat f = sheet->format(1, 300);
    EXPECT_EQ(f.interiorColorIndex, xl::ColorIndexGrey);
    EXPECT_EQ(f.bottom.lineStyle, xl::Continuous);
    EXPECT_EQ(f.top.weight, xl::Thin);
    EXPECT_EQ(sheet->format(2, 1).interiorColorIndex, xl::ColorIndexNone);
}

TEST_F(Host, WholeFormatsJoinOnlyWhereNothingCameBetween) {
    CellFormat column, row;
    column.numberFormat = "0.00";
    row.font.bold = true;
    sheet->setFormat(CellArea::wholeColumns(3, 3), column);
    // A cell given its column's own format leaves the column one format down to the last row.
    sheet->setFormat(CellArea::cell(50, 3), column);
    // Counts the format areas that span exactly column 3, each true comparison adding 1. A column
    // left in pieces by the single-cell format would give more than one.
    auto whole = [&] {
        int runs = 0;
        for (const CellArea& a : sheet->formatAreas()) runs += a.firstColumn == 3 && a.lastColumn == 3;
        return runs;
    };
    EXPECT_EQ(whole(), 1);
    EXPECT_EQ(sheet->format(kMaxRows, 3), column);
    // A whole row formatted since shows through what is joined afterwards.
    sheet->setFormat(CellArea::wholeRows(100, 100), row);
    // Row 100 now cuts through the column. Joining cell 60 back into one full-height area would
    // wipe out the row's bold at C100, so rows 99, 100 and 101 are checked on both sides of the
    // cut.
    sheet->setFormat(CellArea::cell(60, 3), column);
    EXPECT_EQ(sheet->format(100, 3), row);
    EXPECT_EQ(sheet->format(99, 3), column);
    EXPECT_EQ(sheet->format(101, 3), column);
}

TEST_F(Host, BeforeCloseCanKeepAWorkbookOpen) {
    bool refuse = true;
    int id = book->addBeforeCloseHandler([&](bool& cancel) { cancel = refuse; });
    EXPECT_FALSE(book->close());
    EXPECT_TRUE(book->isOpen());
    // The flag refuse is still true, so the later close succeeds only because the handler is
    // really gone. Marking the workbook saved leaves no unsaved changes to ask about.
    book->removeBeforeCloseHandler(id);
    book->setSaved(true);
    EXPECT_TRUE(book->close());
    EXPECT_EQ(app->activeWorkbook(), nullptr);
}

TEST_F(Host, UnsavedWorkbookIsKeptWhenTheHeadlessDefaultAnswers) {
    sheet->setValue(1, 1, num(1));
    EXPECT_FALSE(book->saved());
    EXPECT_FALSE(app->quit()); // nobody to ask: nothing is thrown away
    EXPECT_TRUE(book->isOpen());
    // An explicit false settles the question of saving in the call itself, so the same unsaved
    // workbook now closes.
    EXPECT_TRUE(book->close(false));
}

TEST_F(Host, DatesReportAsDates) {
    sheet->setValue(1, 1, num(45000));
    // The cell was given a plain number; the date format alone makes value() report a date, and
    // serial 45000 is 2023-03-15.
    sheet->range("A1").setNumberFormat("yyyy-mm-dd");
    EXPECT_TRUE(sheet->value(1, 1).isDate());
    EXPECT_EQ(sheet->value(1, 1).toDisplayText(), "2023-03-15");
}

TEST_F(Host, RunRefusesUnknownProcedures) {
    EXPECT_THROW(app->run("atpvbaen.xlam!Descr", {}), HostError); // the add-in workbook is not open
    EXPECT_THROW(app->run("nothing!Nope", {}), HostError);
}

// The numbers of a column read straight from the store are those numericValue() reads from values().
TEST_F(Host, NumericColumnReadsWhatValuesReadAsNumbers) {
    // These fill rows 1 to 10 of column B, and the two formulas below take rows 11 and 12, one
    // giving a number and one a text that looks like a number.
    const std::vector<CellValue> cells = {num(2.5), CellValue(), boolean(true), boolean(false), txt("1e3"), txt("abc"),
                                          err(ErrorCode::NA), CellValue::date(45000), num(44000), num(-0.0)};
    for (size_t i = 0; i < cells.size(); ++i) sheet->setValue(static_cast<int>(i) + 1, 2, cells[i]);
    sheet->setFormula(11, 2, "=1/4");
    sheet->setFormula(12, 2, "=\"7\"");
    sheet->range(CellArea::cell(9, 2)).setNumberFormat("yyyy-mm-dd"); // a number shown as a date
    // Rows 13 to 15 hold nothing, so the read runs past the end of the stored data.
    const int last = 15;                                               // rows past the stored ones
    const std::vector<CellValue> values = sheet->values({1, 2, last, 2});
    // The last argument stands in for cells that give no number. It must match the value_or()
    // below and differ from every number in the column, or a wrong reading could pass unnoticed.
    const std::vector<double> numbers = sheet->numericColumn(2, 1, last, -99);
    // Stops the test on a mismatch, since the loop indexes both vectors by the same i.
    ASSERT_EQ(numbers.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(numbers[i], numericValue(values[i]).value_or(-99)) << "row " << i + 1;
    // Rows 2 to 4 give three entries, and blanks read as 0 rather than as the -99 fallback.
    EXPECT_EQ(sheet->numericColumn(3, 2, 4, -99), (std::vector<double>{0, 0, 0})); // a column never written
}

} // namespace
} // namespace vello::test
