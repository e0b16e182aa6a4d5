// The credit line that the splash and About windows show under the product line.
#pragma once

#include <QString>

namespace vello {

QString CreditLine();

} // namespace vello
