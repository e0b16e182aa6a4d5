// BuildFrame: the spreadsheet side of building an analysis's output. While it lives the application is
// hidden and the data workbook is active and unprotected (alerts optionally off); when it ends, however
// the build ended, the workbook's protection is put back, alerts are on and the application is shown.
// The dialog adds the busy pointer and the message box around it.
#pragma once

#include <memory>

namespace vello {

class Application;
class Workbook;

class BuildFrame {
public:
    BuildFrame(Application& app, std::shared_ptr<Workbook> dataBook, bool alertsOff = false);
    ~BuildFrame();
    BuildFrame(const BuildFrame&) = delete;
    BuildFrame& operator=(const BuildFrame&) = delete;

private:
    Application& m_app;
    std::shared_ptr<Workbook> m_dataBook;
    bool m_wasProtected = false;
    bool m_alertsOff = false;
};

} // namespace vello
