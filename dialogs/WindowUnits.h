// The one layout unit of the program's windows. Lengths are written as the forms give them: in twips
// (the main window, the worksheet chooser, the splash and About windows) or in pixels of a 96-dpi screen
// (the analysis dialogs and the wait window), which are 15 twips each. Both are scaled to the window's
// screen by the same rule, so a dialog grows with its main window on a large screen.
#pragma once

class QRect;
class QWidget;

namespace vello {

// 15 twips are one pixel at 96 dots per inch; larger screens scale with their logical dpi.
int TwipsToPixels(int twips, const QWidget* window);
// A length given in pixels of a 96-dpi screen, on the window's screen.
int FormPixels(int pixels, const QWidget* window);
QRect FormRect(int left, int top, int width, int height, const QWidget* window);

} // namespace vello
