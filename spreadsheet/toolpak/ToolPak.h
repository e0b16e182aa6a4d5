// The add-in registry of the embedded spreadsheet: which statistics add-ins are installed, which file is
// the add-in workbook, and the procedures that Application::run reaches through it.
#pragma once

#include "core/Application.h"

#include <string>
#include <vector>

namespace vello::toolpak {
// AddIns(title).Installed: "Analysis ToolPak" is installed when <libraryPath>/Analysis/ANALYS32.XLL exists, "Analysis ToolPak - VBA" when <libraryPath>/Analysis/ATPVBAEN.XLAM exists. Throws vello::HostError for any other title ("There is no add-in titled X.").
bool isAddInInstalled(const std::string& libraryPath, const std::string& title);
// True for the add-in workbook file names "atpvbaen.xlam" and "atpvbaen.xla" (letter case ignored).
bool isAddInWorkbookFile(const std::string& fileName);
using Procedure = void (*)(vello::Application& app, const std::vector<vello::RunArgument>& args);
// The procedure Run reaches as "<add-in workbook file>!<name>" ("atpvbaen.xlam!Descr", "ATPVBAEN.XLAM!Regress"; letter case ignored), or null.
Procedure findProcedure(const std::string& qualifiedName);
}
