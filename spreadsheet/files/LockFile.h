// The lock file an office program keeps beside a file it has open, `.~lock.NAME#`, in the format
// LibreOffice writes and reads: one record of five comma-separated fields (the user's full name, the
// login name, the host, the date and time "DD.MM.YYYY HH:MM" and the URL of the program's
// configuration), ended by ';', with ',' ';' and '\' escaped by a backslash. Writing one tells
// LibreOffice (and another VELLO) that the file is being edited; reading one tells who else has it.
#pragma once

#include <optional>
#include <string>

namespace vello::files {

struct LockOwner {
    std::string fullName;
    std::string user;
    std::string host;
    std::string time;    // as written: "05.01.2027 01:42"
    std::string userUrl; // the configuration of the program that wrote the lock

    // The name to show: the full name, or the login name when the program knew none.
    std::string displayName() const { return fullName.empty() ? user : fullName; }
    bool operator==(const LockOwner& other) const = default;
};

// `.~lock.NAME#` in the folder of `file`.
std::string lockFilePath(const std::string& file);

std::string formatLockRecord(const LockOwner& owner);
// Nothing when `text` is no lock record (fewer than five fields).
std::optional<LockOwner> parseLockRecord(const std::string& text);

// This process's user and host at this moment, with `userUrl` naming VELLO's configuration folder.
LockOwner currentLockOwner();

// The lock beside `file`, or nothing when there is none (or it cannot be read).
std::optional<LockOwner> readLockFile(const std::string& file);

// Whether a lock was written by VELLO for this user on this host: with no other VELLO holding the file,
// such a lock is left from a VELLO that ended without closing it (a crash), and may be taken over.
bool isOwnLock(const LockOwner& lock, const LockOwner& self);

// Writes the lock for `file`; returns the text written, or nothing when the folder takes no new file
// (a read-only folder: the file is then opened without a lock, as LibreOffice does).
std::optional<std::string> writeLockFile(const std::string& file, const LockOwner& owner);

// Removes the lock of `file` only if it still holds `written` (what this program wrote), so that a lock
// another program has written since is never removed.
void removeLockFile(const std::string& file, const std::string& written);

} // namespace vello::files
