// The program's pictures, drawn for it and kept in its resources: application icon, toolbar images,
// logo and the gradient behind the small windows.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace vello {

// One picture by name: "logo", "gradient", or a toolbar image key ("new", "open", "save", "data",
// "calc", "graph", "help"). A null pixmap for an unknown name.
QPixmap Picture(const QString& name);

// The application icon with its 16, 32 and 48 pixel images.
QIcon ApplicationIcon();

} // namespace vello
