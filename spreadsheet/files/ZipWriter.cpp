// Writing zip packages: the container written here, the parts deflated by BlockDeflater.
#include "spreadsheet/files/ZipWriter.h"

#include "spreadsheet/files/BlockDeflater.h"
#include "spreadsheet/files/WorkerThreads.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>
#include <zlib.h>

namespace vello::files {

namespace {

constexpr uint32_t limit32 = std::numeric_limits<uint32_t>::max();
constexpr uint16_t methodStored = 0;
constexpr uint16_t methodDeflated = 8;
constexpr uint16_t utf8Names = 1u << 11;
constexpr uint16_t dosDate1980 = (0 << 9) | (1 << 5) | 1; // 1980-01-01; the time is 00:00:00

void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool isAscii(const std::string& name) {
    for (unsigned char c : name)
        if (c >= 0x80) return false;
    return true;
}

// The package file, written through a buffer; offsets count every byte handed to it.
class PackageFile {
public:
    explicit PackageFile(const std::string& path) : m_path(path) {
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (m_fd < 0) fail();
        m_buffer.reserve(bufferSize);
    }
    ~PackageFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_path.c_str());
        }
    }
    PackageFile(const PackageFile&) = delete;
    PackageFile& operator=(const PackageFile&) = delete;

    uint64_t offset() const { return m_offset; }
    void write(const char* data, size_t size) {
        m_offset += size;
        if (m_buffer.size() + size > bufferSize) flush();
        if (size >= bufferSize) {
            writeAll(data, size);
            return;
        }
        m_buffer.append(data, size);
    }
    void write(const std::string& bytes) { write(bytes.data(), bytes.size()); }
    // Overwrites bytes already written at `at`.
    void patch(uint64_t at, const std::string& bytes) {
        flush();
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
            if (n < 0) {
                if (errno == EINTR) continue;
                fail();
            }
            done += static_cast<size_t>(n);
        }
    }
    void close() {
        flush();
        int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) {
            int error = errno;
            ::unlink(m_path.c_str());
            throw ZipWriteError(std::strerror(error), error);
        }
    }

private:
    static constexpr size_t bufferSize = 1 << 20;
    void flush() {
        writeAll(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }
    void writeAll(const char* data, size_t size) {
        while (size > 0) {
            ssize_t n = ::write(m_fd, data, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                fail();
            }
            data += n;
            size -= static_cast<size_t>(n);
        }
    }
    [[noreturn]] void fail() {
        int error = errno;
        throw ZipWriteError(std::strerror(error), error);
    }

    std::string m_path;
    int m_fd = -1;
    std::string m_buffer;
    uint64_t m_offset = 0;
};

struct WrittenPart {
    std::string name;
    uint16_t method = methodStored;
    uint32_t crc = 0;
    uint64_t packedSize = 0;
    uint64_t size = 0;
    uint64_t headerOffset = 0;
};

std::string localHeader(const WrittenPart& part) {
    std::string out;
    put32(out, 0x04034b50);
    put16(out, part.method == methodDeflated ? 20 : 10);
    put16(out, isAscii(part.name) ? 0 : utf8Names);
    put16(out, part.method);
    put16(out, 0);
    put16(out, dosDate1980);
    put32(out, part.crc);
    put32(out, static_cast<uint32_t>(part.packedSize));
    put32(out, static_cast<uint32_t>(part.size));
    put16(out, static_cast<uint16_t>(part.name.size()));
    put16(out, 0);
    out += part.name;
    return out;
}

// The CRC and sizes of a local header, filled in once the part's data is written.
std::string headerSizes(const WrittenPart& part) {
    std::string out;
    put32(out, part.crc);
    put32(out, static_cast<uint32_t>(part.packedSize));
    put32(out, static_cast<uint32_t>(part.size));
    return out;
}
constexpr uint64_t headerSizesAt = 14;

void checkPartSize(const WrittenPart& part) {
    if (part.size >= limit32 || part.packedSize >= limit32)
        throw ZipWriteError("a part of the package is larger than 4 GiB", 0);
}

std::string centralEntry(const WrittenPart& part) {
    const bool far = part.headerOffset >= limit32;
    std::string out;
    put32(out, 0x02014b50);
    put16(out, 0x0300 | 45); // made on Unix, by a writer of zip 4.5 (zip64)
    put16(out, far ? 45 : (part.method == methodDeflated ? 20 : 10));
    put16(out, isAscii(part.name) ? 0 : utf8Names);
    put16(out, part.method);
    put16(out, 0);
    put16(out, dosDate1980);
    put32(out, part.crc);
    put32(out, static_cast<uint32_t>(part.packedSize));
    put32(out, static_cast<uint32_t>(part.size));
    put16(out, static_cast<uint16_t>(part.name.size()));
    put16(out, far ? 12 : 0);
    put16(out, 0); // comment
    put16(out, 0); // disk
    put16(out, 0); // internal attributes
    put32(out, 0100644u << 16);
    put32(out, far ? limit32 : static_cast<uint32_t>(part.headerOffset));
    out += part.name;
    if (far) {
        put16(out, 0x0001);
        put16(out, 8);
        put64(out, part.headerOffset);
    }
    return out;
}

