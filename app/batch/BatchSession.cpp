// The session of a vello-batch command.
#include "app/batch/BatchSession.h"

#include "app/batch/TextImportArguments.h"
#include "core/Message.h"
#include "core/Sheet.h"
#include "spreadsheet/files/WorkbookFiles.h"
#include "spreadsheet/host/EngineApplication.h"
#include "workbooks/ExcelInterface.h"

#include <cctype>
#include <filesystem>
#include <iostream>

namespace vello::batch {

Session::ApplicationRelease::~ApplicationRelease() { ExcelApp.reset(); }

Session::Session(const std::string& input) {
    engine::EngineSettings settings = withTextImportChoices();
    settings.applicationFolder = programFolder();
    StartExcel(engine::applicationFactory(settings),
               [](const Message& m) { std::cerr << "vello-batch: " << m.text << "\n"; });
    printNoticesOf(*ExcelApp);
    m_book = ExcelApp->openWorkbook(input);
}

Session::~Session() { m_book.reset(); }

Application& Session::app() const { return *ExcelApp; }

void Session::save(const std::string& output) const {
    std::string ending = output.size() >= 5 ? output.substr(output.size() - 5) : output;
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == ".xlsm" && !files::holdsMacros(*m_book))
        throw Refusal("The workbook holds no macros; save it as .xlsx rather than " + output + ".");
    m_book->saveAs(output);
}

std::shared_ptr<Worksheet> Session::worksheet(const std::optional<std::string>& name) const {
    if (name) {
        auto sheet = m_book->worksheet(*name);
        if (!sheet) throw UsageError("The workbook has no worksheet named \"" + *name + "\".");
        return sheet;
    }
    if (m_book->worksheetCount() != 1)
        throw UsageError("The workbook has " + std::to_string(m_book->worksheetCount()) +
                         " worksheets: name one with --sheet.");
    return m_book->worksheet(1);
}

std::string programFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

} // namespace vello::batch
