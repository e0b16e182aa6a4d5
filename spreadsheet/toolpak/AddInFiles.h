// Finding the add-in files on disk. The add-in names are those of a case-insensitive file system, so a
// lookup on Linux compares the file name without regard to letter case.
#pragma once

#include <string>

namespace vello::toolpak {

// The path of the entry of `folder` whose name equals `fileName` in any letter case ("atpvbaen.xlam"
// finds "ATPVBAEN.XLAM"); an exact match wins. Empty when the folder is missing or holds no such file.
std::string findFileIgnoringCase(const std::string& folder, const std::string& fileName);

} // namespace vello::toolpak
