// The host interface's spreadsheet application: the one object through which the program reaches
// workbooks, the add-ins and their procedures, the built-in dialogs and the application window.
// The program holds exactly one for its whole run.
#pragma once

#include "core/Range.h"
#include "core/Workbook.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vello {

class UserInterface;

// What the user chose for opening a file, beyond its name.
struct OpenOptions {
    // A statistics program's data file shows the labels of coded values as text in their cells, for
    // reading (analyses need the codes).
    bool valueLabelsAsText = false;
    // The file is a recovery copy of the workbook `recoveredAs` names (its full path, or only a name for
    // one never saved): the workbook opens bearing that name and path, unsaved, so Save writes the original.
    std::string recoveredAs;
};

// One argument of Run: left out, a value, or a range.
using RunArgument = std::variant<std::monostate, CellValue, Range>;

class Application {
public:
    virtual ~Application() = default;

    // A new application is invisible.
    virtual bool visible() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string& caption) = 0;
    // The version text, such as "16.0".
    virtual std::string version() const = 0;
    // The add-in library folder, without a trailing separator.
    virtual std::string libraryPath() const = 0;
    // AddIns(title).Installed. Throws HostError when no add-in has that title.
    virtual bool addInInstalled(const std::string& title) const = 0;

    // Workbooks collection.
    virtual std::shared_ptr<Workbook> addWorkbook() = 0;     // becomes the active workbook
    virtual std::shared_ptr<Workbook> openWorkbook(const std::string& path,
                                                   const OpenOptions& options) = 0; // becomes active
    std::shared_ptr<Workbook> openWorkbook(const std::string& path) { return openWorkbook(path, OpenOptions{}); }
    virtual int workbookCount() const = 0;
    virtual std::shared_ptr<Workbook> workbook(int index) const = 0; // 1-based
    virtual std::shared_ptr<Workbook> workbook(const std::string& name) const = 0; // throws when absent
    // Null when nothing is open.
    virtual std::shared_ptr<Workbook> activeWorkbook() const = 0;
    virtual std::shared_ptr<Sheet> activeSheet() const = 0;

    // Dialogs(n).Show.
    virtual bool showDialog(xl::BuiltInDialog dialog) = 0;
    // Run("file!Procedure", arguments...): at most 30 arguments; throws HostError for an unknown procedure
    // or a procedure's refusal.
    virtual void run(const std::string& procedure, const std::vector<RunArgument>& arguments) = 0;
    virtual bool displayAlerts() const = 0;
    virtual void setDisplayAlerts(bool on) = 0;
    // Closes every workbook (asking about unsaved ones); false when the user cancelled, in which case
    // the application keeps running.
    virtual bool quit() = 0;

    // Application.Calculation: while manual, writes mark cells for recalculation but nothing is
    // evaluated until calculate() (or automatic calculation is switched back on). File readers use it.
    virtual bool manualCalculation() const = 0;
    virtual void setManualCalculation(bool manual) = 0;
    virtual void calculate() = 0;

    virtual void setUserInterface(UserInterface* ui) = 0;
    virtual UserInterface& userInterface() const = 0;
};

} // namespace vello
