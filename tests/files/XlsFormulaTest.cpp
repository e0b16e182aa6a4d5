// Formula tokens of the old binary format, written by hand from the format's description, decode
// into the A1 text an xlsx file holds for them.
#include "spreadsheet/files/XlsFormula.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vello::files {
namespace {

std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += static_cast<char>(v);
    return s;
}

XlsLinks links(int biff) {
    XlsLinks l;
    l.biff = biff;
    l.sheets = {"Data", "My sheet", "2024"};
    l.names = {"Rate", "Local"};
    l.nameSheets = {-1, 1};
    XlsLinks::Book self, addIn, other;
    self.kind = XlsLinks::BookKind::Internal;
    addIn.kind = XlsLinks::BookKind::AddIn;
    addIn.names = {"EDATE", "IFERROR"};
    other.kind = XlsLinks::BookKind::External;
    other.path = "/data/budget.xls";
    other.sheets = {"Costs", "Income"};
    l.books = {self, addIn, other};
    l.sheetRanges = {{0, 0, 0}, {0, 1, 1}, {0, 0, 2}, {1, -2, -2}, {2, 0, 0}, {0, -1, -1}};
    return l;
}

struct Case {
    const char* what;
    int biff;
    std::string tokens, extra;
    int row, column; // of the cell, 0-based
    const char* text;
    bool external;
};

TEST(XlsFormula, TokensDecodeIntoA1Text) {
    const Case cases[] = {
        {"relative, absolute and mixed references", 8,
         bytes({0x44, 1, 0, 0x00, 0xC0, 0x44, 1, 0, 1, 0x00, 0x03, 0x44, 2, 0, 2, 0x40, 0x05}), "", 0, 0, "A2+$B$2*C$3",
         false},
        {"an area, whole columns and whole rows", 8,
         bytes({0x25, 0,    0,    9, 0, 0, 0xC0, 2, 0xC0, 0x25, 0,    0,    0xFF, 0xFF, 0, 0xC0,
                0,    0xC0, 0x25, 1, 0, 1, 0,    0, 0x00, 0xFF, 0x00, 0x42, 3,    4,    0}),
         "", 0, 0, "SUM(A1:C10,A:A,$2:$2)", false},
        {"a function of a fixed number of arguments, a number, a string and a Boolean", 8,
         bytes({0x1F, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x17, 3, 0, 'a', '"', 'b', 0x1D, 1, 0x22, 3, 1, 0}), "", 0, 0,
         "IF(1.5,\"a\"\"b\",TRUE)", false},
        {"unary operators, percent, power and parentheses", 8,
         bytes({0x1E, 2, 0, 0x13, 0x1E, 3, 0, 0x07, 0x15, 0x1E, 50, 0, 0x14, 0x06}), "", 0, 0, "(-2^3)/50%", false},
        {"SUM of one argument through the attribute token, and spaces ignored", 8,
         bytes({0x19, 0x40, 0, 1, 0x25, 0, 0, 4, 0, 0, 0xC0, 0, 0xC0, 0x19, 0x10, 0, 0}), "", 0, 0, "SUM(A1:A5)",
         false},
        {"CHOOSE with its jump table", 8,
         bytes({0x1E, 2,    0, 0x19, 0x04, 2, 0, 8,   0,    12,   0, 16, 0,    0x17, 1,   0, 'x',
                0x19, 0x08, 9, 0,    0x17, 1, 0, 'y', 0x19, 0x08, 3, 0,  0x42, 3,    100, 0}),
         "", 0, 0, "CHOOSE(2,\"x\",\"y\")", false},
        {"3-D references to one sheet and to several, quoted where they must be", 8,
         bytes({0x3A, 1, 0, 0, 0, 0, 0xC0, 0x3B, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0x03, 0x3A, 0, 0, 0, 0, 0, 0x00, 0x03}),
         "", 0, 0, "'My sheet'!A1+'Data:2024'!$A$1:$B$2+Data!$A$1", false},
        {"names of the workbook and of a sheet, and an add-in function", 8,
         bytes({0x23, 1, 0, 0,    0, 0x39, 0, 0,    2,    0, 0, 0,    0x03, 0x39, 3,    0,   1,
                0,    0, 0, 0x44, 0, 0,    0, 0xC0, 0x1E, 1, 0, 0x42, 3,    0xFF, 0x00, 0x03}),
         "", 0, 0, "Rate+'My sheet'!Local+EDATE(A1,1)", false},
        {"a reference to another workbook", 8, bytes({0x3A, 4, 0, 1, 0, 1, 0xC0}), "", 0, 0,
         "'[/data/budget.xls]Costs'!B2", true},
        {"a deleted sheet and a deleted reference", 8, bytes({0x3A, 5, 0, 0, 0, 0, 0, 0x2A, 0, 0, 0, 0, 0x03}), "", 0,
         0, "#REF!+#REF!", false},
        {"an array constant after the tokens", 8, bytes({0x60, 0, 0, 0, 0, 0, 0, 0}),
         bytes({1, 1, 0, 1, 0, 0, 0, 0, 0,  0, 0xF0, 0x3F, 2, 1, 0, 0, 'z', 4,
                1, 0, 0, 0, 0, 0, 0, 0, 16, 7, 0,    0,    0, 0, 0, 0, 0}),
         0, 0, "{1,\"z\";TRUE,#DIV/0!}", false},
        {"a shared formula's relative references count from its cell", 8,
         bytes({0x4C, 0xFF, 0xFF, 0x01, 0xC0, 0x2C, 0x02, 0x00, 0x00, 0x00, 0x03}), "", 10, 3, "E10+$A$3", false},
        {"a function around a memory area token", 8,
         bytes({0x29, 9, 0, 0x25, 0, 0, 1, 0, 0, 0xC0, 0, 0xC0, 0x22, 1, 4, 0}), "", 0, 0, "SUM(A1:A2)", false},
        {"BIFF5 references: flags in the row, a byte column", 5,
         bytes({0x44, 1, 0xC0, 0, 0x44, 1, 0x00, 1, 0x03, 0x25, 0, 0x00, 0xFF, 0x3F, 2, 2, 0x22, 2, 4, 0}), "", 0, 0,
         "SUM(A2+$B$2,$C:$C)", false},
        {"BIFF5 3-D reference of this workbook, names and strings", 5,
         bytes({0x3A, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1,    0,    4, 0xC0, 2,   0x23, 1,
                0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x17, 2, 'h',  'i', 0x08}),
         "", 0, 0, "'My sheet'!C5+Rate&\"hi\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem;
        auto text = decodeXlsFormula(c.tokens, c.extra, c.row, c.column, links(c.biff), problem);
        ASSERT_TRUE(text.has_value()) << problem;
        EXPECT_EQ(text->text, c.text);
        EXPECT_EQ(text->external, c.external);
    }
}

TEST(XlsFormula, DamagedTokensAreRefusedSayingWhy) {
    const struct {
        const char* what;
        std::string tokens;
        const char* problem;
    } cases[] = {
        {"an operator without operands", bytes({0x03}), "lacks its operands"},
        {"two values and no operator", bytes({0x1E, 1, 0, 0x1E, 2, 0}), "do not make one expression"},
        {"a token cut short", bytes({0x44, 1}), "end early"},
        {"an unknown function number", bytes({0x21, 0xF0, 0x7F}), "function number"},
        {"a name that does not exist", bytes({0x23, 9, 0, 0, 0}), "unknown name"},
        {"a label reference", bytes({0x18, 0x0A, 0, 0, 0x0C, 0x80}), "unknown token"},
        {"a data table", bytes({0x02, 0, 0, 0, 0}), "data table"},
    };
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_FALSE(decodeXlsFormula(c.tokens, "", 0, 0, links(8), problem).has_value()) << c.what;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
    }
    // A formula that grows past the bound of a formula's length is refused before it grows further.
    std::string tokens = bytes({0x17, 200, 0}) + std::string(200, 'x');
    for (int i = 0; i < 200; ++i) tokens += bytes({0x17, 200, 0}) + std::string(200, 'x') + bytes({0x08});
    std::string problem;
    EXPECT_FALSE(decodeXlsFormula(tokens, "", 0, 0, links(8), problem).has_value());
    EXPECT_NE(problem.find("longer than a formula may be"), std::string::npos) << problem;
}

} // namespace
} // namespace vello::files

