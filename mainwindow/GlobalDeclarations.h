// Window helpers every window of the program shares: the topmost band, the taskbar entry, and the
// conversion of window lengths given in twips (1/1440 inch) to pixels of the window's screen (the one
// layout unit of dialogs/WindowUnits.h).
#pragma once

#include "dialogs/WindowUnits.h"

class QWidget;

namespace vello {

// Keeps the window above every window that is not topmost itself, without moving or resizing it.
// A visible window is shown again, because changing window flags hides it.
void MakeTopmost(QWidget* window);

// Gives the window its own taskbar entry (show = true: an ordinary top-level window) or takes it away
// (a tool window); every other window flag stays as it was.
void SetAppWindow(QWidget* window, bool show);

} // namespace vello
