// Creating the embedded spreadsheet application: the engine behind the host interface of core/.
#pragma once

#include "core/Application.h"
#include "spreadsheet/files/WorkbookFiles.h"

#include <functional>
#include <memory>
#include <string>

namespace vello::engine {

struct EngineSettings {
    // The version text the application reports (Application.Version).
    std::string version = "16.0";
    // The application folder; the add-in library folder is its "Library" sub-folder.
    std::string applicationFolder = ".";
    // How many worksheets a new workbook starts with (the spreadsheet's "sheets in new workbook").
    int sheetsInNewWorkbook = 1;
    // Choices for reading text files that stand in for the detected ones (vello-batch's options).
    files::TextImportChoices textImport;
    // How statistics programs' data files are shown (vello-batch's options).
    files::StatisticsChoices statistics;
    // Whether opened files are locked for editing with LibreOffice's lock file beside them, and locks of
    // other programs honoured (the desktop program; vello-batch only reads its input and leaves it be).
    bool lockFiles = false;
};

std::unique_ptr<Application> createApplication(const EngineSettings& settings = {});

// The application made with `settings`, as the program's StartExcel takes it: the program's entry point
// chooses the engine, and the program's layers never name it.
inline std::function<std::unique_ptr<Application>()> applicationFactory(EngineSettings settings) {
    return [settings = std::move(settings)] { return createApplication(settings); };
}

} // namespace vello::engine
