// Searching functions: VLOOKUP, HLOOKUP, MATCH, LOOKUP, XLOOKUP and XMATCH. An exact match compares
// values of the same kind (text without regard to case, with wildcards where the function allows
// them); an approximate match finds, by binary search over data sorted ascending (or descending), the
// last value not above (or not below) the one sought, passing over cells of other kinds.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"
#include "spreadsheet/formula/functions/RangeCache.h"
#include "spreadsheet/formula/functions/Wildcards.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>

namespace vello::engine {

namespace {

// One row or column of a reference or array, addressed 0 .. size-1.
class Vector {
public:
    // The row `index` (byRows) or column `index` of `data`, or its only row/column.
    Vector(const FunctionContext& ctx, const EvalValue& data, bool alongRow, int index) : m_ctx(ctx), m_data(data) {
        auto [rows, columns] = dimensions(data);
        m_alongRow = alongRow;
        m_index = index;
        m_size = alongRow ? columns : rows;
        if (data.isRef() && data.sheet && m_size > 64) {
            // Blank cells past the last filled one can match nothing: stop there (whole columns).
            const CellArea& a = data.area;
            CellArea slice = alongRow ? CellArea{a.firstRow + index, a.firstColumn, a.firstRow + index, a.lastColumn}
                                      : CellArea{a.firstRow, a.firstColumn + index, a.lastRow, a.firstColumn + index};
            int last = -1;
            m_slice = slice;
            ctx.forEachNonEmpty(EvalValue::makeRef(data.sheet, slice), [&](const CellView& c) {
                last = std::max(last, alongRow ? c.column - a.firstColumn : c.row - a.firstRow);
                return true;
            });
            m_size = last + 1;
        }
    }
    int size() const { return m_size; }
    const FunctionContext& context() const { return m_ctx; }
    // The long row or column of a sheet this vector reads, when it is one.
    const std::optional<CellArea>& slice() const { return m_slice; }
    const SheetData* sheet() const { return m_data.sheet; }
    CellView at(int i) const {
        if (m_data.isRef()) {
            const CellArea& a = m_data.area;
            return m_alongRow ? m_ctx.cell(m_data, a.firstRow + m_index, a.firstColumn + i)
                              : m_ctx.cell(m_data, a.firstRow + i, a.firstColumn + m_index);
        }
        if (m_data.isArray()) {
            const Matrix& m = *m_data.array;
            return view(m_alongRow ? m.at(m_index, i) : m.at(i, m_index));
        }
        return view(m_data);
    }

