// The built-in functions of the old binary workbook format by their number, as formula tokens
// refer to them, with the number of arguments of those that take a fixed number.
#pragma once

#include <string_view>

namespace vello::files {

struct XlsFunction {
    std::string_view name; // empty for a number that names no function
    int arguments = -1;    // -1: a varying number, given by the token
};

XlsFunction xlsFunction(int number);

} // namespace vello::files
