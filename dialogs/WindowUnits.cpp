// Window lengths scaled to the screen.
#include "dialogs/WindowUnits.h"

#include <QRect>
#include <QWidget>

#include <cmath>

namespace vello {

int TwipsToPixels(int twips, const QWidget* window) {
    const double dpi = window ? window->logicalDpiX() : 96.0;
    return static_cast<int>(std::lround(twips / 15.0 * dpi / 96.0));
}

int FormPixels(int pixels, const QWidget* window) { return TwipsToPixels(pixels * 15, window); }

QRect FormRect(int left, int top, int width, int height, const QWidget* window) {
    return QRect(FormPixels(left, window), FormPixels(top, window), FormPixels(width, window),
                 FormPixels(height, window));
}

} // namespace vello
