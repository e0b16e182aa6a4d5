// The "Please Wait . . ." window that an analysis dialog shows while it loads; the hourglass pointer
// over it. Passive: the dialog shows and destroys it.
#pragma once

#include <QWidget>

namespace vello {

class frmWait : public QWidget {
    Q_OBJECT
public:
    explicit frmWait(QWidget* parent = nullptr);

    // Shows the window and paints it at once (the dialog's load keeps the event loop busy).
    void showPainted();
};

} // namespace vello
