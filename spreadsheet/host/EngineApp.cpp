// The engine's application object.
#include "spreadsheet/host/EngineApp.h"

#include "core/HostError.h"
#include "spreadsheet/files/LockFile.h"
#include "spreadsheet/files/WorkbookFiles.h"
#include "spreadsheet/formula/ValueOps.h"
#include "spreadsheet/host/EngineWorkbook.h"
#include "spreadsheet/model/UnknownFunctions.h"
#include "spreadsheet/toolpak/ToolPak.h"

#include <algorithm>
#include <filesystem>

namespace vello::engine {

namespace fs = std::filesystem;

namespace {
UserInterface& headless() {
    static UserInterface ui;
    return ui;
}

// The file in `folder` whose name equals `name` without regard to letter case.
std::optional<fs::path> findFileIgnoringCase(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && equalsIgnoreCase(entry.path().filename().string(), name)) return entry.path();
    return std::nullopt;
}
} // namespace

std::unique_ptr<Application> createApplication(const EngineSettings& settings) {
    return std::make_unique<EngineApp>(settings);
}

EngineApp::EngineApp(EngineSettings settings) : m_settings(std::move(settings)) {}

EngineApp::~EngineApp() {
    for (auto& b : m_books) b->markClosed();
    for (auto& b : m_addIns) b->markClosed();
}

void EngineApp::setVisible(bool visible) {
    if (m_visible == visible) return;
    m_visible = visible;
    userInterface().visibilityChanged(visible);
}

void EngineApp::setCaption(const std::string& caption) {
    m_caption = caption;
    userInterface().captionChanged();
}

