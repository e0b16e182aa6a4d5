// No text may crash the parser, hang it or recurse without bound: random texts built from formula
// fragments and random bytes either compile or throw FormulaSyntaxError, and whatever compiles prints
// back to a text that compiles to the same code.
#include "FormulaTextTestSupport.h"

#include <random>

namespace vello::engine::test {
namespace {

const char* const kFragments[] = {
    "A1", "$B$2", "b3", "XFD1", ":", "(", ")", ",", ";", "+", "-", "*", "/", "^", "%", "&", "=", "<>", "<",
    ">=", "SUM(", "if(", "foo(", "foo", "PI()", "'Data'!", "Sheet1!", "'O''Brien'!", "\"x\"", "\"\"\"\"", "{",
    "}", "1", "0.5", "1e3", ".5", "2E-12", "#N/A", "#REF!", "TRUE", "false", " ", "A:A", "$1:$2", "1:3",
    "A", "$", "'", "\"", "!", "#", "é", "_xlfn.", "NORM.S.INV(", "1048576", "ZZZ", "\n",
};

// Compiles when it can; if it does, the printed text (here and at another cell) must read back.
void checkText(const std::string& text) {
    Formula f;
    try {
        f = parseFormula(text, 5, 5, testSheets());
    } catch (const FormulaSyntaxError& e) {
        ASSERT_LE(e.position(), text.size()) << text;
        return;
    }
    const std::string printed = printFormula(f, 5, 5, testSheets());
    printFormula(f, 1, 1, testSheets()); // may show #REF!, must not fail
    printFormula(f, 1048576, 16384, testSheets(), true);
    try {
        const Formula back = parseFormula(printed, 5, 5, testSheets());
        EXPECT_TRUE(sameFormula(f, back)) << "text: " << text << "\nprinted: " << printed;
    } catch (const FormulaSyntaxError& e) {
        ADD_FAILURE() << "text: " << text << "\nprinted: " << printed << "\nreads back as: " << e.what();
    }
}

TEST(FormulaRobustness, RandomFragmentsCompileOrAreRefused) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kFragments) - 1);
    std::uniform_int_distribution<int> length(1, 14);
    for (int i = 0; i < 30000; ++i) {
        std::string text = "=";
        for (int n = length(random); n > 0; --n) text += kFragments[pick(random)];
        checkText(text);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(FormulaRobustness, RandomBytesCompileOrAreRefused) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 40);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n) text += static_cast<char>(byte(random));
        checkText(text);
        if (::testing::Test::HasFailure()) return;
    }
}

} // namespace
} // namespace vello::engine::test
