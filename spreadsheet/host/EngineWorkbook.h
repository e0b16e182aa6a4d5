// The engine's Workbook: a Book behind the host interface, with its name and file, protection, the
// saved flag, the active sheet and the BeforeClose handlers.
#pragma once

#include "core/Workbook.h"
#include "core/WorkbookTables.h"
#include "spreadsheet/host/UndoHistory.h"
#include "spreadsheet/model/Book.h"

#include <map>
#include <string>
#include <vector>
#include <memory>
#include <unordered_map>

namespace vello::engine {

class EngineApp;
class EngineWorksheet;
class EngineChartSheet;

class EngineWorkbook final : public Workbook, public WorkbookTables {
public:
    EngineWorkbook(EngineApp& app, std::string name, bool isAddIn);

    std::string name() const override;
    std::string fullName() const override;
    bool isOpen() const override { return m_open; }
    void activate() override;
    bool close() override;
    bool close(bool saveChanges) override;
    void protect() override;
    void unprotect() override;
    bool isProtected() const override;
    void runAutoMacros(xl::AutoMacro kind) override;
    int sheetCount() const override;
    std::shared_ptr<Sheet> sheet(int index) const override;
    int worksheetCount() const override;
    std::shared_ptr<Worksheet> worksheet(int index) const override;
    std::shared_ptr<Worksheet> worksheet(const std::string& name) const override;
    int chartCount() const override;
    std::shared_ptr<ChartSheet> chart(int index) const override;
    std::shared_ptr<Worksheet> addWorksheet() override;
    std::shared_ptr<ChartSheet> addChart() override;
    std::shared_ptr<Worksheet> addWorksheetAt(int index) override;
    std::shared_ptr<ChartSheet> addChartAt(int index) override;
    std::shared_ptr<Sheet> activeSheet() const override;
    bool saved() const override;
    void setSaved(bool saved) override;
    bool save() override;
    void saveAs(const std::string& path) override;
    void saveCopyAs(const std::string& path) override;
    bool date1904() const override;
    void setDate1904(bool on) override;
    DocumentProperties properties() const override;
    void setProperties(const DocumentProperties& properties) override;
    std::shared_ptr<const KeptContent> keptContent() const override;
    void setKeptContent(std::shared_ptr<const KeptContent> content) override;
    std::vector<NameDefinition> names(bool fileSyntax) const override;
    void addName(const NameDefinition& name, bool asWritten) override;
    void renameName(const std::string& name, const std::string& sheet, const std::string& newName) override;
    bool deleteName(const std::string& name, const std::string& sheet) override;
    std::optional<std::pair<std::string, CellArea>> nameArea(const std::string& name,
                                                            const std::string& fromSheet) const override;
    std::vector<TableDefinition> tables() const override;
    void addTable(const TableDefinition& table) override;
    void addUndoStep(UndoStep step) override;
    bool canUndo() const override;
    bool canRedo() const override;
    std::string undoName() const override;
    std::string redoName() const override;
    void undo() override;
    void redo() override;
    void clearUndoHistory() override;
    int addUndoHistoryHandler(std::function<void()> handler) override;
    void removeUndoHistoryHandler(int id) override;
    int addBeforeCloseHandler(BeforeCloseHandler handler) override;
    void removeBeforeCloseHandler(int id) override;
    Application& application() const override;

    // Engine side.
    Book& book() const;
    bool isAddIn() const { return m_isAddIn; }
    bool autoMacrosRun() const { return m_autoMacrosRun; }
    void setFile(const std::string& fullPath);
    // A workbook that has no file yet, named `name`.
    void setUnsavedName(const std::string& name);
    // Save asks for a new name, as for a file of a kind that is not written (until a Save As).
    void setSavesElsewhere(bool on) { m_savesElsewhere = on; }
    void touch() { m_saved = false; }
    // Writes the lock file for `path`, after releasing a lock held on another file.
    void lockFile(const std::string& path);
    // Removes the lock this workbook wrote, if it is still the one beside the file.
    void releaseLock();
    void checkOpen() const;
    void checkStructureChange() const;
    void activateSheet(int sheetId);
    int activeSheetId() const { return m_activeSheetId; }
    std::shared_ptr<Sheet> handleFor(const SheetData& data) const;
    void sheetRemoved(int sheetId);
    void markClosed();
    UndoHistory& undoHistory() { return m_undo; }
    // Content kept from the file that an edit left out because its references could not follow the
    // cells (by sheet id); the next save names it among what it leaves out.
    std::map<int, std::vector<std::string>>& editLosses() { return m_editLosses; }
    // While set, a recalculation the user stops through the progress report throws
    // CalculationStopped (used while a file is opened: the workbook is then dropped, so nothing is
    // left half-calculated). Otherwise a recalculation cannot be stopped.
    void setCalculationStoppable(bool stoppable) { m_calculationStoppable = stoppable; }
    struct CalculationStopped {};

private:
    std::shared_ptr<Sheet> insertSheet(int index, bool chart, bool activate);
    std::string nextSheetName(bool chart) const;
    // The id of the worksheet named `sheet`, 0 for ""; throws HostError for a sheet that does not exist.
    int scopeId(const std::string& sheet) const;
    bool runBeforeClose();

    EngineApp& m_app;
    std::unique_ptr<Book> m_book;
    std::string m_name;
    std::string m_fullName;
    bool m_isAddIn;
    bool m_open = true;
    bool m_protected = false;
    bool m_saved = true;
    bool m_savesElsewhere = false;
    // The file this workbook holds locked and the lock record it wrote there.
    std::string m_lockedPath;
    std::string m_lockRecord;
    bool m_autoMacrosRun = false;
    bool m_calculationStoppable = false;
    int m_activeSheetId = 0;
    int m_nextHandler = 1;
    std::map<int, BeforeCloseHandler> m_handlers;
    DocumentProperties m_properties;
    std::shared_ptr<const KeptContent> m_kept;
    UndoHistory m_undo;
    std::map<int, std::vector<std::string>> m_editLosses;
    // Mutable so that const member functions can fill it. The entries own their handles, while a
    // handle refers back to its workbook weakly, so the two do not keep each other alive in a
    // circle.
    mutable std::unordered_map<int, std::shared_ptr<Sheet>> m_handles;
};

} // namespace vello::engine