std::string EngineApp::libraryPath() const {
    fs::path p = fs::path(m_settings.applicationFolder) / "Library";
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool EngineApp::addInInstalled(const std::string& title) const { return toolpak::isAddInInstalled(libraryPath(), title); }

std::shared_ptr<EngineWorkbook> EngineApp::makeWorkbook(const std::string& name, bool addIn) {
    auto wb = std::make_shared<EngineWorkbook>(*this, name, addIn);
    wb->book().setManualCalculation(m_manual);
    return wb;
}

std::shared_ptr<Workbook> EngineApp::addWorkbook() {
    auto wb = makeWorkbook("Book" + std::to_string(++m_bookCounter), false);
    for (int i = 0; i < std::max(1, m_settings.sheetsInNewWorkbook); ++i) wb->addWorksheetAt(wb->sheetCount() + 1);
    wb->activateSheet(wb->book().sheetAt(0).id());
    wb->setSaved(true);
    m_books.push_back(wb);
    activate(wb);
    return wb;
}

std::shared_ptr<Workbook> EngineApp::openAddIn(const std::string& path) {
    fs::path p(path);
    std::string fileName = p.filename().string();
    for (auto& b : m_addIns)
        if (equalsIgnoreCase(b->name(), fileName)) return b;
    // Add-in files are looked up without regard to letter case, as on the platform they were made for.
    auto found = findFileIgnoringCase(p.parent_path(), fileName);
    if (!found) throw HostError("Sorry, we couldn't find " + path + ". Is it possible it was moved, renamed or deleted?");
    auto wb = makeWorkbook(fileName, true);
    wb->addWorksheetAt(1);
    wb->setFile(fs::absolute(*found).string());
    wb->setSaved(true);
    m_addIns.push_back(wb);
    return wb;
}

std::shared_ptr<Workbook> EngineApp::openWorkbook(const std::string& path, const OpenOptions& options) {
    fs::path p(path);
    if (toolpak::isAddInWorkbookFile(p.filename().string())) return openAddIn(path);
    std::error_code ec;
    fs::path full = fs::absolute(p, ec);
    for (auto& b : m_books)
        if (!b->fullName().empty() && fs::equivalent(b->fullName(), full, ec)) {
            activate(b);
            return b;
        }
    if (!fs::exists(full, ec))
        throw HostError("Sorry, we couldn't find " + path + ". Is it possible it was moved, renamed or deleted?");
    const bool recovered = !options.recoveredAs.empty();
    const bool recoveredFile = recovered && fs::path(options.recoveredAs).is_absolute();
    const bool lockedElsewhere = m_settings.lockFiles && (!recovered || recoveredFile) &&
                                 fs::exists(recovered ? fs::path(options.recoveredAs) : full, ec) &&
                                 askAboutLock(recovered ? options.recoveredAs : full.string());
    auto wb = makeWorkbook(p.filename().string(), false);
    wb->addWorksheetAt(1);
    wb->book().setManualCalculation(true);
    wb->book().beginLoad();
    files::StatisticsChoices statistics = m_settings.statistics;
    statistics.valueLabelsAsText = statistics.valueLabelsAsText || options.valueLabelsAsText;
    files::LoadReport report = files::readWorkbook(full.string(), *wb, m_settings.textImport, statistics);
    wb->book().setManualCalculation(m_manual);
    // Marks every formula and, with automatic calculation, evaluates. The user may still stop the
    // open here: the workbook is not added, so nothing half-calculated remains.
    wb->setCalculationStoppable(true);
    try {
        wb->book().endLoad();
    } catch (const EngineWorkbook::CalculationStopped&) {
        throw files::OpenCancelled::of(full.string());
    }
    wb->setCalculationStoppable(false);
    if (std::string unknown = unknownFunctionNotice(wb->book()); !unknown.empty())
        report.notices.push_back(std::move(unknown));
    if (report.activeSheet > 0 && report.activeSheet <= wb->book().sheetCount())
        wb->activateSheet(wb->book().sheetAt(report.activeSheet - 1).id());
    if (wb->activeSheetId() == 0 || !wb->book().sheetById(wb->activeSheetId()))
        wb->activateSheet(wb->book().sheetAt(0).id());
    // A hidden sheet is not shown: the first visible one is.
    if (!wb->book().sheetById(wb->activeSheetId())->visible())
        for (int i = 0; i < wb->book().sheetCount(); ++i)
            if (wb->book().sheetAt(i).visible()) {
                wb->activateSheet(wb->book().sheetAt(i).id());
                break;
            }
    wb->setSavesElsewhere(report.savesElsewhere || lockedElsewhere);
    if (!recovered) {
        wb->setFile(full.string());
        if (m_settings.lockFiles && !lockedElsewhere) wb->lockFile(full.string());
        wb->setSaved(true);
    } else {
        if (recoveredFile) wb->setFile(options.recoveredAs);
        else wb->setUnsavedName(options.recoveredAs);
        if (recoveredFile && m_settings.lockFiles && !lockedElsewhere && fs::exists(options.recoveredAs, ec))
            wb->lockFile(options.recoveredAs);
        wb->setSaved(false);
    }
    // Reading the file is no step the user can undo.
    wb->clearUndoHistory();
    m_books.push_back(wb);
    activate(wb);
    if (!report.droppedKinds.empty() || !report.notices.empty()) {
        std::string text;
        if (!report.droppedKinds.empty()) {
            text = p.filename().string() + " contains content this program does not keep, which was left out: ";
            for (size_t i = 0; i < report.droppedKinds.size(); ++i)
                text += (i ? ", " : "") + report.droppedKinds[i];
            text += ".";
        }
        for (const auto& n : report.notices) text += (text.empty() ? "" : "\n") + n;
        userInterface().showNotice("Open", text);
    }
    return wb;
}

bool EngineApp::askAboutLock(const std::string& path) {
    auto lock = files::readLockFile(path);
    if (!lock) return false;
    files::LockOwner self = files::currentLockOwner();
    // Left by a VELLO of this user that did not close the file (no open workbook here holds it: an open
    // one is activated before this is asked).
    if (files::isOwnLock(*lock, self)) return false;
    if (userInterface().askOpenLocked(path, lockHolder(*lock), lock->time) == LockedFileChoice::Cancel)
        throw files::OpenCancelled(path + " was not opened: it is locked for editing by " + lockHolder(*lock) + ".");
    return true;
}

std::string EngineApp::lockHolder(const files::LockOwner& lock) {
    std::string holder = lock.displayName();
    if (holder.empty()) holder = "an unknown user";
    if (!lock.host.empty() && lock.host != files::currentLockOwner().host) holder += " on " + lock.host;
    return holder;
}

std::shared_ptr<Workbook> EngineApp::workbook(int index) const {
    if (index < 1 || index > workbookCount()) throw HostError("There is no workbook number " + std::to_string(index) + ".");
    return m_books[static_cast<size_t>(index - 1)];
}

std::shared_ptr<Workbook> EngineApp::workbook(const std::string& name) const {
    for (auto& b : m_books)
        if (equalsIgnoreCase(b->name(), name)) return b;
    for (auto& b : m_addIns)
        if (equalsIgnoreCase(b->name(), name)) return b;
    throw HostError("There is no open workbook named " + name + ".");
}

std::shared_ptr<Workbook> EngineApp::activeWorkbook() const {
    auto a = m_active.lock();
    if (a && a->isOpen()) return a;
    return nullptr;
}

std::shared_ptr<Sheet> EngineApp::activeSheet() const {
    auto wb = m_active.lock();
    if (!wb || !wb->isOpen()) return nullptr;
    return wb->activeSheet();
}

void EngineApp::activate(const std::shared_ptr<EngineWorkbook>& book) {
    if (book->isAddIn()) return;
    m_active = book;
    userInterface().workbooksChanged();
}

void EngineApp::closed(EngineWorkbook& book) {
    auto match = [&](const std::shared_ptr<EngineWorkbook>& b) { return b.get() == &book; };
    m_books.erase(std::remove_if(m_books.begin(), m_books.end(), match), m_books.end());
    m_addIns.erase(std::remove_if(m_addIns.begin(), m_addIns.end(), match), m_addIns.end());
    auto active = m_active.lock();
    if (!active || active.get() == &book) {
        if (m_books.empty()) m_active.reset();
        else m_active = m_books.back();
    }
    userInterface().workbooksChanged();
}

bool EngineApp::showDialog(xl::BuiltInDialog dialog) {
    if (!xl::fromNumber<xl::BuiltInDialog>(xl::number(dialog)))
        throw HostError("There is no built-in dialog number " + std::to_string(xl::number(dialog)) + ".");
    return userInterface().showBuiltInDialog(*this, dialog);
}

void EngineApp::run(const std::string& procedure, const std::vector<RunArgument>& arguments) {
    if (arguments.size() > 30) throw HostError("Run passes at most 30 arguments to a procedure.");
    auto bang = procedure.find('!');
    std::string file = bang == std::string::npos ? std::string() : procedure.substr(0, bang);
    bool open = false;
    for (auto& b : m_addIns)
        if (equalsIgnoreCase(b->name(), file)) open = true;
    for (auto& b : m_books)
        if (equalsIgnoreCase(b->name(), file)) open = true;
    toolpak::Procedure proc = open ? toolpak::findProcedure(procedure) : nullptr;
    if (!proc)
        throw HostError("Cannot run the macro '" + procedure +
                        "'. The macro may not be available in this workbook or the add-in that provides it is not loaded.");
    proc(*this, arguments);
}

bool EngineApp::quit() {
    // Closing asks about each unsaved workbook; one the user keeps open ends the quit.
    std::vector<std::shared_ptr<EngineWorkbook>> books = m_books;
    for (auto it = books.rbegin(); it != books.rend(); ++it)
        if (!(*it)->close()) return false;
    std::vector<std::shared_ptr<EngineWorkbook>> addIns = m_addIns;
    for (auto& b : addIns) b->close(false);
    setVisible(false);
    return true;
}

void EngineApp::setManualCalculation(bool manual) {
    m_manual = manual;
    for (auto& b : m_books) b->book().setManualCalculation(manual);
}

void EngineApp::calculate() {
    for (auto& b : m_books) b->book().calculate();
}

void EngineApp::setUserInterface(UserInterface* ui) { m_ui = ui; }

UserInterface& EngineApp::userInterface() const { return m_ui ? *m_ui : headless(); }

} // namespace vello::engine
