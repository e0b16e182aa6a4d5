// Sheet storage.
#include "spreadsheet/model/SheetData.h"

namespace vello::engine {

Column& SheetData::column(int c) {
    if (c > static_cast<int>(m_columns.size())) m_columns.resize(static_cast<size_t>(c));
    return m_columns[static_cast<size_t>(c - 1)];
}

} // namespace vello::engine
