// The compound container of old binary office files, written here by the format's description with
// 512-byte sectors: a stream big enough that its allocation table needs DIFAT sectors (as every
// .xls over 7 MB does), small streams in the mini stream, and chains that loop or point off the file.
#include "spreadsheet/files/CompoundFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace vello::files {
namespace {

// Marks in the allocation table where the next sector's number would stand: end of a chain,
// unused, and sectors that hold the table itself or its DIFAT. They sit at the top of the range,
// out of the way of real sector numbers.
constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFat = 0xFFFFFFFD, kDifat = 0xFFFFFFFC;

// Overwrites four bytes in place, in the machine's byte order; the format wants the low byte
// first. The string must already reach to at + 4.
void put32(std::string& s, std::size_t at, std::uint32_t v) { std::memcpy(s.data() + at, &v, 4); }

// A container of one big stream "Workbook" (in regular sectors) and one small stream "Tiny" (in the
// mini stream); `patch` may damage the allocation table before it is written.
std::string container(const std::string& big, const std::string& tiny,
                      void (*patch)(std::vector<std::uint32_t>&, std::uint32_t firstBig) = nullptr) {
    // A table sector holds 128 entries of four bytes.
    const std::uint32_t S = 512, per = S / 4;
    // Rounds up: 20000 bytes take 40 sectors.
    auto sectors = [&](std::size_t bytes) { return static_cast<std::uint32_t>((bytes + S - 1) / S); };
    const std::uint32_t bigSectors = sectors(big.size());
    // Layout: directory, mini FAT, mini stream, big stream, then FAT and DIFAT sectors.
    const std::uint32_t dir = 0, miniFat = 1, miniStream = 2, firstBig = 3;
    std::uint32_t dataSectors = firstBig + bigSectors;
    std::uint32_t fatCount = 1, difatCount = 0;
    // The table also has to list its own sectors and the DIFAT's, so its size depends on itself;
    // it grows until it covers everything. For 8 MB there are 16387 data sectors: 129 table
    // sectors give 16512 entries for 16517 sectors, too few, and 130 give 16640 for 16518.
    for (;;) {
        // The header lists the first 109 table sectors. A DIFAT sector lists 127 more and keeps
        // its last slot for the link to the next, so 110 to 236 table sectors need one and 237
        // need two.
        difatCount = fatCount > 109 ? (fatCount - 109 + per - 2) / (per - 1) : 0;
        if (fatCount * per >= dataSectors + fatCount + difatCount) break;
        ++fatCount;
    }
    const std::uint32_t firstFat = dataSectors, firstDifatSector = dataSectors + fatCount;
    std::vector<std::uint32_t> fat(static_cast<std::size_t>(fatCount) * per, kFree);
    fat[dir] = kEnd, fat[miniFat] = kEnd, fat[miniStream] = kEnd;
    for (std::uint32_t i = 0; i < bigSectors; ++i) fat[firstBig + i] = i + 1 < bigSectors ? firstBig + i + 1 : kEnd;
    for (std::uint32_t i = 0; i < fatCount; ++i) fat[firstFat + i] = kFat;
    for (std::uint32_t i = 0; i < difatCount; ++i) fat[firstDifatSector + i] = kDifat;
    // Runs when the table is complete but not yet turned into bytes, so header and directory stay
    // sound and the damage is in the chains alone.
    if (patch) patch(fat, firstBig);

    std::string header(512, '\0');
    header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header[0x18] = 0x3E, header[0x1A] = 3, header[0x1C] = '\xFE', header[0x1D] = '\xFF';
    header[0x1E] = 9, header[0x20] = 6;
    put32(header, 0x2C, fatCount);
    put32(header, 0x30, dir);
    // Streams shorter than this are looked up in the mini stream, so `big` must have at least 4096
    // bytes to be read from its regular sectors.
    put32(header, 0x38, 4096);
    put32(header, 0x3C, miniFat);
    put32(header, 0x40, 1);
    put32(header, 0x44, difatCount ? firstDifatSector : kEnd);
    put32(header, 0x48, difatCount);
    for (std::uint32_t i = 0; i < 109; ++i) put32(header, 0x4C + 4 * i, i < fatCount ? firstFat + i : kFree);

    // Writes one 128-byte directory entry. The name is stored in 16-bit units by filling every
    // other byte, which works for plain ASCII names; its length counts the closing zero, so "Tiny"
    // gives 10.
    auto entry = [](const std::string& name, int type, std::uint32_t start, std::uint32_t size) {
        std::string e(128, '\0');
        for (std::size_t i = 0; i < name.size(); ++i) e[2 * i] = name[i];
        e[0x40] = static_cast<char>((name.size() + 1) * 2);
        e[0x42] = static_cast<char>(type);
        // No entry links to another, so a reader finds the streams here by going through the
        // directory, not by following its tree.
        put32(e, 0x44, kFree), put32(e, 0x48, kFree), put32(e, 0x4C, kFree);
        put32(e, 0x74, start);
        put32(e, 0x78, size);
        return e;
    };
    // Four entries fill one sector exactly. The root entry points at the mini stream, one mini
    // sector of 64 bytes, so `tiny` may not be longer than that.
    std::string body = entry("Root Entry", 5, miniStream, 64) +
                       entry("Workbook", 2, firstBig, static_cast<std::uint32_t>(big.size())) +
                       entry("Tiny", 2, 0, static_cast<std::uint32_t>(tiny.size())) + entry("", 0, 0, 0);
    std::string miniFatSector(S, '\0');
    for (std::uint32_t i = 0; i < per; ++i) put32(miniFatSector, 4 * i, i == 0 ? kEnd : kFree);
    std::string mini = tiny;
    mini.resize(S, '\0');
    std::string data = big;
    data.resize(static_cast<std::size_t>(bigSectors) * S, '\0');
    std::string fatBytes(fat.size() * 4, '\0');
    std::memcpy(fatBytes.data(), fat.data(), fatBytes.size());
    std::string difat(static_cast<std::size_t>(difatCount) * S, '\0');
    // k runs on from where the header's list stopped and across the sectors. With 130 table
    // sectors the one DIFAT sector takes numbers 109 to 129 and marks the rest free.
    for (std::uint32_t d = 0, k = 109; d < difatCount; ++d) {
        for (std::uint32_t i = 0; i < per - 1; ++i, ++k)
            put32(difat, d * S + 4 * i, k < fatCount ? firstFat + k : kFree);
        put32(difat, d * S + 4 * (per - 1), d + 1 < difatCount ? firstDifatSector + d + 1 : kEnd);
    }
    // The order must match the sector numbers given out above: sector n starts at byte 512 * (n +
    // 1), after the header.
    return header + body + miniFatSector + mini + data + fatBytes + difat;
}

// 131 * 512 is a multiple of 256, so i * 131 alone would make all sectors alike. Adding i / 512
// shifts each sector by one from the last, and sectors read in the wrong order show.
std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 512) & 0xFF);
    return s;
}

