// The splash window shown while the program starts: picture, logo and product line, no title bar.
// It has no behaviour of its own; the main window's start-up shows and destroys it.
#pragma once

#include <QWidget>

namespace vello {

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Shows the window and paints it before returning, so that it is on screen while start-up runs
    // without ever reaching the event loop.
    void showPainted();
};

} // namespace vello