#include "spreadsheet/files/GnumericFormula.h"

namespace vello::files {
namespace {

TEST(GnumericFormula, ExpressionsReadAsA1Text) {
    const struct {
        const char* gnumeric;
        const char* a1;
    } cases[] = {
        {"=sum(A2:A6)*Rate", "SUM(A2:A6)*Rate"},
        {"=if(E2,\"on\",\"off\")&text(D2,\"yyyy\")", "IF(E2,\"on\",\"off\")&TEXT(D2,\"yyyy\")"},
        {"=\"say \\\"hi\\\" \\\\ there\"", "\"say \"\"hi\"\" \\ there\""},
        {"=count(A$1:A$1048576)+sum($A2:$XFD2)", "COUNT(A:A)+SUM(2:2)"},
        {"=sum($B$1:$C$1048576)", "SUM($B:$C)"},
        {"='Sheet with space'!A1&\"A$1:A$1048576\"", "'Sheet with space'!A1&\"A$1:A$1048576\""},
        {"=Other!B2*2", "Other!B2*2"},
        {"=r.qnorm(0.5,0,1)", "R.QNORM(0.5,0,1)"},
        {"sum(1,2)", "SUM(1,2)"},
    };
    for (const auto& c : cases) EXPECT_EQ(translateGnumericFormula(c.gnumeric), c.a1) << c.gnumeric;
}

} // namespace
} // namespace vello::files

#include "spreadsheet/files/XlsCodePages.h"

namespace vello::files {
namespace {

// The characters as Python's codecs decode the same bytes.
TEST(XlsCodePages, EightBitTextOfBiff5ReadsInItsCodePage) {
    const struct {
        unsigned codePage;
        unsigned char byte;
        char32_t character;
    } cases[] = {
        {1251, 0xC0, 0x0410}, {10000, 0x8A, 0x00E4}, {0x8000, 0x8A, 0x00E4}, {1250, 0x8A, 0x0160}, {1253, 0xE1, 0x03B1},
        {437, 0x82, 0x00E9},  {10000, 0xDB, 0x20AC}, {1252, 0x80, 0x20AC},   {9999, 0x80, 0x20AC}, {1251, 0x41, 0x0041},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codePageCharacter(c.codePage, c.byte), c.character) << c.codePage << " " << int(c.byte);
    // A string constant of a BIFF5 formula in a Cyrillic workbook.
    XlsLinks l;
    l.biff = 5;
    l.codePage = 1251;
    std::string problem;
    auto text = decodeXlsFormula(bytes({0x17, 2, 0xC0, 0xE1}), "", 0, 0, l, problem);
    ASSERT_TRUE(text.has_value()) << problem;
    EXPECT_EQ(text->text, "\"\xD0\x90\xD0\xB1\"");
    EXPECT_TRUE(isKnownCodePage(1251));
    EXPECT_FALSE(isKnownCodePage(932));
}

} // namespace
} // namespace vello::files
