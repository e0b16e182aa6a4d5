// Column storage helpers.
#include "spreadsheet/model/Column.h"

#include <algorithm>

namespace vello::engine {

void Column::ensureRows(int row) {
    if (row > storedRows()) {
        // Grow geometrically so that writing a column top to bottom stays linear.
        size_t want = static_cast<size_t>(row);
        if (kinds.capacity() < want) {
            size_t cap = std::max(want, kinds.capacity() * 3 / 2);
            kinds.reserve(cap);
            numbers.reserve(cap);
        }
        kinds.resize(want, 0);
        numbers.resize(want, 0.0);
    }
}

void Column::trim() {
    size_t n = kinds.size();
    while (n > 0 && kinds[n - 1] == 0) --n;
    if (n != kinds.size()) {
        kinds.resize(n);
        numbers.resize(n);
    }
}

size_t Column::firstSpanFrom(int row) const {
    auto it = std::lower_bound(spans.begin(), spans.end(), row,
                               [](const GroupSpan& s, int r) { return s.lastRow < r; });
    return static_cast<size_t>(it - spans.begin());
}

const GroupSpan* Column::spanAt(int row) const {
    size_t i = firstSpanFrom(row);
    if (i < spans.size() && spans[i].firstRow <= row) return &spans[i];
    return nullptr;
}

} // namespace vello::engine
