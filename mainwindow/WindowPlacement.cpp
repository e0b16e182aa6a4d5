// Where the program's windows go on the screen, and keeping them there across runs.
#include "mainwindow/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace vello {

namespace {

// Title bar and borders of a typical window manager, for a window that has never been framed while no
// other window of the program has been either.
const QMargins kTypicalFrame(4, 28, 4, 4);

QMargins frameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// A window on the screen has its frame; on a platform without window frames that frame is empty.
bool isFramed(const QWidget* window) {
    return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

// The frame margins the window manager gave the last framed window seen; the windows a dialog is placed
// beside are often hidden by then (the main window and the spreadsheet during an analysis).
std::optional<QMargins>& learnedMargins() {
    static std::optional<QMargins> margins;
    return margins;
}

// The frame margins the window manager gives windows of this program.
QMargins expectedMargins(const QWidget* window) {
    if (isFramed(window)) return frameOf(window);
    if (window->windowFlags() & Qt::FramelessWindowHint) return {};
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && isFramed(other) && !(other->windowFlags() & Qt::FramelessWindowHint) &&
            other->windowType() != Qt::Popup && other->windowType() != Qt::ToolTip) {
            learnedMargins() = frameOf(other);
            return *learnedMargins();
        }
    }
    return learnedMargins().value_or(kTypicalFrame);
}

bool needsGuard(const QWidget* window) {
    if (!window->isWindow()) return false;
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop: return false;
    default: return !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
    }
}

void bringOnScreen(QWidget* window) {
    if (!window->isVisible() || !needsGuard(window)) return;
    const QRect frame = window->frameGeometry();
    const QRect fitted = FitInside(frame, AvailableArea(window));
    if (fitted != frame) MoveFrameTo(window, fitted);
}

class OnScreenFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (needsGuard(window)) {
                // The window manager frames a window some time after it is mapped; look when it has, and
                // once more in case it placed the window again.
                QPointer<QWidget> guarded(window);
                for (int delay : {50, 300}) {
                    QTimer::singleShot(delay, window, [guarded] {
                        if (guarded) bringOnScreen(guarded);
                    });
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QRect FitInside(const QRect& frame, const QRect& available) {
    const int width = std::min(frame.width(), available.width());
    const int height = std::min(frame.height(), available.height());
    const int x = std::clamp(frame.x(), available.left(), available.left() + available.width() - width);
    const int y = std::clamp(frame.y(), available.top(), available.top() + available.height() - height);
    return QRect(x, y, width, height);
}

QRect PlaceBeside(const QSize& size, const QRect& anchor, const QRect& available) {
    QRect frame(QPoint(anchor.left() + anchor.width() - size.width(), anchor.top() + anchor.height()), size);
    if (frame.bottom() > available.bottom() && anchor.top() - size.height() >= available.top())
        frame.moveBottom(anchor.top() - 1);
    return FitInside(frame, available);
}

QRect ExpectedFrame(const QWidget* window) {
    if (isFramed(window)) return window->frameGeometry();
    // A window not shown yet takes its preferred size when it is shown, unless it was given one.
    QSize size = window->size();
    if (!window->testAttribute(Qt::WA_Resized))
        size = window->sizeHint().expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
    const QMargins margins = expectedMargins(window);
    return QRect(window->pos() + QPoint(margins.left(), margins.top()), size).marginsAdded(margins);
}

QRect AvailableArea(const QWidget* window) {
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void MoveFrameTo(QWidget* window, const QRect& frame) {
    const QMargins margins = expectedMargins(window);
    const QSize client = frame.marginsRemoved(margins).size();
    if (client.width() < window->width() || client.height() < window->height())
        window->resize(client.boundedTo(window->size()).expandedTo(window->minimumSize()));
    // A window's position is that of its frame.
    window->move(frame.topLeft());
}

void SetFrameGeometry(QWidget* window, const QRect& frame) {
    window->resize(frame.marginsRemoved(expectedMargins(window)).size().expandedTo(window->minimumSize()));
    window->move(frame.topLeft());
}

void OnScreenGuard::install() {
    static OnScreenFilter* filter = nullptr;
    if (filter || !qApp) return;
    filter = new OnScreenFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace vello
