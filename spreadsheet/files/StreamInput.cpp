// Copying a stream once into a temporary file, bounded as a text file is.
#include "spreadsheet/files/StreamInput.h"

#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/ResourceLimits.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vello::files {

namespace {

std::string fileNameOf(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    return name.empty() || name == "." || name == ".." ? "input" : name;
}

} // namespace

std::unique_ptr<StreamInputCopy> StreamInputCopy::of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return nullptr;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw openError(path, "it cannot be read");
    if (S_ISBLK(info.st_mode) || (S_ISCHR(info.st_mode) && !::isatty(fd))) {
        ::close(fd);
        throw openError(path, "it is a device, not a file");
    }
    std::string folder = (std::filesystem::temp_directory_path() / "vello-input-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        ::close(fd);
        throw openError(path, "there is no room for a copy of what it gives");
    }
    std::unique_ptr<StreamInputCopy> copy(new StreamInputCopy(folder, folder + "/" + fileNameOf(path), path));
    FILE* out = std::fopen(copy->m_path.c_str(), "wb");
    bool written = out != nullptr;
    std::uint64_t total = 0;
    char buffer[64 * 1024];
    while (written) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            std::fclose(out);
            throw openError(path, "it cannot be read");
        }
        if (n == 0) break;
        total += static_cast<std::uint64_t>(n);
        if (total > kMaxTextFileBytes) {
            ::close(fd);
            std::fclose(out);
            throw openError(path, "it gives more than VELLO reads from a pipe or a terminal (1 GiB)");
        }
        written = std::fwrite(buffer, 1, static_cast<size_t>(n), out) == static_cast<size_t>(n);
    }
    ::close(fd);
    if (out && std::fclose(out) != 0) written = false;
    if (!written) throw openError(path, "there is no room for a copy of what it gives");
    return copy;
}

StreamInputCopy::~StreamInputCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::string StreamInputCopy::original(std::string message) const {
    for (std::size_t at = message.find(m_path); at != std::string::npos; at = message.find(m_path, at + m_source.size()))
        message.replace(at, m_path.size(), m_source);
    return message;
}

} // namespace vello::files
