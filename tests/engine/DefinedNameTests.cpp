// Defined names: of the workbook and of one sheet, used in formulas, changed, renamed and removed.
// Expected values by hand.
#include "tests/engine/EngineFixture.h"

#include <set>

namespace vello::test {
namespace {

class DefinedNames : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A1:A5 = 1 3 2 5 4 (scores), B1 = 10.
        const double y[] = {1, 3, 2, 5, 4};
        for (int i = 0; i < 5; ++i) sheet->setValue(i + 1, 1, num(y[i]));
        sheet->setValue(1, 2, num(10));
        second = book->addWorksheetAt(2);
        add("scores", "", "=Sheet1!$A$1:$A$5");
        add("rate", "", "=0.5");
        add("total", "", "=SUM(Sheet1!$A$1:$A$5)*rate");
    }
    void add(const std::string& name, const std::string& scope, const std::string& refersTo) {
        NameDefinition d;
        d.name = name;
        d.sheet = scope;
        d.refersTo = refersTo;
        book->addName(d, false);
    }
    std::shared_ptr<Worksheet> second;
};

TEST_F(DefinedNames, FormulasUseWhatTheNamesReferTo) {
    struct Case {
        const char* formula;
        CellValue expected;
    };
    const Case cases[] = {
        {"=COUNT(scores)", num(5)},
        {"=SUM(scores)", num(15)},
        {"=AVERAGE(SCORES)", num(3)}, // letter case does not matter
        {"=rate*B1", num(5)},
        {"=total", num(7.5)},
        {"=SUMPRODUCT((scores>2)*1)", num(3)},
        {"=SUMPRODUCT(--(scores>2),scores)", num(12)},
        {"=INDEX(scores,4)", num(5)},
        {"=nothing", err(ErrorCode::Name)},
        {"=SUM(nothing)", err(ErrorCode::Name)},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.expected) << c.formula;
    EXPECT_EQ(sheet->formula(100, 26), "=SUM(nothing)"); // an unknown name is kept as written
}

TEST_F(DefinedNames, IndirectReadsANameThatRefersToCells) {
    add("firstScore", "", "=Sheet1!$A$1");
    add("level", "Sheet2", "=Sheet1!$A$4");
    const struct {
        const char* formula;
        CellValue expected;
    } cases[] = {
        {"=SUM(INDIRECT(\"scores\"))", num(15)},
        {"=SUM(INDIRECT(\"SCORES\"))", num(15)},
        {"=INDIRECT(\"firstScore\")*2", num(2)},
        {"=ROWS(INDIRECT(\"scores\"))", num(5)},
        {"=INDIRECT(\"rate\")", err(ErrorCode::Ref)},    // a constant is no reference
        {"=INDIRECT(\"total\")", err(ErrorCode::Ref)},
        {"=INDIRECT(\"nothing\")", err(ErrorCode::Ref)},
        {"=INDIRECT(\"level\")", err(ErrorCode::Ref)},   // another sheet's name
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.formula), c.expected) << c.formula;
    second->setFormula(1, 1, "=INDIRECT(\"level\")+1");
    EXPECT_EQ(second->value(1, 1), num(6));
    // A change of a cell the name refers to reaches the formula.
    sheet->setFormula(5, 3, "=SUM(INDIRECT(\"scores\"))");
    sheet->setValue(1, 1, num(11));
    EXPECT_EQ(sheet->value(5, 3), num(25));
}

