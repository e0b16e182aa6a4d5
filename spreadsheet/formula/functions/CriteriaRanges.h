// The ranges of the criteria functions (COUNTIF, COUNTIFS, SUMIFS...) read densely, and kept for the
// rest of a recalculation with an index from each value to the positions holding it (RangeCache.h),
// so that many formulas with different criteria over one range read it once.
#pragma once

#include "spreadsheet/formula/FunctionContext.h"
#include "spreadsheet/formula/functions/RangeCache.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vello::engine {

// A range read densely over the rows that hold anything; the rows below are blank.
struct CriteriaGrid {
    int rows = 0, columns = 0;  // the whole shape
    long long used = 0;         // cells read (whole rows from the top)
    std::vector<CellView> cells;
    CellView at(long long i) const { return i < used ? cells[static_cast<size_t>(i)] : CellView{}; }
};

std::optional<ErrorCode> readGrid(const FunctionContext& ctx, const EvalValue& range, CriteriaGrid& g);

// A criteria range kept for the rest of the recalculation, with, once a plain equality criterion asks
// (Criterion::equalityKey), an index from every cell key to the positions holding it.
struct CachedGrid final : RangeCache::Slot {
    bool read = false;
    std::optional<ErrorCode> error;
    CriteriaGrid grid;
    bool indexed = false;
    int lookups = 0;
    std::unordered_map<std::string, std::vector<long long>> positions;

    // The positions, ascending, of the cells the key's criterion matches; null for the first few
    // lookups of a recalculation, for which a scan of the grid costs less than building the index
    // (a sheet's one summary COUNTIFS over a million rows must not pay for a million-key index).
    const std::vector<long long>* holding(const std::string& key);
    // The same, building the index now if need be.
    const std::vector<long long>& positionsOf(const std::string& key);
};

// COUNTIF's counts of plain equality criteria over one range, kept for the rest of the recalculation:
// a formula that asks twice (IF(COUNTIF(r,0)>0,x/COUNTIF(r,0),0)) scans the range once. After a few
// scans for different keys the range's index answers instead (CachedGrid).
struct CountsByKey final : RangeCache::Slot {
    int scans = 0;
    std::unordered_map<std::string, long long> counts;
};

// Scans of one range for different keys before its index is built.
constexpr int kScansBeforeIndex = 4;

// A range from the recalculation's cache when there is one and the range is a reference (then `cached`
// is set), else read into `own`. Null on an error, which is set.
const CriteriaGrid* gridOf(const FunctionContext& ctx, const EvalValue& range, CriteriaGrid& own, CachedGrid*& cached,
                   std::optional<ErrorCode>& error);

} // namespace vello::engine
