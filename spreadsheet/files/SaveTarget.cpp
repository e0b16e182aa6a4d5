// SaveTarget: the link chain of a save's target, what kind of file ends it, and the temporary files
// named after their process.
#include "spreadsheet/files/SaveTarget.h"

#include "spreadsheet/files/FileMessages.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace vello::files {

namespace {

// As many links as the system itself follows before it calls a chain a loop.
constexpr int kMaxLinks = 40;

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder of that name exists";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    if (S_ISFIFO(mode)) return "it is a pipe (FIFO), not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

bool isAlphanumeric(std::string_view part) {
    for (char c : part)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// The process id in a temporary file's name after the target's prefix: "<pid>-XXXXXX", optionally
// followed by ".XXXXXX" (libzip's own file beside ours). Zero when the name is not one of ours.
pid_t ownerOf(std::string_view suffix) {
    const std::size_t dash = suffix.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 10) return 0;
    pid_t pid = 0;
    for (char c : suffix.substr(0, dash)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        pid = pid * 10 + (c - '0');
    }
    std::string_view random = suffix.substr(dash + 1);
    if (random.size() == 13 && random[6] == '.') {
        if (!isAlphanumeric(random.substr(7))) return 0;
        random = random.substr(0, 6);
    }
    return random.size() == 6 && isAlphanumeric(random) ? pid : 0;
}

bool processIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

} // namespace

std::string resolveSaveTarget(const std::string& path) {
    std::string current = path;
    for (int links = 0;; ++links) {
        struct stat s;
        // A new name (also where a dangling link points); other failures are the save's to report.
        if (::lstat(current.c_str(), &s) != 0) return current;
        if (S_ISREG(s.st_mode)) return current;
        if (!S_ISLNK(s.st_mode)) throw saveError(path, kindOf(s.st_mode));
        if (links == kMaxLinks) throw saveError(path, "its symbolic links form a loop");
        std::string target(static_cast<std::size_t>(s.st_size > 0 ? s.st_size : 4096), '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) throw saveError(path, "its symbolic link cannot be read");
        target.resize(static_cast<std::size_t>(length));
        current = !target.empty() && target[0] == '/' ? target : folderOf(current) + "/" + target;
    }
}

namespace {

// ".~" + the target's name + ".": the name cut (at a character's start) so that the longest temporary
// name, with a ten-digit process id, "-XXXXXX" and libzip's ".XXXXXX", still fits the 255 bytes a name
// may have beside any legal target name.
std::string temporaryPrefix(const std::string& target) {
    constexpr std::size_t kMaxName = 255, kAround = 2 + 1 + 10 + 7 + 7;
    std::string name = nameOf(target);
    if (name.size() > kMaxName - kAround) {
        std::size_t cut = kMaxName - kAround;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return ".~" + name + ".";
}

} // namespace

std::string temporaryPattern(const std::string& target) {
    return folderOf(target) + "/" + temporaryPrefix(target) + std::to_string(::getpid()) + "-XXXXXX";
}

void checkTargetBeforeReplacing(const std::string& path, const std::string& target) {
    struct stat s;
    if (::lstat(target.c_str(), &s) != 0) return; // still a new name
    if (!S_ISREG(s.st_mode)) throw saveError(path, S_ISLNK(s.st_mode) ? "a symbolic link was put in its place while it was saved"
                                                                        : kindOf(s.st_mode));
}

void removeDeadTemporaries(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string prefix = temporaryPrefix(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        const pid_t owner = ownerOf(name.substr(prefix.size()));
        if (owner > 0 && owner != ::getpid() && processIsGone(owner))
            ::unlink((folder + "/" + std::string(name)).c_str());
    }
    ::closedir(dir);
}

} // namespace vello::files
