// Sheet storage.
#include "spreadsheet/model/SheetData.h"

#include <algorithm>

namespace vello::engine {

Column& SheetData::column(int c) {
    if (c > static_cast<int>(m_columns.size())) m_columns.resize(static_cast<size_t>(c));
    return m_columns[static_cast<size_t>(c - 1)];
}

void SheetData::insertColumns(int at, int count) {
    if (at > columnCount()) return;
    m_columns.insert(m_columns.begin() + (at - 1), static_cast<size_t>(count), Column());
}

void SheetData::deleteColumns(int at, int count) {
    if (at > columnCount()) return;
    const int end = std::min(columnCount(), at - 1 + count);
    m_columns.erase(m_columns.begin() + (at - 1), m_columns.begin() + end);
}

} // namespace vello::engine
