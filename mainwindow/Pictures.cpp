// The program's pictures from its resources.
#include "mainwindow/Pictures.h"

namespace vello {

QPixmap Picture(const QString& name) { return QPixmap(QStringLiteral(":/pictures/%1.png").arg(name)); }

QIcon ApplicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addFile(QStringLiteral(":/pictures/vello-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace vello