    // A cell view back as a value (its text copied).
    static EvalValue value(const CellView& c) {
        switch (c.kind) {
        case CellValue::Kind::Number:
        case CellValue::Kind::Date: return EvalValue::makeNumber(c.number);
        case CellValue::Kind::Boolean: return EvalValue::makeBoolean(c.number != 0);
        case CellValue::Kind::Text: return EvalValue::makeText(std::string(c.text));
        case CellValue::Kind::Error: return EvalValue::makeError(c.error);
        default: return {};
        }
    }

private:
    static CellView view(const EvalValue& v) {
        CellView c;
        switch (v.type) {
        case EvalValue::Type::Number: c.kind = CellValue::Kind::Number; c.number = v.number; break;
        case EvalValue::Type::Boolean: c.kind = CellValue::Kind::Boolean; c.number = v.number; break;
        case EvalValue::Type::Text: c.kind = CellValue::Kind::Text; c.text = v.text; break;
        case EvalValue::Type::Error: c.kind = CellValue::Kind::Error; c.error = v.error; break;
        default: break;
        }
        return c;
    }
    const FunctionContext& m_ctx;
    const EvalValue& m_data;
    bool m_alongRow = false;
    int m_index = 0;
    int m_size = 0;
    std::optional<CellArea> m_slice;
};

// The kind class of a value for lookups: numbers (dates too), text, Booleans; blanks and errors none.
int kindClass(CellValue::Kind k) {
    switch (k) {
    case CellValue::Kind::Number:
    case CellValue::Kind::Date: return 1;
    case CellValue::Kind::Text: return 2;
    case CellValue::Kind::Boolean: return 3;
    default: return 0;
    }
}

int kindClass(const EvalValue& v) {
    switch (v.type) {
    case EvalValue::Type::Number: return 1;
    case EvalValue::Type::Text: return 2;
    case EvalValue::Type::Boolean: return 3;
    default: return 0;
    }
}

// Compares a cell with the value sought (same kind class): -1, 0, 1.
int compareCell(const CellView& c, const EvalValue& key) {
    if (key.isText()) return compareTextIgnoreCase(c.text, key.text);
    return c.number < key.number ? -1 : (c.number > key.number ? 1 : 0);
}

// The value sought, as a single value; a blank stands for nothing it could find, so it becomes 0 as in
// the comparison rules.
std::optional<EvalValue> lookupKey(const FunctionContext& ctx, const EvalValue& arg, EvalValue& key) {
    key = scalarArgument(ctx, arg);
    if (key.isError()) return key;
    if (key.isEmpty() || key.isMissing()) key = EvalValue::makeNumber(0);
    return std::nullopt;
}

enum class Order { Ascending, Descending };

struct Search {
    bool wildcards = false; // exact text matches read ? * ~
    bool reverse = false;   // exact: from the last element to the first
};

// The exact-match key of a value: its kind class, then the number's bytes or the text in upper case
// (texts equal without regard to case have one key). Empty for blanks and errors, which match nothing.
std::string exactKey(int cls, double number, std::string_view text) {
    std::string key(1, static_cast<char>('0' + cls));
    if (cls == 2) {
        key += upperCase(text);
    } else if (cls != 0) {
        if (number == 0) number = 0; // -0 equals 0
        key.append(reinterpret_cast<const char*>(&number), sizeof number);
    } else {
        key.clear();
    }
    return key;
}

// A long row or column searched for exact matches during one recalculation: the first and the last
// position of every value in it, indexed when the first search asks.
struct ExactPositions final : RangeCache::Slot {
    bool indexed = false;
    std::unordered_map<std::string, std::pair<int, int>> positions;
};

// Exact match: the first (or last) position holding the value sought.
std::optional<int> findExact(const Vector& v, const EvalValue& key, Search search) {
    int cls = kindClass(key);
    std::optional<WildcardPattern> pattern;
    if (search.wildcards && key.isText() && WildcardPattern::hasWildcards(key.text)) pattern.emplace(key.text);
    RangeCache* cache = v.context().rangeCache();
    if (cache && v.slice() && !pattern && cls != 0) {
        ExactPositions& slot = cache->slot<ExactPositions>(v.sheet(), *v.slice(), RangeCache::Purpose::LookupPositions);
        if (!slot.indexed) {
            for (int i = 0; i < v.size(); ++i) {
                CellView c = v.at(i);
                int kind = kindClass(c.kind);
                if (kind == 0) continue;
                auto [it, added] = slot.positions.try_emplace(exactKey(kind, c.number, c.text), i, i);
                if (!added) it->second.second = i;
            }
            slot.indexed = true;
        }
        auto it = slot.positions.find(exactKey(cls, key.number, key.text));
        if (it == slot.positions.end()) return std::nullopt;
        return search.reverse ? it->second.second : it->second.first;
    }
    int n = v.size();
    for (int k = 0; k < n; ++k) {
        int i = search.reverse ? n - 1 - k : k;
        CellView c = v.at(i);
        if (kindClass(c.kind) != cls) continue;
        if (pattern ? pattern->matches(c.text) : compareCell(c, key) == 0) return i;
    }
    return std::nullopt;
}

// Approximate match over sorted data: the last position whose value is not above the key
// (ascending) or not below it (descending), among cells of the key's kind.
std::optional<int> findSorted(const Vector& v, const EvalValue& key, Order order) {
    int cls = kindClass(key);
    int lo = 0, hi = v.size() - 1;
    std::optional<int> best;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        int m = mid;
        CellView c;
        while (m >= lo && kindClass((c = v.at(m)).kind) != cls) --m;
        if (m < lo) {
            lo = mid + 1;
            continue;
        }
        int cmp = compareCell(c, key);
        if (order == Order::Descending) cmp = -cmp;
        if (cmp <= 0) {
            best = m;
            lo = mid + 1;
        } else {
            hi = m - 1;
        }
    }
    return best;
}

int compareCells(const CellView& a, const CellView& b) {
    if (a.kind == CellValue::Kind::Text) return compareTextIgnoreCase(a.text, b.text);
    return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
}

// XLOOKUP's next smaller (direction -1) or next larger (1) value when nothing equals the key.
std::optional<int> findNearest(const Vector& v, const EvalValue& key, int direction, Search search) {
    if (auto exact = findExact(v, key, search)) return exact;
    int cls = kindClass(key);
    std::optional<int> best;
    CellView bestCell;
    int n = v.size();
    for (int k = 0; k < n; ++k) {
        int i = search.reverse ? n - 1 - k : k;
        CellView c = v.at(i);
        if (kindClass(c.kind) != cls) continue;
        int side = compareCell(c, key);
        if (direction < 0 ? side >= 0 : side <= 0) continue;
        if (!best || (direction < 0 ? compareCells(c, bestCell) > 0 : compareCells(c, bestCell) < 0)) {
            best = i;
            bestCell = c;
        }
    }
    return best;
}

// The next position after `from` holding a value of the key's kind.
std::optional<int> nextOfKind(const Vector& v, const EvalValue& key, int from) {
    for (int i = from + 1; i < v.size(); ++i)
        if (kindClass(v.at(i).kind) == kindClass(key)) return i;
    return std::nullopt;
}

// XMATCH's and XLOOKUP's search: match_mode 0 exact, -1 exact or next smaller, 1 exact or next larger,
// 2 wildcards; search_mode 1 first to last, -1 last to first, 2 binary ascending, -2 binary descending.
std::optional<int> xsearch(const Vector& v, const EvalValue& key, int matchMode, int searchMode) {
    Search search;
    search.wildcards = matchMode == 2;
    search.reverse = searchMode == -1;
    if (searchMode == 2 || searchMode == -2) {
        Order order = searchMode == 2 ? Order::Ascending : Order::Descending;
        std::optional<int> at = findSorted(v, key, order);
        bool equal = at && compareCell(v.at(*at), key) == 0;
        if (equal) return at;
        // `at` holds the last value on the near side of the key; the far side starts after it.
        bool wantFar = (matchMode == 1) == (order == Order::Ascending);
        if (matchMode == 0 || matchMode == 2) return std::nullopt;
        if (!wantFar) return at;
        return nextOfKind(v, key, at ? *at : -1);
    }
    if (matchMode == -1 || matchMode == 1) return findNearest(v, key, matchMode, search);
    return findExact(v, key, search);
}

// VLOOKUP (alongRow = false: search the first column, answer from column `index`) and HLOOKUP.
EvalValue tableLookup(const FunctionContext& ctx, std::span<const EvalValue> args, bool alongRow) {
    EvalValue key;
    if (auto error = lookupKey(ctx, args[0], key)) return *error;
    const EvalValue& table = args[1];
    if (table.isError()) return table;
    if (table.isRef() && !table.sheet) return EvalValue::makeError(ErrorCode::Ref);
    if (!table.isRef() && !table.isArray()) return valueError();
    EvalValue index = numberArgument(ctx, args[2]);
    if (index.isError()) return index;
    EvalValue approximate = optionalBoolean(ctx, args, 3, true);
    if (approximate.isError()) return approximate;
    auto [rows, columns] = dimensions(table);
    double i = std::trunc(index.number);
    if (i < 1) return valueError();
    if (i > (alongRow ? rows : columns)) return EvalValue::makeError(ErrorCode::Ref);
    Vector keys(ctx, table, alongRow, 0);
    std::optional<int> at = approximate.number != 0 ? findSorted(keys, key, Order::Ascending)
                                                    : findExact(keys, key, Search{.wildcards = true});
    if (!at) return naError();
    Vector answers(ctx, table, alongRow, static_cast<int>(i) - 1);
    return plainResult(ctx, Vector::value(answers.at(*at)));
}

} // namespace

