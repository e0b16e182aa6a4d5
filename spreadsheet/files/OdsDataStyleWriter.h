// Number format codes written as the data styles of an ods package (number, percentage, scientific,
// date, time and text styles), the reverse of what OdsNumberStyles reads. A code of several sections
// is written as its first section, with the negative section as a style of its own applied to values
// below zero; parts a data style cannot say (colours, conditions) are left out.
#pragma once

#include <string>
#include <string_view>

namespace vello::files {

// The data style elements for `code` under `name` ("N1"; a second section becomes "N1P1" beside it),
// or "" for General, which needs none.
std::string odsDataStyle(const std::string& name, std::string_view code);

} // namespace vello::files