TEST(CompoundFile, ReadsBigStreamsThroughTheDifatAndSmallOnesFromTheMiniStream) {
    const std::string big = pattern(8u << 20), tiny = "a small stream";
    CompoundFile file(container(big, tiny));
    // Asked for in lower case: names match whatever their case.
    const auto* workbook = file.findStream("workbook");
    ASSERT_NE(workbook, nullptr);
    EXPECT_EQ(file.read(*workbook), big);
    const auto* small = file.findStream("Tiny");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(file.read(*small), tiny);
    EXPECT_EQ(file.findStream("Book"), nullptr);
}

// Each case changes the link of the stream's sixth sector, out of 40, and names a piece of the
// message expected, so a chain refused for another reason fails too.
TEST(CompoundFile, DamagedChainsAreRefused) {
    const std::string big = pattern(20000);
    const struct {
        const char* what;
        void (*patch)(std::vector<std::uint32_t>&, std::uint32_t);
        const char* problem;
    } cases[] = {
        {"a chain that loops", [](std::vector<std::uint32_t>& fat, std::uint32_t first) { fat[first + 5] = first; },
         "loops"},
        {"a chain past the table",
         [](std::vector<std::uint32_t>& fat, std::uint32_t first) { fat[first + 5] = 0x00FFFFFF; }, "broken chain"},
        {"a chain that ends early", [](std::vector<std::uint32_t>& fat, std::uint32_t first) { fat[first + 5] = kEnd; },
         "shorter than it says"},
    };
    for (const auto& c : cases) {
        // Opening stays outside the try block: the damage has to be found when the stream is read,
        // not before.
        CompoundFile file(container(big, "x", c.patch));
        try {
            file.read(*file.findStream("Workbook"));
            ADD_FAILURE() << c.what << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << c.what << ": " << e.what();
        }
    }
    EXPECT_THROW(CompoundFile(std::string(600, '\0')), std::runtime_error);
    std::string cut = container(big, "x");
    // 700 bytes end inside the directory sector, so the entry is made by hand. It does not matter
    // to the test whether opening or reading throws.
    EXPECT_THROW(CompoundFile(cut.substr(0, 700)).read(CompoundFile::Entry{"", 2, 3, 20000}), std::runtime_error);
}

} // namespace
} // namespace vello::files
