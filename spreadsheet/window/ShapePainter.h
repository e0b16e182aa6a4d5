// Draws a worksheet's drawing objects (rectangles, ovals, lines, arrows, text boxes) over the grid.
// Shapes are placed in points from the sheet's top-left corner; the grid is laid out in pixels at
// 96 per inch, so a point is 96/72 pixels.
#pragma once

#include "core/Shape.h"

#include <QPointF>
#include <QRectF>

#include <vector>

class QPainter;

namespace vello::window {

class ShapePainter {
public:
    static constexpr double kPixelsPerPoint = 96.0 / 72.0;

    // `origin` is where the sheet's top-left corner lies in the painter's coordinates (negative when
    // scrolled).
    static void paint(QPainter& painter, const std::vector<Shape>& shapes, QPointF origin);
    // The pixel rectangle a shape covers, relative to the sheet's top-left corner.
    static QRectF pixelRect(const Shape& shape);

private:
    static void paintOne(QPainter& painter, const Shape& shape, QPointF origin);
};

} // namespace vello::window
