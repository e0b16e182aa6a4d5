// The engine's workbook object.
#include "spreadsheet/host/EngineWorkbook.h"

#include "spreadsheet/files/LockFile.h"

#include "core/HostError.h"
#include "core/UserInterface.h"
#include "spreadsheet/files/LockFile.h"
#include "spreadsheet/files/WorkbookFiles.h"
#include "spreadsheet/host/EngineApp.h"
#include "spreadsheet/host/EngineWorksheet.h"

#include <filesystem>

namespace vello::engine {

EngineWorkbook::EngineWorkbook(EngineApp& app, std::string name, bool isAddIn)
    : m_app(app), m_book(std::make_unique<Book>()), m_name(std::move(name)), m_isAddIn(isAddIn) {
    m_book->onCellsChanged = [this](int sheetId, const CellArea& area) {
        if (!m_app.hasUserInterface()) return;
        if (const SheetData* s = m_book->sheetById(sheetId); s && !s->isChart()) {
            auto h = std::dynamic_pointer_cast<Worksheet>(handleFor(*s));
            if (h) m_app.userInterface().cellsChanged(*h, area);
        }
    };
    // A long recalculation shows how far it has got. It cannot stop halfway in a workbook the user
    // keeps, so a cancel is ignored, except in the first calculation of a workbook being opened.
    m_book->setProgressReport([this](double fraction) {
        if (m_app.hasUserInterface() && !m_app.userInterface().progress("Calculating " + m_name, fraction) &&
            m_calculationStoppable)
            throw CalculationStopped();
    });
}

Book& EngineWorkbook::book() const { return *m_book; }

void EngineWorkbook::checkOpen() const {
    if (!m_open) throw HostError("The workbook " + m_name + " has been closed.");
}

void EngineWorkbook::checkStructureChange() const {
    checkOpen();
    if (m_protected) throw HostError("The workbook is protected: its sheets cannot be added, deleted, moved or renamed.");
}

std::string EngineWorkbook::name() const { return m_name; }
std::string EngineWorkbook::fullName() const { return m_fullName; }

void EngineWorkbook::setFile(const std::string& fullPath) {
    m_fullName = fullPath;
    m_name = std::filesystem::path(fullPath).filename().string();
}

void EngineWorkbook::setUnsavedName(const std::string& name) {
    m_fullName.clear();
    m_name = name;
}

void EngineWorkbook::activate() {
    checkOpen();
    m_app.activate(std::static_pointer_cast<EngineWorkbook>(shared_from_this()));
}

bool EngineWorkbook::runBeforeClose() {
    bool cancel = false;
    // Copy: a handler may remove itself.
    auto handlers = m_handlers;
    for (auto& [id, h] : handlers) {
        h(cancel);
        if (cancel) return false;
    }
    return true;
}

void EngineWorkbook::lockFile(const std::string& path) {
    if (path == m_lockedPath) return;
    releaseLock();
    if (auto written = files::writeLockFile(path, files::currentLockOwner())) {
        m_lockedPath = path;
        m_lockRecord = *written;
    }
}

void EngineWorkbook::releaseLock() {
    if (m_lockedPath.empty()) return;
    files::removeLockFile(m_lockedPath, m_lockRecord);
    m_lockedPath.clear();
    m_lockRecord.clear();
}

void EngineWorkbook::markClosed() {
    releaseLock();
    m_open = false;
    m_handles.clear();
}

bool EngineWorkbook::close() {
    if (!m_open) return true;
    if (!runBeforeClose()) return false;
    if (!m_saved && !m_isAddIn && m_app.displayAlerts()) {
        switch (m_app.userInterface().askSaveChanges(*this)) {
        case SaveChoice::Cancel: return false;
        case SaveChoice::Save:
            if (!save()) return false;
            break;
        case SaveChoice::DontSave: break;
        }
    }
    auto keep = shared_from_this();
    m_app.closed(*this);
    markClosed();
    return true;
}

bool EngineWorkbook::close(bool saveChanges) {
    if (!m_open) return true;
    if (!runBeforeClose()) return false;
    if (saveChanges && !m_saved && !save()) return false;
    auto keep = shared_from_this();
    m_app.closed(*this);
    markClosed();
    return true;
}

void EngineWorkbook::protect() {
    checkOpen();
    m_protected = true;
}
void EngineWorkbook::unprotect() {
    checkOpen();
    m_protected = false;
}
bool EngineWorkbook::isProtected() const { return m_protected; }

void EngineWorkbook::runAutoMacros(xl::AutoMacro kind) {
    checkOpen();
    // The add-in workbook's open macro only marks its procedures ready; ordinary workbooks have none.
    if (kind == xl::AutoOpen && m_isAddIn) m_autoMacrosRun = true;
}

std::shared_ptr<Sheet> EngineWorkbook::handleFor(const SheetData& data) const {
    auto it = m_handles.find(data.id());
    if (it != m_handles.end()) return it->second;
    auto self = std::static_pointer_cast<EngineWorkbook>(std::const_pointer_cast<Workbook>(shared_from_this()));
    std::shared_ptr<Sheet> h;
    if (data.isChart()) h = std::make_shared<EngineChartSheet>(self, data.id());
    else h = std::make_shared<EngineWorksheet>(self, data.id());
    m_handles.emplace(data.id(), h);
    return h;
}

int EngineWorkbook::sheetCount() const {
    checkOpen();
    return m_book->sheetCount();
}

std::shared_ptr<Sheet> EngineWorkbook::sheet(int index) const {
    checkOpen();
    if (index < 1 || index > m_book->sheetCount()) throw HostError("There is no sheet number " + std::to_string(index) + ".");
    return handleFor(m_book->sheetAt(index - 1));
}

int EngineWorkbook::worksheetCount() const {
    checkOpen();
    return m_book->sheetCount() - m_book->chartSheetCount();
}

std::shared_ptr<Worksheet> EngineWorkbook::worksheet(int index) const {
    checkOpen();
    // Without chart sheets the worksheet number is the tab position.
    if (m_book->chartSheetCount() == 0) {
        if (index >= 1 && index <= m_book->sheetCount())
            return std::static_pointer_cast<Worksheet>(handleFor(m_book->sheetAt(index - 1)));
    } else {
        int n = 0;
        for (int i = 0; i < m_book->sheetCount(); ++i)
            if (!m_book->sheetAt(i).isChart() && ++n == index)
                return std::static_pointer_cast<Worksheet>(handleFor(m_book->sheetAt(i)));
    }
    throw HostError("There is no worksheet number " + std::to_string(index) + ".");
}

std::shared_ptr<Worksheet> EngineWorkbook::worksheet(const std::string& name) const {
    checkOpen();
    // Sheet names differ in more than letter case, so this is the sheet of exactly that name too.
    if (SheetData* s = m_book->sheetByName(name); s && !s->isChart())
        return std::static_pointer_cast<Worksheet>(handleFor(*s));
    return nullptr;
}

int EngineWorkbook::chartCount() const { return sheetCount() - worksheetCount(); }

std::shared_ptr<ChartSheet> EngineWorkbook::chart(int index) const {
    checkOpen();
    int n = 0;
    for (int i = 0; i < m_book->sheetCount(); ++i)
        if (m_book->sheetAt(i).isChart() && ++n == index)
            return std::static_pointer_cast<ChartSheet>(handleFor(m_book->sheetAt(i)));
    throw HostError("There is no chart sheet number " + std::to_string(index) + ".");
}

std::string EngineWorkbook::nextSheetName(bool chart) const {
    // New sheets are numbered after the highest number in use, as the spreadsheet numbers them.
    std::string base = chart ? "Chart" : "Sheet";
    int highest = m_book->highestSheetNumber(base);
    std::string name;
    for (int k = highest + 1;; ++k) {
        name = base + std::to_string(k);
        if (!m_book->sheetByName(name)) return name;
    }
}

std::shared_ptr<Sheet> EngineWorkbook::insertSheet(int index, bool chart, bool makeActive) {
    checkStructureChange();
    SheetData& s = m_book->insertSheet(index, nextSheetName(chart), chart);
    m_saved = false;
    if (makeActive || m_activeSheetId == 0) m_activeSheetId = s.id();
    if (m_app.hasUserInterface()) m_app.userInterface().workbooksChanged();
    return handleFor(s);
}

std::shared_ptr<Worksheet> EngineWorkbook::addWorksheet() {
    checkStructureChange();
    int at = m_activeSheetId ? m_book->indexOf(*m_book->sheetById(m_activeSheetId)) : 0;
    return std::static_pointer_cast<Worksheet>(insertSheet(at, false, true));
}

std::shared_ptr<ChartSheet> EngineWorkbook::addChart() {
    checkStructureChange();
    int at = m_activeSheetId ? m_book->indexOf(*m_book->sheetById(m_activeSheetId)) : 0;
    return std::static_pointer_cast<ChartSheet>(insertSheet(at, true, true));
}

std::shared_ptr<Worksheet> EngineWorkbook::addWorksheetAt(int index) {
    return std::static_pointer_cast<Worksheet>(insertSheet(index - 1, false, false));
}

std::shared_ptr<ChartSheet> EngineWorkbook::addChartAt(int index) {
    return std::static_pointer_cast<ChartSheet>(insertSheet(index - 1, true, false));
}

std::shared_ptr<Sheet> EngineWorkbook::activeSheet() const {
    checkOpen();
    const SheetData* s = m_book->sheetById(m_activeSheetId);
    if (!s) return nullptr;
    return handleFor(*s);
}

void EngineWorkbook::activateSheet(int sheetId) {
    m_activeSheetId = sheetId;
    if (m_app.hasUserInterface()) m_app.userInterface().workbooksChanged();
}

void EngineWorkbook::sheetRemoved(int sheetId) {
    m_handles.erase(sheetId);
    if (m_activeSheetId == sheetId) m_activeSheetId = 0;
}

bool EngineWorkbook::saved() const { return m_saved; }
void EngineWorkbook::setSaved(bool saved) { m_saved = saved; }

bool EngineWorkbook::save() {
    checkOpen();
    std::string path = m_fullName;
    // A workbook is saved in the kind of file it came from where VELLO writes that kind (xlsx, xlsm,
    // ods); others (text files) are saved as a new file the user chooses, so the original stays as it was.
    const auto extension = std::filesystem::path(path).extension();
    if (path.empty() || m_savesElsewhere || (extension != ".xlsx" && extension != ".xlsm" && extension != ".ods")) {
        path = m_app.userInterface().askSaveFileName(*this);
        if (path.empty()) return false;
    }
    saveAs(path);
    return m_saved;
}

void EngineWorkbook::saveAs(const std::string& path) {
    checkOpen();
    auto losses = files::saveLosses(*this, path);
    for (const auto& [id, lost] : m_editLosses)
        if (m_book->sheetById(id)) losses.insert(losses.end(), lost.begin(), lost.end());
    const std::string full = std::filesystem::absolute(path).string();
    const bool locking = m_app.settings().lockFiles && !m_isAddIn;
    if (locking && full != m_lockedPath)
        if (auto lock = files::readLockFile(full); lock && !files::isOwnLock(*lock, files::currentLockOwner()))
            throw files::FileError(std::filesystem::path(full).filename().string() + " is locked for editing by " +
                                   EngineApp::lockHolder(*lock) + " since " + lock->time +
                                   ". Save the workbook under another name.");
    if (!losses.empty() && !m_app.userInterface().confirmSaveLosses(*this, path, losses)) return;
    files::writeWorkbook(*this, path);
    if (locking) lockFile(full);
    setFile(std::filesystem::absolute(path).string());
    m_savesElsewhere = false;
    m_saved = true;
    if (m_app.hasUserInterface()) m_app.userInterface().workbooksChanged();
}

void EngineWorkbook::saveCopyAs(const std::string& path) {
    checkOpen();
    files::writeWorkbook(*this, path);
}

bool EngineWorkbook::date1904() const {
    checkOpen();
    return m_book->date1904();
}

void EngineWorkbook::setDate1904(bool on) {
    checkOpen();
    if (on == m_book->date1904()) return;
    m_book->setDate1904(on);
    m_saved = false;
}

DocumentProperties EngineWorkbook::properties() const {
    checkOpen();
    return m_properties;
}

void EngineWorkbook::setProperties(const DocumentProperties& properties) {
    checkOpen();
    if (properties == m_properties) return;
    m_properties = properties;
    m_saved = false;
}

std::shared_ptr<const KeptContent> EngineWorkbook::keptContent() const {
    checkOpen();
    return m_kept;
}

void EngineWorkbook::setKeptContent(std::shared_ptr<const KeptContent> content) {
    checkOpen();
    m_kept = std::move(content);
}

// ---- defined names ------------------------------------------------------------------------------

int EngineWorkbook::scopeId(const std::string& sheet) const {
    if (sheet.empty()) return 0;
    const SheetData* s = m_book->sheetByName(sheet);
    if (!s || s->isChart()) throw HostError("There is no worksheet named \"" + sheet + "\" for the name to belong to.");
    return s->id();
}

std::vector<NameDefinition> EngineWorkbook::names(bool fileSyntax) const {
    checkOpen();
    std::vector<NameDefinition> out;
    for (const DefinedName& n : m_book->names().all()) {
        NameDefinition d;
        d.name = n.name;
        if (n.sheetId != 0)
            if (const SheetData* s = m_book->sheetById(n.sheetId)) d.sheet = s->name();
        d.refersTo = "=" + m_book->nameText(n, fileSyntax);
        d.hidden = n.hidden;
        d.comment = n.comment;
        out.push_back(std::move(d));
    }
    return out;
}

void EngineWorkbook::addName(const NameDefinition& name, bool asWritten) {
    checkOpen();
    DefinedName n;
    n.name = name.name;
    n.sheetId = scopeId(name.sheet);
    n.text = name.refersTo;
    n.hidden = name.hidden;
    n.comment = name.comment;
    try {
        m_book->defineName(std::move(n), asWritten);
    } catch (const FormulaSyntaxError& e) {
        throw HostError("What the name \"" + name.name + "\" refers to is no formula: " + e.what());
    }
    touch();
}

void EngineWorkbook::renameName(const std::string& name, const std::string& sheet, const std::string& newName) {
    checkOpen();
    m_book->renameName(name, scopeId(sheet), newName);
    touch();
}

bool EngineWorkbook::deleteName(const std::string& name, const std::string& sheet) {
    checkOpen();
    const bool removed = m_book->removeName(name, scopeId(sheet));
    if (removed) touch();
    return removed;
}

std::optional<std::pair<std::string, CellArea>> EngineWorkbook::nameArea(const std::string& name,
                                                                       const std::string& fromSheet) const {
    checkOpen();
    const SheetData* from = fromSheet.empty() ? nullptr : m_book->sheetByName(fromSheet);
    const DefinedName* n = m_book->names().resolve(name, from ? from->id() : 0, -1);
    if (!n || !n->formula) return std::nullopt;
    // Only a name that is one reference (with "$" or not: taken from A1) names an area to go to.
    const Formula& f = *n->formula;
    if (f.code.size() != 1 || f.code[0].op != Op::Reference || f.refs.empty()) return std::nullopt;
    const Reference& r = f.refs[0];
    const SheetData* target = r.sheetId < 0 ? from : m_book->sheetById(r.sheetId);
    if (!target) return std::nullopt;
    CellArea a;
    a.firstRow = r.wholeColumns ? 1 : r.first.rowAbsolute ? r.first.row : 1 + r.first.row;
    a.lastRow = r.wholeColumns ? kMaxRows : r.last.rowAbsolute ? r.last.row : 1 + r.last.row;
    a.firstColumn = r.wholeRows ? 1 : r.first.columnAbsolute ? r.first.column : 1 + r.first.column;
    a.lastColumn = r.wholeRows ? kMaxColumns : r.last.columnAbsolute ? r.last.column : 1 + r.last.column;
    if (a.firstRow > a.lastRow) std::swap(a.firstRow, a.lastRow);
    if (a.firstColumn > a.lastColumn) std::swap(a.firstColumn, a.lastColumn);
    if (!a.isValid()) return std::nullopt;
    return std::make_pair(target->name(), a);
}

// ---- tables -------------------------------------------------------------------------------------

std::vector<TableDefinition> EngineWorkbook::tables() const {
    checkOpen();
    std::vector<TableDefinition> out;
    for (const Table& t : m_book->tables()) {
        const SheetData* s = m_book->sheetById(t.sheetId);
        if (!s) continue;
        out.push_back({t.name, s->name(), t.area, t.headerRow, t.totalsRow, t.columns});
    }
    return out;
}

void EngineWorkbook::addTable(const TableDefinition& definition) {
    checkOpen();
    const SheetData* s = m_book->sheetByName(definition.sheet);
    if (!s || s->isChart()) throw HostError("There is no worksheet named \"" + definition.sheet + "\" for the table to lie on.");
    Table t;
    t.name = definition.name;
    t.sheetId = s->id();
    t.area = definition.area;
    t.headerRow = definition.headerRow;
    t.totalsRow = definition.totalsRow;
    t.columns = definition.columns;
    m_book->defineTable(std::move(t));
    touch();
}

int EngineWorkbook::addBeforeCloseHandler(BeforeCloseHandler handler) {
    int id = m_nextHandler++;
    m_handlers.emplace(id, std::move(handler));
    return id;
}

void EngineWorkbook::removeBeforeCloseHandler(int id) { m_handlers.erase(id); }

Application& EngineWorkbook::application() const { return m_app; }

// ---- undo history -------------------------------------------------------------------------------

void EngineWorkbook::addUndoStep(UndoStep step) {
    checkOpen();
    m_undo.add(std::move(step));
}
bool EngineWorkbook::canUndo() const { return m_open && m_undo.canUndo(); }
bool EngineWorkbook::canRedo() const { return m_open && m_undo.canRedo(); }
std::string EngineWorkbook::undoName() const { return m_undo.undoName(); }
std::string EngineWorkbook::redoName() const { return m_undo.redoName(); }
void EngineWorkbook::undo() {
    checkOpen();
    m_undo.undo();
}
void EngineWorkbook::redo() {
    checkOpen();
    m_undo.redo();
}
void EngineWorkbook::clearUndoHistory() { m_undo.clear(); }
int EngineWorkbook::addUndoHistoryHandler(std::function<void()> handler) { return m_undo.addHandler(std::move(handler)); }
void EngineWorkbook::removeUndoHistoryHandler(int id) { m_undo.removeHandler(id); }

} // namespace vello::engine
