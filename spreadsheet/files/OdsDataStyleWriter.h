// Number format codes written as the data styles of an ods package (number, percentage, scientific,
// date, time and text styles), the reverse of what OdsNumberStyles reads. The sections of a code for
// positive, negative and zero values become styles of their own applied by conditions on the value;
// a fourth (text) section and parts a data style cannot say (colours, conditions) are left out.
#pragma once

#include <string>
#include <string_view>

namespace vello::files {

// The data style elements for `code` under `name` ("N1"; other sections become "N1P0", "N1P1" beside it),
// or "" for General, which needs none.
std::string odsDataStyle(const std::string& name, std::string_view code);

} // namespace vello::files
