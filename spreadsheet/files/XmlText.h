// Text in and out of spreadsheet XML: escaping for the writer, and the "_xHHHH_" escapes that xlsx
// uses for characters XML cannot carry.
#pragma once

#include <string>
#include <string_view>

namespace vello::files {

// Appends `text` escaped for element content or attribute values. Control characters that XML 1.0
// cannot hold are written as _xHHHH_, and a literal "_x" that would read as such an escape is guarded.
void appendEscaped(std::string& out, std::string_view text);
// Decodes the _xHHHH_ escapes of xlsx string content.
std::string decodeXlsxEscapes(std::string_view text);

} // namespace vello::files