EvalValue fnVLookup(FunctionContext& ctx, std::span<const EvalValue> args) { return tableLookup(ctx, args, false); }

EvalValue fnHLookup(FunctionContext& ctx, std::span<const EvalValue> args) { return tableLookup(ctx, args, true); }

EvalValue fnMatch(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue key;
    if (auto error = lookupKey(ctx, args[0], key)) return *error;
    const EvalValue& data = args[1];
    if (data.isError()) return data;
    if (data.isRef() && !data.sheet) return EvalValue::makeError(ErrorCode::Ref);
    EvalValue type = optionalNumber(ctx, args, 2, 1);
    if (type.isError()) return type;
    auto [rows, columns] = dimensions(data);
    if (rows > 1 && columns > 1) return naError();
    Vector v(ctx, data, rows == 1, 0);
    std::optional<int> at;
    if (type.number > 0) at = findSorted(v, key, Order::Ascending);
    else if (type.number < 0) at = findSorted(v, key, Order::Descending);
    else at = findExact(v, key, Search{.wildcards = true});
    if (!at) return naError();
    return EvalValue::makeNumber(*at + 1);
}

EvalValue fnLookup(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue key;
    if (auto error = lookupKey(ctx, args[0], key)) return *error;
    const EvalValue& data = args[1];
    if (data.isError()) return data;
    if (data.isRef() && !data.sheet) return EvalValue::makeError(ErrorCode::Ref);
    auto [rows, columns] = dimensions(data);
    // Without a result vector: search the first row of a wide array (else the first column) and answer
    // from its last row (last column).
    bool wide = columns > rows;
    Vector keys(ctx, data, wide, 0);
    std::optional<int> at = findSorted(keys, key, Order::Ascending);
    if (!at) return naError();
    if (args.size() < 3) {
        Vector answers(ctx, data, wide, wide ? rows - 1 : columns - 1);
        return plainResult(ctx, Vector::value(answers.at(*at)));
    }
    const EvalValue& result = args[2];
    if (result.isError()) return result;
    auto [resultRows, resultColumns] = dimensions(result);
    bool resultWide = resultColumns > resultRows;
    if (result.isRef()) {
        // A result range shorter than the position reaches on past its end, as a reference would.
        const CellArea& a = result.area;
        int row = resultWide ? a.firstRow : a.firstRow + *at;
        int column = resultWide ? a.firstColumn + *at : a.firstColumn;
        if (row > kMaxRows || column > kMaxColumns) return EvalValue::makeError(ErrorCode::Ref);
        return plainResult(ctx, EvalValue::makeRef(result.sheet, CellArea{row, column, row, column}));
    }
    Vector answers(ctx, result, resultWide, 0);
    if (*at >= answers.size()) return naError();
    return plainResult(ctx, Vector::value(answers.at(*at)));
}

