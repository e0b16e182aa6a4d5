// Counting functions: COUNT, COUNTA, COUNTBLANK, COUNTIF.
#include "spreadsheet/formula/functions/CriteriaRanges.h"
#include "spreadsheet/formula/functions/Criterion.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
#include "spreadsheet/formula/functions/RangeAggregates.h"

namespace vello::engine {

EvalValue fnCount(FunctionContext& ctx, std::span<const EvalValue> args) {
    // Unlike the other aggregates, COUNT passes over error values instead of returning them.
    if (args.size() == 1)
        if (auto kept = keptCount(ctx, args[0])) return *kept;
    long long count = 0;
    for (const EvalValue& a : args) {
        switch (a.type) {
        case EvalValue::Type::Ref:
            ctx.forEachNonEmpty(a, [&](const CellView& c) {
                if (c.kind == CellValue::Kind::Number || c.kind == CellValue::Kind::Date) ++count;
                return true;
            });
            break;
        case EvalValue::Type::Array:
            if (a.array)
                for (const EvalValue& e : a.array->cells) count += e.isNumber();
            break;
        case EvalValue::Type::Text: count += toNumber(a).isNumber(); break;
        case EvalValue::Type::Error: break;
        default: ++count; break; // typed numbers and Booleans, left-out arguments
        }
    }
    return EvalValue::makeNumber(static_cast<double>(count));
}

EvalValue fnCountA(FunctionContext& ctx, std::span<const EvalValue> args) {
    long long count = 0;
    for (const EvalValue& a : args) {
        switch (a.type) {
        case EvalValue::Type::Ref:
            ctx.forEachNonEmpty(a, [&](const CellView&) {
                ++count;
                return true;
            });
            break;
        case EvalValue::Type::Array:
            if (a.array)
                for (const EvalValue& e : a.array->cells) count += !e.isEmpty();
            break;
        default: ++count; break;
        }
    }
    return EvalValue::makeNumber(static_cast<double>(count));
}

EvalValue fnCountBlank(FunctionContext& ctx, std::span<const EvalValue> args) {
    const EvalValue& range = args[0];
    if (!range.isRef()) return EvalValue::makeError(ErrorCode::Value);
    if (!range.sheet) return EvalValue::makeError(ErrorCode::Ref);
    // Empty text (a formula's "") counts as blank too.
    long long filled = 0;
    ctx.forEachNonEmpty(range, [&](const CellView& c) {
        if (!(c.kind == CellValue::Kind::Text && c.text.empty())) ++filled;
        return true;
    });
    return EvalValue::makeNumber(static_cast<double>(range.area.cellCount() - filled));
}

EvalValue fnCountIf(FunctionContext& ctx, std::span<const EvalValue> args) {
    const EvalValue& range = args[0];
    Criterion criterion(scalarArgument(ctx, args[1]));
    long long count = 0;
    if (range.isRef()) {
        if (!range.sheet) return EvalValue::makeError(ErrorCode::Ref);
        if (auto kept = keptCountIf(ctx, range, criterion)) return *kept;
        // A plain equality criterion never matches a blank. Within a recalculation its count is kept
        // per key, and after a few scans of the range for different keys the range's index answers.
        CountsByKey* memo = nullptr;
        std::optional<std::string> key;
        if (RangeCache* cache = ctx.rangeCache(); cache && (key = criterion.equalityKey())) {
            memo = &cache->slot<CountsByKey>(range.sheet, range.area, RangeCache::Purpose::CriteriaCounts);
            if (auto it = memo->counts.find(*key); it != memo->counts.end())
                return EvalValue::makeNumber(static_cast<double>(it->second));
            if (++memo->scans > kScansBeforeIndex) {
                CriteriaGrid own;
                CachedGrid* cached = nullptr;
                std::optional<ErrorCode> error;
                if (!gridOf(ctx, range, own, cached, error)) return EvalValue::makeError(*error);
                if (cached) {
                    count = static_cast<long long>(cached->positionsOf(*key).size());
                    memo->counts.emplace(*key, count);
                    return EvalValue::makeNumber(static_cast<double>(count));
                }
            }
        }
        long long filled = 0;
        ctx.forEachNonEmpty(range, [&](const CellView& c) {
            ++filled;
            count += criterion.matches(c);
            return true;
        });
        // Blank cells are never visited; they all match or none does.
        if (criterion.matchesBlank()) count += range.area.cellCount() - filled;
        if (memo) memo->counts.emplace(*key, count);
    } else if (range.isArray() && range.array) {
        for (long long i = 0, n = elementCount(range); i < n; ++i) count += criterion.matches(elementAt(ctx, range, i));
    } else {
        return EvalValue::makeError(ErrorCode::Value);
    }
    return EvalValue::makeNumber(static_cast<double>(count));
}

} // namespace vello::engine
