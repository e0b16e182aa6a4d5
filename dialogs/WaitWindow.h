// The small frameless "Please Wait . . ." window an analysis dialog shows while it reads the worksheet's
// variables. It has no behaviour: the dialog creates it, paints it at once and destroys it.
#pragma once

#include <QWidget>

namespace vello {

class WaitWindow : public QWidget {
    Q_OBJECT
public:
    explicit WaitWindow(QWidget* parent = nullptr);

    // Shows the window centred on the screen and paints it before the caller blocks the event loop.
    void showNow();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vello
