// Structured references to tables: the parts and columns they name, "this row", errors, the text
// kept as written, and recalculation when the table's cells or the table itself change. Expected
// values by hand.
#include "tests/engine/EngineFixture.h"

#include "core/WorkbookTables.h"

namespace vello::test {
namespace {

class TableReferences : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // B2:E7: a header row, four data rows and a totals row.
        const char* header[] = {"Region", "Units", "Unit price", "Total"};
        for (int c = 0; c < 4; ++c) sheet->setValue(2, 2 + c, txt(header[c]));
        const double units[] = {10, 4, 7, 1}, prices[] = {2.5, 10, 3, 100};
        const char* regions[] = {"North", "South", "East", "West"};
        for (int r = 0; r < 4; ++r) {
            sheet->setValue(3 + r, 2, txt(regions[r]));
            sheet->setValue(3 + r, 3, num(units[r]));
            sheet->setValue(3 + r, 4, num(prices[r]));
            sheet->setFormula(3 + r, 5, "=[@Units]*[@[Unit price]]");
        }
        sheet->setValue(7, 2, txt("Total"));
        sheet->setFormula(7, 5, "=SUM(Sales[Total])");
        define(CellArea{2, 2, 7, 5}, true);
    }
    void define(const CellArea& area, bool totalsRow) {
        TableDefinition t;
        t.name = "Sales";
        t.sheet = "Sheet1";
        t.area = area;
        t.totalsRow = totalsRow;
        t.columns = {"Region", "Units", "Unit price", "Total"};
        tables().addTable(t);
    }
    WorkbookTables& tables() { return dynamic_cast<WorkbookTables&>(*book); }
};

TEST_F(TableReferences, TheyNameTheTablesPartsAndColumns) {
    struct Case {
        const char* formula;
        CellValue expected;
    };
    const Case cases[] = {
        {"=SUM(Sales[Units])", num(22)},
        {"=SUM(sales[UNITS])", num(22)}, // letter case does not matter
        {"=SUM(Sales[ Units ])", num(22)},
        {"=ROWS(Sales[#All])", num(6)},
        {"=ROWS(Sales[#Data])", num(4)},
        {"=ROWS(Sales[])", num(4)},
        {"=COLUMNS(Sales[#Data])", num(4)},
        {"=COUNTA(Sales[#Headers])", num(4)},
        {"=Sales[[#Headers],[Unit price]]", txt("Unit price")},
        {"=Sales[[#Totals],[Total]]", num(186)},
        {"=ROWS(Sales[[#Headers],[#Data],[Units]])", num(5)},
        {"=ROWS(Sales[[#Data],[#Totals],[Units]:[Total]])", num(5)},
        {"=SUM(Sales[[Units]:[Unit price]])", num(22 + 115.5)},
        {"=SUM(Sales[[Unit price]:[Units]])", num(22 + 115.5)},
        {"=SUMPRODUCT(Sales[Units],Sales[Unit price])", num(186)},
        {"=SUMPRODUCT((Sales[Units]>5)*Sales[Total])", num(25 + 21)},
        {"=SUMIF(Sales[Region],\"East\",Sales[Total])", num(21)},
        {"=INDEX(Sales[Region],2)", txt("South")},
        {"=SUM(Sales[Units] Sales[[#Totals],[Units]:[Total]])", err(ErrorCode::Null)}, // no cell in common
        // What the table has not: an error value, not a wrong number.
        {"=SUM(Sales[Weight])", err(ErrorCode::Ref)},
        {"=SUM(Other[Units])", err(ErrorCode::Ref)},
        {"=[@Units]", err(ErrorCode::Ref)}, // outside any table
        {"=Sales[@Units]", err(ErrorCode::Value)}, // row 100 is none of the table's
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.expected) << c.formula;
    // Inside the table, "this row" is the formula's row.
    const double totals[] = {25, 40, 21, 100};
    for (int r = 0; r < 4; ++r) EXPECT_EQ(sheet->value(3 + r, 5), num(totals[r]));
    EXPECT_EQ(sheet->value(7, 5), num(186));
    sheet->setFormula(4, 7, "=Sales[@Region]&\"!\"");
    EXPECT_EQ(sheet->value(4, 7), txt("South!"));
}

