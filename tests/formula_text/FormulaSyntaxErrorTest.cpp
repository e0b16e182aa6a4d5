// Text that is no formula: each case must throw FormulaSyntaxError with a message for the user that
// names what is wrong, and a position inside the text. Also the limits on length and nesting.
#include "FormulaTextTestSupport.h"

#include <string>

namespace vello::engine::test {
namespace {

struct BadFormula {
    const char* text;
    const char* inMessage; // a part of the message the user must see
};

const BadFormula kBad[] = {
    {"", "empty"},
    {"=", "empty"},
    {"   ", "empty"},
    {"=1+", "ends after \"+\""},
    {"=SUM(1,2", "not closed"},
    {"=(", "ends after \"(\""},
    {"=(1", "not closed"},
    {"=(1,2)", "\",\""},
    {"=)", "\")\""},
    {"=1)", "without a matching \"(\""},
    {"=1 2", "operator is missing before \"2\""},
    {"=*2", "missing before \"*\""},
    {"=1+*2", "missing before \"*\""},
    {"==1", "missing before \"=\""},
    {"=1,2", "\",\""},
    {"=SUM(1;2)", "\";\""},
    {"=A0", "outside the sheet"},
    {"=XFE1", "outside the sheet"},
    {"=A1048577", "outside the sheet"},
    {"=B2:A0", "outside the sheet"},
    {"=XFE:XFE", "outside the sheet"},
    {"=A:XFE", "outside the sheet"},
    {"=0:1", "outside the sheet"},
    {"=1:1048577", "outside the sheet"},
    {"=\"abc", "closing \" is missing"},
    {"=\"abc\"\"", "closing \" is missing"},
    {"=Nope!A1", "sheet named \"Nope\" that does not exist"},
    {"='No sheet'!A1", "sheet named \"No sheet\" that does not exist"},
    {"=A1:Nope!B2", "sheet named \"Nope\""},
    {"='Data'A1", "followed by \"!\""},
    {"='Data", "closing ' is missing"},
    {"=Data!", "cell reference must follow"},
    {"=Data!(A1)", "cell reference must follow"},
    {"=$A$!A1", "sheet name"},
    {"=#FOO!", "unknown error value"},
    {"=#", "unknown error value"},
    {"=1e", "no digits after its E"},
    {"=1e+", "no digits after its E"},
    {"=1e400", "too large"},
    {"=1.2.3", "\".3\""},
    {"=A1@", "\"@\""},
    {"=A1?", "\"?\""},
    {"=$A$", "not a valid reference"},
    {"=A$$1", "not a valid reference"},
    {"=$1", "valid reference"},
    {"=NORMSINV(1,2)", "NORMSINV takes 1 argument(s), not 2"},
    {"=normsinv()", "NORMSINV takes 1 argument(s), not 0"},
    {"=IF(1)", "IF takes 2 to 3 argument(s), not 1"},
    {"=IF(1,2,3,4)", "IF takes 2 to 3 argument(s), not 4"},
    {"=PI(1)", "PI takes 0 argument(s), not 1"},
    {"=SUM()", "SUM takes at least 1 argument(s), not 0"},
    {"=_xlfn.(1)", "function name is missing"},
    {"=SUM(1 2)", "operator is missing before \"2\""},
    {"={}", "at least one value"},
    {"={1,2;3}", "same number of values"},
    {"={1;2,3}", "same number of values"},
    {"={1,A1}", "not \"A1\""},
    {"={1,(2)}", "not \"(\""},
    {"={-\"a\"}", "followed by a number"},
    {"={1,}", "not \"}\""},
    {"={1", "\"}\" is missing"},
    {"={1 2}", "separated by"},
    {"=1:2:3", "\":\" joins two references"},
    {"=A1:1", "\":\" joins two references"},
    {"=\"a\":A1", "\":\" joins two references"},
    {"=A1:", "ends after \":\""},
    {"=LOG10 (100)", "operator is missing before \"(\""},
    {"=-", "ends after \"-\""},
};

void PrintTo(const BadFormula& c, std::ostream* os) { *os << c.text; }

class SyntaxErrorTest : public ::testing::TestWithParam<BadFormula> {};

TEST_P(SyntaxErrorTest, IsRefusedWithAMessageSayingWhy) {
    const BadFormula& c = GetParam();
    const std::string text = c.text;
    try {
        parseFormula(text, 2, 2, testSheets());
        ADD_FAILURE() << "accepted: " << text;
    } catch (const FormulaSyntaxError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(c.inMessage), std::string::npos) << text << " -> " << message;
        EXPECT_NE(message.find("at character"), std::string::npos) << message;
        EXPECT_LE(e.position(), text.size()) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(FormulaText, SyntaxErrorTest, ::testing::ValuesIn(kBad));

TEST(FormulaLimits, LengthUpToTheLimitIsAccepted) {
    // A text literal fills the formula to the exact length: = " a...a "
    const std::string atLimit = "=\"" + std::string(kMaxFormulaLength - 3, 'a') + "\"";
    ASSERT_EQ(atLimit.size(), kMaxFormulaLength);
    const Formula f = parseFormula(atLimit, 1, 1, testSheets());
    ASSERT_EQ(f.strings.size(), 1u);
    EXPECT_EQ(f.strings[0].size(), kMaxFormulaLength - 3);

    const std::string tooLong = "=\"" + std::string(kMaxFormulaLength - 2, 'a') + "\"";
    EXPECT_THROW(parseFormula(tooLong, 1, 1, testSheets()), FormulaSyntaxError);
    EXPECT_THROW(parseFormula(std::string(1'000'000, '('), 1, 1, testSheets()), FormulaSyntaxError);
}

std::string nested(int depth, const std::string& open, const std::string& close) {
    std::string text = "=";
    for (int i = 0; i < depth; ++i) text += open;
    text += "1";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(FormulaLimits, NestingUpToTheLimitIsAccepted) {
    struct Case {
        const char* open;
        const char* close;
    };
    for (const Case& c : {Case{"(", ")"}, Case{"SUM(", ")"}, Case{"ABS((", "))"}}) {
        const int perLevel = std::string(c.open) == "ABS((" ? 2 : 1;
        const int levels = kMaxFormulaNesting / perLevel;
        EXPECT_NO_THROW(parseFormula(nested(levels, c.open, c.close), 1, 1, testSheets())) << c.open;
        try {
            parseFormula(nested(levels + 1, c.open, c.close), 1, 1, testSheets());
            ADD_FAILURE() << "nesting past the limit accepted for " << c.open;
        } catch (const FormulaSyntaxError& e) {
            EXPECT_NE(std::string(e.what()).find("levels deep"), std::string::npos) << e.what();
        }
    }
    // Far past the limit but within the length limit: refused, not a stack overflow.
    EXPECT_THROW(parseFormula(nested(4000, "(", ")"), 1, 1, testSheets()), FormulaSyntaxError);
    EXPECT_THROW(parseFormula(nested(2000, "-(", ")"), 1, 1, testSheets()), FormulaSyntaxError);
}

TEST(FormulaLimits, LongFlatFormulasNeedNoNesting) {
    // Thousands of signs or operands involve no nesting at all.
    const std::string signs = "=" + std::string(8000, '-') + "1";
    const Formula negated = parseFormula(signs, 1, 1, testSheets());
    EXPECT_EQ(negated.code.size(), 8001u);
    EXPECT_EQ(printFormula(negated, 1, 1, testSheets()), signs);

    std::string sum = "=1";
    while (sum.size() + 2 <= kMaxFormulaLength) sum += "+1";
    const Formula added = parseFormula(sum, 1, 1, testSheets());
    EXPECT_EQ(printFormula(added, 1, 1, testSheets()), sum);
}

TEST(FormulaLimits, ArgumentCountUpTo255) {
    std::string args = "1";
    for (int i = 1; i < 255; ++i) args += ",1";
    const Formula f = parseFormula("=SUM(" + args + ")", 1, 1, testSheets());
    EXPECT_EQ(f.code.back().argc, 255);
    EXPECT_THROW(parseFormula("=SUM(" + args + ",1)", 1, 1, testSheets()), FormulaSyntaxError);
    EXPECT_THROW(parseFormula("=foo(" + args + ",1)", 1, 1, testSheets()), FormulaSyntaxError);
}

TEST(FormulaLimits, WithoutSheetLookupsQualifiedReferencesAreRefused) {
    const SheetNames none;
    EXPECT_THROW(parseFormula("=Data!A1", 1, 1, none), FormulaSyntaxError);
    const Formula f = parseFormula("=A1+1", 2, 2, none);
    EXPECT_EQ(printFormula(f, 2, 2, none), "=A1+1");
}

} // namespace
} // namespace vello::engine::test
