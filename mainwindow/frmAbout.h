// The About window: logo, product line, the program's version and the credit line. Modal, topmost,
// closed by its close box; the Help menu creates a fresh one each time.
#pragma once

#include <QDialog>

class QLabel;

namespace vello {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // "Version: 1.0.0 Beta" for version 1.0.0.
    static QString VersionText();

private:
    QLabel* m_lblVersion;
};

} // namespace vello