TEST_F(TableReferences, TheTextStaysAsWrittenAndAFileGetsTheFullForm) {
    EXPECT_EQ(sheet->formula(3, 5), "=[@Units]*[@[Unit price]]");
    EXPECT_EQ(sheet->fileFormula(3, 5), "[[#This Row],[Units]]*[[#This Row],[Unit price]]");
    sheet->setFormula(1, 8, "=SUM( Sales[[#Data],[Units]] )+Sales[@Units]");
    EXPECT_EQ(sheet->formula(1, 8), "=SUM( Sales[[#Data],[Units]] )+Sales[@Units]");
    EXPECT_EQ(sheet->fileFormula(1, 8), "SUM( Sales[[#Data],[Units]] )+Sales[[#This Row],[Units]]");
    // Brackets that say nothing a table can answer are refused as they are typed.
    for (const char* bad : {"=Sales[[#Everything]]", "=Sales[[Units]", "=Sales[[Units],[Total]]", "=Sales[#Data]]",
                            "=[1]Sheet1!A1"})
        EXPECT_THROW(sheet->setFormula(1, 9, bad), HostError) << bad;
}

TEST_F(TableReferences, ChangesOfTheTableRecalculateTheFormulasOverIt) {
    sheet->setFormula(1, 8, "=SUM(Sales[Total])*2");
    EXPECT_EQ(sheet->value(1, 8), num(372));
    sheet->setValue(5, 3, num(17)); // East sells 17
    EXPECT_EQ(sheet->value(5, 5), num(51));
    EXPECT_EQ(sheet->value(7, 5), num(216));
    EXPECT_EQ(sheet->value(1, 8), num(432));
    // The table grows by a row: the formulas over it read the new row.
    sheet->setValue(8, 2, txt("Total"));
    sheet->setFormula(8, 5, "=SUM(Sales[Total])");
    sheet->setValue(7, 2, txt("Central"));
    sheet->setValue(7, 3, num(2));
    sheet->setValue(7, 4, num(5));
    sheet->setFormula(7, 5, "=[@Units]*[@[Unit price]]");
    define(CellArea{2, 2, 8, 5}, true);
    EXPECT_EQ(sheet->value(8, 5), num(226));
    EXPECT_EQ(sheet->value(1, 8), num(452));
    // Without its totals row the table names no totals.
    define(CellArea{2, 2, 7, 5}, false);
    EXPECT_EQ(eval("=Sales[[#Totals],[Total]]"), err(ErrorCode::Ref));
    EXPECT_EQ(sheet->value(1, 8), num(452));
}

// A table's name on its own is its data rows, as Sales[] is, and follows the table as it changes.
TEST_F(TableReferences, ATablesNameAloneIsItsDataRows) {
    EXPECT_EQ(eval("=VLOOKUP(\"East\",Sales,3,FALSE)"), num(3));
    EXPECT_EQ(eval("=ROWS(Sales)"), num(4));
    EXPECT_EQ(eval("=SUM(INDEX(sales,0,2))"), num(22));
    EXPECT_EQ(eval("=Nope"), err(ErrorCode::Name));
    EXPECT_EQ(eval("=Sheet1!Sales"), err(ErrorCode::Name)); // a sheet's name qualifies defined names only
    sheet->setFormula(1, 8, "=VLOOKUP(\"East\",Sales,2,FALSE)");
    sheet->setValue(5, 3, num(17));
    EXPECT_EQ(sheet->value(1, 8), num(17));
}

TEST_F(TableReferences, ATableMustFitItsArea) {
    TableDefinition t;
    t.name = "Short";
    t.sheet = "Sheet1";
    t.area = CellArea{20, 1, 25, 3};
    t.columns = {"a", "b"};
    EXPECT_THROW(tables().addTable(t), HostError);
    t.columns = {"a", "b", "c"};
    t.sheet = "Nowhere";
    EXPECT_THROW(tables().addTable(t), HostError);
    t.sheet = "Sheet1";
    t.name = "A1";
    EXPECT_THROW(tables().addTable(t), HostError);
    t.name = "Short";
    tables().addTable(t);
    EXPECT_EQ(tables().tables().size(), 2u);
}

} // namespace
} // namespace vello::test
