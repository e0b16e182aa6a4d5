// Saving over an existing workbook when the disk refuses more bytes at every point of the write:
// the target must afterwards be the complete old file or the complete new one, and no temporary file
// may stay beside it. The failure is real: a file size limit (RLIMIT_FSIZE) makes every write past
// N bytes fail with EFBIG, as a full disk or quota would.
#include "tests/hardening/HardeningSupport.h"

#include <csignal>
#include <sys/resource.h>

namespace vello::files::test {
namespace {

constexpr int kRows = 3000;

// Limits the size of any file this process writes while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(SaveFailure, DiskRefusingBytesAtAnyPointLeavesOldOrNewFileAndNoTemporary) {
    TempDir dir;
    EngineSession session;
    const std::string target = dir.file("study.xlsx");

    auto oldBook = session.freshBook();
    fillGeneration(*oldBook->worksheet(1), kRows, 1);
    writeXlsx(*oldBook, target);
    const std::string oldBytes = readBytes(target);

    auto newBook = session.freshBook();
    fillGeneration(*newBook->worksheet(1), kRows, 2);
    TempDir sizing;
    writeXlsx(*newBook, sizing.file("new.xlsx"));
    const size_t newSize = readBytes(sizing.file("new.xlsx")).size();
    ASSERT_GT(newSize, 16384u);

    // Limits from nothing at all to just past the new file's size, densest near both ends where the
    // zip headers and the central directory are written.
    std::vector<size_t> limits = {0, 1, 2, 30, 31, 100, 512, 4095, 4096, 4097};
    for (size_t n = 8192; n < newSize; n += newSize / 40) limits.push_back(n);
    for (size_t back : {200, 22, 21, 1}) limits.push_back(newSize - back);
    limits.push_back(newSize);
    limits.push_back(newSize + 1);

    int failed = 0, replaced = 0;
    for (size_t limit : limits) {
        SCOPED_TRACE("write limit " + std::to_string(limit) + " of " + std::to_string(newSize));
        writeBytes(target, oldBytes);
        bool threw = false;
        {
            FileSizeLimit guard(limit);
            try {
                writeXlsx(*newBook, target);
            } catch (const FileError& e) {
                threw = true;
                EXPECT_NE(std::string(e.what()).find("study.xlsx"), std::string::npos) << e.what();
            }
        }
        EXPECT_TRUE(otherFiles(dir.path(), "study.xlsx").empty());
        if (threw) {
            ++failed;
            EXPECT_EQ(readBytes(target), oldBytes);
        } else {
            ++replaced;
            auto loaded = session.load(target);
            EXPECT_TRUE(holdsGeneration(*loaded->worksheet(1), kRows, 2));
            loaded->close(false);
        }
    }
    // Both outcomes must have happened, or the limits missed the write.
    EXPECT_GT(failed, 20);
    EXPECT_GE(replaced, 1);
}

} // namespace
} // namespace vello::files::test
