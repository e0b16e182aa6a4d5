// The one session of a vello-batch command: the program's spreadsheet application started as the
// desktop program starts it (StartExcel: the statistics add-in loaded, the application folder is the
// folder of the running program), one workbook opened from a file, and a worksheet picked by name or as
// the only one. The application is released when the session ends; nothing is quit, since there is
// nobody to answer a save prompt.
#pragma once

#include "app/batch/CommandLine.h"
#include "core/Application.h"
#include "core/Workbook.h"

#include <memory>
#include <optional>
#include <string>

namespace vello::batch {

class Session {
public:
    // Starts the application and opens `input`; HostError (exit status 1) when either fails.
    explicit Session(const std::string& input);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Application& app() const;
    const std::shared_ptr<Workbook>& book() const { return m_book; }
    // Saves the workbook as `output`; an .xlsm name for a workbook without macros is refused (Refusal),
    // since the file would claim macros it does not hold.
    void save(const std::string& output) const;
    // The worksheet named `name`, or the only worksheet when no name is given; UsageError otherwise.
    std::shared_ptr<Worksheet> worksheet(const std::optional<std::string>& name) const;

private:
    // Declared first, so it runs last: after every handle into the application is gone, and also when
    // the constructor fails half way.
    struct ApplicationRelease {
        ~ApplicationRelease();
    } m_release;
    std::shared_ptr<Workbook> m_book;
};

// The folder of the running program.
std::string programFolder();

} // namespace vello::batch
