// The formats of a sheet's rows or columns (size, hidden, outline level) as runs of equal neighbours,
// so that a million rows of one height cost one entry.
#pragma once

#include "core/SheetLayout.h"

#include <map>
#include <vector>

namespace vello::engine {

class LineRuns {
public:
    LineFormat at(int index) const;
    // Whether any of first..last is hidden.
    bool anyHidden(int first, int last) const;
    void set(int first, int last, const LineFormat& format);
    // The runs whose format is not the default, in order.
    std::vector<LineRun> runs() const;
    bool empty() const { return m_runs.empty(); }
    // Lines inserted before `at` (a run across `at` grows, as does one ending just before it unless it
    // hides its lines: inserted lines take the size of the line before them) or lines at..at+count-1
    // deleted; `limit` is the last line of the sheet.
    void shift(int at, int count, bool insert, int limit);

private:
    struct Run {
        int last;
        LineFormat format;
    };
    std::map<int, Run> m_runs; // by first index; never overlapping, never default
};

} // namespace vello::engine
