// The add-in registry: installed flags from the files in the library folder, and the procedures of the
// add-in workbook by name.
#include "spreadsheet/toolpak/ToolPak.h"

#include "core/HostError.h"
#include "core/TextCase.h"
#include "spreadsheet/toolpak/AddInFiles.h"
#include "spreadsheet/toolpak/DescrProcedure.h"
#include "spreadsheet/toolpak/RegressProcedure.h"

namespace vello::toolpak {

bool isAddInInstalled(const std::string& libraryPath, const std::string& title) {
    const std::string folder = libraryPath + "/Analysis";
    if (title == "Analysis ToolPak") return !findFileIgnoringCase(folder, "ANALYS32.XLL").empty();
    if (title == "Analysis ToolPak - VBA") return !findFileIgnoringCase(folder, "ATPVBAEN.XLAM").empty();
    throw HostError("There is no add-in titled " + title + ".");
}

bool isAddInWorkbookFile(const std::string& fileName) {
    return equalsIgnoreCase(fileName, "atpvbaen.xlam") || equalsIgnoreCase(fileName, "atpvbaen.xla");
}

Procedure findProcedure(const std::string& qualifiedName) {
    const std::size_t bang = qualifiedName.find('!');
    if (bang == std::string::npos || !isAddInWorkbookFile(qualifiedName.substr(0, bang))) return nullptr;
    const std::string name = qualifiedName.substr(bang + 1);
    if (equalsIgnoreCase(name, "Descr")) return &runDescr;
    if (equalsIgnoreCase(name, "Regress")) return &runRegress;
    return nullptr;
}

} // namespace vello::toolpak
