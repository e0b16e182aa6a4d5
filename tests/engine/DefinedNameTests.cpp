// Defined names: of the workbook and of one sheet, used in formulas, changed, renamed and removed.
// Expected values by hand.
#include "tests/engine/EngineFixture.h"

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
