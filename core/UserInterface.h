// The hook through which the spreadsheet application reaches its user: built-in dialogs, save prompts,
// alerts and the notices a window needs to repaint. The window layer supplies one; without it the
// headless default answers without asking and never throws work away.
#pragma once

#include "core/AutomationConstants.h"
#include "core/CellArea.h"

#include <string>
#include <vector>

namespace vello {

class Application;
class Workbook;
class Worksheet;

enum class SaveChoice { Save, DontSave, Cancel };
// The answer to a file that another program or user has open for editing.
enum class LockedFileChoice { OpenReadOnly, Cancel };

class UserInterface {
public:
    virtual ~UserInterface() = default;
    // Dialogs(n).Show: true when the user finished the dialog, false when cancelled. Headless: false.
    virtual bool showBuiltInDialog(Application& app, xl::BuiltInDialog dialog) { return false; }
    // Asked when an unsaved workbook is closed. Headless: Cancel, so nothing is lost.
    virtual SaveChoice askSaveChanges(Workbook& workbook) { return SaveChoice::Cancel; }
    // Save As for a workbook that has no file yet; returns the chosen path or "" when cancelled.
    virtual std::string askSaveFileName(Workbook& workbook) { return {}; }
    // Asked before a save to `path` that would leave out some of what the workbook holds, each item of
    // `losses` saying what and where. True saves anyway; false leaves the workbook unsaved. Headless:
    // true, so that the work is saved (vello-batch prints the losses as warnings).
    virtual bool confirmSaveLosses(Workbook& workbook, const std::string& path, const std::vector<std::string>& losses) {
        return true;
    }
    // Asked when the file at `path` is locked for editing by `holder` (a name, and the host when it is
    // another) since `since`. OpenReadOnly opens it so that Save asks for another name. Headless:
    // OpenReadOnly, so that reading a file never fails because someone has it open.
    virtual LockedFileChoice askOpenLocked(const std::string& path, const std::string& holder, const std::string& since) {
        return LockedFileChoice::OpenReadOnly;
    }
    // A notice the spreadsheet shows (for example a file that lost some content on opening).
    virtual void showNotice(const std::string& title, const std::string& text) {}
    // Long work (opening, importing, saving, recalculating, building an analysis) says how far it has
    // got: `fraction` from 0 to 1, or below 0 when the amount of work is not known. Called often; an
    // implementation shows something only when the work lasts over about half a second and keeps its
    // windows painting. Returns false when the user asked to stop: work that can stop cleanly (an open
    // or an import, which then leaves nothing loaded) stops by throwing HostError; other work goes on.
    // Headless: never stops.
    virtual bool progress(const std::string& task, double fraction) { return true; }
    // Bring the application window to the foreground (it is visible).
    virtual void activateWindow() {}
    // Scroll the window so that a cell of the shown sheet is at the top left of the view (to show a
    // chart anchored there).
    virtual void showCell(Worksheet& sheet, const CellRef& cell) {}
    // Repaint notices.
    virtual void visibilityChanged(bool visible) {}
    virtual void captionChanged() {}
    virtual void workbooksChanged() {}   // opened, closed, activated, sheets added, removed, renamed
    virtual void cellsChanged(Worksheet& sheet, const CellArea& area) {}
};

} // namespace vello