TEST_F(DefinedNames, AFilledColumnComputesANamesRowFreePartOnceAndTheRestPerRow) {
    // D: each score's share of the total (the name's sum is the same in every row); E: a name whose row
    // counts from the formula's cell; F: a name that draws a random number; G: a name redefined from
    // one cell to the cell of each row.
    add("rowScore", "", "=Sheet1!$A1");
    add("noise", "", "=RAND()");
    add("pick", "", "=Sheet1!$A$1");
    const double a[] = {1, 3, 2, 5, 4};
    sheet->setFormula(1, 4, "=A1/SUM(scores)");
    sheet->setFormula(1, 5, "=SUM(rowScore)*2");
    sheet->setFormula(1, 6, "=noise+SUM(scores)");
    sheet->setFormula(1, 7, "=SUM(pick)*10");
    for (int c = 4; c <= 7; ++c) sheet->autoFill(CellArea::cell(1, c), {1, c, 5, c});
    std::set<double> draws;
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(sheet->value(r, 4), num(a[r - 1] / 15)) << r;
        EXPECT_EQ(sheet->value(r, 5), num(a[r - 1] * 2)) << r;
        EXPECT_EQ(sheet->value(r, 7), num(10)) << r;
        draws.insert(sheet->value(r, 6).asNumber());
    }
    EXPECT_EQ(draws.size(), 5u); // a draw per cell
    sheet->setValue(1, 1, num(6)); // the total becomes 20
    EXPECT_EQ(sheet->value(2, 4), num(3.0 / 20));
    EXPECT_EQ(sheet->value(1, 7), num(60));
    add("pick", "", "=Sheet1!$A1");
    for (int r = 2; r <= 5; ++r) EXPECT_EQ(sheet->value(r, 7), num(a[r - 1] * 10)) << r;
}

TEST_F(DefinedNames, AnArrayFormulaReadsANamedRangeElementByElement) {
    sheet->setArrayFormula(*parseAreaAddress("D1:D5"), "=scores*2");
    const std::vector<CellValue> expected = {num(2), num(6), num(4), num(10), num(8)};
    EXPECT_EQ(sheet->values(*parseAreaAddress("D1:D5")), expected);
    EXPECT_EQ(eval("=SUM(IF(scores>2,scores))"), err(ErrorCode::Value)); // an ordinary formula intersects
}

TEST_F(DefinedNames, ASheetsOwnNameComesBeforeTheWorkbooks) {
    add("level", "", "=1");
    add("level", "Sheet2", "=2");
    EXPECT_EQ(eval("=level"), num(1));
    EXPECT_EQ(eval("=Sheet2!level"), num(2));
    second->setFormula(1, 1, "=level");
    EXPECT_EQ(second->value(1, 1), num(2));
    // Without the workbook's, a formula on another sheet finds no name.
    book->deleteName("level", "");
    EXPECT_EQ(eval("=level"), err(ErrorCode::Name));
    EXPECT_EQ(second->value(1, 1), num(2));
}

TEST_F(DefinedNames, ChangesReachTheFormulasThatUseThem) {
    sheet->setFormula(1, 3, "=SUM(later)+SUM(scores)");
    EXPECT_EQ(sheet->value(1, 3), err(ErrorCode::Name));
    add("later", "", "=Sheet1!$A$1:$A$2");
    EXPECT_EQ(sheet->value(1, 3), num(4 + 15));
    sheet->setValue(1, 1, num(101)); // data under a name
    EXPECT_EQ(sheet->value(1, 3), num(104 + 115));
    add("later", "", "=Sheet1!$A$1"); // redefined
    EXPECT_EQ(sheet->value(1, 3), num(101 + 115));
    EXPECT_TRUE(book->deleteName("later", ""));
    EXPECT_FALSE(book->deleteName("later", ""));
    EXPECT_EQ(sheet->value(1, 3), err(ErrorCode::Name));
    EXPECT_EQ(sheet->formula(1, 3), "=SUM(later)+SUM(scores)");
}

