// The credit line of the splash and About windows.
#include "mainwindow/CreditLine.h"

#include <QCoreApplication>

namespace vello {

QString CreditLine() {
    return QCoreApplication::translate("vello::CreditLine", "Written by the VELLO teaching team, 2024");
}

} // namespace vello
