// Telling statistics files by their signatures, and a walk over an SPSS dictionary's records.
#include "spreadsheet/files/StatisticsFileKind.h"

#include <cstdint>
#include <cstring>

namespace vello::files {

namespace {

constexpr unsigned char kSas7bdatMagic[32] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                              0x00, 0xC2, 0xEA, 0x81, 0x60, 0xB3, 0x14, 0x11, 0xCF, 0xBD, 0x92,
                                              0x08, 0x00, 0x09, 0xC7, 0x31, 0x8C, 0x18, 0x1F, 0x10, 0x11};

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A portable file starts with 200 bytes of vanity text and a 256-byte character table, in lines of 80
// characters; its signature "SPSSPORT" follows, in the file's own characters (ASCII in practice).
bool isPortable(std::string_view sample) {
    std::string joined;
    for (char c : sample.substr(0, 1024))
        if (c != '\r' && c != '\n') joined += c;
    return joined.size() >= 464 && joined.compare(456, 8, "SPSSPORT") == 0;
}

bool isOldStata(std::string_view s) {
    if (s.size() < 4) return false;
    const auto version = static_cast<unsigned char>(s[0]);
    const auto order = static_cast<unsigned char>(s[1]);
    // Versions 104 to 115 (Stata 4 to 12): a version byte, the byte order (1 high, 2 low), type 1, a zero.
    return version >= 104 && version <= 115 && (order == 1 || order == 2) && s[2] == 1 && s[3] == 0;
}

struct Cursor {
    std::string_view bytes;
    std::size_t at = 0;
    bool swap = false;
    bool ok = true;

    std::int32_t int32() {
        if (at + 4 > bytes.size()) {
            ok = false;
            return 0;
        }
        std::uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        if (swap) v = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
        at += 4;
        return static_cast<std::int32_t>(v);
    }
    void skip(std::uint64_t n) {
        if (n > bytes.size() - at) {
            ok = false;
            at = bytes.size();
        } else {
            at += static_cast<std::size_t>(n);
        }
    }
};

} // namespace

std::optional<StatisticsFileKind> statisticsFileKind(std::string_view s) {
    if (startsWith(s, "$FL2")) return StatisticsFileKind::SpssSystem;
    if (startsWith(s, "$FL3")) return StatisticsFileKind::SpssCompressed;
    // SPSS's password-protected files carry their own header before the encrypted system file.
    if (s.size() >= 20 && s.substr(0, 64).find("ENCRYPTED") != std::string_view::npos &&
        (s.substr(0, 64).find("SAV") != std::string_view::npos))
        return StatisticsFileKind::SpssEncrypted;
    if (startsWith(s, "<stata_dta>") || isOldStata(s)) return StatisticsFileKind::Stata;
    if (s.size() >= 32 && std::memcmp(s.data(), kSas7bdatMagic, 32) == 0) return StatisticsFileKind::Sas7bdat;
    if (startsWith(s, "HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!") ||
        startsWith(s, "HEADER RECORD*******LIBV8   HEADER RECORD!!!!!!!"))
        return StatisticsFileKind::SasTransport;
    if (isPortable(s)) return StatisticsFileKind::SpssPortable;
    return std::nullopt;
}

std::string describe(StatisticsFileKind kind) {
    switch (kind) {
    case StatisticsFileKind::SpssSystem: return "an SPSS data file";
    case StatisticsFileKind::SpssCompressed: return "a compressed SPSS data file";
    case StatisticsFileKind::SpssPortable: return "an SPSS portable file";
    case StatisticsFileKind::SpssEncrypted: return "an encrypted SPSS data file";
    case StatisticsFileKind::Stata: return "a Stata data file";
    case StatisticsFileKind::Sas7bdat: return "a SAS data set";
    case StatisticsFileKind::SasTransport: return "a SAS transport file";
    }
    return "a statistics data file";
}

StatisticsProgram programOf(StatisticsFileKind kind) {
    switch (kind) {
    case StatisticsFileKind::Stata: return StatisticsProgram::Stata;
    case StatisticsFileKind::Sas7bdat:
    case StatisticsFileKind::SasTransport: return StatisticsProgram::Sas;
    default: return StatisticsProgram::Spss;
    }
}

SpssDictionaryFacts scanSpssDictionary(std::string_view bytes) {
    SpssDictionaryFacts facts;
    if (bytes.size() < 176) return facts;
    Cursor c{bytes, 64};
    // The layout code (2 or 3) tells the byte order.
    std::int32_t layout = c.int32();
    if (layout != 2 && layout != 3) {
        c.swap = true;
        c.at = 64;
        layout = c.int32();
        if (layout != 2 && layout != 3) return facts;
    }
    c.at = 176;
    for (int records = 0; c.ok && records < 1'000'000; ++records) {
        const std::int32_t type = c.int32();
        if (!c.ok) break;
        if (type == 2) { // a variable
            c.skip(4);
            const std::int32_t hasLabel = c.int32();
            const std::int32_t missing = c.int32();
            c.skip(16);
            if (hasLabel == 1) {
                const std::int32_t length = c.int32();
                if (length < 0) break;
                c.skip((static_cast<std::uint64_t>(length) + 3) / 4 * 4);
            }
            // -3 to 3: a range (and a value), or that many values.
            if (missing < -3 || missing > 3) break;
            const std::int32_t count = missing < 0 ? -missing : missing;
            c.skip(static_cast<std::uint64_t>(count) * 8);
        } else if (type == 3) { // value labels, then the record of the variables they belong to
            const std::int32_t labels = c.int32();
            if (labels < 0) break;
            for (std::int32_t i = 0; i < labels && c.ok; ++i) {
                c.skip(8);
                if (c.at >= bytes.size()) break;
                const auto length = static_cast<unsigned char>(bytes[c.at]);
                c.skip((static_cast<std::uint64_t>(length) + 1 + 7) / 8 * 8);
            }
            if (c.int32() != 4) break;
            const std::int32_t variables = c.int32();
            if (variables < 0) break;
            c.skip(static_cast<std::uint64_t>(variables) * 4);
        } else if (type == 6) { // documents: lines of 80 characters
            const std::int32_t lines = c.int32();
            if (lines < 0) break;
            c.skip(static_cast<std::uint64_t>(lines) * 80);
        } else if (type == 7) { // an extension record
            const std::int32_t subtype = c.int32();
            const std::int32_t size = c.int32();
            const std::int32_t count = c.int32();
            if (size < 0 || count < 0) break;
            if (subtype == 7 || subtype == 19) facts.multipleResponseSets = true;
            c.skip(static_cast<std::uint64_t>(size) * static_cast<std::uint64_t>(count));
        } else {
            break; // 999 ends the dictionary; anything else is damage
        }
    }
    return facts;
}

} // namespace vello::files
