// The core's text helpers that the engine, the files and the formula language share: UTF-8 writing,
// reading and counting, letter case, and the reading and printing of A1 addresses. Expected values are
// worked out by hand from the Unicode code charts and the A1 rules.
#include "core/CellArea.h"
#include "core/TextCase.h"
#include "core/Utf8.h"
#include "core/Windows1252.h"

#include <gtest/gtest.h>

namespace vello::test {
namespace {

TEST(Utf8, WritesReadsAndCountsEachSequenceLength) {
    struct Case {
        char32_t codePoint;
        const char* bytes;
    };
    const Case cases[] = {
        {U'A', "A"},                     // one byte
        {U'\u00E9', "\xC3\xA9"},         // é: two
        {U'\u20AC', "\xE2\x82\xAC"},     // €: three
        {U'\U0001F600', "\xF0\x9F\x98\x80"}, // an emoji: four
    };
    std::string all;
    std::u32string points;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.codePoint));
        EXPECT_EQ(utf8Of(c.codePoint), c.bytes);
        std::size_t pos = 0;
        EXPECT_EQ(nextCodePoint(c.bytes, pos), c.codePoint);
        EXPECT_EQ(pos, std::string(c.bytes).size());
        all += c.bytes;
        points += c.codePoint;
    }
    EXPECT_EQ(utf8Length(all), 4u);
    EXPECT_EQ(decodeUtf8(all), points);
    EXPECT_EQ(encodeUtf8(points), all);
    // Cut after whole characters only.
    EXPECT_EQ(firstCharacters(all, 2), "A\xC3\xA9");
    EXPECT_EQ(firstCharacters(all, 9), all);
    EXPECT_EQ(firstCharacters(all, 0), "");
    // A byte that starts no sequence passes as the Latin-1 character of its number.
    EXPECT_EQ(decodeUtf8("a\xE9z"), U"a\u00E9z");
}

TEST(Windows1252, MapsTheBytesAboveAsciiBothWays) {
    // From the code page's published table: 0x80-0x9F are its own, 0xA0-0xFF are Latin-1's.
    struct Case {
        unsigned char byte;
        char32_t codePoint;
    };
    const Case cases[] = {{0x41, U'A'},        {0x80, U'\u20AC'}, {0x8A, U'\u0160'}, {0x96, U'\u2013'},
                          {0x9F, U'\u0178'}, {0xA0, U'\u00A0'}, {0xE9, U'\u00E9'}, {0xFF, U'\u00FF'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.byte));
        EXPECT_EQ(fromWindows1252(c.byte), c.codePoint);
        EXPECT_EQ(toWindows1252(c.codePoint), c.byte);
    }
    // The five unassigned bytes read as the control characters of their number but are no character of
    // the code page; nor is anything beyond it.
    for (unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(fromWindows1252(b), char32_t{b});
        EXPECT_FALSE(toWindows1252(b)) << unsigned{b};
    }
    EXPECT_FALSE(toWindows1252(U'\u0100'));
    EXPECT_FALSE(toWindows1252(U'\u20AD'));
}

TEST(TextCase, FoldsTheScriptsOfStudyData) {
    struct Case {
        const char* a;
        const char* b;
        int order; // sign of compareTextIgnoreCase(a, b)
    };
    const Case cases[] = {
        {"Sheet1", "SHEET1", 0},
        {"abc", "abd", -1},
        {"abc", "ab", 1},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", 0},    // été, ÉTÉ
        {"\xCE\xB1\xCE\xB2", "\xCE\x91\xCE\x92", 0},      // αβ, ΑΒ
        {"\xD0\xB4\xD0\xB0", "\xD0\x94\xD0\x90", 0},      // да, ДА
        {"\xC3\xA9", "f", 1},                             // é sorts after the ASCII letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int order = compareTextIgnoreCase(c.a, c.b);
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        EXPECT_EQ(equalsIgnoreCase(c.a, c.b), c.order == 0);
    }
    EXPECT_EQ(upperCase("stra\xC3\x9F" "e \xC3\xA9"), "STRA\xC3\x9F" "E \xC3\x89"); // ß has no one-letter capital
    EXPECT_EQ(lowerCase("\xCE\xA3\xCE\x91"), "\xCF\x83\xCE\xB1");                 // ΣΑ -> σα
}

TEST(A1Addresses, ReadsAndPrintsEachSideOfAReference) {
    struct Case {
        const char* text;
        bool read;
        A1Part part;
        bool onSheet;
    };
    // {hasColumn, hasRow, columnAbsolute, rowAbsolute, column, row}
    const Case cases[] = {
        {"B2", true, {true, true, false, false, 2, 2}, true},
        {"$B$2", true, {true, true, true, true, 2, 2}, true},
        {"b$2", true, {true, true, false, true, 2, 2}, true},
        {"$XFD1048576", true, {true, true, true, false, 16384, 1048576}, true},
        {"XFE1", true, {true, true, false, false, 16385, 1}, false},
        {"A1048577", true, {true, true, false, false, 1, 1048577}, false},
        {"A99999999999", true, {true, true, false, false, 1, 1048577}, false}, // no overflow
        {"A0", true, {true, true, false, false, 1, 0}, false},
        {"$C", true, {true, false, true, false, 3, 0}, true},
        {"7", true, {false, true, false, false, 0, 7}, true},
        {"$7", true, {false, true, false, true, 0, 7}, true},
        {"ABCD1", false, {}, false}, // four letters: a name, not a column
        {"B$", false, {}, false},
        {"$", false, {}, false},
        {"", false, {}, false},
        {"B2C", false, {}, false},
        {"2B", false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto part = readA1Part(c.text);
        ASSERT_EQ(part.has_value(), c.read);
        if (!part) continue;
        EXPECT_EQ(*part, c.part);
        EXPECT_EQ(part->onSheet(), c.onSheet);
    }
    EXPECT_EQ(printA1Part({true, true, true, false, 28, 5}), "$AB5");
    EXPECT_EQ(printA1Part({false, true, false, true, 0, 3}), "$3");

    // Areas take both sides from the one reader.
    EXPECT_EQ(parseAreaAddress("$B$2:c5"), (CellArea{2, 2, 5, 3}));
    EXPECT_EQ(parseAreaAddress("C:A"), CellArea::wholeColumns(1, 3));
    EXPECT_EQ(parseAreaAddress("$3:$1"), CellArea::wholeRows(1, 3));
    EXPECT_FALSE(parseAreaAddress("XFE1"));
    EXPECT_FALSE(parseAreaAddress("A"));
    EXPECT_FALSE(parseAreaAddress("A1:B"));
    EXPECT_EQ(areaAddress(*parseAreaAddress("b2:c5"), false), "B2:C5");
}

} // namespace
} // namespace vello::test
