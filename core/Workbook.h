// The host interface's workbook: an ordered collection of worksheets and chart sheets with protection,
// a saved flag, a file, and the BeforeClose event. A handle stays usable after the workbook was closed
// only to ask isOpen(); everything else then throws HostError.
#pragma once

#include "core/DocumentProperties.h"
#include "core/KeptContent.h"
#include "core/Sheet.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vello {

class Application;

// A defined name: a name for a cell, a range, a constant or a formula, of the whole workbook or of one
// worksheet.
struct NameDefinition {
    std::string name;
    std::string sheet;    // the worksheet whose own name it is; "" for a name of the whole workbook
    std::string refersTo; // a formula with "=": "=Data!$B$2:$B$31", "=0.05"
    bool hidden = false;
    std::string comment;
};

class Workbook : public std::enable_shared_from_this<Workbook> {
public:
    using BeforeCloseHandler = std::function<void(bool& cancel)>;

    virtual ~Workbook() = default;
    // The file name ("Data.xlsx"), or "Book1", "Book2", ... for a workbook never saved.
    virtual std::string name() const = 0;
    // The full path of its file, or "" when it has none.
    virtual std::string fullName() const = 0;
    virtual bool isOpen() const = 0;
    virtual void activate() = 0;
    // Close: raises BeforeClose (a handler that sets cancel keeps it open, silently); then, if unsaved and
    // alerts are on, asks the user interface whether to save. Returns false when the workbook stays open.
    virtual bool close() = 0;
    // Close without asking, saving first when saveChanges is true.
    virtual bool close(bool saveChanges) = 0;

    // Workbook protection (structure) without password: refuses adding, deleting, renaming and moving sheets.
    virtual void protect() = 0;
    virtual void unprotect() = 0;
    virtual bool isProtected() const = 0;
    virtual void runAutoMacros(xl::AutoMacro kind) = 0;

    // Sheets: worksheets and chart sheets together, 1-based, in tab order.
    virtual int sheetCount() const = 0;
    virtual std::shared_ptr<Sheet> sheet(int index) const = 0;
    virtual int worksheetCount() const = 0;
    virtual std::shared_ptr<Worksheet> worksheet(int index) const = 0;     // 1-based among worksheets
    virtual std::shared_ptr<Worksheet> worksheet(const std::string& name) const = 0; // null when absent
    virtual int chartCount() const = 0;
    virtual std::shared_ptr<ChartSheet> chart(int index) const = 0;
    // A new worksheet, or chart sheet, inserted before the active sheet; it becomes the active sheet.
    virtual std::shared_ptr<Worksheet> addWorksheet() = 0;
    virtual std::shared_ptr<ChartSheet> addChart() = 0;
    // A new sheet at a 1-based position among all sheets (sheetCount() + 1 appends); the active sheet
    // does not change. File readers build workbooks with these.
    virtual std::shared_ptr<Worksheet> addWorksheetAt(int index) = 0;
    virtual std::shared_ptr<ChartSheet> addChartAt(int index) = 0;
    virtual std::shared_ptr<Sheet> activeSheet() const = 0;

    // Changes to cells, formats and sheets clear the saved flag; saving sets it.
    virtual bool saved() const = 0;
    virtual void setSaved(bool saved) = 0;
    // Saves to fullName(); a workbook without a file asks the user interface for one (false if cancelled).
    virtual bool save() = 0;
    // Writes xlsx to `path` (.xlsm keeps macros); the workbook takes that file name. A failed save leaves
    // any old file intact and throws HostError saying why. When the save would leave out content the
    // workbook holds, the user interface is asked first (confirmSaveLosses); if it declines, nothing is
    // written and saved() stays false.
    virtual void saveAs(const std::string& path) = 0;
    // Writes a copy of the workbook to `path` (xlsx or ods as its name says) as saveAs does, without asking
    // about losses; the workbook keeps its name, file and saved flag (the recovery copies).
    virtual void saveCopyAs(const std::string& path) = 0;

    // The date system: serial day numbers count from 1900-01-01 (false, the default) or from
    // 1904-01-02 (true, as workbooks made on old Macintosh systems do). Date values of cells are serial
    // numbers of the workbook's own system; serialToDateText reads them with this flag.
    virtual bool date1904() const = 0;
    virtual void setDate1904(bool on) = 0;
    virtual DocumentProperties properties() const = 0;
    virtual void setProperties(const DocumentProperties& properties) = 0;
    // What the workbook's file held beyond the model (see KeptContent.h); null for a new workbook.
    virtual std::shared_ptr<const KeptContent> keptContent() const = 0;
    virtual void setKeptContent(std::shared_ptr<const KeptContent> content) = 0;
    // Defined names, in the order they were defined; refersTo as a formula shows it, or with
    // fileSyntax as an xlsx file stores it (newer functions with "_xlfn.").
    virtual std::vector<NameDefinition> names(bool fileSyntax) const = 0;
    // Adds a name, or replaces the one of the same name and scope. Throws HostError for a name that is
    // not valid or a text that is no formula; `asWritten` (a file's names) takes names of other
    // programs' making as they are and keeps a text that cannot be read (the name gives #NAME?).
    virtual void addName(const NameDefinition& name, bool asWritten) = 0;
    // Renames a name; the formulas that use it follow. Throws HostError.
    virtual void renameName(const std::string& name, const std::string& sheet, const std::string& newName) = 0;
    // False when there is no such name. Formulas that used it show #NAME?.
    virtual bool deleteName(const std::string& name, const std::string& sheet) = 0;
    // The worksheet and area a name used on `fromSheet` refers to, when it refers to one area.
    virtual std::optional<std::pair<std::string, CellArea>> nameArea(const std::string& name,
                                                                    const std::string& fromSheet) const = 0;

    // The workbook's own undo history. Structural edits (Worksheet::insertRows, ..., Sheet::remove) record
    // themselves; a caller that makes a change of its own (the window's typing and pasting) records it
    // with addUndoStep. Each step has the name the Edit menu shows after "Undo " ("Delete Rows").
    // undo() and redo() throw HostError when the workbook refuses (a sheet was protected since); the
    // step then stays where it was.
    struct UndoStep {
        std::string name;
        std::function<void()> undo; // brings back the state before the change
        std::function<void()> redo; // makes the change again
    };
    // Adds a step whose change has been made already; clears what could be redone.
    virtual void addUndoStep(UndoStep step) = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual std::string undoName() const = 0; // "" when there is nothing to undo
    virtual std::string redoName() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void clearUndoHistory() = 0;
    // Called after the history changed (a step added, undone, redone, cleared).
    virtual int addUndoHistoryHandler(std::function<void()> handler) = 0;
    virtual void removeUndoHistoryHandler(int id) = 0;

    virtual int addBeforeCloseHandler(BeforeCloseHandler handler) = 0;
    virtual void removeBeforeCloseHandler(int id) = 0;

    virtual Application& application() const = 0;
};

} // namespace vello
