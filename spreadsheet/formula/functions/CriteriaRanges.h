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
    std::unordered_map<std::string, std::vector<long long>> positions;

    // The positions, ascending, of the cells the key's criterion matches.
    const std::vector<long long>& holding(const std::string& key);
};

// A range from the recalculation's cache when there is one and the range is a reference (then `cached`
// is set), else read into `own`. Null on an error, which is set.
const CriteriaGrid* gridOf(const FunctionContext& ctx, const EvalValue& range, CriteriaGrid& own, CachedGrid*& cached,
                   std::optional<ErrorCode>& error);

} // namespace vello::engine
