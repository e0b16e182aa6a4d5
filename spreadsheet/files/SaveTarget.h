// Where a save really writes, and the temporary files beside it. A save replaces a regular file or
// creates a new one, nothing else: a device, a pipe, a socket or a folder of the target's name is
// refused, and a symbolic link is followed to the file it names, which is replaced while the link
// stays a link. Temporary files carry the saving process's id in their names, so a save removes the
// leftovers of saves that were killed, never the live temporary files of another save.
#pragma once

#include <string>

namespace vello::files {

// The file a save of `path` replaces or creates: `path` itself, or where its chain of symbolic links
// ends. Throws FileError (naming `path` and the problem) when that is anything but a regular file or a
// name not yet taken, or when the links loop.
std::string resolveSaveTarget(const std::string& path);

// The pattern for mkstemp of a temporary file beside `target`: ".~" + file name + "." + process id +
// "-XXXXXX", in the target's folder; a file name too long for that is cut to fit.
std::string temporaryPattern(const std::string& target);

// Checks `target` again just before the temporary file replaces it: something other than a regular
// file put there while the save was written (a pipe, a device, a folder, a link) is refused with a
// FileError naming `path`, and nothing is replaced.
void checkTargetBeforeReplacing(const std::string& path, const std::string& target);

// Removes the temporary files beside `target` whose process is gone (a save killed half way, or the
// file libzip writes next to one); files of running processes stay.
void removeDeadTemporaries(const std::string& target);

} // namespace vello::files