// What a name reads is followed like a formula's own references: through other names, relative to the
// using cell, on other sheets, in array formulas, in the scope that applies, and in manual calculation.
TEST_F(DefinedNames, ACellANameReadsRecalculatesTheFormulasThatUseIt) {
    add("doubled", "", "=scores*2");
    add("below", "", "=Sheet1!A2"); // relative: the cell one row below the one using it
    add("elsewhere", "", "=Sheet2!$A$1:$A$2");
    second->setValue(1, 1, num(7));
    second->setValue(2, 1, num(8));
    sheet->setFormula(1, 4, "=SUM(scores)");
    sheet->setFormula(2, 4, "=SUMPRODUCT(doubled)");
    sheet->setFormula(3, 4, "=SUM(elsewhere)");
    sheet->setFormula(4, 4, "=D1+D2"); // reads name users
    // F1:F3 read the cell below each: a chain down the column to F4.
    for (int r = 1; r <= 3; ++r) sheet->setFormula(r, 6, "=below+1");
    sheet->setValue(4, 6, num(0));
    sheet->setArrayFormula(*parseAreaAddress("G1:G5"), "=scores*10");
    EXPECT_EQ(sheet->value(1, 4), num(15));
    EXPECT_EQ(sheet->value(1, 6), num(3));

    struct Case {
        std::shared_ptr<Worksheet> on;
        int row, column;
        double value;
        std::vector<std::pair<std::string, double>> expected; // Sheet1 cells
    };
    const Case cases[] = {
        {sheet, 3, 1, 12, {{"D1", 25}, {"D2", 50}, {"D4", 75}, {"G3", 120}, {"D3", 15}}},
        {second, 2, 1, 18, {{"D3", 25}, {"D1", 25}}},
        {sheet, 4, 6, 10, {{"F3", 11}, {"F2", 12}, {"F1", 13}}},
        {sheet, 5, 1, -4, {{"D1", 17}, {"D4", 51}, {"G5", -40}}},
    };
    for (const Case& c : cases) {
        c.on->setValue(c.row, c.column, num(c.value));
        for (const auto& [address, value] : c.expected) {
            const auto cell = parseAreaAddress(address);
            EXPECT_EQ(sheet->value(cell->firstRow, cell->firstColumn), num(value)) << address << " after " << c.value;
        }
    }

    // Manual calculation: a change waits for calculate, and is not lost.
    app->setManualCalculation(true);
    sheet->setValue(1, 1, num(2));
    EXPECT_EQ(sheet->value(1, 4), num(17));
    app->calculate();
    EXPECT_EQ(sheet->value(1, 4), num(18));
    EXPECT_EQ(sheet->value(2, 4), num(36));
    app->setManualCalculation(false);
}

TEST_F(DefinedNames, ANameDefinedChangedOrRemovedRecalculatesItsUsers) {
    add("level", "", "=Sheet1!$B$1");
    add("twice", "", "=level*2");
    second->setFormula(1, 1, "=twice");
    second->setFormula(2, 1, "=A1+1");
    EXPECT_EQ(second->value(2, 1), num(21));
    // The sheet's own name comes before the workbook's as soon as it is defined; what the new one
    // reads is followed, and what the old one read is not.
    add("level", "Sheet2", "=Sheet1!$A$2");
    EXPECT_EQ(second->value(2, 1), num(7));
    sheet->setValue(2, 1, num(4));
    EXPECT_EQ(second->value(2, 1), num(9));
    sheet->setValue(1, 2, num(1000));
    EXPECT_EQ(second->value(1, 1), num(8));
    // A name inside a name redefined.
    add("twice", "", "=level*3");
    EXPECT_EQ(second->value(2, 1), num(13));
    // Removing the sheet's own name brings back the workbook's.
    EXPECT_TRUE(book->deleteName("level", "Sheet2"));
    EXPECT_EQ(second->value(2, 1), num(3001));
    // A name that reads a deleted sheet.
    auto third = book->addWorksheetAt(3);
    add("onThird", "", "=Sheet3!$A$1");
    third->setValue(1, 1, num(5));
    sheet->setFormula(1, 8, "=onThird+1");
    EXPECT_EQ(sheet->value(1, 8), num(6));
    third->setValue(1, 1, num(6));
    EXPECT_EQ(sheet->value(1, 8), num(7));
    third->remove();
    EXPECT_EQ(sheet->value(1, 8), err(ErrorCode::Ref));
}

