// The desktop program put together: the main window with the services it calls (the spreadsheet
// application and its window, the analysis dialogs, the help), the handler of the help's sample links and
// the rule that keeps every window on the screen. main() runs one; the end-to-end test runs the same.
#pragma once

#include <QString>

#include <memory>

namespace vello {

class frmVELLO;
class RecoveryCopies;
class SampleOpener;
namespace window {
class SpreadsheetWindow;
}

class VelloProgram {
public:
    // `applicationFolder` holds the help, the samples, the add-in library and "Task Environments".
    explicit VelloProgram(const QString& applicationFolder);
    ~VelloProgram();

    // Start-up; false when it failed and the program has ended (the reason is on standard error).
    bool start();

    frmVELLO& mainWindow() { return *m_mainWindow; }
    // Null before start-up started the spreadsheet application and after shut-down.
    window::SpreadsheetWindow* spreadsheetWindow() { return m_spreadsheetWindow.get(); }

    // The recovery copies of this run (null before start-up and after shut-down).
    RecoveryCopies* recoveryCopies() { return m_recovery.get(); }

private:
    // Offers the work of crashed runs back (Restore / Discard / Later).
    void offerRecovery();

    QString m_folder;
    std::unique_ptr<RecoveryCopies> m_recovery;
    std::unique_ptr<window::SpreadsheetWindow> m_spreadsheetWindow;
    std::unique_ptr<SampleOpener> m_samples;
    std::unique_ptr<frmVELLO> m_mainWindow;
};

} // namespace vello
