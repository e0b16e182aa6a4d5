// Reading and writing LibreOffice's lock files.
#include "spreadsheet/files/LockFile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace vello::files {

namespace fs = std::filesystem;

namespace {

std::string escaped(const std::string& field) {
    std::string out;
    for (char c : field) {
        if (c == ',' || c == ';' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

std::string fileUrl(const std::string& path) {
    std::string out = "file://";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string configFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/VELLO";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/VELLO";
    return "/tmp/VELLO";
}

} // namespace

std::string lockFilePath(const std::string& file) {
    fs::path p(file);
    return (p.parent_path() / (".~lock." + p.filename().string() + "#")).string();
}

std::string formatLockRecord(const LockOwner& o) {
    return escaped(o.fullName) + "," + escaped(o.user) + "," + escaped(o.host) + "," + escaped(o.time) + "," +
           escaped(o.userUrl) + ";";
}

std::optional<LockOwner> parseLockRecord(const std::string& text) {
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            fields.back() += text[++i];
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == ';') {
            break;
        } else {
            fields.back() += c;
        }
    }
    if (fields.size() < 5) return std::nullopt;
    return LockOwner{fields[0], fields[1], fields[2], fields[3], fields[4]};
}

LockOwner currentLockOwner() {
    LockOwner o;
    if (const passwd* pw = getpwuid(getuid())) {
        o.user = pw->pw_name ? pw->pw_name : "";
        std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
        o.fullName = gecos.substr(0, gecos.find(','));
    }
    if (o.user.empty())
        if (const char* u = std::getenv("USER")) o.user = u;
    if (o.fullName.empty()) o.fullName = o.user;
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) o.host = host;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[64];
    std::snprintf(when, sizeof when, "%02d.%02d.%04d %02d:%02d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                  local.tm_hour, local.tm_min);
    o.time = when;
    o.userUrl = fileUrl(configFolder());
    return o;
}

std::optional<LockOwner> readLockFile(const std::string& file) {
    std::ifstream in(lockFilePath(file), std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    // A lock record is short; a huge file in its place is no lock of ours to read whole.
    text.resize(4096);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return parseLockRecord(text);
}

bool isOwnLock(const LockOwner& lock, const LockOwner& self) {
    return lock.user == self.user && lock.host == self.host && lock.userUrl == self.userUrl;
}

std::optional<std::string> writeLockFile(const std::string& file, const LockOwner& owner) {
    std::string text = formatLockRecord(owner);
    std::string path = lockFilePath(file);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return std::nullopt;
    out << text;
    out.close();
    if (!out) {
        std::error_code ec;
        fs::remove(path, ec);
        return std::nullopt;
    }
    return text;
}

void removeLockFile(const std::string& file, const std::string& written) {
    std::string path = lockFilePath(file);
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::stringstream content;
    content << in.rdbuf();
    if (content.str() != written) return;
    std::error_code ec;
    fs::remove(path, ec);
}

} // namespace vello::files
