// Copy and paste (with paste special), move, fill and sort of blocks, each one undo step. Expected
// values and formula texts are what the spreadsheet programs give for the same edit, by hand.
#include "tests/engine/EngineFixture.h"

#include "core/Workbook.h"

namespace vello::test {
namespace {

using BlockEdits = EngineFixture;

TEST_F(BlockEdits, SortOrdersNumbersTextBooleansErrorsAndBlanksLast) {
    // A: key, B: second key, C: a formula reading its own row.
    const CellValue keys[] = {txt("b"), num(3), CellValue(), boolean(true), txt("A"), err(ErrorCode::NA), num(-1), txt("B"), num(3)};
    const CellValue second[] = {num(1), num(2), num(3), num(4), num(5), num(6), num(7), num(8), num(1)};
    sheet->range("A1").setValue(txt("Key"));
    for (int i = 0; i < 9; ++i) {
        sheet->setValue(i + 2, 1, keys[i]);
        sheet->setValue(i + 2, 2, second[i]);
        sheet->setFormula(i + 2, 3, "=B" + std::to_string(i + 2) + "*10");
    }
    sheet->setNumberFormat({4, 2, 4, 2}, "0.000"); // B4 (second key 3) keeps its format through the sort
    struct Case {
        const char* name;
        SortOptions options;
        std::vector<double> secondColumn; // B2:B10 after the sort
    };
    const Case cases[] = {
        {"ascending", {{{1, true}}, true}, {7, 2, 1, 5, 1, 8, 4, 6, 3}},
        {"descending, blanks still last", {{{1, false}}, true}, {6, 4, 1, 8, 5, 2, 1, 7, 3}},
        {"two keys", {{{1, true}, {2, false}}, true}, {7, 2, 1, 5, 8, 1, 4, 6, 3}},
        {"two keys, both ascending", {{{1, true}, {2, true}}, true}, {7, 1, 2, 5, 1, 8, 4, 6, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet->sort({1, 1, 10, 3}, c.options);
        EXPECT_EQ(sheet->value(1, 1), txt("Key"));
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(sheet->value(i + 2, 2), num(c.secondColumn[static_cast<size_t>(i)])) << i + 2;
            EXPECT_EQ(sheet->formula(i + 2, 3), "=B" + std::to_string(i + 2) + "*10");
            EXPECT_EQ(sheet->value(i + 2, 3), num(c.secondColumn[static_cast<size_t>(i)] * 10)) << i + 2;
        }
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(sheet->format(i + 2, 2).numberFormat, c.secondColumn[static_cast<size_t>(i)] == 3 ? "0.000" : "General");
        EXPECT_EQ(book->undoName(), "Sort");
        book->undo();
        for (int i = 0; i < 9; ++i) EXPECT_EQ(sheet->value(i + 2, 1), keys[i]);
    }
    EXPECT_THROW(sheet->sort({1, 1, 10, 3}, {{{1, true}, {2, true}, {3, true}, {1, true}}, false}), HostError);
}

TEST_F(BlockEdits, CopyShiftsRelativeReferencesAndPasteSpecialTakesItsPart) {
    sheet->setValue(1, 1, num(2));
    sheet->setValue(2, 1, num(3));
    sheet->setFormula(1, 2, "=A1*$A$1");
    sheet->setNumberFormat({1, 2, 1, 2}, "0.00");
    struct Case {
        const char* name;
        PasteOptions options;
        CellRef to;
        CellRef check;
        const char* formula;
        CellValue value;
        const char* numberFormat;
    };
    const Case cases[] = {
        {"everything", {PasteContent::All, false}, {2, 2}, {2, 2}, "=A2*$A$1", num(6), "0.00"},
        {"formulas only", {PasteContent::Formulas, false}, {2, 2}, {2, 2}, "=A2*$A$1", num(6), "General"},
        {"values only", {PasteContent::Values, false}, {2, 2}, {2, 2}, "", num(4), "General"},
        {"formats only", {PasteContent::Formats, false}, {5, 5}, {5, 5}, "", CellValue(), "0.00"},
        {"transposed, a reference pushed off the sheet", {PasteContent::All, true}, {5, 1}, {5, 1}, "=#REF!*$A$1", err(ErrorCode::Ref), "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet->copyCells({1, 2, 1, 2}, *sheet, c.to, c.options);
        if (*c.formula) EXPECT_EQ(sheet->formula(c.check.row, c.check.column), c.formula);
        else EXPECT_FALSE(sheet->hasFormula(c.check.row, c.check.column));
        EXPECT_EQ(sheet->value(c.check.row, c.check.column), c.value);
        EXPECT_EQ(sheet->format(c.check.row, c.check.column).numberFormat, c.numberFormat);
        EXPECT_EQ(book->undoName(), "Paste");
        book->undo();
        EXPECT_EQ(sheet->value(2, 2), CellValue());
        EXPECT_EQ(sheet->value(2, 1), num(3));
    }
    sheet->merge({10, 1, 11, 2});
    EXPECT_THROW(sheet->copyCells({1, 2, 1, 2}, *sheet, {11, 2}, {}), HostError);
    sheet->setArrayFormula({20, 1, 21, 1}, "=A1:A2");
    EXPECT_THROW(sheet->copyCells({1, 2, 1, 2}, *sheet, {21, 1}, {}), HostError);
}

TEST_F(BlockEdits, FillsAndSeries) {
    sheet->setValue(1, 1, num(1));
    sheet->setFormula(1, 2, "=A1*2");
    sheet->setNumberFormat({1, 2, 1, 2}, "0.0");
    sheet->fillDown({1, 1, 10000, 2});
    EXPECT_EQ(sheet->format(9000, 2).numberFormat, "0.0");
    EXPECT_EQ(sheet->formulaGroup(5000, 2), (CellArea{1, 2, 10000, 2}));
    EXPECT_EQ(sheet->formula(10000, 2), "=A10000*2");
    EXPECT_EQ(sheet->value(10000, 1), num(1));
    EXPECT_EQ(sheet->value(10000, 2), num(2));
    book->undo();
    EXPECT_EQ(sheet->value(2, 2), CellValue());
    EXPECT_FALSE(sheet->formulaGroup(2, 2));
    EXPECT_EQ(sheet->format(9000, 2).numberFormat, "General");

    struct Case {
        const char* name;
        std::vector<CellValue> start;
        SeriesOptions options;
        std::vector<CellValue> next; // the three cells after the start cells
    };
    const double jan31 = 46053; // 2026-01-31
    const Case cases[] = {
        {"one number counts on by one", {num(5)}, {}, {num(6), num(7), num(8)}},
        {"two numbers give the step", {num(1), num(3.5)}, {}, {num(6), num(8.5), num(11)}},
        {"a step given", {num(10)}, {SeriesKind::Linear, -2.0, DateUnit::Day}, {num(8), num(6), num(4)}},
        {"text with a number", {txt("Trial 1")}, {}, {txt("Trial 2"), txt("Trial 3"), txt("Trial 4")}},
        {"numbered text by its step", {txt("T08"), txt("T10")}, {}, {txt("T12"), txt("T14"), txt("T16")}},
        {"plain text repeats", {txt("a"), txt("b")}, {}, {txt("a"), txt("b"), txt("a")}},
        {"dates by day", {CellValue::date(jan31)}, {}, {CellValue::date(jan31 + 1), CellValue::date(jan31 + 2), CellValue::date(jan31 + 3)}},
        {"dates by month keep the month's end", {CellValue::date(jan31)}, {SeriesKind::Date, 1.0, DateUnit::Month},
         {CellValue::date(46081), CellValue::date(46112), CellValue::date(46142)}},
        {"dates by year", {CellValue::date(jan31)}, {SeriesKind::Date, 1.0, DateUnit::Year},
         {CellValue::date(46418), CellValue::date(46783), CellValue::date(47149)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.start.size());
        for (int i = 0; i < n; ++i) sheet->setValue(1 + i, 5, c.start[static_cast<size_t>(i)]);
        sheet->fillSeries({1, 5, n, 5}, {1, 5, n + 3, 5}, c.options);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(sheet->value(n + 1 + i, 5), c.next[static_cast<size_t>(i)]) << i;
        sheet->clearContents({1, 5, 10, 5});
    }
    // Filling up continues the series backwards.
    sheet->setValue(5, 6, num(10));
    sheet->setValue(6, 6, num(20));
    sheet->fillSeries({5, 6, 6, 6}, {3, 6, 6, 6}, {});
    EXPECT_EQ(sheet->value(4, 6), num(0));
    EXPECT_EQ(sheet->value(3, 6), num(-10));
    EXPECT_EQ(book->undoName(), "Fill Series");
}

TEST_F(BlockEdits, MovedCellsTakeTheirReferencesAlong) {
    auto other = book->addWorksheetAt(2);
    other->setName("Other");
    for (int r = 1; r <= 4; ++r) sheet->setValue(r, 1, num(r));
    sheet->setFormula(1, 2, "=A1+1");        // moves with the block, keeps reading A1 (also moved)
    sheet->setFormula(1, 3, "=SUM(A1:A4)");  // a range inside the block follows it
    sheet->setFormula(2, 3, "=A2*10");       // a single cell inside the block follows it
    sheet->setFormula(3, 3, "=SUM(A1:A5)");  // a range reaching out of the block stays
    sheet->setFormula(4, 3, "=F2");          // a cell the block lands on becomes #REF!
    sheet->setValue(2, 6, num(7));
    other->setFormula(1, 1, "=Sheet1!A3");
    sheet->setNote({{1, 2}, "", "moved", false});
    book->addName({"Block", "", "=Sheet1!$A$1:$A$4", false, ""}, false);
    sheet->moveCells({1, 1, 4, 2}, *sheet, {1, 5});
    const std::pair<const char*, const char*> formulas[] = {
        {"F1", "=E1+1"}, {"C1", "=SUM(E1:E4)"}, {"C2", "=E2*10"}, {"C3", "=SUM(A1:A5)"}, {"C4", "=#REF!"}};
    for (auto [at, f] : formulas) EXPECT_EQ(sheet->range(at).formula(), f) << at;
    EXPECT_EQ(sheet->value(1, 6), num(2));
    EXPECT_EQ(sheet->value(1, 3), num(10));
    EXPECT_EQ(sheet->value(2, 3), num(20));
    EXPECT_EQ(sheet->value(3, 3), num(0));
    EXPECT_EQ(other->formula(1, 1), "=Sheet1!E3");
    EXPECT_EQ(other->value(1, 1), num(3));
    EXPECT_EQ(book->names(false).at(0).refersTo, "=Sheet1!$E$1:$E$4");
    EXPECT_EQ(sheet->notes().at(0).cell, (CellRef{1, 6}));
    EXPECT_EQ(book->undoName(), "Move");
    book->undo();
    EXPECT_EQ(sheet->formula(1, 2), "=A1+1");
    EXPECT_EQ(sheet->formula(1, 3), "=SUM(A1:A4)");
    EXPECT_EQ(sheet->formula(4, 3), "=F2");
    EXPECT_EQ(sheet->value(4, 3), num(7));
    EXPECT_EQ(other->formula(1, 1), "=Sheet1!A3");
    EXPECT_EQ(sheet->value(2, 6), num(7));
    EXPECT_EQ(sheet->notes().at(0).cell, (CellRef{1, 2}));
    EXPECT_EQ(book->names(false).at(0).refersTo, "=Sheet1!$A$1:$A$4");
    // To another sheet: formulas there name the sheet they still read.
    sheet->moveCells({1, 2, 1, 2}, *other, {5, 1});
    EXPECT_EQ(other->formula(5, 1), "=Sheet1!A1+1");
    EXPECT_EQ(other->value(5, 1), num(2));
}

} // namespace
} // namespace vello::test
