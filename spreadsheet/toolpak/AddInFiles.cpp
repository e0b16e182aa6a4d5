// Case-insensitive lookup of the add-in files.
#include "spreadsheet/toolpak/AddInFiles.h"

#include "core/TextCase.h"

#include <filesystem>
#include <system_error>

namespace vello::toolpak {

std::string findFileIgnoringCase(const std::string& folder, const std::string& fileName) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path exact = fs::path(folder) / fileName;
    if (fs::is_regular_file(exact, error)) return exact.string();
    fs::directory_iterator entries(folder, error);
    if (error) return {};
    for (const fs::directory_entry& entry : entries) {
        if (!entry.is_regular_file(error)) continue;
        if (equalsIgnoreCase(entry.path().filename().string(), fileName)) return entry.path().string();
    }
    return {};
}

} // namespace vello::toolpak
