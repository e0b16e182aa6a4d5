// The criteria functions' ranges (see CriteriaRanges.h).
#include "spreadsheet/formula/functions/CriteriaRanges.h"

#include "spreadsheet/formula/functions/Criterion.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"

#include <algorithm>

namespace vello::engine {

std::optional<ErrorCode> readGrid(const FunctionContext& ctx, const EvalValue& range, CriteriaGrid& g) {
    if (range.isError()) return range.error;
    if (range.isArray() && range.array) {
        g.rows = range.array->rows;
        g.columns = range.array->columns;
        g.used = elementCount(range);
        for (long long i = 0; i < g.used; ++i) g.cells.push_back(elementAt(ctx, range, i));
        return std::nullopt;
    }
    if (!range.isRef()) return ErrorCode::Value;
    if (!range.sheet) return ErrorCode::Ref;
    const CellArea& a = range.area;
    g.rows = a.rowCount();
    g.columns = a.columnCount();
    int lastRow = 0;
    ctx.forEachNonEmpty(range, [&](const CellView& c) {
        lastRow = std::max(lastRow, c.row - a.firstRow + 1);
        return true;
    });
    g.used = static_cast<long long>(lastRow) * g.columns;
    g.cells.assign(static_cast<size_t>(g.used), CellView{});
    ctx.forEachNonEmpty(range, [&](const CellView& c) {
        g.cells[static_cast<size_t>(c.row - a.firstRow) * g.columns + (c.column - a.firstColumn)] = c;
        return true;
    });
    return std::nullopt;
}

const std::vector<long long>* CachedGrid::holding(const std::string& key) {
    if (!indexed && ++lookups <= kScansBeforeIndex) return nullptr;
    return &positionsOf(key);
}

const std::vector<long long>& CachedGrid::positionsOf(const std::string& key) {
    if (!indexed) {
        std::string keys[2];
        for (long long p = 0; p < grid.used; ++p) {
            int n = Criterion::cellKeys(grid.cells[static_cast<size_t>(p)], keys);
            for (int k = 0; k < n; ++k) positions[keys[k]].push_back(p);
        }
        indexed = true;
    }
    static const std::vector<long long> none;
    auto it = positions.find(key);
    return it == positions.end() ? none : it->second;
}

const CriteriaGrid* gridOf(const FunctionContext& ctx, const EvalValue& range, CriteriaGrid& own, CachedGrid*& cached,
                   std::optional<ErrorCode>& error) {
    cached = nullptr;
    RangeCache* cache = ctx.rangeCache();
    if (!cache || !range.isRef() || !range.sheet) {
        error = readGrid(ctx, range, own);
        return error ? nullptr : &own;
    }
    CachedGrid& slot = cache->slot<CachedGrid>(range.sheet, range.area, RangeCache::Purpose::CriteriaCells);
    if (!slot.read) {
        slot.error = readGrid(ctx, range, slot.grid);
        slot.read = true;
    }
    error = slot.error;
    if (error) return nullptr;
    cached = &slot;
    return &slot.grid;
}

} // namespace vello::engine
