// The 16 x 16 images of the analysis dialogs' toolbar, keyed "m" (memorize), "r" (recall) and "help".
// Drawn in code so the dialogs need no image files.
#pragma once

#include <QIcon>
#include <QString>

namespace vello {

class ToolbarImages {
public:
    // An empty icon for an unknown key.
    static QIcon image(const QString& key);
};

} // namespace vello
