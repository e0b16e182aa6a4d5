// What a save may replace: a regular file or a new name, nothing else. Pipes, sockets, folders, devices
// and link loops are refused and stay as they were; a symbolic link is followed and its file replaced
// while the link stays; ten processes saving to one file at once all succeed (none removes another's
// live temporary file), and only the leftovers of dead saves are removed. A text longer than a cell may
// hold is refused on saving and on reading a text file, so no saved file fails to open.
#include "tests/hardening/HardeningSupport.h"

#include "spreadsheet/files/SaveTarget.h"

#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vello::files::test {
namespace {

bool isFifo(const std::string& path) {
    struct stat s;
    return ::lstat(path.c_str(), &s) == 0 && S_ISFIFO(s.st_mode);
}

bool isLink(const std::string& path) {
    struct stat s;
    return ::lstat(path.c_str(), &s) == 0 && S_ISLNK(s.st_mode);
}

std::string savedError(Workbook& book, const std::string& path) {
    try {
        writeXlsx(book, path);
    } catch (const FileError& e) {
        return e.what();
    }
    return "saved";
}

// A process id that belonged to a process now gone.
pid_t deadProcess() {
    const pid_t child = ::fork();
    if (child == 0) std::_Exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(SaveTarget, RefusesWhatIsNotAFile) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe.xlsx").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.xlsx"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.file("socket.xlsx");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::symlink("pipe.xlsx", dir.file("to-pipe.xlsx").c_str());
    ::symlink("loop-b.xlsx", dir.file("loop-a.xlsx").c_str());
    ::symlink("loop-a.xlsx", dir.file("loop-b.xlsx").c_str());

    EngineSession session;
    auto book = session.freshBook();
    fillGeneration(*book->worksheet(1), 5, 1);
    struct Case {
        const char* name;
        const char* problem;
    };
    const Case cases[] = {
        {"pipe.xlsx", "it is a pipe (FIFO), not a file"},
        {"folder.xlsx", "a folder of that name exists"},
        {"socket.xlsx", "it is a socket, not a file"},
        {"to-pipe.xlsx", "it is a pipe (FIFO), not a file"},
        {"loop-a.xlsx", "its symbolic links form a loop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(savedError(*book, dir.file(c.name)),
                  "The workbook cannot be saved as \"" + dir.file(c.name) + "\": " + c.problem + ".");
    }
    ::close(sock);
    EXPECT_TRUE(isFifo(dir.file("pipe.xlsx")));
    EXPECT_TRUE(isLink(dir.file("to-pipe.xlsx")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.xlsx")));
    // A device is refused before anything is written (checked without a save, which as root would be
    // able to replace it).
    EXPECT_THROW(resolveSaveTarget("/dev/null"), FileError);
    EXPECT_EQ(otherFiles(dir.path(), "none").size(), 6u) << "a temporary file was left";
}

// What was put in the target's place while a save was being written (after the first check) is seen
// again at the moment of replacing: only a regular file or a still-free name is replaced.
TEST(SaveTarget, TheTargetIsCheckedAgainWhenItIsReplaced) {
    TempDir dir;
    const std::string target = dir.file("data.xlsx");
    EXPECT_NO_THROW(checkTargetBeforeReplacing(target, target)); // a new name
    writeBytes(target, "old");
    EXPECT_NO_THROW(checkTargetBeforeReplacing(target, target));
    std::filesystem::remove(target);
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    EXPECT_THROW(checkTargetBeforeReplacing(target, target), FileError);
    std::filesystem::remove(target);
    std::filesystem::create_directory(target);
    EXPECT_THROW(checkTargetBeforeReplacing(target, target), FileError);
    std::filesystem::remove(target);
    ::symlink("/dev/null", target.c_str());
    EXPECT_THROW(checkTargetBeforeReplacing(target, target), FileError);
}

// A file name of 235 bytes is legal (up to 255); the temporary file beside it must fit too.
TEST(SaveTarget, LongNamesSaveAndLeaveNoTemporary) {
    TempDir dir;
    EngineSession session;
    auto book = session.freshBook();
    fillGeneration(*book->worksheet(1), 5, 1);
    for (std::size_t length : {235u, 250u}) {
        const std::string name = std::string(length - 5, 'n') + ".xlsx";
        EXPECT_EQ(savedError(*book, dir.file(name)), "saved") << length;
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(name))) << length;
    }
    EXPECT_EQ(otherFiles(dir.path(), std::string(230, 'n') + ".xlsx"), std::vector<std::string>{std::string(245, 'n') + ".xlsx"})
        << "a temporary file was left";
}

TEST(SaveTarget, LinksAreFollowedAndStayLinks) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("data"));
    EngineSession session;
    auto book = session.freshBook();
    fillGeneration(*book->worksheet(1), 20, 1);
    writeXlsx(*book, dir.file("data/study.xlsx"));
    ::symlink("data/study.xlsx", dir.file("link.xlsx").c_str());
    ::symlink("data/new.xlsx", dir.file("dangling.xlsx").c_str());

    fillGeneration(*book->worksheet(1), 20, 2);
    writeXlsx(*book, dir.file("link.xlsx"));
    writeXlsx(*book, dir.file("dangling.xlsx"));
    for (const char* link : {"link.xlsx", "dangling.xlsx"}) {
        SCOPED_TRACE(link);
        EXPECT_TRUE(isLink(dir.file(link)));
        EXPECT_TRUE(holdsGeneration(*session.load(dir.file(link))->worksheet(1), 20, 2));
    }
    EXPECT_TRUE(holdsGeneration(*session.load(dir.file("data/study.xlsx"))->worksheet(1), 20, 2));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("data/new.xlsx")));
    EXPECT_EQ(otherFiles(dir.file("data"), "study.xlsx"), std::vector<std::string>{"new.xlsx"});
}

