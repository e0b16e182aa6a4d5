// Range aggregates kept between recalculations, updated by the difference of the cells that changed.
#include "spreadsheet/formula/functions/RangeAggregates.h"

#include "spreadsheet/formula/functions/CompensatedSum.h"
#include "spreadsheet/formula/functions/Criterion.h"
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/RangeCache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace vello::engine {

namespace {

// The exponent of the lowest set bit of a finite non-zero double: x is an odd multiple of 2^result.
int lowestBit(double x) {
    std::uint64_t bits;
    // Copying the bytes reads the double's representation without the undefined behaviour of a
    // pointer cast.
    std::memcpy(&bits, &x, sizeof bits);
    int exponent = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    // A normal number has an implied leading 1 above its 52 stored bits; a subnormal has none and
    // shares the scale of exponent 1.
    if (exponent) mantissa |= std::uint64_t{1} << 52;
    else exponent = 1;
    // For x = 6 the exponent field is 1025 and the mantissa 2^52 + 2^51, with 51 trailing zeros:
    // 1025 - 1075 + 51 = 1, and 6 is 3 * 2^1.
    return exponent - 1075 + std::countr_zero(mantissa);
}

// Null here becomes nullopt in the kept functions, which leaves the calculation to the caller.
RangeAggregates* keptFor(const FunctionContext& ctx, const EvalValue& ref) {
    if (!ref.isRef() || !ref.sheet || !RangeAggregates::worthKeeping(ref)) return nullptr;
    RangeCache* cache = ctx.rangeCache();
    return cache ? cache->aggregates() : nullptr;
}

// The numbers' entry, current, with the sum and first error of a full pass or an exact sum.
RangeAggregates::Entry* numbersOf(RangeAggregates& kept, const FunctionContext& ctx, const EvalValue& ref) {
    RangeAggregates::Entry* e = kept.current(ctx, ref, RangeAggregates::Kind::Numbers, {}, nullptr);
    // An entry updated by differences knows how many errors there are but not which comes first,
    // so any error, like a lost exact sum, calls for a new pass.
    if (e && (e->fromPass || (e->exact && e->errors == 0))) return e;
    return &kept.pass(ctx, ref, RangeAggregates::Kind::Numbers, {}, nullptr);
}

} // namespace

std::optional<EvalValue> keptSum(const FunctionContext& ctx, const EvalValue& ref) {
    RangeAggregates* kept = keptFor(ctx, ref);
    if (!kept) return std::nullopt;
    const RangeAggregates::Entry& e = *numbersOf(*kept, ctx, ref);
    if (e.fromPass) return e.firstErrorSet ? EvalValue::makeError(e.firstError) : numberResult(e.passSum);
    return numberResult(e.sum);
}

std::optional<EvalValue> keptAverage(const FunctionContext& ctx, const EvalValue& ref) {
    RangeAggregates* kept = keptFor(ctx, ref);
    if (!kept) return std::nullopt;
    const RangeAggregates::Entry& e = *numbersOf(*kept, ctx, ref);
    // An entry not from a pass needs no error check here, since numbersOf returns it only with an
    // error count of zero.
    if (e.fromPass && e.firstErrorSet) return EvalValue::makeError(e.firstError);
    if (e.count == 0) return divZeroError();
    return numberResult((e.fromPass ? e.passSum : e.sum) / static_cast<double>(e.count));
}

std::optional<EvalValue> keptCount(const FunctionContext& ctx, const EvalValue& ref) {
    RangeAggregates* kept = keptFor(ctx, ref);
    if (!kept) return std::nullopt;
    // The count stays right when the sum is no longer exact or errors are present, so this takes
    // the entry without the conditions of numbersOf.
    const RangeAggregates::Entry* e = kept->current(ctx, ref, RangeAggregates::Kind::Numbers, {}, nullptr);
    if (!e) e = &kept->pass(ctx, ref, RangeAggregates::Kind::Numbers, {}, nullptr);
    return EvalValue::makeNumber(static_cast<double>(e->count));
}

std::optional<EvalValue> keptCountIf(const FunctionContext& ctx, const EvalValue& ref, const Criterion& criterion) {
    RangeAggregates* kept = keptFor(ctx, ref);
    std::optional<std::string> key;
    // The key identifies the entry among those of the same range, so a criterion without one
    // cannot be kept.
    if (!kept || !(key = criterion.equalityKey())) return std::nullopt;
    const RangeAggregates::Entry* e = kept->current(ctx, ref, RangeAggregates::Kind::Matches, *key, &criterion);
    if (!e) e = &kept->pass(ctx, ref, RangeAggregates::Kind::Matches, *key, &criterion);
    return EvalValue::makeNumber(static_cast<double>(e->count));
}

void RangeAggregates::forget(const SheetData* sheet, const CellArea& area) {
    std::erase_if(m_entries, [&](const std::unique_ptr<Entry>& e) {
        // Both corners belong to an area, so sharing a single row and column is enough to meet.
        const CellArea& a = e->area;
        return e->sheet == sheet && a.firstRow <= area.lastRow && area.firstRow <= a.lastRow &&
               a.firstColumn <= area.lastColumn && area.firstColumn <= a.lastColumn;
    });
}

void RangeAggregates::account(Entry& e, const CellView& c, int sign, const Criterion* criterion) {
    if (e.kind == Kind::Matches) {
        e.count += sign * static_cast<int>(criterion->matches(c));
        return;
    }
    if (c.kind == CellValue::Kind::Error) {
        e.errors += sign;
        return;
    }
    if (!holdsNumber(c)) return;
    e.count += sign;
    const double x = c.number;
    // The count is already updated, so it stays usable after exactness is lost. Zero adds nothing
    // and has no lowest set bit.
    if (!e.exact || x == 0) return;
    const int bit = lowestBit(x);
    if (bit < e.lowBit) {
        // A part taken away was added with the bit it has; a new finer one keeps the sums exact (they
        // are multiples of the coarser bit) as long as the magnitudes stay within the bound below.
        if (sign < 0) {
            e.exact = false;
            return;
        }
        e.lowBit = bit;
        // Adding 0.5 to whole numbers lowers lowBit to -1 and the bound to 2^52. Taking 0.5 away
        // again does not raise them, which is stricter than needed but still correct.
        e.bound = std::ldexp(1.0, 53 + bit);
    }
    e.sum += sign * x;
    e.magnitudes += sign * std::fabs(x);
    // Written as a negation so that a NaN total also ends exactness. Nothing here sets exact back
    // to true; only a new pass does, with a new entry.
    if (!(e.magnitudes < e.bound)) e.exact = false;
}

RangeAggregates::Entry* RangeAggregates::current(const FunctionContext& ctx, const EvalValue& ref, Kind kind,
                                                 const std::string& key, const Criterion* criterion) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const std::unique_ptr<Entry>& e) {
        return e->sheet == ref.sheet && e->area == ref.area && e->kind == kind && e->key == key;
    });
    if (it == m_entries.end()) return nullptr;
    Entry& e = **it;
    if (e.current()) return &e;
    // All old parts go before any new one is added, so the magnitudes do not pass the bound
    // midway. With lowBit 0 the bound is about 9.0e15: replacing 6e15 by 5e15 in the other order
    // would reach 1.1e16 and lose exactness.
    for (const auto& [cell, old] : e.changed) account(e, old, -1, criterion);
    for (const auto& [cell, old] : e.changed) account(e, ctx.cell(ref, old.row, old.column), 1, criterion);
    e.changed.clear();
    // The full pass's own sum and first error belong to cells as they were.
    e.fromPass = false;
    // A negative count means the parts taken away do not fit those added; the entry is dropped and
    // the null result makes the caller run a full pass.
    if (e.errors < 0 || e.count < 0) {
        m_entries.erase(it);
        return nullptr;
    }
    return &e;
}

