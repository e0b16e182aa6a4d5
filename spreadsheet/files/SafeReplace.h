// Replacing a workbook file without risking the old one: the new file is written beside the target
// under a temporary name, flushed to disk and renamed over the target only when complete, keeping the
// target's permissions; a failure removes the temporary file and leaves the target as it was.
#pragma once

#include "core/Workbook.h"

#include <functional>
#include <string>

namespace vello::files {

// Saves through `write`, which writes the whole file to the temporary path it is given. Throws
// FileError naming `path` and the problem (no permission, disk full, read-only file, ...).
void saveReplacing(Workbook& book, const std::string& path, const std::function<void(const std::string&)>& write);

} // namespace vello::files
