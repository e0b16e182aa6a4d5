// Window helpers every window shares: the topmost band, the taskbar entry, twips to pixels.
#include "mainwindow/GlobalDeclarations.h"

#include <QWidget>

#include <cmath>

namespace vello {

namespace {

// Changing flags re-creates the native window and hides it; bring it back where it was.
void applyFlags(QWidget* window, Qt::WindowFlags flags) {
    if (window->windowFlags() == flags) return;
    const bool wasVisible = window->isVisible();
    const QPoint position = window->pos();
    window->setWindowFlags(flags);
    if (wasVisible) {
        window->move(position);
        window->show();
    }
}

} // namespace

void MakeTopmost(QWidget* window) {
    if (!window) return;
    applyFlags(window, window->windowFlags() | Qt::WindowStaysOnTopHint);
}

void SetAppWindow(QWidget* window, bool show) {
    if (!window) return;
    const Qt::WindowFlags flags = window->windowFlags();
    const Qt::WindowFlags hints = flags & ~Qt::WindowType_Mask;
    applyFlags(window, hints | (show ? Qt::Window : Qt::Tool));
}

} // namespace vello