RangeAggregates::Entry& RangeAggregates::pass(const FunctionContext& ctx, const EvalValue& ref, Kind kind,
                                              const std::string& key, const Criterion* criterion) {
    auto made = std::make_unique<Entry>();
    Entry& e = *made;
    e.sheet = ref.sheet;
    e.area = ref.area;
    e.kind = kind;
    e.key = key;
    // The visited cells are counted so that blanks follow by subtraction: 5000 cells with 1200
    // visited leave 3800 blank.
    long long filled = 0;
    CompensatedSum compensated;
    ctx.forEachNonEmpty(ref, [&](const CellView& c) {
        ++filled;
        if (kind == Kind::Matches) {
            e.count += criterion->matches(c);
            return true;
        }
        if (c.kind == CellValue::Kind::Error && !e.firstErrorSet) {
            e.firstErrorSet = true;
            e.firstError = c.error;
        }
        // Numbers after the first error are left out of the compensated sum, which goes unused
        // once an error is set; account still counts them.
        if (holdsNumber(c) && !e.firstErrorSet) compensated.add(c.number);
        account(e, c, 1, nullptr);
        return true;
    });
    // Blank cells are never visited; they all match or none does.
    if (kind == Kind::Matches && criterion->matchesBlank()) e.count += ref.area.cellCount() - filled;
    e.passSum = compensated.value();
    e.fromPass = true;
    // The older entry of the same range, kind and key goes before the new one is stored; in the
    // other order this test would remove the new one too.
    std::erase_if(m_entries, [&](const std::unique_ptr<Entry>& old) {
        return old->sheet == e.sheet && old->area == e.area && old->kind == kind && old->key == key;
    });
    m_entries.push_back(std::move(made));
    // The reference outlives the move because the vector holds pointers, but not the entry's
    // removal by a later pass, forget or clear.
    return e;
}

} // namespace vello::engine
