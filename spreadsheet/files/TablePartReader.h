// Reads what formulas need of an xlsx table part (xl/tables/tableN.xml): the table's name, area,
// header and totals rows and column names. The part itself is kept byte for byte with the sheet.
#pragma once

#include "core/WorkbookTables.h"

#include <optional>
#include <string>

namespace vello::files {

class ZipArchive;

// The table the part defines on `sheet`; nothing when the part does not define one that can be read.
std::optional<TableDefinition> readTablePart(ZipArchive& zip, const std::string& part, const std::string& sheet);

} // namespace vello::files
