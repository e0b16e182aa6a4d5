// What functions learn about a range while one recalculation runs, kept for the next formula that
// reads the same range: the cells of a criteria range read densely, and hash indexes from a value to
// the positions holding it. A thousand COUNTIFS or VLOOKUP formulas over one 100,000-row column so read
// the column once instead of once each.
//
// The recalculation owns the cache and empties it when it starts and when it ends. Within it the cells
// of a range a function gets as an argument are computed before the function runs and do not change
// afterwards, so what was learnt stays true; outside a recalculation there is no cache.
#pragma once

#include "core/CellArea.h"

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace vello::engine {

class RangeAggregates;
class SheetData;

class RangeCache {
public:
    // What a function keeps about a range; each use has its own type and purpose.
    struct Slot {
        virtual ~Slot() = default;
    };
    enum class Purpose { CriteriaCells, CriteriaCounts, LookupPositions };

    // The slot of this purpose for the range, made empty (default-constructed) on first use.
    template <class T> T& slot(const SheetData* sheet, const CellArea& area, Purpose purpose) {
        std::unique_ptr<Slot>& s = m_slots[Key{sheet, area, purpose}];
        if (!s) s = std::make_unique<T>();
        return static_cast<T&>(*s);
    }
    void clear() { m_slots.clear(); }

    // The sums and counts kept from one recalculation to the next (RangeAggregates.h), owned by the
    // recalculation.
    RangeAggregates* aggregates() const { return m_aggregates; }
    void setAggregates(RangeAggregates* aggregates) { m_aggregates = aggregates; }

private:
    RangeAggregates* m_aggregates = nullptr;
    struct Key {
        const SheetData* sheet;
        CellArea area;
        Purpose purpose;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<const void*>()(k.sheet);
            for (int v : {k.area.firstRow, k.area.firstColumn, k.area.lastRow, k.area.lastColumn, static_cast<int>(k.purpose)})
                h = h * 1000003u ^ std::hash<int>()(v);
            return h;
        }
    };
    std::unordered_map<Key, std::unique_ptr<Slot>, KeyHash> m_slots;
};

} // namespace vello::engine
