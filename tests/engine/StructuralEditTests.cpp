// Rows and columns inserted and deleted: every reference of the workbook follows its cells, formula
// groups move and split, and each edit is one undo step of its workbook. The expected formula texts
// are what the spreadsheet programs show after the same edit, worked out by hand.
#include "tests/engine/EngineFixture.h"

#include "core/Workbook.h"

namespace vello::test {
namespace {

// Inserts and deletes rows, columns, cells and a whole sheet in a small workbook, and compares
// formula texts and values after the edit, after undo and after redo. SetUp fills Sheet1 with
// numbers and formulas, and a second sheet with formulas that read Sheet1. The expected states are
// lists that check walks cell by cell, with original as the state that undo must bring back. Other
// tests cover a filled formula group, objects attached to a sheet, refused edits and separate undo
// histories. Edits share one history per workbook, so the number and order of undo calls matter.
class StructuralEdits : public EngineFixture {
protected:
    void SetUp() override {
        // Must run first, since the lines below already use book and sheet.
        EngineFixture::SetUp();
        other = book->addWorksheetAt(2);
        other->setName("Other");
        // Each cell in A1:A10 holds its own row number, so a value tells which original row a
        // formula now reads: 5 means the old A5, wherever it has moved.
        for (int r = 1; r <= 10; ++r) sheet->setValue(r, 1, num(r));
        const std::pair<const char*, const char*> formulas[] = {
            {"C1", "=SUM(A1:A10)"}, {"D1", "=A5"},          {"E1", "=$A$5"},
            {"F1", "=A$5+$A5"},     {"G1", "=SUM(A:A)"},    {"H1", "=SUM(A5:A10)"},
            {"I1", "=SUM(A6:A10)"}, {"C12", "=A10*2"},      {"C13", "=SUM(A$1:A4)"},
        };
        // C12 and C13 sit below the data so that they move with row edits themselves, while the
        // formulas in row 1 stay put unless row 1 is deleted or something is inserted above it.
        for (auto [at, f] : formulas) sheet->range(at).setFormula(f);
        // These cells stay where they are when Sheet1 is edited; only the references inside them
        // may change.
        other->range("A1").setFormula("=Sheet1!A5");
        other->range("A2").setFormula("=SUM(Sheet1!A3:A6)");
        other->range("A3").setFormula("=Sheet1!A4*10");
    }
    // One cell to verify. An empty formula string means the cell must hold no formula, only the
    // given value or nothing at all.
    struct Expect {
        const char* sheet;
        const char* cell;
        const char* formula;
        CellValue value;
    };
    // Looks up each sheet by name and compares formula and value separately, so a right text with
    // a stale result still fails. Cells that are not in the list are not examined.
    void check(const std::vector<Expect>& expected) {
        for (const Expect& e : expected) {
            SCOPED_TRACE(std::string(e.sheet) + "!" + e.cell);
            auto ws = book->worksheet(e.sheet);
            auto cell = parseAreaAddress(e.cell);
            if (*e.formula) EXPECT_EQ(ws->formula(cell->firstRow, cell->firstColumn), e.formula);
            else EXPECT_FALSE(ws->hasFormula(cell->firstRow, cell->firstColumn));
            EXPECT_EQ(ws->value(cell->firstRow, cell->firstColumn), e.value);
        }
    }
    // Repeats the SetUp formulas with their results, such as 5+6+7+8+9+10 = 45 for H1 and 3+4+5+6
    // = 18 for A2 of Other. A formula changed in SetUp has to be changed here too.
    std::vector<Expect> original() {
        return {{"Sheet1", "C1", "=SUM(A1:A10)", num(55)}, {"Sheet1", "D1", "=A5", num(5)},
                {"Sheet1", "E1", "=$A$5", num(5)},          {"Sheet1", "F1", "=A$5+$A5", num(10)},
                {"Sheet1", "G1", "=SUM(A:A)", num(55)},     {"Sheet1", "H1", "=SUM(A5:A10)", num(45)},
                {"Sheet1", "I1", "=SUM(A6:A10)", num(40)},  {"Sheet1", "C12", "=A10*2", num(20)},
                {"Sheet1", "C13", "=SUM(A$1:A4)", num(10)}, {"Other", "A1", "=Sheet1!A5", num(5)},
                {"Other", "A2", "=SUM(Sheet1!A3:A6)", num(18)}, {"Other", "A3", "=Sheet1!A4*10", num(40)}};
    }
    std::shared_ptr<Worksheet> other;
};

TEST_F(StructuralEdits, ReferencesFollowInsertedAndDeletedRows) {
    struct Case {
        const char* name;
        std::function<void(Worksheet&)> edit;
        const char* undoName;
        std::vector<Expect> expected;
    };
    // Cell addresses are those after the edit: two rows inserted at row 5 take C12 to C14. A range
    // with row 5 inside it grows, while A$1:A4 ends above it and stays. Deleting row 5 turns
    // single references to A5 into #REF!, but ranges only shrink: A5:A10 and A6:A10 both become
    // A5:A9 with the sum 40. A range becomes #REF! when all its cells are gone. The cell edits
    // shift column A alone, so C12 keeps its place while its reference changes.
    const Case cases[] = {
        {"two rows inserted at row 5", [](Worksheet& s) { s.insertRows(5, 2); }, "Insert Rows",
         {{"Sheet1", "C1", "=SUM(A1:A12)", num(55)}, {"Sheet1", "D1", "=A7", num(5)},
          {"Sheet1", "E1", "=$A$7", num(5)}, {"Sheet1", "F1", "=A$7+$A7", num(10)},
          {"Sheet1", "G1", "=SUM(A:A)", num(55)}, {"Sheet1", "H1", "=SUM(A7:A12)", num(45)},
          {"Sheet1", "I1", "=SUM(A8:A12)", num(40)}, {"Sheet1", "C14", "=A12*2", num(20)},
          {"Sheet1", "C15", "=SUM(A$1:A4)", num(10)}, {"Sheet1", "A7", "", num(5)},
          {"Sheet1", "A5", "", CellValue()}, {"Other", "A1", "=Sheet1!A7", num(5)},
          {"Other", "A2", "=SUM(Sheet1!A3:A8)", num(18)}, {"Other", "A3", "=Sheet1!A4*10", num(40)}}},
        {"row 5 deleted", [](Worksheet& s) { s.deleteRows(5, 1); }, "Delete Rows",
         {{"Sheet1", "C1", "=SUM(A1:A9)", num(50)}, {"Sheet1", "D1", "=#REF!", err(ErrorCode::Ref)},
          {"Sheet1", "E1", "=#REF!", err(ErrorCode::Ref)}, {"Sheet1", "F1", "=#REF!+#REF!", err(ErrorCode::Ref)},
          {"Sheet1", "G1", "=SUM(A:A)", num(50)}, {"Sheet1", "H1", "=SUM(A5:A9)", num(40)},
          {"Sheet1", "I1", "=SUM(A5:A9)", num(40)}, {"Sheet1", "C11", "=A9*2", num(20)},
          {"Sheet1", "C12", "=SUM(A$1:A4)", num(10)}, {"Sheet1", "A5", "", num(6)},
          {"Other", "A1", "=#REF!", err(ErrorCode::Ref)}, {"Other", "A2", "=SUM(Sheet1!A3:A5)", num(13)},
          {"Other", "A3", "=Sheet1!A4*10", num(40)}}},
        {"rows 1 to 4 deleted", [](Worksheet& s) { s.deleteRows(1, 4); }, "Delete Rows",
         {{"Sheet1", "A1", "", num(5)}, {"Sheet1", "C8", "=A6*2", num(20)},
          {"Sheet1", "C9", "=SUM(#REF!)", err(ErrorCode::Ref)}, {"Other", "A1", "=Sheet1!A1", num(5)},
          {"Other", "A2", "=SUM(Sheet1!A1:A2)", num(11)}, {"Other", "A3", "=#REF!*10", err(ErrorCode::Ref)}}},
        {"a column inserted before A", [](Worksheet& s) { s.insertColumns(1, 1); }, "Insert Columns",
         {{"Sheet1", "D1", "=SUM(B1:B10)", num(55)}, {"Sheet1", "E1", "=B5", num(5)},
          {"Sheet1", "F1", "=$B$5", num(5)}, {"Sheet1", "G1", "=B$5+$B5", num(10)},
          {"Sheet1", "H1", "=SUM(B:B)", num(55)}, {"Other", "A1", "=Sheet1!B5", num(5)},
          {"Other", "A2", "=SUM(Sheet1!B3:B6)", num(18)}}},
        {"column B deleted", [](Worksheet& s) { s.deleteColumns(2, 1); }, "Delete Columns",
         {{"Sheet1", "B1", "=SUM(A1:A10)", num(55)}, {"Sheet1", "C1", "=A5", num(5)},
          {"Sheet1", "F1", "=SUM(A:A)", num(55)}, {"Sheet1", "B12", "=A10*2", num(20)}}},
        {"column A deleted", [](Worksheet& s) { s.deleteColumns(1, 1); }, "Delete Columns",
         {{"Sheet1", "B1", "=SUM(#REF!)", err(ErrorCode::Ref)}, {"Sheet1", "C1", "=#REF!", err(ErrorCode::Ref)},
          {"Sheet1", "F1", "=SUM(#REF!)", err(ErrorCode::Ref)}, {"Other", "A2", "=SUM(#REF!)", err(ErrorCode::Ref)}}},
        {"cells A3:A4 deleted, the rest shifted up", [](Worksheet& s) { s.deleteCells({3, 1, 4, 1}, CellShift::Up); },
         "Delete Cells",
         {{"Sheet1", "A3", "", num(5)}, {"Sheet1", "C1", "=SUM(A1:A8)", num(48)}, {"Sheet1", "D1", "=A3", num(5)},
          {"Sheet1", "C12", "=A8*2", num(20)}, {"Other", "A3", "=#REF!*10", err(ErrorCode::Ref)}}},
        {"a cell inserted at A2, the rest shifted down", [](Worksheet& s) { s.insertCells({2, 1, 2, 1}, CellShift::Down); },
         "Insert Cells",
         {{"Sheet1", "A3", "", num(2)}, {"Sheet1", "A2", "", CellValue()}, {"Sheet1", "C1", "=SUM(A1:A11)", num(55)},
          {"Sheet1", "D1", "=A6", num(5)}, {"Sheet1", "C12", "=A11*2", num(20)}}},
    };
    // All cases run on the same workbook, so each has to end undone; otherwise the next one would
    // start from shifted cells.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit(*sheet);
        check(c.expected);
        EXPECT_EQ(book->undoName(), c.undoName);
        book->undo();
        check(original());
        // Redo must give the same texts and values as the first edit, and the undo after it must
        // again restore everything.
        book->redo();
        check(c.expected);
        book->undo();
        check(original());
    }
}

TEST_F(StructuralEdits, AFilledDownGroupMovesAndSplitsWithoutLosingValues) {
    // Columns J and K lie clear of the SetUp formulas, and K holds twice the row number once J1*2
    // is filled down to row 1000.
    for (int r = 1; r <= 1000; ++r) sheet->setValue(r, 10, num(r));
    sheet->range("K1").setFormula("=J1*2");
    sheet->autoFill({1, 11, 1, 11}, {1, 11, 1000, 11});
    sheet->deleteRows(500, 1);
    // Deleting a row inside the group shortens it to 999 rows and leaves it one group.
    EXPECT_EQ(sheet->formulaGroup(1, 11), (CellArea{1, 11, 999, 11}));
    EXPECT_EQ(sheet->formula(700, 11), "=J700*2");
    EXPECT_EQ(sheet->value(499, 11), num(998));
    // The old row 501 has moved up to 500, so its value is 501*2 = 1002, while row 499 above the
    // cut keeps 998.
    EXPECT_EQ(sheet->value(500, 11), num(1002));
    sheet->insertRows(10, 3);
    // Rows 10 to 12 are new, so the old row 10 with its value 20 is now row 13. Row 11 stays
    // empty: the inserted rows do not take over the group's formula.
    EXPECT_EQ(sheet->value(13, 11), num(20));
    EXPECT_EQ(sheet->value(11, 11), CellValue());
    EXPECT_EQ(sheet->formula(13, 11), "=J13*2");
    // Two undo calls, one for the insertion and one for the deletion, make the group whole again
    // with 1000 rows.
    book->undo();
    book->undo();
    EXPECT_EQ(sheet->formulaGroup(1, 11), (CellArea{1, 11, 1000, 11}));
    EXPECT_EQ(sheet->value(500, 11), num(1000));
}

TEST_F(StructuralEdits, SheetPartsFollow) {
    sheet->merge({2, 5, 3, 6});
    sheet->setNote({{6, 2}, "me", "note", false});
    sheet->addHyperlink({{7, 2, 7, 2}, "https://example.org", "", "", "x"});
    sheet->setRowFormat(8, 8, {20, true, 0, false});
    sheet->setNumberFormat({1, 3, 1, 3}, "0.0%");
    sheet->setFrozenPanes({3, 0, 0, 0});
    book->addName({"Data", "", "=Sheet1!$A$1:$A$10", false, ""}, false);
    book->addName({"Cell5", "", "=Sheet1!$A$5", false, ""}, false);
    Chart chart;
    chart.topLeft = {12, 4};
    ChartSeries series;
    // The sheet name is quoted here without need. The rewritten reference drops the quotes, and
    // undo must bring back the text exactly as it was given.
    series.x = "'Sheet1'!$A$1:$A$10";
    series.y = "Other!$B$1:$B$3";
    chart.series.push_back(series);
    // The same chart goes on both sheets: on Other only its series may follow the edit, on Sheet1
    // its anchor cell moves as well.
    other->addChartObject(chart);
    sheet->addChartObject(chart);
    Shape above, below;
    above.top = 10;
    // Row 7 starting at 90 makes each row 15 points high, so the shape at 10 lies in row 1, above
    // the insertion, and the one at 100 moves down to 115.
    below.top = 100; // row 7 starts at 90 points
    sheet->addShape(above);
    sheet->addShape(below);
    sheet->insertRows(2, 1);
    EXPECT_EQ(sheet->shapes().at(0).top, 10);
    EXPECT_EQ(sheet->shapes().at(1).top, 115);
    EXPECT_EQ(other->chartObjects().at(0).series.at(0).x, "Sheet1!$A$1:$A$11");
    EXPECT_EQ(other->chartObjects().at(0).series.at(0).y, "Other!$B$1:$B$3");
    EXPECT_EQ(other->chartObjects().at(0).topLeft, (CellRef{12, 4}));
    EXPECT_EQ(sheet->chartObjects().at(0).topLeft, (CellRef{13, 4}));
    EXPECT_EQ(sheet->mergedAreas(), (std::vector<CellArea>{{3, 5, 4, 6}}));
    EXPECT_EQ(sheet->notes().at(0).cell, (CellRef{7, 2}));
    EXPECT_EQ(sheet->hyperlinks().at(0).area, (CellArea{8, 2, 8, 2}));
    EXPECT_TRUE(sheet->rowFormat(9).hidden);
    EXPECT_FALSE(sheet->rowFormat(8).hidden);
    EXPECT_EQ(sheet->format(2, 3).numberFormat, "0.0%"); // the inserted row takes the format above
    // This is the old row 2, which never had the percent format.
    EXPECT_EQ(sheet->format(3, 3).numberFormat, "General");
    EXPECT_EQ(sheet->frozenPanes().rows, 4);
    EXPECT_EQ(book->names(false).at(0).refersTo, "=Sheet1!$A$1:$A$11");
    // Row 2 was inserted before, so Data shrinks from A1:A11 back to A1:A10, while Cell5 loses its
    // only cell and becomes #REF!.
    sheet->deleteRows(6, 1); // the old row 5
    EXPECT_EQ(book->names(false).at(0).refersTo, "=Sheet1!$A$1:$A$10");
    EXPECT_EQ(book->names(false).at(1).refersTo, "=#REF!");
    book->undo();
    book->undo();
    EXPECT_EQ(sheet->mergedAreas(), (std::vector<CellArea>{{2, 5, 3, 6}}));
    EXPECT_EQ(book->names(false).at(1).refersTo, "=Sheet1!$A$5");
    EXPECT_TRUE(sheet->rowFormat(8).hidden);
    EXPECT_EQ(other->chartObjects().at(0).series.at(0).x, "'Sheet1'!$A$1:$A$10");
    EXPECT_EQ(sheet->shapes().at(1).top, 100);
}

TEST_F(StructuralEdits, RefusedEditsChangeNothing) {
    // A value in the last row would be pushed off the sheet by an insertion, so the edit is
    // refused.
    sheet->setValue(kMaxRows, 2, num(1));
    EXPECT_THROW(sheet->insertRows(3, 1), HostError);
    EXPECT_EQ(sheet->formula(1, 3), "=SUM(A1:A10)");
    sheet->setArrayFormula({20, 1, 22, 1}, "=A1:A3*2");
    // Row 21 is the middle of the array formula in A20:A22, and deleting it would cut the array
    // apart.
    EXPECT_THROW(sheet->deleteRows(21, 1), HostError);
    sheet->protect();
    // Row 1 lies outside the array, so here it is the protection that refuses the edit.
    EXPECT_THROW(sheet->deleteRows(1, 1), HostError);
    // A refused edit must leave no undo step behind.
    EXPECT_FALSE(book->canUndo());
}

TEST_F(StructuralEdits, ADeletedSheetComesBackWithUndo) {
    // A name local to Sheet1 has to vanish and return with its sheet.
    book->addName({"Local", "Sheet1", "=Sheet1!$A$2", false, ""}, false);
    sheet->remove();
    EXPECT_EQ(other->value(1, 1), err(ErrorCode::Ref));
    EXPECT_EQ(book->undoName(), "Delete Sheet");
    book->undo();
    auto back = book->worksheet("Sheet1");
    ASSERT_TRUE(back);
    // The sheet must come back at its old position, not at the end.
    EXPECT_EQ(book->sheet(1)->name(), "Sheet1");
    EXPECT_EQ(back->formula(1, 3), "=SUM(A1:A10)");
    EXPECT_EQ(back->value(1, 3), num(55));
    EXPECT_EQ(other->value(1, 1), num(5));
    EXPECT_EQ(other->formula(2, 1), "=SUM(Sheet1!A3:A6)");
    EXPECT_EQ(sheet->value(1, 1), num(1)); // the old handle works again
    EXPECT_EQ(book->nameArea("Local", "Sheet1")->second, (CellArea::cell(2, 1)));
    // Deletes the sheet again, so that the last undo shows it can be restored more than once.
    book->redo();
    EXPECT_FALSE(book->worksheet("Sheet1"));
    EXPECT_EQ(other->value(1, 1), err(ErrorCode::Ref));
    book->undo();
    EXPECT_EQ(other->value(2, 1), num(18));
}

TEST_F(StructuralEdits, EachWorkbookHasItsOwnHistory) {
    auto second = app->addWorkbook();
    second->worksheet(1)->insertRows(1, 1);
    sheet->deleteRows(1, 1);
    EXPECT_EQ(second->undoName(), "Insert Rows");
    // The edit in book came later, yet undo on second takes back only its own insertion: book
    // keeps its step, and A1 still shows 2 from the old row 2.
    second->undo();
    EXPECT_FALSE(second->canUndo());
    EXPECT_EQ(book->undoName(), "Delete Rows");
    EXPECT_EQ(sheet->value(1, 1), num(2));
}

} // namespace
} // namespace vello::test
