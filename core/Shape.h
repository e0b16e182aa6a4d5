// A drawing object on a worksheet: rectangle, oval, line or arrow, or text box, positioned in points
// from the sheet's top-left corner, with an optional text frame.
#pragma once

#include <string>

namespace vello {

enum class ShapeKind { Rectangle, Oval, Line, Arrow, TextBox };
enum class TextAlignment { Left, Center, Right };

struct Shape {
    ShapeKind kind = ShapeKind::Rectangle;
    // For lines and arrows: from (left, top) to (left + width, top + height); width and height may be
    // negative. For the others: the bounding box.
    double left = 0, top = 0, width = 0, height = 0;
    std::string text;
    bool autoSize = false;
    TextAlignment alignment = TextAlignment::Left;
    double fontSize = 10;
    bool bold = false;
    bool operator==(const Shape&) const = default;
};

} // namespace vello
