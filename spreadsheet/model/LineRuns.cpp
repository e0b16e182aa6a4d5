// Row and column formats as runs.
#include "spreadsheet/model/LineRuns.h"

#include <algorithm>
#include <iterator>

namespace vello::engine {

LineFormat LineRuns::at(int index) const {
    auto it = m_runs.upper_bound(index);
    if (it == m_runs.begin()) return {};
    --it;
    return index <= it->second.last ? it->second.format : LineFormat{};
}

bool LineRuns::anyHidden(int first, int last) const {
    auto it = m_runs.upper_bound(first);
    if (it != m_runs.begin()) --it;
    for (; it != m_runs.end() && it->first <= last; ++it)
        if (it->second.last >= first && it->second.format.hidden) return true;
    return false;
}

void LineRuns::set(int first, int last, const LineFormat& format) {
    if (first > last) return;
    // Cut the runs that overlap [first, last], keeping their parts outside it.
    auto it = m_runs.upper_bound(first);
    if (it != m_runs.begin()) --it;
    while (it != m_runs.end() && it->first <= last) {
        int runFirst = it->first;
        Run run = it->second;
        if (run.last < first) {
            ++it;
            continue;
        }
        it = m_runs.erase(it);
        if (runFirst < first) m_runs.emplace(runFirst, Run{first - 1, run.format});
        if (run.last > last) it = m_runs.emplace(last + 1, Run{run.last, run.format}).first;
    }
    if (format.isDefault()) return;
    auto placed = m_runs.emplace(first, Run{last, format}).first;
    // Join equal neighbours, so that rows set one by one still make one run.
    if (placed != m_runs.begin()) {
        auto before = std::prev(placed);
        if (before->second.last + 1 == first && before->second.format == format) {
            before->second.last = last;
            m_runs.erase(placed);
            placed = before;
        }
    }
    auto after = std::next(placed);
    if (after != m_runs.end() && placed->second.last + 1 == after->first && after->second.format == format) {
        placed->second.last = after->second.last;
        m_runs.erase(after);
    }
}

std::vector<LineRun> LineRuns::runs() const {
    std::vector<LineRun> out;
    out.reserve(m_runs.size());
    for (const auto& [first, run] : m_runs) out.push_back({first, run.last, run.format});
    return out;
}

void LineRuns::shift(int at, int count, bool insert, int limit) {
    std::map<int, Run> shifted;
    for (auto& [first, run] : m_runs) {
        int f = first, l = run.last;
        if (insert) {
            if (f >= at) f += count;
            if (l >= at) l += count;
            if (f > limit) continue;
            l = std::min(l, limit);
        } else {
            const int end = at + count - 1;
            if (f >= at && l <= end) continue;
            f = f < at ? f : (f <= end ? at : f - count);
            l = l < at ? l : (l <= end ? at - 1 : l - count);
        }
        // Inserted lines take the format of the line before them.
        if (insert && at > 1 && run.last == at - 1 && !run.format.hidden) l = std::min(limit, l + count);
        shifted.emplace(f, Run{l, run.format});
    }
    m_runs = std::move(shifted);
}

} // namespace vello::engine
