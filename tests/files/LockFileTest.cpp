// Lock files beside open files: the record in LibreOffice's format, VELLO's own lock written on open and
// removed on close, another's lock honoured with a question (read-only or not at all), a lock left by a
// crashed VELLO taken over, and no locks at all where the application does not lock (vello-batch).
// The LibreOffice cases run soffice with a profile of their own.
#include "FilesTestSupport.h"

#include "core/UserInterface.h"
#include "spreadsheet/files/LockFile.h"
#include "spreadsheet/host/EngineApplication.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace vello::files::test {
namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Answers the lock question as told and records what it was asked.
struct LockAnswers : UserInterface {
    LockedFileChoice answer = LockedFileChoice::OpenReadOnly;
    int asked = 0;
    std::string holder, since, savePath;
    LockedFileChoice askOpenLocked(const std::string&, const std::string& h, const std::string& s) override {
        ++asked;
        holder = h;
        since = s;
        return answer;
    }
    std::string askSaveFileName(Workbook&) override { return savePath; }
};

struct LockingSession {
    explicit LockingSession(bool lock = true) {
        engine::EngineSettings settings;
        settings.lockFiles = lock;
        app = engine::createApplication(settings);
        app->setUserInterface(&ui);
    }
    LockAnswers ui;
    std::unique_ptr<Application> app;
};

// A small workbook saved by VELLO at `path`, with no lock left beside it.
void makeBook(const std::string& path) {
    EngineSession s;
    auto book = s.freshBook();
    book->worksheet(1)->range("A1").setValue(CellValue::number(1.0));
    book->saveAs(path);
    book->close(false);
}

TEST(LockFiles, RecordsReadAndWrittenInLibreOfficesFormat) {
    // As LibreOffice 7 writes them (the first one copied from a lock it wrote for a profile without a name).
    const struct {
        std::string text;
        LockOwner owner;
    } cases[] = {
        {",root,vm,05.01.2027 01:42,file:///tmp/i35b-lo/prof;",
         {"", "root", "vm", "05.01.2027 01:42", "file:///tmp/i35b-lo/prof"}},
        {"Ada Lovelace,ada,lab-3,31.12.2026 23:59,file:///home/ada/.config/libreoffice/4;",
         {"Ada Lovelace", "ada", "lab-3", "31.12.2026 23:59", "file:///home/ada/.config/libreoffice/4"}},
        // ',' ';' and '\' inside a field are escaped by a backslash.
        {"Smith\\, Jo\\;\\\\,jo,h,01.02.2027 03:04,file:///c;",
         {"Smith, Jo;\\", "jo", "h", "01.02.2027 03:04", "file:///c"}},
    };
    for (const auto& c : cases) {
        auto parsed = parseLockRecord(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.owner) << c.text;
        EXPECT_EQ(formatLockRecord(c.owner), c.text);
    }
    EXPECT_FALSE(parseLockRecord(""));
    EXPECT_FALSE(parseLockRecord("just,three,fields;"));
    EXPECT_EQ(parseLockRecord(",root,vm,05.01.2027 01:42,file:///p;")->displayName(), "root");

    const LockOwner self = currentLockOwner();
    EXPECT_FALSE(self.user.empty());
    EXPECT_FALSE(self.host.empty());
    // "DD.MM.YYYY HH:MM", as LibreOffice writes the time.
    ASSERT_EQ(self.time.size(), 16u);
    EXPECT_EQ(self.time[2], '.');
    EXPECT_EQ(self.time[5], '.');
    EXPECT_EQ(self.time[10], ' ');
    EXPECT_EQ(self.time[13], ':');
    EXPECT_EQ(self.userUrl.rfind("file:///", 0), 0u);
    EXPECT_EQ(lockFilePath("/data/study one.xlsx"), "/data/.~lock.study one.xlsx#");
}

TEST(LockFiles, OpeningLocksTheFileAndClosingRemovesTheLock) {
    TempDir dir;
    const std::string path = dir.file("study.xlsx");
    makeBook(path);
    ASSERT_FALSE(fs::exists(lockFilePath(path)));
    {
        LockingSession s;
        auto book = s.app->openWorkbook(path);
        EXPECT_EQ(s.ui.asked, 0);
        auto lock = readLockFile(path);
        ASSERT_TRUE(lock);
        EXPECT_EQ(lock->user, currentLockOwner().user);
        EXPECT_EQ(lock->host, currentLockOwner().host);
        EXPECT_TRUE(book->close(false));
        EXPECT_FALSE(fs::exists(lockFilePath(path)));
    }
    {
        // Save As moves the lock to the new file; the end of the application (a normal exit) removes it.
        LockingSession s;
        auto book = s.app->openWorkbook(path);
        const std::string other = dir.file("copy.xlsx");
        book->saveAs(other);
        EXPECT_FALSE(fs::exists(lockFilePath(path)));
        EXPECT_TRUE(fs::exists(lockFilePath(other)));
        s.app.reset();
        EXPECT_FALSE(fs::exists(lockFilePath(other)));
    }
    {
        // A lock another program wrote over VELLO's meanwhile is not VELLO's to remove.
        LockingSession s;
        auto book = s.app->openWorkbook(path);
        const std::string theirs = "Someone,someone,elsewhere,05.01.2027 09:00,file:///x;";
        put(lockFilePath(path), theirs);
        book->close(false);
        EXPECT_EQ(slurp(lockFilePath(path)), theirs);
    }
}

