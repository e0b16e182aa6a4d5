// How references are stored: offsets from the formula's cell for relative parts, the 1-based row or
// column for absolute ones, one Reference for a plain A1:B2 and Op::RangeJoin for other ":" operands.
#include "FormulaTextTestSupport.h"

#include "spreadsheet/formula/FunctionTable.h"

namespace vello::engine::test {
namespace {

// Builds one corner of a reference. The flag decides how the number beside it is read: for a
// formula at B2, the row of C5 is 5-2 = 3 when relative, but 5 when written as $5.
RefEnd end(int row, bool rowAbsolute, int column, bool columnAbsolute) {
    RefEnd e;
    e.row = row;
    e.rowAbsolute = rowAbsolute;
    e.column = column;
    e.columnAbsolute = columnAbsolute;
    return e;
}

struct StoredRef {
    const char* text;
    Reference expected; // parsed at B2 (row 2, column 2)
};

// A sheetId of -1 means the text named no sheet. A single cell has the same corner as first and
// last with isArea false, which is all that separates =B2 from =B2:B2.
Reference ref(int sheetId, RefEnd first, RefEnd last, bool isArea, bool wholeColumns = false, bool wholeRows = false) {
    Reference r;
    r.sheetId = sheetId;
    r.first = first;
    r.last = last;
    r.isArea = isArea;
    r.wholeColumns = wholeColumns;
    r.wholeRows = wholeRows;
    return r;
}

// The formula sits at row 2, column 2, so A1 is stored as -1,-1 and XFD1048576 as 1048576-2 and
// 16384-2. In $3:4 the first row is the absolute 3 and the last is 4-2 = 2. The ids 2 and 5 are
// those testSheets() gives Data and Sheet1.
const StoredRef kStored[] = {
    {"=C5", ref(-1, end(3, false, 1, false), end(3, false, 1, false), false)},
    {"=A1", ref(-1, end(-1, false, -1, false), end(-1, false, -1, false), false)},
    {"=$C$5", ref(-1, end(5, true, 3, true), end(5, true, 3, true), false)},
    {"=$C5", ref(-1, end(3, false, 3, true), end(3, false, 3, true), false)},
    {"=C$5", ref(-1, end(5, true, 1, false), end(5, true, 1, false), false)},
    {"=B2:B2", ref(-1, end(0, false, 0, false), end(0, false, 0, false), true)},
    {"='Data'!$B$2:$B$11", ref(2, end(2, true, 2, true), end(11, true, 2, true), true)},
    {"=sheet1!A1:Sheet1!$B2", ref(5, end(-1, false, -1, false), end(0, false, 2, true), true)},
    // Whole columns ignore rows and whole rows ignore columns: those parts stay zero.
    {"=Data!A:$C", ref(2, end(0, false, -1, false), end(0, false, 3, true), true, true, false)},
    {"=$3:4", ref(-1, end(3, true, 0, false), end(2, false, 0, false), true, false, true)},
    {"=XFD1048576", ref(-1, end(1048574, false, 16382, false), end(1048574, false, 16382, false), false)},
};

// googletest finds this by argument-dependent lookup and shows the formula text for a failing
// case; otherwise it would dump the struct's bytes.
void PrintTo(const StoredRef& c, std::ostream* os) { *os << c.text; }

class StoredReferenceTest : public ::testing::TestWithParam<StoredRef> {};

TEST_P(StoredReferenceTest, HoldsOffsetsAndAbsoluteParts) {
    const StoredRef& c = GetParam();
    const Formula f = parseFormula(c.text, 2, 2, testSheets());
    ASSERT_EQ(f.refs.size(), 1u);
    // A single Reference op shows that the colon was taken into the reference and not compiled as
    // a RangeJoin.
    ASSERT_EQ(opsOf(f), std::vector<Op>{Op::Reference});
    Formula expected;
    // Both sides get the same code and nothing else but their references, so a mismatch can come
    // only from the stored reference.
    expected.code = f.code;
    expected.refs = {c.expected};
    Formula actual;
    actual.code = f.code;
    actual.refs = f.refs;
    EXPECT_TRUE(sameFormula(expected, actual)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(FormulaText, StoredReferenceTest, ::testing::ValuesIn(kStored));

TEST(FormulaReference, ColonBetweenOtherOperandsIsRangeJoin) {
    struct Case {
        const char* text;
        std::vector<Op> ops;
        std::vector<int> sheets;
    };
    const Case cases[] = {
        {"=A1:INDEX(B:B,2)", {Op::Reference, Op::Reference, Op::Number, Op::Call, Op::RangeJoin}, {-1, -1}},
        {"=A1:Sheet1!B2", {Op::Reference, Op::Reference, Op::RangeJoin}, {-1, 5}},
        {"=Sheet1!A1:Sheet2!B2", {Op::Reference, Op::Reference, Op::RangeJoin}, {5, 7}},
        {"=A1:B2:C3", {Op::Reference, Op::Reference, Op::RangeJoin}, {-1, -1}},
        {"=A:A:B2", {Op::Reference, Op::Reference, Op::RangeJoin}, {-1, -1}},
        {"=(A1):B2", {Op::Reference, Op::Paren, Op::Reference, Op::RangeJoin}, {-1, -1}},
    };
    for (const Case& c : cases) {
        const Formula f = parseFormula(c.text, 2, 2, testSheets());
        EXPECT_EQ(opsOf(f), c.ops) << c.text;
        // Asserted, not expected, because the loop below indexes f.refs by the length of c.sheets.
        ASSERT_EQ(f.refs.size(), c.sheets.size()) << c.text;
        for (size_t i = 0; i < c.sheets.size(); ++i) EXPECT_EQ(f.refs[i].sheetId, c.sheets[i]) << c.text;
    }
    // The first area of A1:B2:C3 is one Reference.
    const Formula f = parseFormula("=A1:B2:C3", 2, 2, testSheets());
    EXPECT_TRUE(f.refs[0].isArea);
    EXPECT_FALSE(f.refs[1].isArea);
}

TEST(FormulaReference, SheetNamesResolveWithoutRegardToCase) {
    // The quoted names need their exact inner text: two spaces in 'sdt  1', and a doubled quote
    // for the one apostrophe in o'brien.
    const Formula f = parseFormula("='sdt  1'!A1+DATA!A1+'o''brien'!A1+A1", 2, 2, testSheets());
    ASSERT_EQ(f.refs.size(), 4u);
    EXPECT_EQ(f.refs[0].sheetId, 1);
    EXPECT_EQ(f.refs[1].sheetId, 2);
    EXPECT_EQ(f.refs[2].sheetId, 3);
    EXPECT_EQ(f.refs[3].sheetId, -1);
}

TEST(FormulaReference, FunctionsCompileToTheirTableIndex) {
    const Formula f = parseFormula("=sum(1,,2)+norm.s.inv(0.5)+foo(1,2)+bar+baz()", 2, 2, testSheets());
    // Looked up rather than written as numbers, so the test holds when the function table is
    // reordered.
    const int sum = functionIndex(*findFunction("SUM"));
    const int normsinv = functionIndex(*findFunction("NORM.S.INV"));
    std::vector<Token> calls, names;
    // The calls are not nested, so they appear in the code in the order they are written: sum,
    // norm.s.inv, foo, baz.
    for (const Token& t : f.code) {
        if (t.op == Op::Call || t.op == Op::CallUnknown) calls.push_back(t);
        if (t.op == Op::Name) names.push_back(t);
    }
    ASSERT_EQ(calls.size(), 4u);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(calls[0].op, Op::Call);
    EXPECT_EQ(static_cast<int>(calls[0].index), sum);
    // The empty middle argument of sum(1,,2) is counted.
    EXPECT_EQ(calls[0].argc, 3);
    EXPECT_EQ(static_cast<int>(calls[1].index), normsinv);
    EXPECT_EQ(calls[1].argc, 1);
    // Unknown names keep their text for printing; they evaluate to #NAME?.
    EXPECT_EQ(calls[2].op, Op::CallUnknown);
    // What index points to depends on the op: the function table for Call, f.strings for
    // CallUnknown and f.names for Name.
    EXPECT_EQ(f.strings[calls[2].index], "foo");
    EXPECT_EQ(calls[2].argc, 2);
    // A bare name is a defined name, looked up when the formula is evaluated.
    EXPECT_EQ(f.names[names[0].index].name, "bar");
    EXPECT_EQ(f.names[names[0].index].sheetId, -1);
    EXPECT_EQ(f.strings[calls[3].index], "baz");
    EXPECT_EQ(calls[3].argc, 1); // one left-out argument, so that baz() prints back unlike bar
}

TEST(FormulaReference, ConstantsLandInTheirPools) {
    const Formula f = parseFormula("={1,-2.5;\"x\"\"y\",#N/A}&\"a\"\"b\"&TRUE&#DIV/0!", 2, 2, testSheets());
    ASSERT_EQ(f.arrays.size(), 1u);
    const ArrayConstant& a = f.arrays[0];
    EXPECT_EQ(a.rows, 2);
    EXPECT_EQ(a.columns, 2);
    // Cells are stored row by row, with the semicolon starting the second row. The minus sign is
    // folded into the constant -2.5, so no Negate appears in the code.
    const std::vector<CellValue> cells = {CellValue::number(1), CellValue::number(-2.5), CellValue::text("x\"y"),
                                          CellValue::error(ErrorCode::NA)};
    EXPECT_EQ(a.cells, cells);
    // The array's own text x"y stays in its cells; only the string operand outside the braces
    // enters this pool.
    EXPECT_EQ(f.strings, std::vector<std::string>{"a\"b"});
    EXPECT_EQ(opsOf(f), (std::vector<Op>{Op::Array, Op::String, Op::Concat, Op::Boolean, Op::Concat, Op::Error,
                                         Op::Concat}));
    // Booleans and errors need no pool: index holds the value itself, 1 for TRUE here and the
    // ErrorCode for #DIV/0! below.
    EXPECT_EQ(f.code[3].index, 1u);
    EXPECT_EQ(f.code[5].index, static_cast<std::uint32_t>(ErrorCode::Div0));
}

} // namespace
} // namespace vello::engine::test
