// Sums and counts of large ranges kept from one recalculation to the next, so that a change of a few
// cells updates SUM, COUNT, AVERAGE and COUNTIF over a million-row column by the difference instead of
// a pass over the column.
//
// An entry holds the aggregate of the range's cells as they were when a function last read it, and
// the old view of every cell of the range that may have changed since. The recalculation records a
// cell's old view before it changes: an input cell before the edit stores it, a formula cell when it
// is marked for evaluation. Whatever it cannot follow cell by cell (structural edits, formula groups
// added, changed or removed, names, a reload, a change of many cells) forgets the entries it touches.
//
// A sum is kept only while it is exact: every number a multiple of one power of two 2^b and the sum of
// their magnitudes below 2^(53+b), so that every partial sum, in any order, is exact and the updated
// sum is the very number a full pass gives. Otherwise the functions make their full pass.
#pragma once

#include "core/CellArea.h"
#include "spreadsheet/formula/FunctionContext.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vello::engine {

class Criterion;
class SheetData;

class RangeAggregates {
public:
    // Ranges smaller than this are read whole each time: a pass costs less than keeping them.
    static constexpr long long kMinCells = 4096;
    // More changed cells than this and a full pass is as quick as the difference.
    static constexpr size_t kMaxChanged = 4096;

    enum class Kind : std::uint8_t { Numbers, Matches };
    struct Entry {
        const SheetData* sheet = nullptr;
        CellArea area;
        Kind kind = Kind::Numbers;
        std::string key; // Matches: the criterion's equality key

        long long count = 0;  // Numbers: the cells holding a number; Matches: the cells matching
        long long errors = 0; // Numbers: the cells holding an error
        // Numbers, while no cell changed since the full pass that made the entry: that pass's first
        // error and its compensated sum, in its order (the result whether or not `exact` holds).
        bool fromPass = false;
        bool firstErrorSet = false;
        ErrorCode firstError = ErrorCode::Null;
        double passSum = 0;
        // Numbers: the exact sum and what keeps it exact.
        bool exact = true;
        double sum = 0, magnitudes = 0;
        int lowBit = INT_MAX;
        double bound = 0; // 2^(53 + lowBit)

        // The old views of cells that may have changed since the entry was last brought up to date.
        std::unordered_map<std::uint64_t, CellView> changed;
        bool current() const { return changed.empty(); }
    };

    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }
    // Forgets the entries whose range meets the area.
    void forget(const SheetData* sheet, const CellArea& area);

    // Rows first..last of the column are about to change: each entry whose range holds them keeps
    // their old views, oldView(row) (nothing for a row whose old view is kept already, such as a
    // formula cell marked before), or is forgotten when they are too many.
    template <class OldView> void changing(const SheetData* sheet, int column, int first, int last, OldView&& oldView);

    // The entry of the range, brought up to date with the context's cells; null when there is none.
    Entry* current(const FunctionContext& ctx, const EvalValue& ref, Kind kind, const std::string& key,
                   const Criterion* criterion);
    // A full pass over the range, kept as its entry (when the range is large enough to keep).
    Entry& pass(const FunctionContext& ctx, const EvalValue& ref, Kind kind, const std::string& key,
                const Criterion* criterion);

    static bool worthKeeping(const EvalValue& ref) { return ref.area.cellCount() >= kMinCells; }

private:
    static std::uint64_t cellKey(int row, int column) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32 | static_cast<std::uint32_t>(column);
    }
    // Adds (sign 1) or takes away (sign -1) one cell's part.
    static void account(Entry& e, const CellView& c, int sign, const Criterion* criterion);

    std::vector<std::unique_ptr<Entry>> m_entries;
};

template <class OldView>
void RangeAggregates::changing(const SheetData* sheet, int column, int first, int last, OldView&& oldView) {
    for (size_t i = 0; i < m_entries.size();) {
        Entry& e = *m_entries[i];
        const CellArea& a = e.area;
        int lo = std::max(first, a.firstRow), hi = std::min(last, a.lastRow);
        if (e.sheet != sheet || column < a.firstColumn || column > a.lastColumn || lo > hi) {
            ++i;
            continue;
        }
        if (static_cast<size_t>(hi - lo + 1) > kMaxChanged - std::min(kMaxChanged, e.changed.size())) {
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        for (int r = lo; r <= hi; ++r)
            if (auto view = oldView(r)) e.changed.emplace(cellKey(r, column), *view);
        ++i;
    }
}

// SUM, AVERAGE, COUNT and COUNTIF of one large reference from its kept entry (made by a full pass
// when there is none); nothing outside a recalculation or for a range too small to keep, where the
// function makes its own pass.
std::optional<EvalValue> keptSum(const FunctionContext& ctx, const EvalValue& ref);
std::optional<EvalValue> keptAverage(const FunctionContext& ctx, const EvalValue& ref);
std::optional<EvalValue> keptCount(const FunctionContext& ctx, const EvalValue& ref);
std::optional<EvalValue> keptCountIf(const FunctionContext& ctx, const EvalValue& ref, const Criterion& criterion);

} // namespace vello::engine
