// The engine's Application: the open workbooks (add-in workbooks apart, reachable by name only), the
// active workbook, visibility and caption, the add-ins and their procedures, calculation mode, and the
// user-interface hook.
#pragma once

#include "core/Application.h"
#include "core/UserInterface.h"
#include "spreadsheet/host/EngineApplication.h"

#include <memory>
#include <vector>

namespace vello::files {
struct LockOwner;
}

namespace vello::engine {

class EngineWorkbook;

class EngineApp final : public Application {
public:
    explicit EngineApp(EngineSettings settings);
    ~EngineApp() override;

    bool visible() const override { return m_visible; }
    void setVisible(bool visible) override;
    std::string caption() const override { return m_caption; }
    void setCaption(const std::string& caption) override;
    std::string version() const override { return m_settings.version; }
    std::string libraryPath() const override;
    bool addInInstalled(const std::string& title) const override;
    std::shared_ptr<Workbook> addWorkbook() override;
    using Application::openWorkbook;
    std::shared_ptr<Workbook> openWorkbook(const std::string& path, const OpenOptions& options) override;
    int workbookCount() const override { return static_cast<int>(m_books.size()); }
    std::shared_ptr<Workbook> workbook(int index) const override;
    std::shared_ptr<Workbook> workbook(const std::string& name) const override;
    std::shared_ptr<Workbook> activeWorkbook() const override;
    std::shared_ptr<Sheet> activeSheet() const override;
    bool showDialog(xl::BuiltInDialog dialog) override;
    void run(const std::string& procedure, const std::vector<RunArgument>& arguments) override;
    bool displayAlerts() const override { return m_alerts; }
    void setDisplayAlerts(bool on) override { m_alerts = on; }
    bool quit() override;
    bool manualCalculation() const override { return m_manual; }
    void setManualCalculation(bool manual) override;
    void calculate() override;
    void setUserInterface(UserInterface* ui) override;
    UserInterface& userInterface() const override;

    // Engine side.
    void activate(const std::shared_ptr<EngineWorkbook>& book);
    void closed(EngineWorkbook& book);
    const EngineSettings& settings() const { return m_settings; }
    bool hasUserInterface() const { return m_ui != nullptr; }

    // Who holds a lock, for a question or a refusal: the name, and the host when it is another.
    static std::string lockHolder(const files::LockOwner& lock);

private:
    // With another's lock on `path`, asks the user; true to open read-only, throws OpenCancelled when
    // the user cancelled; false when the file is free (or the lock a crashed VELLO's of this user).
    bool askAboutLock(const std::string& path);
    std::shared_ptr<EngineWorkbook> makeWorkbook(const std::string& name, bool addIn);
    std::shared_ptr<Workbook> openAddIn(const std::string& path);

    EngineSettings m_settings;
    bool m_visible = false;
    bool m_alerts = true;
    bool m_manual = false;
    std::string m_caption = "Spreadsheet";
    int m_bookCounter = 0;
    std::vector<std::shared_ptr<EngineWorkbook>> m_books;
    std::vector<std::shared_ptr<EngineWorkbook>> m_addIns;
    std::weak_ptr<EngineWorkbook> m_active;
    UserInterface* m_ui = nullptr;
};

} // namespace vello::engine