// The child's part of the concurrent saves: build a generation and save it to the target.
TEST(SaveTarget, ChildSaves) {
    const char* target = std::getenv("VELLO_SAVE_TARGET");
    if (!target) GTEST_SKIP() << "run by SaveTarget.ConcurrentSavesAllSucceed";
    EngineSession session;
    auto book = session.freshBook();
    fillGeneration(*book->worksheet(1), 20000, 3);
    try {
        writeXlsx(*book, target);
    } catch (const FileError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::_Exit(1);
    }
    std::_Exit(0);
}

TEST(SaveTarget, ConcurrentSavesAllSucceed) {
    TempDir dir;
    const std::string target = dir.file("study.xlsx");
    std::vector<pid_t> children;
    for (int i = 0; i < 10; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("VELLO_SAVE_TARGET", target.c_str(), 1);
            ::execl("/proc/self/exe", "hardening_tests", "--gtest_filter=SaveTarget.ChildSaves", nullptr);
            std::_Exit(127);
        }
        children.push_back(child);
    }
    int succeeded = 0;
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        succeeded += WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    EXPECT_EQ(succeeded, 10);
    EngineSession session;
    EXPECT_TRUE(holdsGeneration(*session.load(target)->worksheet(1), 20000, 3));
    EXPECT_TRUE(otherFiles(dir.path(), "study.xlsx").empty());
}

// Temporary files of dead saves of this target go; those of live processes, of other targets, and
// names that are not temporary files of a save stay.
TEST(SaveTarget, RemovesOnlyTheLeftoversOfDeadSaves) {
    TempDir dir;
    const std::string dead = std::to_string(deadProcess()), live = std::to_string(::getppid());
    const std::vector<std::string> gone = {".~study.xlsx." + dead + "-ab12CD", ".~study.xlsx." + dead + "-ab12CD.x9Y8z7"};
    std::vector<std::string> kept = {".~study.xlsx." + live + "-ab12CD", ".~other.xlsx." + dead + "-ab12CD",
                                     ".~study.xlsx.ab12CD", ".~study.xlsx.notes", "study.xlsx." + dead + "-ab12CD"};
    for (const auto& names : {gone, kept})
        for (const std::string& name : names) writeBytes(dir.file(name), "left over");
    EngineSession session;
    auto book = session.freshBook();
    fillGeneration(*book->worksheet(1), 5, 1);
    writeXlsx(*book, dir.file("study.xlsx"));
    auto left = otherFiles(dir.path(), "study.xlsx");
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
}

TEST(SaveTarget, CellTextLimit) {
    TempDir dir;
    EngineSession session;
    auto book = session.freshBook();
    // "é" is one character of two bytes; the limit counts characters.
    std::string longest;
    for (int i = 0; i < 32767; ++i) longest += i % 2 ? "a" : "\xC3\xA9";
    book->worksheet(1)->setValue(1, 1, CellValue::text(longest));
    writeXlsx(*book, dir.file("longest.xlsx"));
    EXPECT_EQ(session.load(dir.file("longest.xlsx"))->worksheet(1)->value(1, 1), CellValue::text(longest));

    book->worksheet(1)->setValue(7, 2, CellValue::text(longest + "b"));
    EXPECT_EQ(savedError(*book, dir.file("too-long.xlsx")),
              "The workbook cannot be saved as \"" + dir.file("too-long.xlsx") +
                  "\": the text in cell B7 of the sheet Sheet1 has 32768 characters, more than the 32767 a cell can hold.");
    EXPECT_FALSE(std::filesystem::exists(dir.file("too-long.xlsx")));

    writeBytes(dir.file("fields.csv"), "a,b\n1," + longest + "\n");
    EXPECT_EQ(session.load(dir.file("fields.csv"))->worksheet(1)->value(2, 2), CellValue::text(longest));
    writeBytes(dir.file("too-long.csv"), "a,b\n1,2\n3," + longest + "b\n");
    try {
        session.load(dir.file("too-long.csv"));
        ADD_FAILURE() << "a field longer than a cell was read";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "The file \"" + dir.file("too-long.csv") +
                                             "\" cannot be opened: the field for cell B3 has 32768 characters, "
                                             "more than the 32767 a cell can hold.");
    }
}

} // namespace
} // namespace vello::files::test
