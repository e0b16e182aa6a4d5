// Aggregates over the cells that meet criteria: SUMIF and AVERAGEIF (one criterion; the value range
// takes the criteria range's shape from its own top-left cell), and COUNTIFS, SUMIFS, AVERAGEIFS,
// MAXIFS, MINIFS (several criteria; every range must have the same shape, else #VALUE!). The criteria
// follow COUNTIF's rules (Criterion.h).
#include "spreadsheet/formula/functions/CompensatedSum.h"
#include "spreadsheet/formula/functions/CriteriaRanges.h"
#include "spreadsheet/formula/functions/Criterion.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <algorithm>

namespace vello::engine {

namespace {

struct Fold {
    std::optional<ErrorCode> error;
    CompensatedSum sum;
    long long count = 0;
};

// SUMIF and AVERAGEIF: the numbers of the value range (or of the criteria range itself) where the
// criteria range matches. An error value among them is the result.
Fold singleCriterion(const FunctionContext& ctx, std::span<const EvalValue> args) {
    Fold f;
    const EvalValue& range = args[0];
    if (!range.isRef()) f.error = ErrorCode::Value;
    else if (!range.sheet) f.error = ErrorCode::Ref;
    if (f.error) return f;
    Criterion criterion(scalarArgument(ctx, args[1]));
    auto take = [&](const CellView& c) {
        if (c.kind == CellValue::Kind::Error) f.error = c.error;
        else if (holdsNumber(c)) {
            f.sum.add(c.number);
            ++f.count;
        }
        return !f.error;
    };
    if (args.size() < 3 || args[2].isMissing()) {
        ctx.forEachNonEmpty(range, [&](const CellView& c) { return !criterion.matches(c) || take(c); });
        return f;
    }
    if (!args[2].isRef()) f.error = ErrorCode::Value;
    else if (!args[2].sheet) f.error = ErrorCode::Ref;
    if (f.error) return f;
    const CellArea& r = range.area;
    CellArea s = args[2].area;
    s.lastRow = std::min(kMaxRows, s.firstRow + r.rowCount() - 1);
    s.lastColumn = std::min(kMaxColumns, s.firstColumn + r.columnCount() - 1);
    EvalValue valueRange = EvalValue::makeRef(args[2].sheet, s);
    // The stretched range may reach formula cells that were not among the arguments.
    if (!ctx.prepare(valueRange)) {
        f.error = ErrorCode::Ref;
        return f;
    }
    ctx.forEachNonEmpty(valueRange, [&](const CellView& c) {
        if (!holdsNumber(c) && c.kind != CellValue::Kind::Error) return true;
        CellView key = ctx.cell(range, r.firstRow + (c.row - s.firstRow), r.firstColumn + (c.column - s.firstColumn));
        return !criterion.matches(key) || take(c);
    });
    return f;
}

struct Scan {
    std::optional<ErrorCode> error;
    long long blankMatches = 0; // positions past every range's used part that match all criteria
};

// Calls visit(position) for every position where all criteria match, in ascending order, `pairs`
// holding the criteria ranges and criteria alternately. `values`, when given, must have the same shape.
template <class Visit>
Scan scanCriteria(const FunctionContext& ctx, std::span<const EvalValue> pairs, const CriteriaGrid* values, Visit&& visit) {
    Scan scan;
    if (pairs.empty() || pairs.size() % 2 != 0) {
        scan.error = ErrorCode::Value;
        return scan;
    }
    const size_t n = pairs.size() / 2;
    std::vector<CriteriaGrid> own(n); // sized once: `grids` points into it
    std::vector<const CriteriaGrid*> grids(n);
    std::vector<CachedGrid*> cached(n);
    std::vector<Criterion> criteria;
    for (size_t i = 0; i < n; ++i) {
        grids[i] = gridOf(ctx, pairs[2 * i], own[i], cached[i], scan.error);
        if (!grids[i]) return scan;
        EvalValue criterion = scalarArgument(ctx, pairs[2 * i + 1]);
        criteria.emplace_back(criterion);
        const CriteriaGrid& reference = values ? *values : *grids[0];
        if (grids[i]->rows != reference.rows || grids[i]->columns != reference.columns) {
            scan.error = ErrorCode::Value;
            return scan;
        }
    }
    long long used = values ? values->used : 0;
    for (const CriteriaGrid* g : grids) used = std::max(used, g->used);
    // With a plain equality criterion over a cached range, only the positions its index gives can match,
    // and they all match that criterion, so it is not tested again.
    const std::vector<long long>* candidates = nullptr;
    size_t indexed = n;
    for (size_t i = 0; i < n && !candidates; ++i)
        if (cached[i])
            if (auto key = criteria[i].equalityKey())
                if ((candidates = cached[i]->holding(*key))) indexed = i;
    auto allMatch = [&](long long p) {
        for (size_t i = 0; i < n; ++i)
            if (i != indexed && !criteria[i].matches(grids[i]->at(p))) return false;
        return true;
    };
    if (candidates) {
        for (long long p : *candidates)
            if (allMatch(p) && !visit(p)) break;
    } else {
        for (long long p = 0; p < used; ++p)
            if (allMatch(p) && !visit(p)) break;
    }
    bool blanksMatch = std::all_of(criteria.begin(), criteria.end(), [](const Criterion& c) { return c.matchesBlank(); });
    if (blanksMatch) scan.blankMatches = static_cast<long long>(grids[0]->rows) * grids[0]->columns - used;
    return scan;
}

// SUMIFS, AVERAGEIFS, MAXIFS, MINIFS: `add` gets the number of every matching value cell.
template <class Add> std::optional<ErrorCode> foldValues(const FunctionContext& ctx, std::span<const EvalValue> args, Add&& add) {
    CriteriaGrid own;
    CachedGrid* cached = nullptr;
    std::optional<ErrorCode> error;
    const CriteriaGrid* values = gridOf(ctx, args[0], own, cached, error);
    if (!values) return error;
    Scan scan = scanCriteria(ctx, args.subspan(1), values, [&](long long p) {
        CellView c = values->at(p);
        if (c.kind == CellValue::Kind::Error) error = c.error;
        else if (holdsNumber(c)) add(c.number);
        return !error;
    });
    if (scan.error) return scan.error;
    return error;
}

} // namespace

EvalValue fnSumIf(FunctionContext& ctx, std::span<const EvalValue> args) {
    Fold f = singleCriterion(ctx, args);
    if (f.error) return EvalValue::makeError(*f.error);
    return numberResult(f.sum.value());
}

EvalValue fnAverageIf(FunctionContext& ctx, std::span<const EvalValue> args) {
    Fold f = singleCriterion(ctx, args);
    if (f.error) return EvalValue::makeError(*f.error);
    if (f.count == 0) return divZeroError();
    return numberResult(f.sum.value() / static_cast<double>(f.count));
}

EvalValue fnCountIfs(FunctionContext& ctx, std::span<const EvalValue> args) {
    long long count = 0;
    Scan scan = scanCriteria(ctx, args, nullptr, [&](long long) {
        ++count;
        return true;
    });
    if (scan.error) return EvalValue::makeError(*scan.error);
    return EvalValue::makeNumber(static_cast<double>(count + scan.blankMatches));
}

EvalValue fnSumIfs(FunctionContext& ctx, std::span<const EvalValue> args) {
    CompensatedSum sum;
    if (auto error = foldValues(ctx, args, [&](double x) { sum.add(x); })) return EvalValue::makeError(*error);
    return numberResult(sum.value());
}

EvalValue fnAverageIfs(FunctionContext& ctx, std::span<const EvalValue> args) {
    CompensatedSum sum;
    long long count = 0;
    if (auto error = foldValues(ctx, args, [&](double x) {
            sum.add(x);
            ++count;
        }))
        return EvalValue::makeError(*error);
    if (count == 0) return divZeroError();
    return numberResult(sum.value() / static_cast<double>(count));
}

EvalValue fnMaxIfs(FunctionContext& ctx, std::span<const EvalValue> args) {
    bool any = false;
    double best = 0;
    if (auto error = foldValues(ctx, args, [&](double x) {
            if (!any || x > best) best = x;
            any = true;
        }))
        return EvalValue::makeError(*error);
    return EvalValue::makeNumber(best);
}

EvalValue fnMinIfs(FunctionContext& ctx, std::span<const EvalValue> args) {
    bool any = false;
    double best = 0;
    if (auto error = foldValues(ctx, args, [&](double x) {
            if (!any || x < best) best = x;
            any = true;
        }))
        return EvalValue::makeError(*error);
    return EvalValue::makeNumber(best);
}

} // namespace vello::engine