TEST(LockFiles, AnothersLockAsksAndOpensReadOnlyOrNotAtAll) {
    TempDir dir;
    const std::string path = dir.file("study.xlsx");
    makeBook(path);
    const std::string theirs = "Ada Lovelace,ada,lab-3,05.01.2027 09:00,file:///home/ada/.config/libreoffice/4;";
    put(lockFilePath(path), theirs);
    {
        LockingSession s;
        s.ui.answer = LockedFileChoice::Cancel;
        EXPECT_THROW(s.app->openWorkbook(path), OpenCancelled);
        EXPECT_EQ(s.ui.asked, 1);
        EXPECT_EQ(s.app->workbookCount(), 0);
        EXPECT_EQ(slurp(lockFilePath(path)), theirs);
    }
    {
        LockingSession s;
        auto book = s.app->openWorkbook(path);
        EXPECT_EQ(s.ui.asked, 1);
        EXPECT_EQ(s.ui.holder, "Ada Lovelace on lab-3");
        EXPECT_EQ(s.ui.since, "05.01.2027 09:00");
        book->worksheet(1)->range("A1").setValue(CellValue::number(2.0));
        // Read-only: Save asks for another name (cancelled here: nothing written), Save As to the file
        // itself is refused, and another name is saved and locked.
        EXPECT_FALSE(book->save());
        EXPECT_THROW(book->saveAs(path), FileError);
        EXPECT_EQ(slurp(lockFilePath(path)), theirs);
        const std::string mine = dir.file("mine.xlsx");
        s.ui.savePath = mine;
        EXPECT_TRUE(book->save());
        EXPECT_TRUE(fs::exists(lockFilePath(mine)));
        book->close(false);
        EXPECT_EQ(slurp(lockFilePath(path)), theirs);
        EXPECT_FALSE(fs::exists(lockFilePath(mine)));
    }
}

TEST(LockFiles, ALockLeftByACrashedVelloOfThisUserIsTakenOver) {
    TempDir dir;
    const std::string path = dir.file("study.xlsx");
    makeBook(path);
    LockOwner stale = currentLockOwner();
    stale.time = "01.01.2027 08:00";
    put(lockFilePath(path), formatLockRecord(stale));
    LockingSession s;
    auto book = s.app->openWorkbook(path);
    EXPECT_EQ(s.ui.asked, 0);
    EXPECT_NE(readLockFile(path)->time, stale.time);
    EXPECT_TRUE(book->save());
    book->close(false);
    EXPECT_FALSE(fs::exists(lockFilePath(path)));
}

TEST(LockFiles, AnApplicationThatDoesNotLockNeitherWritesNorAsks) {
    TempDir dir;
    const std::string path = dir.file("study.xlsx");
    makeBook(path);
    LockingSession s(false);
    auto book = s.app->openWorkbook(path);
    EXPECT_FALSE(fs::exists(lockFilePath(path)));
    const std::string theirs = "Ada,ada,lab-3,05.01.2027 09:00,file:///x;";
    put(lockFilePath(path), theirs);
    book->close(false);
    auto again = s.app->openWorkbook(path);
    EXPECT_EQ(s.ui.asked, 0);
    again->close(false);
    EXPECT_EQ(slurp(lockFilePath(path)), theirs);
}

// ---- with LibreOffice ----

std::string runLibreOffice(const TempDir& dir, const std::string& arguments) {
    const std::string command = "/usr/bin/python3 '" VELLO_FILES_SCRIPT_DIR "/lockfiles.py' '" + dir.file("profile") +
                                "' " + arguments + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST(LibreOfficeLockFiles, VelloHonoursLibreOfficesLockAndLibreOfficeHonoursVellos) {
    if (std::system("command -v soffice > /dev/null 2>&1") != 0) FAIL() << "LibreOffice (soffice) is not installed";
    TempDir dir;
    const std::string path = dir.file("study.xlsx");
    makeBook(path);

    // The lock LibreOffice writes while it has the file open, put back beside the file.
    const std::string copy = dir.file("libreoffice-lock");
    runLibreOffice(dir, "write '" + path + "' '" + copy + "'");
    const std::string theirs = slurp(copy);
    auto lock = parseLockRecord(theirs);
    ASSERT_TRUE(lock) << theirs;
    put(lockFilePath(path), theirs);
    {
        LockingSession s;
        auto book = s.app->openWorkbook(path);
        EXPECT_EQ(s.ui.asked, 1);
        // LibreOffice without a user name in its profile: the login name stands for it.
        EXPECT_EQ(s.ui.holder, lock->displayName());
        EXPECT_EQ(s.ui.since, lock->time);
        book->close(false);
        EXPECT_EQ(slurp(lockFilePath(path)), theirs);
    }
    fs::remove(lockFilePath(path));

    EXPECT_EQ(runLibreOffice(dir, "check '" + path + "'"), "editable");
    LockingSession s;
    auto book = s.app->openWorkbook(path);
    EXPECT_EQ(runLibreOffice(dir, "check '" + path + "'").rfind("read-only", 0), 0u);
    book->close(false);
}

} // namespace
} // namespace vello::files::test
