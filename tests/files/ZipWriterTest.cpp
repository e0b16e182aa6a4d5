// The package writer: its block-parallel deflate must inflate back to the bytes given, whatever the
// cut of the chunks and the number of threads, and a package's bytes must not depend on the threads.
#include "spreadsheet/files/BlockDeflater.h"
#include "spreadsheet/files/ZipArchive.h"
#include "spreadsheet/files/ZipWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace vello::files::test {
namespace {

std::string inflateRaw(const std::string& packed) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    std::string out;
    char buffer[1 << 16];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    EXPECT_EQ(result, Z_STREAM_END) << "the stream must end with its final block";
    EXPECT_EQ(z.avail_in, 0u) << "nothing may follow the final block";
    inflateEnd(&z);
    return out;
}

// Sheet-like text (repetitive) or noise (incompressible), `size` bytes.
std::string sample(size_t size, bool noise) {
    std::mt19937 random(7);
    std::string text;
    text.reserve(size);
    for (size_t row = 1; text.size() < size; ++row) {
        if (noise)
            text.push_back(static_cast<char>(random()));
        else
            text += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\"><v>" +
                    std::to_string(random() % 1000) + "</v></c></row>";
    }
    text.resize(size);
    return text;
}

std::string deflated(const std::string& input, int threads, size_t chunk, uint32_t& crc) {
    std::string out;
    BlockDeflater deflater(1, threads, [&out](const char* data, size_t n) { out.append(data, n); });
    for (size_t at = 0; at < input.size(); at += chunk)
        deflater.write(input.data() + at, std::min(chunk, input.size() - at));
    deflater.finish();
    EXPECT_EQ(deflater.inputSize(), input.size());
    EXPECT_EQ(deflater.outputSize(), out.size());
    crc = deflater.crc();
    return out;
}

TEST(BlockDeflater, InflatesBackToTheInputWhateverTheCutsAndThreads) {
    constexpr size_t block = BlockDeflater::blockSize;
    struct Case {
        size_t size;
        bool noise;
    };
    for (Case c : {Case{0, false}, Case{1, false}, Case{block - 1, false}, Case{block, false},
                   Case{block + 1, false}, Case{3 * block + 17, false}, Case{2 * block + 5, true}}) {
        SCOPED_TRACE("size " + std::to_string(c.size) + (c.noise ? " noise" : " text"));
        const std::string input = sample(c.size, c.noise);
        const uint32_t expectedCrc = static_cast<uint32_t>(
            crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(input.data()), static_cast<uInt>(input.size())));
        uint32_t crcOne = 0;
        const std::string one = deflated(input, 1, 4096, crcOne);
        EXPECT_EQ(inflateRaw(one), input);
        EXPECT_EQ(crcOne, expectedCrc);
        for (auto [threads, chunk] : {std::pair{2, size_t{1}}, std::pair{7, size_t{100003}}, std::pair{16, block}}) {
            if (chunk == 1 && c.size > block + 1) continue; // byte by byte only where it stays quick
            uint32_t crc = 0;
            EXPECT_EQ(deflated(input, threads, chunk, crc), one) << threads << " threads, chunks of " << chunk;
            EXPECT_EQ(crc, expectedCrc);
        }
    }
}

class ScopedThreads {
public:
    explicit ScopedThreads(const char* count) {
        if (const char* old = std::getenv("VELLO_THREADS")) m_old = old;
        ::setenv("VELLO_THREADS", count, 1);
    }
    ~ScopedThreads() {
        if (m_old.empty())
            ::unsetenv("VELLO_THREADS");
        else
            ::setenv("VELLO_THREADS", m_old.c_str(), 1);
    }

private:
    std::string m_old;
};

class TextChunks : public ChunkSource {
public:
    explicit TextChunks(std::string text) : m_text(std::move(text)) {}
    bool next(std::string& chunk) override {
        if (m_at >= m_text.size()) return false;
        chunk.assign(m_text, m_at, 70001);
        m_at += chunk.size();
        return true;
    }

private:
    std::string m_text;
    size_t m_at = 0;
};

class Failing : public ChunkSource {
public:
    bool next(std::string&) override { throw std::runtime_error("the sheet could not be written"); }
};

struct Folder {
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vello-zip-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writePackage(const std::string& path, const std::string& sheet, const std::string& image) {
    ZipWriter zip(path);
    zip.addText("[Content_Types].xml", "<Types/>");
    zip.addStreamed("xl/worksheets/sheet1.xml", [sheet] { return std::make_unique<TextChunks>(sheet); }, true);
    zip.addBorrowed("xl/media/image1.png", image);
    zip.addText("docProps/app.xml", "first");
    zip.addText("docProps/app.xml", "second"); // replaces the first in its place
    zip.close();
}

TEST(ZipWriter, PackagesReadBackAndTheirBytesDoNotDependOnTheThreads) {
    Folder folder;
    const std::string sheet = sample(5 * BlockDeflater::blockSize + 99, false);
    const std::string image = sample(3000, true);
    {
        ScopedThreads threads("1");
        writePackage(folder.file("one.zip"), sheet, image);
    }
    {
        ScopedThreads threads("6");
        writePackage(folder.file("six.zip"), sheet, image);
    }
    EXPECT_EQ(bytesOf(folder.file("one.zip")), bytesOf(folder.file("six.zip")));

    ZipArchive archive(folder.file("six.zip"));
    EXPECT_EQ(archive.readText("xl/worksheets/sheet1.xml"), sheet);
    EXPECT_EQ(archive.readText("xl/media/image1.png"), image);
    EXPECT_EQ(archive.readText("docProps/app.xml"), "second");
    EXPECT_EQ(archive.readText("[Content_Types].xml"), "<Types/>");
}

// A large part is inflated on a thread of its own while the reader takes the pieces; one that stops
// early (here at the first piece) must stop that thread too.
TEST(ZipArchive, LargePartsReadTheSameWithAnInflatingThread) {
    Folder folder;
    const std::string sheet = sample(9 << 20, false);
    writePackage(folder.file("big.zip"), sheet, "x");
    for (const char* threads : {"1", "4"}) {
        ScopedThreads scoped(threads);
        ZipArchive archive(folder.file("big.zip"));
        std::string back;
        archive.read("xl/worksheets/sheet1.xml", [&](const char* data, size_t n) { back.append(data, n); });
        EXPECT_TRUE(back == sheet) << threads << " threads";
        EXPECT_THROW(archive.read("xl/worksheets/sheet1.xml",
                                  [](const char*, size_t) { throw std::runtime_error("enough"); }),
                     std::runtime_error);
    }
}

TEST(ZipWriter, LeavesNoFileWhenASourceFailsOrCloseIsNeverCalled) {
    Folder folder;
    {
        ZipWriter zip(folder.file("never.zip"));
        zip.addText("a.xml", "<a/>");
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("never.zip")));
    ZipWriter zip(folder.file("failed.zip"));
    zip.addText("a.xml", "<a/>");
    zip.addStreamed("b.xml", [] { return std::make_unique<Failing>(); }, true);
    EXPECT_THROW(zip.close(), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(folder.file("failed.zip")));
}

} // namespace
} // namespace vello::files::test