EvalValue fnXLookup(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue key = scalarArgument(ctx, args[0]);
    if (key.isError()) return key;
    if (key.isEmpty() || key.isMissing()) key = EvalValue::makeNumber(0);
    const EvalValue& data = args[1];
    const EvalValue& result = args[2];
    for (const EvalValue* a : {&data, &result}) {
        if (a->isError()) return *a;
        if (a->isRef() && !a->sheet) return EvalValue::makeError(ErrorCode::Ref);
    }
    EvalValue matchMode = optionalNumber(ctx, args, 4, 0);
    if (matchMode.isError()) return matchMode;
    EvalValue searchMode = optionalNumber(ctx, args, 5, 1);
    if (searchMode.isError()) return searchMode;
    int mm = choiceCode(matchMode.number), sm = choiceCode(searchMode.number);
    if (mm < -1 || mm > 2 || (sm != 1 && sm != -1 && sm != 2 && sm != -2)) return valueError();
    auto [rows, columns] = dimensions(data);
    if (rows > 1 && columns > 1) return valueError();
    bool alongRow = rows == 1 && columns > 1;
    auto [resultRows, resultColumns] = dimensions(result);
    if ((alongRow ? resultColumns : resultRows) != (alongRow ? columns : rows)) return valueError();
    Vector keys(ctx, data, alongRow, 0);
    std::optional<int> at = xsearch(keys, key, mm, sm);
    if (!at) {
        if (args.size() > 3 && !args[3].isMissing()) return chosenArgument(args[3]);
        return naError();
    }
    // The matching row (or column) of the result, a reference when the result is one.
    if (result.isRef()) {
        CellArea a = result.area;
        if (alongRow) a.firstColumn = a.lastColumn = a.firstColumn + *at;
        else a.firstRow = a.lastRow = a.firstRow + *at;
        return EvalValue::makeRef(result.sheet, a);
    }
    if (!result.isArray()) return plainResult(ctx, result);
    const Matrix& m = *result.array;
    auto part = std::make_shared<Matrix>(alongRow ? m.rows : 1, alongRow ? 1 : m.columns);
    for (int k = 0; k < (alongRow ? m.rows : m.columns); ++k)
        part->cells[static_cast<size_t>(k)] = alongRow ? m.at(k, *at) : m.at(*at, k);
    if (part->cells.size() == 1) return plainResult(ctx, part->cells[0]);
    return EvalValue::makeArray(std::move(part));
}

EvalValue fnXMatch(FunctionContext& ctx, std::span<const EvalValue> args) {
    EvalValue key = scalarArgument(ctx, args[0]);
    if (key.isError()) return key;
    if (key.isEmpty() || key.isMissing()) key = EvalValue::makeNumber(0);
    const EvalValue& data = args[1];
    if (data.isError()) return data;
    if (data.isRef() && !data.sheet) return EvalValue::makeError(ErrorCode::Ref);
    EvalValue matchMode = optionalNumber(ctx, args, 2, 0);
    if (matchMode.isError()) return matchMode;
    EvalValue searchMode = optionalNumber(ctx, args, 3, 1);
    if (searchMode.isError()) return searchMode;
    int mm = choiceCode(matchMode.number), sm = choiceCode(searchMode.number);
    if (mm < -1 || mm > 2 || (sm != 1 && sm != -1 && sm != 2 && sm != -2)) return valueError();
    auto [rows, columns] = dimensions(data);
    if (rows > 1 && columns > 1) return valueError();
    Vector keys(ctx, data, rows == 1 && columns > 1, 0);
    std::optional<int> at = xsearch(keys, key, mm, sm);
    if (!at) return naError();
    return EvalValue::makeNumber(*at + 1);
}

} // namespace vello::engine
