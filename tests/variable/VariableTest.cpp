// Variable on an engine worksheet: address strings, resizing, fill-down, the numeric tests, failures.
#include "core/Variable.h"

#include "core/HostError.h"
#include "tests/workbooks/ProgramFixture.h"

#include <limits>

namespace vello {
namespace {

using VariableTest = test::ProgramFixture;

TEST_F(VariableTest, AddressStringsFollowSheetColumnAndSize) {
    struct Case {
        const char* sheetName;
        std::int16_t column;
        std::int32_t size;
        const char* range;
        const char* withName;
        const char* first;
        const char* thirdDollars;
    };
    const Case cases[] = {
        {"Data", 2, 10, "'Data'!$B$2:$B$11", "'Data'!$B$1:$B$11", "'Data'!B2", "'Data'!$B$4"},
        {"Data", 27, 3, "'Data'!$AA$2:$AA$4", "'Data'!$AA$1:$AA$4", "'Data'!AA2", "'Data'!$AA$4"},
        {"Data", 2, 0, "'Data'!$B$2:$B$1", "'Data'!$B$1:$B$1", "'Data'!B2", "'Data'!$B$4"},
        // An apostrophe in the name is doubled, or the reference would not read back.
        {"O'Brien", 2, 1, "'O''Brien'!$B$2:$B$2", "'O''Brien'!$B$1:$B$2", "'O''Brien'!B2", "'O''Brien'!$B$4"},
        {"SDT  1", 5, 2, "'SDT  1'!$E$2:$E$3", "'SDT  1'!$E$1:$E$3", "'SDT  1'!E2", "'SDT  1'!$E$4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        data->setName(c.sheetName);
        Variable v;
        v.SetProperties(c.column, c.size, data, "x");
        EXPECT_EQ(v.GetRange(), c.range);
        EXPECT_EQ(v.GetRangeWithVariableName(), c.withName);
        EXPECT_EQ(v.GetCellAddress(1), c.first);
        EXPECT_EQ(v.GetCellAddressDollars(3), c.thirdDollars);
        EXPECT_EQ(v.GetColumn(), c.column);
        EXPECT_EQ(v.GetDataSize(), c.size);
        EXPECT_EQ(v.GetSheet(), data);
    }
}

TEST_F(VariableTest, ApostropheSheetReferenceWorksInAFormula) {
    data->setName("O'Brien");
    writeColumn(*data, 2, "x", std::vector<double>{3, 4});
    Variable v;
    v.SetProperties(2, 2, data);
    data->setFormula(1, 5, "=SUM(" + v.GetRange() + ")+" + v.GetCellAddressDollars(1));
    EXPECT_EQ(number(*data, 1, 5), 10);
}

TEST_F(VariableTest, SetPropertiesWritesAGivenNameAndReadsAMissingOne) {
    data->setValue(1, 3, CellValue::text("Rating"));
    Variable read;
    read.SetProperties(3, 0, data);
    EXPECT_EQ(read.GetName(), "Rating");
    EXPECT_EQ(data->value(1, 3), CellValue::text("Rating"));

    Variable named;
    named.SetProperties(4, 0, data, "Criterion");
    EXPECT_EQ(named.GetName(), "Criterion");
    EXPECT_EQ(data->value(1, 4), CellValue::text("Criterion"));

    data->setValue(1, 5, CellValue::number(5));
    Variable numeric;
    numeric.SetProperties(5, 0, data);
    EXPECT_EQ(numeric.GetName(), "5");

    data->setValue(1, 6, CellValue::error(ErrorCode::NA));
    Variable broken;
    EXPECT_THROW(broken.SetProperties(6, 0, data), HostError);
}

TEST_F(VariableTest, ShrinkingEmptiesTheCellsBelowAndGrowingWritesNothing) {
    std::vector<double> values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    writeColumn(*data, 2, "x", values);
    Variable v;
    v.SetProperties(2, 10, data);
    v.SetDataSize(4);
    EXPECT_EQ(v.GetRange(), "'Data'!$B$2:$B$5");
    EXPECT_EQ(data->value(1, 2), CellValue::text("x"));
    for (int row = 2; row <= 5; ++row) EXPECT_EQ(number(*data, row, 2), row - 1);
    for (int row = 6; row <= 11; ++row) EXPECT_TRUE(data->value(row, 2).isEmpty()) << row;

    data->setValue(8, 2, CellValue::number(99));
    v.SetDataSize(10);
    EXPECT_EQ(v.GetRange(), "'Data'!$B$2:$B$11");
    EXPECT_EQ(number(*data, 8, 2), 99);
    EXPECT_TRUE(data->value(6, 2).isEmpty());
}

TEST_F(VariableTest, RebindingAnUsedObjectEmptiesNothingInItsNewColumn) {
    writeColumn(*data, 2, "x", std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    writeColumn(*data, 3, "y", std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    Variable v;
    v.SetProperties(2, 10, data);
    v.SetProperties(3, 4, data);
    EXPECT_EQ(number(*data, 11, 3), 10);
}

TEST_F(VariableTest, SetFormulaFillsDownShiftingRelativeReferences) {
    writeColumn(*data, 1, "a", std::vector<double>{1, 2, 3, 4, 5});
    Variable v;
    v.SetProperties(2, 5, data, "twice");
    v.SetFormula("=Data!A2*2+Data!$A$2");
    for (int row = 2; row <= 6; ++row) {
        // The spreadsheet reports references in its own spelling: needless quotes dropped.
        EXPECT_EQ(data->formula(row, 2), "=Data!A" + std::to_string(row) + "*2+Data!$A$2") << row;
        EXPECT_EQ(number(*data, row, 2), (row - 1) * 2 + 1);
    }
    EXPECT_EQ(v.GetFormula(), "=Data!A2*2+Data!$A$2");
    EXPECT_FALSE(data->hasFormula(7, 2));

    Variable single;
    single.SetProperties(3, 1, data, "one");
    single.SetFormula("=A2");
    EXPECT_TRUE(data->hasFormula(2, 3));
    EXPECT_FALSE(data->hasFormula(3, 3));

    Variable empty;
    empty.SetProperties(4, 0, data, "none");
    empty.SetFormula("7");
    EXPECT_EQ(number(*data, 2, 4), 7);
    EXPECT_EQ(empty.GetFormula(), "7");
}

TEST_F(VariableTest, ClearDataKeepsTheHeader) {
    writeColumn(*data, 2, "x", std::vector<double>{1, 2, 3});
    Variable v;
    v.SetProperties(2, 3, data);
    v.ClearData();
    EXPECT_EQ(data->value(1, 2), CellValue::text("x"));
    for (int row = 2; row <= 4; ++row) EXPECT_TRUE(data->value(row, 2).isEmpty());
    EXPECT_EQ(v.GetDataSize(), 0);
    EXPECT_EQ(v.GetRange(), "'Data'!$B$2:$B$1");
    // Clearing an empty variable must not take the header with the "rows 2 to 1".
    v.ClearData();
    EXPECT_EQ(data->value(1, 2), CellValue::text("x"));
}

TEST_F(VariableTest, SetDataResizesAndWritesIntegers) {
    Variable v;
    v.SetProperties(2, 6, data, "n");
    for (int row = 2; row <= 7; ++row) data->setValue(row, 2, CellValue::number(1));
    v.SetData({5, -3, 2147483647});
    EXPECT_EQ(v.GetDataSize(), 3);
    EXPECT_EQ(number(*data, 2, 2), 5);
    EXPECT_EQ(number(*data, 3, 2), -3);
    EXPECT_EQ(number(*data, 4, 2), 2147483647);
    EXPECT_TRUE(data->value(5, 2).isEmpty());
    EXPECT_THROW(v.SetData({}), HostError);
    EXPECT_EQ(v.GetDataSize(), 3);
}

TEST_F(VariableTest, GetValueReadsRowIndexPlusTwo) {
    writeColumn(*data, 2, "x", std::vector<CellValue>{CellValue::number(4), CellValue::text("w"), CellValue()});
    Variable v;
    v.SetProperties(2, 3, data);
    EXPECT_EQ(v.GetValue(0), CellValue::number(4));
    EXPECT_EQ(v.GetValue(1), CellValue::text("w"));
    EXPECT_TRUE(v.GetValue(2).isEmpty());
    EXPECT_TRUE(v.GetValue(10).isEmpty()); // no bounds check against the data size
}

TEST_F(VariableTest, NumericAndInRangeTests) {
    struct Case {
        const char* what;
        std::vector<CellValue> values;
        bool numeric;
        bool inUnitInterval;
    };
    const CellValue blank;
    const Case cases[] = {
        {"numbers with blanks", {CellValue::number(0), blank, CellValue::number(0.5), CellValue::number(1)}, true, true},
        {"a word", {CellValue::number(0.5), CellValue::text("high")}, false, false},
        {"#N/A", {CellValue::number(0.5), CellValue::error(ErrorCode::NA)}, false, false},
        {"dates", {CellValue::date(45000), CellValue::date(45001)}, false, false},
        {"numeric text", {CellValue::text(" 0.25 "), CellValue::text("1,000")}, true, false},
        {"above the top", {CellValue::number(0), CellValue::number(1.01)}, true, false},
        {"below the bottom", {CellValue::number(-0.01), CellValue::number(1)}, true, false},
        {"FALSE is 0, TRUE is -1", {CellValue::boolean(false)}, true, true},
        {"TRUE", {CellValue::boolean(true)}, true, false},
        {"none", {}, true, true},
    };
    int column = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeColumn(*data, column, c.what, c.values);
        Variable v;
        v.SetProperties(static_cast<std::int16_t>(column), static_cast<std::int32_t>(c.values.size()), data);
        EXPECT_EQ(v.IsNumericData(), c.numeric);
        EXPECT_EQ(v.IsInRange(0, 1), c.inUnitInterval);
        ++column;
    }
}

TEST_F(VariableTest, FailuresThrowHostError) {
    Variable fresh;
    EXPECT_THROW(fresh.SetColumn(2), HostError);
    EXPECT_THROW(fresh.SetDataSize(3), HostError);
    EXPECT_THROW(fresh.GetCellAddress(1), HostError);

    Variable v;
    v.SetProperties(2, 3, data, "x");
    EXPECT_THROW(v.SetDataSize(std::numeric_limits<std::int32_t>::max()), HostError);
    EXPECT_THROW(v.SetDataSize(-1), HostError);
    EXPECT_THROW(v.GetCellAddress(std::numeric_limits<std::int32_t>::max()), HostError);
    EXPECT_THROW(v.SetColumn(0), HostError);
    EXPECT_EQ(v.GetDataSize(), 3);
    EXPECT_EQ(v.GetRange(), "'Data'!$B$2:$B$4");
    EXPECT_EQ(data->value(1, 2), CellValue::text("x"));

    v.SetColumn(3);
    EXPECT_EQ(v.GetRange(), "'Data'!$C$2:$C$4");
}

} // namespace
} // namespace vello
