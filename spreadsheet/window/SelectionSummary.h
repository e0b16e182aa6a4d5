// What the status bar says about the selected cells: the sum, average and count of the numbers among
// them (dates and times count as the numbers they are; text, logical values and errors are left out).
#pragma once

#include "core/CellArea.h"

#include <QString>

namespace vello {
class Worksheet;
}

namespace vello::window {

struct SelectionSummary {
    double sum = 0;
    long long count = 0; // numbers only
    double average() const { return count > 0 ? sum / static_cast<double>(count) : 0; }

    // Reads the numbers of the area, within the part of the sheet in use.
    static SelectionSummary of(const Worksheet& sheet, const CellArea& area);
    // "Sum: 6   Average: 2   Count: 3", or "" when no number is selected.
    QString text() const;
};

} // namespace vello::window