std::string endRecords(uint64_t count, uint64_t directoryOffset, uint64_t directorySize) {
    std::string out;
    const bool zip64 = count >= 0xffff || directoryOffset >= limit32 || directorySize >= limit32;
    if (zip64) {
        const uint64_t recordOffset = directoryOffset + directorySize;
        put32(out, 0x06064b50);
        put64(out, 44);
        put16(out, 0x0300 | 45);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put64(out, count);
        put64(out, count);
        put64(out, directorySize);
        put64(out, directoryOffset);
        put32(out, 0x07064b50);
        put32(out, 0);
        put64(out, recordOffset);
        put32(out, 1);
    }
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, zip64 ? 0xffff : static_cast<uint16_t>(count));
    put16(out, zip64 ? 0xffff : static_cast<uint16_t>(count));
    put32(out, zip64 ? limit32 : static_cast<uint32_t>(directorySize));
    put32(out, zip64 ? limit32 : static_cast<uint32_t>(directoryOffset));
    put16(out, 0);
    return out;
}

} // namespace

ZipWriter::ZipWriter(const std::string& path) : m_path(path) {}

ZipWriter::~ZipWriter() = default;

void ZipWriter::checkName(const std::string& name) const {
    if (name.empty() || name.size() > 0xffff) throw ZipWriteError("a part has no usable name", 0);
}

namespace {
template <typename P>
void place(std::vector<P>& parts, P part) {
    // A name added again replaces the earlier part in its place.
    for (auto& existing : parts)
        if (existing.name == part.name) {
            existing = std::move(part);
            return;
        }
    parts.push_back(std::move(part));
}
} // namespace

void ZipWriter::addText(const std::string& name, std::string text) {
    checkName(name);
    Part part;
    part.name = name;
    part.text = std::move(text);
    part.level = Z_BEST_COMPRESSION;
    place(m_parts, std::move(part));
}

void ZipWriter::addStoredText(const std::string& name, std::string text) {
    checkName(name);
    Part part;
    part.name = name;
    part.text = std::move(text);
    part.level = 0; // stored as it is, uncompressed
    place(m_parts, std::move(part));
}

void ZipWriter::addBorrowed(const std::string& name, const std::string& bytes) {
    checkName(name);
    Part part;
    part.name = name;
    part.bytes = &bytes;
    part.level = Z_BEST_COMPRESSION;
    place(m_parts, std::move(part));
}

void ZipWriter::addStreamed(const std::string& name, std::function<std::unique_ptr<ChunkSource>()> factory,
                            bool fastCompression) {
    checkName(name);
    Part part;
    part.name = name;
    part.factory = std::move(factory);
    // The fastest deflate level keeps saving a million-row sheet within seconds; the files stay small
    // because sheet XML repeats itself.
    part.level = fastCompression ? 1 : 6;
    place(m_parts, std::move(part));
}

void ZipWriter::close() {
    if (m_closed) return;
    const int threads = workerThreadCount();
    PackageFile file(m_path);
    std::vector<WrittenPart> written;
    written.reserve(m_parts.size());
    for (Part& part : m_parts) {
        WrittenPart out;
        out.name = part.name;
        out.headerOffset = file.offset();
        if (part.factory) {
            out.method = methodDeflated;
            file.write(localHeader(out));
            std::unique_ptr<ChunkSource> source = part.factory();
            BlockDeflater deflater(part.level, threads, [&file](const char* data, size_t size) {
                file.write(data, size);
            });
            std::string chunk;
            while (true) {
                chunk.clear();
                bool more = source->next(chunk);
                deflater.write(chunk.data(), chunk.size());
                if (!more) break;
            }
            deflater.finish();
            source.reset();
            out.crc = deflater.crc();
            out.size = deflater.inputSize();
            out.packedSize = deflater.outputSize();
            checkPartSize(out);
            file.patch(out.headerOffset + headerSizesAt, headerSizes(out));
        } else {
            const std::string& bytes = part.bytes ? *part.bytes : part.text;
            uint32_t crc = 0;
            std::string packed;
            if (part.level > 0) {
                packed = deflateWhole(bytes.data(), bytes.size(), part.level, crc);
            } else {
                crc = static_cast<uint32_t>(crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
            }
            out.crc = crc;
            out.size = bytes.size();
            // What deflate cannot shrink is stored as it is.
            const bool store = part.level == 0 || packed.size() >= bytes.size();
            out.method = store ? methodStored : methodDeflated;
            out.packedSize = store ? bytes.size() : packed.size();
            checkPartSize(out);
            file.write(localHeader(out));
            file.write(store ? bytes : packed);
            std::string().swap(part.text);
        }
        written.push_back(std::move(out));
    }
    const uint64_t directoryOffset = file.offset();
    for (const WrittenPart& part : written) file.write(centralEntry(part));
    const uint64_t directorySize = file.offset() - directoryOffset;
    file.write(endRecords(written.size(), directoryOffset, directorySize));
    file.close();
    m_closed = true;
}

} // namespace vello::files
