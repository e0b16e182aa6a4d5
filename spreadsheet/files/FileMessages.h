// The wording of file errors, kept in one place so every reader and the writer name the file and
// the problem the same way.
#pragma once

#include "spreadsheet/files/WorkbookFiles.h"

#include <string>

namespace vello::files {

inline FileError openError(const std::string& path, const std::string& problem) {
    return FileError("The file \"" + path + "\" cannot be opened: " + problem + ".");
}

inline FileError saveError(const std::string& path, const std::string& problem) {
    return FileError("The workbook cannot be saved as \"" + path + "\": " + problem + ".");
}

} // namespace vello::files
