// Column-oriented cell storage: one kind byte and one double per stored row, plus the spans of the
// formula groups that live in the column. Rows past the stored length are empty.
#pragma once

#include "core/CellValue.h"

#include <cstdint>
#include <vector>

namespace vello::engine {

// Kind byte layout: the low three bits are the CellValue::Kind of the cell's value (a formula cell's
// cached result); the flags mark formula cells and formula cells that need evaluation.
namespace cellbits {
constexpr std::uint8_t KindMask = 0x07;
constexpr std::uint8_t Busy = 0x20;    // being evaluated (a second visit means a circular reference)
constexpr std::uint8_t Formula = 0x40;
constexpr std::uint8_t Dirty = 0x80;
} // namespace cellbits

// The rows firstRow..lastRow of this column share the formula group `groupId`.
struct GroupSpan {
    int firstRow;
    int lastRow;
    int groupId;
};

class Column {
public:
    int storedRows() const { return static_cast<int>(kinds.size()); }
    std::uint8_t kindAt(int row) const { return row <= storedRows() ? kinds[row - 1] : 0; }
    double numberAt(int row) const { return row <= storedRows() ? numbers[row - 1] : 0; }
    // Makes sure rows up to `row` are stored.
    void ensureRows(int row);
    // Drops trailing empty rows so the stored length is the last non-empty row.
    void trim();
    // The span holding `row`, or null.
    const GroupSpan* spanAt(int row) const;
    // Index of the first span whose lastRow >= row.
    size_t firstSpanFrom(int row) const;

    std::vector<std::uint8_t> kinds;
    std::vector<double> numbers;
    std::vector<GroupSpan> spans; // sorted by firstRow, never overlapping
};

} // namespace vello::engine
