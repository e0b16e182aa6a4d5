// Placing the controls of the small picture windows (splash, About) at positions given in twips,
// scaled to the window's screen like every other window length.
#pragma once

#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace vello {

struct TwipsRect {
    int left, top, width, height;
};

// A picture scaled to fill the rectangle, or drawn at its natural size from the rectangle's top left.
QLabel* AddPicture(QWidget* window, const QString& pictureName, const TwipsRect& rect, bool stretched);

// A one-pixel dark grey horizontal line from (left, y) to (right, y).
QFrame* AddHorizontalLine(QWidget* window, int left, int right, int y);

// A label in the window's small font (8.25 point unless pointSize says otherwise), transparent over
// the picture behind it.
QLabel* AddLabel(QWidget* window, const QString& text, const TwipsRect& rect, Qt::Alignment alignment, bool bold,
                 double pointSize = 8.25);

// Fixes the client area and centres the window on its screen.
void SetClientSizeCentred(QWidget* window, int widthTwips, int heightTwips);

} // namespace vello
