// Reading the compound document container.
#include "spreadsheet/files/CompoundFile.h"

#include "core/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace vello::files {

namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kMaxRegular = 0xFFFFFFFA;

[[noreturn]] void damaged(const std::string& what) { throw std::runtime_error(what); }

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

bool CompoundFile::hasSignature(std::string_view bytes) {
    return bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

std::uint32_t CompoundFile::u32(std::uint64_t offset) const {
    if (offset + 4 > m_bytes.size()) damaged("its container points past its end");
    std::uint32_t v;
    std::memcpy(&v, m_bytes.data() + offset, 4);
    return v;
}

CompoundFile::CompoundFile(std::string bytes) : m_bytes(std::move(bytes)) {
    if (m_bytes.size() < 512 || !hasSignature(m_bytes)) damaged("it is not an old-format workbook container");
    const auto u16 = [&](std::size_t o) {
        return static_cast<unsigned>(static_cast<unsigned char>(m_bytes[o]) |
                                     (static_cast<unsigned char>(m_bytes[o + 1]) << 8));
    };
    m_sectorShift = u16(0x1E);
    m_miniShift = u16(0x20);
    if (m_sectorShift != 9 && m_sectorShift != 12) damaged("its container has an unknown sector size");
    if (m_miniShift != 6) damaged("its container has an unknown mini sector size");
    const std::uint64_t sectorSize = 1ull << m_sectorShift;
    const std::uint64_t sectorCount = m_bytes.size() / sectorSize; // an upper bound on every chain
    const std::uint32_t fatSectors = u32(0x2C), directoryStart = u32(0x30);
    m_miniCutoff = u32(0x38);
    const std::uint32_t miniFatStart = u32(0x3C), miniFatSectors = u32(0x40);
    std::uint32_t difatNext = u32(0x44);
    const std::uint32_t difatSectors = u32(0x48);
    if (fatSectors > sectorCount || miniFatSectors > sectorCount || difatSectors > sectorCount)
        damaged("its container's tables are larger than the file");

    // The sectors of the allocation table: 109 in the header, the rest in a chain of DIFAT sectors.
    std::vector<std::uint32_t> fatList;
    for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(u32(0x4C + 4ull * i));
    const std::uint64_t perDifat = sectorSize / 4 - 1;
    for (std::uint32_t n = 0; fatList.size() < fatSectors && n < difatSectors; ++n) {
        if (difatNext > kMaxRegular) break;
        const std::uint64_t base = (static_cast<std::uint64_t>(difatNext) + 1) << m_sectorShift;
        for (std::uint64_t i = 0; i < perDifat && fatList.size() < fatSectors; ++i)
            fatList.push_back(u32(base + 4 * i));
        difatNext = u32(base + 4 * perDifat);
    }
    m_fat.reserve(fatList.size() * (sectorSize / 4));
    for (std::uint32_t s : fatList) {
        if (s > kMaxRegular) damaged("its container's allocation table is damaged");
        const std::uint64_t base = (static_cast<std::uint64_t>(s) + 1) << m_sectorShift;
        if (base + sectorSize > m_bytes.size()) damaged("its container's allocation table lies past its end");
        for (std::uint64_t i = 0; i < sectorSize / 4; ++i) m_fat.push_back(u32(base + 4 * i));
    }

    const std::string directory = readChain(directoryStart, ~0ull, false);
    for (std::size_t off = 0; off + 128 <= directory.size(); off += 128) {
        const char* e = directory.data() + off;
        Entry entry;
        entry.type = static_cast<unsigned char>(e[0x42]);
        if (entry.type != 1 && entry.type != 2 && entry.type != 5) continue;
        unsigned nameBytes = static_cast<unsigned char>(e[0x40]) | (static_cast<unsigned char>(e[0x41]) << 8);
        nameBytes = std::min(nameBytes, 64u);
        for (unsigned i = 0; i + 1 < nameBytes; i += 2) {
            char32_t c = static_cast<unsigned char>(e[i]) | (static_cast<unsigned char>(e[i + 1]) << 8);
            if (c == 0) break;
            appendUtf8(entry.name, c);
        }
        std::memcpy(&entry.start, e + 0x74, 4);
        std::uint32_t low, high;
        std::memcpy(&low, e + 0x78, 4);
        std::memcpy(&high, e + 0x7C, 4);
        entry.size = m_sectorShift == 9 ? low : (static_cast<std::uint64_t>(high) << 32 | low);
        m_entries.push_back(std::move(entry));
    }
    if (m_entries.empty() || m_entries.front().type != 5) damaged("its container has no root directory");

    if (miniFatSectors > 0 && miniFatStart <= kMaxRegular) {
        std::string table = readChain(miniFatStart, ~0ull, false);
        m_miniFat.resize(table.size() / 4);
        std::memcpy(m_miniFat.data(), table.data(), m_miniFat.size() * 4);
    }
    const Entry& root = m_entries.front();
    if (root.size > 0 && root.start <= kMaxRegular) m_miniStream = readChain(root.start, root.size, false);
}

std::vector<std::uint32_t> CompoundFile::chain(std::uint32_t start, const std::vector<std::uint32_t>& table) const {
    std::vector<std::uint32_t> out;
    std::uint32_t s = start;
    while (s != kEndOfChain && s != kFreeSector) {
        if (s >= table.size()) damaged("its container has a broken chain of sectors");
        if (out.size() > table.size()) damaged("its container has a chain of sectors that loops");
        out.push_back(s);
        s = table[s];
    }
    return out;
}

std::string CompoundFile::readChain(std::uint32_t start, std::uint64_t size, bool mini) const {
    std::string out;
    if (mini) {
        for (std::uint32_t s : chain(start, m_miniFat)) {
            const std::uint64_t off = static_cast<std::uint64_t>(s) << m_miniShift;
            if (off + 64 > m_miniStream.size()) damaged("its container's small streams point past their end");
            out.append(m_miniStream, off, 64);
            if (out.size() >= size) break;
        }
    } else {
        const std::uint64_t sectorSize = 1ull << m_sectorShift;
        for (std::uint32_t s : chain(start, m_fat)) {
            const std::uint64_t off = (static_cast<std::uint64_t>(s) + 1) << m_sectorShift;
            if (off >= m_bytes.size()) damaged("its container points past its end");
            out.append(m_bytes, off, std::min<std::uint64_t>(sectorSize, m_bytes.size() - off));
            if (out.size() >= size) break;
        }
    }
    if (size != ~0ull) {
        if (out.size() < size) damaged("a stream of its container is shorter than it says");
        out.resize(size);
    }
    return out;
}

const CompoundFile::Entry* CompoundFile::findStream(std::string_view name) const {
    for (const Entry& e : m_entries)
        if (e.type == 2 && sameName(e.name, name)) return &e;
    return nullptr;
}

bool CompoundFile::hasEntry(std::string_view name) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return sameName(e.name, name); });
}

std::string CompoundFile::read(const Entry& entry) const {
    if (entry.size > m_bytes.size() * 2 + 4096) damaged("a stream of its container is larger than the file");
    return readChain(entry.start, entry.size, entry.size < m_miniCutoff);
}

} // namespace vello::files
