// The name an xlsx file gives a function that an ods file names in its own way: an ods read here and
// saved as xlsx names each function as LibreOffice's own xlsx export does, so that the saved file
// means in other programs what the ods meant.
#pragma once

#include <string>
#include <string_view>

namespace vello::files {

// "COM.MICROSOFT.CONCAT" -> "_xlfn.CONCAT", "LEGACY.CHIDIST" -> "CHIDIST", "FORMULA" ->
// "_xlfn.FORMULATEXT", "ORG.LIBREOFFICE.REGEX" -> "_xlfn.ORG.LIBREOFFICE.REGEX"; any other name as it is.
std::string xlsxFunctionName(std::string_view odfName);

} // namespace vello::files
