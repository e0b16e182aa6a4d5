// Replacing a workbook file safely: a temporary file beside the target, flushed and renamed over it.
#include "spreadsheet/files/SafeReplace.h"

#include "core/HostError.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/KeptPackage.h"
#include "spreadsheet/files/SaveTarget.h"
#include "spreadsheet/files/ZipWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vello::files {

namespace {

std::string problemText(int error) {
    switch (error) {
    case EACCES:
    case EPERM: return "you have no permission to write there";
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EROFS: return "the disk is read-only";
    case ENOENT:
    case ENOTDIR: return "the folder does not exist";
    case ENAMETOOLONG: return "the file name is too long";
    default: return std::strerror(error);
    }
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

void saveReplacing(Workbook& book, const std::string& path, const std::function<void(const std::string&)>& write) {
    if (path.empty()) throw saveError(path, "no file name was given");
    // A link is followed to the file it names; anything but a regular file or a new name is refused.
    const std::string target = resolveSaveTarget(path);
    struct stat targetStat;
    bool exists = ::stat(target.c_str(), &targetStat) == 0;
    if (exists && ::access(target.c_str(), W_OK) != 0) throw saveError(path, "the file is read-only");

    removeDeadTemporaries(target);
    std::string temp = temporaryPattern(target);
    int fd = ::mkstemp(temp.data());
    if (fd < 0) throw saveError(path, problemText(errno));
    ::close(fd);
    auto fail = [&](const std::string& problem) {
        ::unlink(temp.c_str());
        return saveError(path, problem);
    };
    try {
        write(temp);
    } catch (const ZipWriteError& e) {
        throw fail(e.systemError() ? problemText(e.systemError()) : std::string(e.what()));
    } catch (const FileError& e) {
        ::unlink(temp.c_str());
        throw;
    } catch (const HostError& e) {
        throw fail(e.what());
    } catch (const std::bad_alloc&) {
        throw fail("there is not enough memory");
    }
    // The package is complete: make it durable before it replaces the old file.
    fd = ::open(temp.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        int error = errno;
        if (fd >= 0) ::close(fd);
        throw fail(problemText(error));
    }
    ::close(fd);
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temp.c_str(), exists ? (targetStat.st_mode & 07777) : (0666 & ~mask));
    // Whatever was put in the target's place while the package was written is looked at again.
    try {
        checkTargetBeforeReplacing(path, target);
    } catch (const FileError&) {
        ::unlink(temp.c_str());
        throw;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) throw fail(problemText(errno));
    if (auto kept = std::dynamic_pointer_cast<const KeptPackage>(book.keptContent())) {
        std::vector<const KeptContent*> held;
        for (int i = 1; i <= book.sheetCount(); ++i) held.push_back(book.sheet(i)->keptContent().get());
        kept->saved(held);
    }
    int dir = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace vello::files