TEST_F(DefinedNames, AVolatileFunctionInsideANameIsEvaluatedEveryTime) {
    add("noise", "", "=RAND()");
    sheet->setFormula(1, 4, "=noise");
    const CellValue first = sheet->value(1, 4);
    sheet->setValue(9, 9, num(1)); // any change recalculates
    EXPECT_NE(sheet->value(1, 4), first);
}

TEST_F(DefinedNames, ARenamedNameIsFollowedByItsFormulas) {
    sheet->setFormula(1, 3, "=SUM(scores)+Sheet1!scores");
    add("scores", "Sheet2", "=100"); // another name of the same spelling, which the rename leaves alone
    second->setFormula(1, 1, "=scores");
    book->renameName("scores", "", "points");
    EXPECT_EQ(sheet->formula(1, 3), "=SUM(points)+Sheet1!points");
    EXPECT_EQ(sheet->value(1, 3), num(15 + 1)); // Sheet1!points in C1 intersects with A1
    EXPECT_EQ(second->formula(1, 1), "=scores");
    EXPECT_EQ(second->value(1, 1), num(100));
    // A name may change its letter case; it may not take one already in use.
    book->renameName("points", "", "Points");
    EXPECT_EQ(sheet->formula(1, 3), "=SUM(Points)+Sheet1!Points");
    EXPECT_THROW(book->renameName("Points", "", "rate"), HostError);
    EXPECT_THROW(book->renameName("missing", "", "other"), HostError);
}

TEST_F(DefinedNames, TheNamesAreListedWithTheirScopeAndText) {
    add("level", "Sheet2", "=Sheet1!$B$1*2");
    const std::vector<NameDefinition> names = book->names(false);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0].name, "scores");
    EXPECT_EQ(names[0].sheet, "");
    EXPECT_EQ(names[0].refersTo, "=Sheet1!$A$1:$A$5");
    EXPECT_EQ(names[3].name, "level");
    EXPECT_EQ(names[3].sheet, "Sheet2");
    EXPECT_EQ(names[3].refersTo, "=Sheet1!$B$1*2");
    // A renamed sheet shows in what the names refer to.
    sheet->setName("Data");
    EXPECT_EQ(book->names(false)[0].refersTo, "=Data!$A$1:$A$5");
    EXPECT_EQ(eval("=SUM(scores)"), num(15));
    // Removing a sheet removes its own names.
    book->sheet(2)->remove();
    EXPECT_EQ(book->names(false).size(), 3u);
}

TEST_F(DefinedNames, BadNamesAndTextsAreRefused) {
    for (const char* bad : {"", "A1", "$A$1", "xfd1048576", "R1C1", "r2", "C", "1st", "two words", "a-b", "TRUE", "false"}) {
        NameDefinition d;
        d.name = bad;
        d.refersTo = "=1";
        EXPECT_THROW(book->addName(d, false), HostError) << bad;
    }
    for (const char* good : {"_x", "\\back", "a.b", "ABCD1234", "XFE1", "Résultat", "R1C1x"}) {
        NameDefinition d;
        d.name = good;
        d.refersTo = "=1";
        EXPECT_NO_THROW(book->addName(d, false)) << good;
    }
    NameDefinition d;
    d.name = "broken";
    d.refersTo = "=SUM(";
    EXPECT_THROW(book->addName(d, false), HostError);
    // As a file writes it, the text is kept and the name gives #NAME? until it is defined anew.
    d.refersTo = "[1]Sheet1!$A$1";
    book->addName(d, true);
    EXPECT_EQ(eval("=broken"), err(ErrorCode::Name));
    EXPECT_EQ(book->names(false).back().refersTo, "=[1]Sheet1!$A$1");
}

TEST_F(DefinedNames, NamesReferringToEachOtherEndInAnError) {
    add("ping", "", "=pong+1");
    add("pong", "", "=ping+1");
    const CellValue v = eval("=ping");
    EXPECT_TRUE(v.isError());
}

} // namespace
} // namespace vello::test
