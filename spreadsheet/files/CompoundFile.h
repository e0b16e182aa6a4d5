// The compound document container of old binary office files: a small file system of sectors
// chained through allocation tables, with a directory of named streams. Only reading; every chain is
// bounded by the file's size, so a damaged or hostile file is refused instead of looping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vello::files {

class CompoundFile {
public:
    struct Entry {
        std::string name; // UTF-8
        int type = 0;     // 1 storage, 2 stream, 5 root
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };

    // Takes the file's bytes; throws std::runtime_error with a message in words when they are not a
    // readable container.
    explicit CompoundFile(std::string bytes);

    static bool hasSignature(std::string_view bytes);

    const std::vector<Entry>& entries() const { return m_entries; }
    // The first stream whose name equals `name` in any letter case.
    const Entry* findStream(std::string_view name) const;
    bool hasEntry(std::string_view name) const;
    // The whole content of a stream.
    std::string read(const Entry& entry) const;

private:
    std::uint32_t u32(std::uint64_t offset) const;
    std::vector<std::uint32_t> chain(std::uint32_t start, const std::vector<std::uint32_t>& table) const;
    std::string readChain(std::uint32_t start, std::uint64_t size, bool mini) const;

    std::string m_bytes;
    unsigned m_sectorShift = 9, m_miniShift = 6;
    std::uint32_t m_miniCutoff = 4096;
    std::vector<std::uint32_t> m_fat, m_miniFat;
    std::string m_miniStream;
    std::vector<Entry> m_entries;
};

} // namespace vello::files
