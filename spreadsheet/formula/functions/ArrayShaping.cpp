// The functions of dynamic-array workbooks that build, cut, reshape, sort and filter arrays:
// SEQUENCE, TAKE, DROP, CHOOSEROWS, CHOOSECOLS, TOCOL, TOROW, WRAPROWS, WRAPCOLS, VSTACK, HSTACK,
// EXPAND, SORT, SORTBY, UNIQUE and FILTER. Their results are arrays: an array formula over an area
// (as files store these formulas) shows them whole; a single cell shows the top-left element. Blank
// cells of the arguments come out as 0. Where the documentation gives #CALC! (an empty result), this
// engine, which has no such error value, gives #VALUE!.
#include "spreadsheet/formula/functions/FunctionSupport.h"
#include "spreadsheet/formula/functions/Handlers.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <unordered_map>

namespace vello::engine {

namespace {

using MatrixPtr = std::shared_ptr<Matrix>;

constexpr long long kMaxCells = 1LL << 24;

// An argument as an array (a scalar is 1 x 1), or its error.
EvalValue arrayOf(const FunctionContext& ctx, const EvalValue& v) {
    if (v.isError()) return v;
    if (v.isRef() || v.isArray()) return ctx.toMatrix(v);
    auto m = std::make_shared<Matrix>(1, 1);
    m->at(0, 0) = v.isMissing() ? EvalValue::makeNumber(0) : v;
    return EvalValue::makeArray(std::move(m));
}

EvalValue cellOut(const EvalValue& e) { return e.isEmpty() ? EvalValue::makeNumber(0) : e; }

EvalValue result(MatrixPtr m) {
    for (EvalValue& e : m->cells) e = cellOut(e);
    return EvalValue::makeArray(std::move(m));
}

// A count argument truncated to a whole number.
std::optional<EvalValue> wholeNumber(const FunctionContext& ctx, const EvalValue& arg, long long& out) {
    EvalValue n = numberArgument(ctx, arg);
    if (n.isError()) return n;
    if (!(std::fabs(n.number) <= 1e9)) return valueError();
    out = static_cast<long long>(std::trunc(n.number));
    return std::nullopt;
}

bool given(std::span<const EvalValue> args, size_t i) { return i < args.size() && !args[i].isMissing(); }

MatrixPtr subMatrix(const Matrix& m, const std::vector<int>& rows, const std::vector<int>& columns) {
    auto out = std::make_shared<Matrix>(static_cast<int>(rows.size()), static_cast<int>(columns.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < columns.size(); ++c) out->at(static_cast<int>(r), static_cast<int>(c)) = m.at(rows[r], columns[c]);
    return out;
}

std::vector<int> allOf(int n) {
    std::vector<int> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

// TAKE and DROP along one dimension: the first (count > 0) or last (count < 0) |count| of n.
std::vector<int> taken(int n, long long count, bool take) {
    const long long k = std::min<long long>(std::llabs(count), n);
    std::vector<int> out;
    if (take) {
        for (long long i = 0; i < k; ++i) out.push_back(static_cast<int>(count > 0 ? i : n - k + i));
    } else {
        for (long long i = 0; i < n - k; ++i) out.push_back(static_cast<int>(count > 0 ? k + i : i));
    }
    return out;
}

EvalValue takeOrDrop(FunctionContext& ctx, std::span<const EvalValue> args, bool take) {
    EvalValue a = arrayOf(ctx, args[0]);
    if (a.isError()) return a;
    const Matrix& m = *a.array;
    std::vector<int> rows = allOf(m.rows), columns = allOf(m.columns);
    if (given(args, 1)) {
        long long n = 0;
        if (auto error = wholeNumber(ctx, args[1], n)) return *error;
        if (take && n == 0) return valueError();
        rows = taken(m.rows, n, take);
    }
    if (given(args, 2)) {
        long long n = 0;
        if (auto error = wholeNumber(ctx, args[2], n)) return *error;
        if (take && n == 0) return valueError();
        columns = taken(m.columns, n, take);
    }
    if (rows.empty() || columns.empty()) return valueError();
    return result(subMatrix(m, rows, columns));
}

// CHOOSEROWS and CHOOSECOLS: positions from 1, negative ones from the end.
EvalValue choose(FunctionContext& ctx, std::span<const EvalValue> args, bool rowsWanted) {
    EvalValue a = arrayOf(ctx, args[0]);
    if (a.isError()) return a;
    const Matrix& m = *a.array;
    const int n = rowsWanted ? m.rows : m.columns;
    std::vector<int> picked;
    for (size_t i = 1; i < args.size(); ++i) {
        EvalValue list = arrayOf(ctx, args[i]);
        if (list.isError()) return list;
        for (const EvalValue& e : list.array->cells) {
            EvalValue k = toNumber(e);
            if (k.isError()) return k;
            // A position beyond the array (or not a number) is refused before it is made a whole number.
            if (!(std::fabs(k.number) < static_cast<double>(n) + 1)) return valueError();
            const long long p = static_cast<long long>(std::trunc(k.number));
            if (p == 0 || std::llabs(p) > n) return valueError();
            picked.push_back(static_cast<int>(p > 0 ? p - 1 : n + p));
        }
    }
    return result(rowsWanted ? subMatrix(m, picked, allOf(m.columns)) : subMatrix(m, allOf(m.rows), picked));
}

// TOCOL and TOROW: ignore 0 keeps everything, 1 leaves blanks out, 2 errors, 3 both.
EvalValue flatten(FunctionContext& ctx, std::span<const EvalValue> args, bool toColumn) {
    EvalValue a = arrayOf(ctx, args[0]);
    if (a.isError()) return a;
    long long ignore = 0;
    if (given(args, 1))
        if (auto error = wholeNumber(ctx, args[1], ignore)) return *error;
    if (ignore < 0 || ignore > 3) return valueError();
    EvalValue byColumn = optionalBoolean(ctx, args, 2, false);
    if (byColumn.isError()) return byColumn;
    const Matrix& m = *a.array;
    std::vector<EvalValue> kept;
    auto visit = [&](const EvalValue& e) {
        if ((ignore & 1) && e.isEmpty()) return;
        if ((ignore & 2) && e.isError()) return;
        kept.push_back(e);
    };
    if (byColumn.number != 0) {
        for (int c = 0; c < m.columns; ++c)
            for (int r = 0; r < m.rows; ++r) visit(m.at(r, c));
    } else {
        for (const EvalValue& e : m.cells) visit(e);
    }
    if (kept.empty()) return valueError();
    const int n = static_cast<int>(kept.size());
    auto out = std::make_shared<Matrix>(toColumn ? n : 1, toColumn ? 1 : n);
    out->cells = std::move(kept);
    return result(std::move(out));
}

// WRAPROWS and WRAPCOLS: a row or column of values in rows (columns) of wrap_count, the last one
// padded with pad_with (#N/A unless given).
EvalValue wrap(FunctionContext& ctx, std::span<const EvalValue> args, bool intoRows) {
    EvalValue a = arrayOf(ctx, args[0]);
    if (a.isError()) return a;
    const Matrix& m = *a.array;
    if (m.rows != 1 && m.columns != 1) return valueError();
    long long count = 0;
    if (auto error = wholeNumber(ctx, args[1], count)) return *error;
    if (count < 1) return numError();
    const EvalValue pad = given(args, 2) ? scalarArgument(ctx, args[2]) : naError();
    const long long n = static_cast<long long>(m.cells.size());
    const long long wrapped = (n + count - 1) / count;
    const long long width = std::min<long long>(count, n);
    if (wrapped * width > kMaxCells) return numError();
    auto out = intoRows ? std::make_shared<Matrix>(static_cast<int>(wrapped), static_cast<int>(width))
                        : std::make_shared<Matrix>(static_cast<int>(width), static_cast<int>(wrapped));
    for (long long i = 0; i < wrapped * width; ++i) {
        const int major = static_cast<int>(i / width), minor = static_cast<int>(i % width);
        EvalValue& cell = intoRows ? out->at(major, minor) : out->at(minor, major);
        cell = i < n ? m.cells[static_cast<size_t>(i)] : pad;
    }
    return result(std::move(out));
}

// VSTACK and HSTACK: the arrays one after the other, the narrower ones padded with #N/A.
EvalValue stack(FunctionContext& ctx, std::span<const EvalValue> args, bool vertical) {
    std::vector<EvalValue> parts;
    long long length = 0, breadth = 0;
    for (const EvalValue& arg : args) {
        EvalValue a = arrayOf(ctx, arg);
        if (a.isError()) return a;
        length += vertical ? a.array->rows : a.array->columns;
        breadth = std::max<long long>(breadth, vertical ? a.array->columns : a.array->rows);
        parts.push_back(std::move(a));
    }
    if (length * breadth > kMaxCells) return numError();
    auto out = vertical ? std::make_shared<Matrix>(static_cast<int>(length), static_cast<int>(breadth))
                        : std::make_shared<Matrix>(static_cast<int>(breadth), static_cast<int>(length));
    for (EvalValue& e : out->cells) e = naError();
    int offset = 0;
    for (const EvalValue& p : parts) {
        const Matrix& m = *p.array;
        for (int r = 0; r < m.rows; ++r)
            for (int c = 0; c < m.columns; ++c) (vertical ? out->at(offset + r, c) : out->at(r, offset + c)) = m.at(r, c);
        offset += vertical ? m.rows : m.columns;
    }
    return result(std::move(out));
}

bool sameValue(const EvalValue& a, const EvalValue& b) {
    const EvalValue x = cellOut(a), y = cellOut(b);
    if (x.type != y.type) return false;
    if (x.isError()) return x.error == y.error;
    return compareValues(x, y) == 0;
}

// Sorts the rows (or columns) of m by keys: each key a vector of values, one per row, and its order.
struct SortKey {
    std::vector<EvalValue> values;
    int order; // 1 ascending, -1 descending
};

// The ascending order of values: numbers, then text, then logical values, then errors, then blanks.
int sortOrder(const EvalValue& a, const EvalValue& b) {
    auto rank = [](const EvalValue& v) {
        if (v.isEmpty()) return 4;
        if (v.isError()) return 3;
        return 0;
    };
    const int ra = rank(a), rb = rank(b);
    if (ra != 0 || rb != 0) return ra == rb ? 0 : (ra < rb ? -1 : 1);
    return compareValues(a, b);
}

EvalValue sortedBy(const Matrix& m, bool byColumn, const std::vector<SortKey>& keys) {
    const int n = byColumn ? m.columns : m.rows;
    std::vector<int> order = allOf(n);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        for (const SortKey& k : keys) {
            const EvalValue &a = k.values[static_cast<size_t>(x)], &b = k.values[static_cast<size_t>(y)];
            int c = sortOrder(a, b);
            // Blanks and errors stay last whichever way the values go.
            if (!(a.isEmpty() || b.isEmpty() || a.isError() || b.isError())) c *= k.order;
            if (c != 0) return c < 0;
        }
        return false;
    });
    return result(byColumn ? subMatrix(m, allOf(m.rows), order) : subMatrix(m, order, allOf(m.columns)));
}

std::optional<EvalValue> sortOrderArgument(const FunctionContext& ctx, std::span<const EvalValue> args, size_t i, int& out) {
    out = 1;
    if (!given(args, i)) return std::nullopt;
    EvalValue o = numberArgument(ctx, args[i]);
    if (o.isError()) return o;
    if (o.number != 1 && o.number != -1) return valueError();
    out = static_cast<int>(o.number);
    return std::nullopt;
}

} // namespace

EvalValue fnSequence(FunctionContext& ctx, std::span<const EvalValue> args) {
    // SEQUENCE(rows, [columns], [start], [step]): row by row from start in steps of step.
    long long rows = 0, columns = 1;
    if (auto error = wholeNumber(ctx, args[0], rows)) return *error;
    if (given(args, 1))
        if (auto error = wholeNumber(ctx, args[1], columns)) return *error;
    EvalValue start = defaultedNumber(ctx, args, 2, 1);
    if (start.isError()) return start;
    EvalValue step = defaultedNumber(ctx, args, 3, 1);
    if (step.isError()) return step;
    if (rows < 1 || columns < 1) return valueError();
    if (rows * columns > kMaxCells) return numError();
    auto out = std::make_shared<Matrix>(static_cast<int>(rows), static_cast<int>(columns));
    for (size_t i = 0; i < out->cells.size(); ++i)
        out->cells[i] = EvalValue::makeNumber(start.number + static_cast<double>(i) * step.number);
    return EvalValue::makeArray(std::move(out));
}

EvalValue fnTake(FunctionContext& ctx, std::span<const EvalValue> args) { return takeOrDrop(ctx, args, true); }
EvalValue fnDrop(FunctionContext& ctx, std::span<const EvalValue> args) { return takeOrDrop(ctx, args, false); }
EvalValue fnChooseRows(FunctionContext& ctx, std::span<const EvalValue> args) { return choose(ctx, args, true); }
EvalValue fnChooseCols(FunctionContext& ctx, std::span<const EvalValue> args) { return choose(ctx, args, false); }
EvalValue fnToCol(FunctionContext& ctx, std::span<const EvalValue> args) { return flatten(ctx, args, true); }
EvalValue fnToRow(FunctionContext& ctx, std::span<const EvalValue> args) { return flatten(ctx, args, false); }
EvalValue fnWrapRows(FunctionContext& ctx, std::span<const EvalValue> args) { return wrap(ctx, args, true); }
EvalValue fnWrapCols(FunctionContext& ctx, std::span<const EvalValue> args) { return wrap(ctx, args, false); }
EvalValue fnVStack(FunctionContext& ctx, std::span<const EvalValue> args) { return stack(ctx, args, true); }
EvalValue fnHStack(FunctionContext& ctx, std::span<const EvalValue> args) { return stack(ctx, args, false); }

EvalValue fnExpand(FunctionContext& ctx, std::span<const EvalValue> args) {
    // EXPAND(array, rows, [columns], [pad_with]): at least the array's size, padded (#N/A).
    EvalValue a = arrayOf(ctx, args[0]);
    if (a.isError()) return a;
    const Matrix& m = *a.array;
    long long rows = m.rows, columns = m.columns;
    if (given(args, 1))
        if (auto error = wholeNumber(ctx, args[1], rows)) return *error;
    if (given(args, 2))
        if (auto error = wholeNumber(ctx, args[2], columns)) return *error;
    if (rows < m.rows || columns < m.columns) return valueError();
    if (rows * columns > kMaxCells) return numError();
    const EvalValue pad = given(args, 3) ? scalarArgument(ctx, args[3]) : naError();
    auto out = std::make_shared<Matrix>(static_cast<int>(rows), static_cast<int>(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) out->at(r, c) = r < m.rows && c < m.columns ? m.at(r, c) : pad;
    return result(std::move(out));
}

EvalValue fnSort(FunctionContext& ctx, std::span<const EvalValue> args) {
    // SORT(array, [sort_index], [sort_order], [by_col]): stable, by one row or column.
    EvalValue a = arrayOf(ctx, args[0]);
    if (a.isError()) return a;
    const Matrix& m = *a.array;
    long long index = 1;
    if (given(args, 1))
        if (auto error = wholeNumber(ctx, args[1], index)) return *error;
    int order = 1;
    if (auto error = sortOrderArgument(ctx, args, 2, order)) return *error;
    EvalValue byColumn = optionalBoolean(ctx, args, 3, false);
    if (byColumn.isError()) return byColumn;
    const bool columns = byColumn.number != 0;
    if (index < 1 || index > (columns ? m.rows : m.columns)) return valueError();
    SortKey key{{}, order};
    const int n = columns ? m.columns : m.rows;
    for (int i = 0; i < n; ++i)
        key.values.push_back(columns ? m.at(static_cast<int>(index - 1), i) : m.at(i, static_cast<int>(index - 1)));
    return sortedBy(m, columns, {key});
}

EvalValue fnSortBy(FunctionContext& ctx, std::span<const EvalValue> args) {
    // SORTBY(array, by_array1, [sort_order1], ...): each by_array one row or one column as long as
    // the array is high (wide).
    EvalValue a = arrayOf(ctx, args[0]);
    if (a.isError()) return a;
    const Matrix& m = *a.array;
    std::vector<SortKey> keys;
    bool byColumn = false;
    for (size_t i = 1; i < args.size(); i += 2) {
        EvalValue by = arrayOf(ctx, args[i]);
        if (by.isError()) return by;
        const Matrix& b = *by.array;
        bool columns;
        if (b.columns == 1 && b.rows == m.rows) columns = false;
        else if (b.rows == 1 && b.columns == m.columns) columns = true;
        else return valueError();
        if (i > 1 && columns != byColumn) return valueError();
        byColumn = columns;
        int order = 1;
        if (auto error = sortOrderArgument(ctx, args, i + 1, order)) return *error;
        keys.push_back({b.cells, order});
    }
    return sortedBy(m, byColumn, keys);
}

EvalValue fnUnique(FunctionContext& ctx, std::span<const EvalValue> args) {
    // UNIQUE(array, [by_col], [exactly_once]): the distinct rows (columns) in the order met, letter
    // case ignored; with exactly_once those that occur once only.
    EvalValue a = arrayOf(ctx, args[0]);
    if (a.isError()) return a;
    EvalValue byColumn = optionalBoolean(ctx, args, 1, false);
    if (byColumn.isError()) return byColumn;
    EvalValue once = optionalBoolean(ctx, args, 2, false);
    if (once.isError()) return once;
    const Matrix& m = *a.array;
    const bool columns = byColumn.number != 0;
    const int n = columns ? m.columns : m.rows, width = columns ? m.rows : m.columns;
    auto at = [&](int line, int k) -> const EvalValue& { return columns ? m.at(k, line) : m.at(line, k); };
    auto sameLine = [&](int x, int y) {
        for (int k = 0; k < width; ++k)
            if (!sameValue(at(x, k), at(y, k))) return false;
        return true;
    };
    // Lines are grouped by a hash of their values so that 10^5 rows stay quick.
    auto hashOf = [&](int line) {
        size_t h = 0;
        for (int k = 0; k < width; ++k) {
            const EvalValue e = cellOut(at(line, k));
            size_t v = std::hash<int>()(static_cast<int>(e.type));
            if (e.isText()) v ^= std::hash<std::string>()(lowerCase(e.text));
            else if (e.isError()) v ^= std::hash<int>()(static_cast<int>(e.error));
            else v ^= std::hash<double>()(e.number);
            h = h * 1000003 ^ v;
        }
        return h;
    };
    std::unordered_map<size_t, std::vector<int>> firstOfHash;
    std::vector<int> firsts, counts(static_cast<size_t>(n), 0), representative(static_cast<size_t>(n));
    for (int line = 0; line < n; ++line) {
        auto& bucket = firstOfHash[hashOf(line)];
        auto it = std::find_if(bucket.begin(), bucket.end(), [&](int f) { return sameLine(f, line); });
        if (it == bucket.end()) {
            bucket.push_back(line);
            firsts.push_back(line);
            representative[static_cast<size_t>(line)] = line;
        } else {
            representative[static_cast<size_t>(line)] = *it;
        }
        ++counts[static_cast<size_t>(representative[static_cast<size_t>(line)])];
    }
    std::vector<int> kept;
    for (int f : firsts)
        if (once.number == 0 || counts[static_cast<size_t>(f)] == 1) kept.push_back(f);
    if (kept.empty()) return valueError();
    return result(columns ? subMatrix(m, allOf(m.rows), kept) : subMatrix(m, kept, allOf(m.columns)));
}

EvalValue fnFilter(FunctionContext& ctx, std::span<const EvalValue> args) {
    // FILTER(array, include, [if_empty]): the rows (or columns) whose include value is TRUE or a
    // number other than 0; include is one column as high as the array, or one row as wide.
    EvalValue a = arrayOf(ctx, args[0]);
    if (a.isError()) return a;
    EvalValue inc = arrayOf(ctx, args[1]);
    if (inc.isError()) return inc;
    const Matrix& m = *a.array;
    const Matrix& include = *inc.array;
    bool byRow;
    if (include.columns == 1 && include.rows == m.rows) byRow = true;
    else if (include.rows == 1 && include.columns == m.columns) byRow = false;
    else return valueError();
    std::vector<int> kept;
    for (int i = 0; i < static_cast<int>(include.cells.size()); ++i) {
        const EvalValue& e = include.cells[static_cast<size_t>(i)];
        if (e.isError()) return e;
        EvalValue b = toBoolean(cellOut(e));
        if (b.isError()) return valueError();
        if (b.number != 0) kept.push_back(i);
    }
    if (kept.empty()) {
        if (!given(args, 2)) return valueError();
        EvalValue otherwise = arrayOf(ctx, args[2]);
        if (otherwise.isArray() && otherwise.array->cells.size() == 1) return cellOut(otherwise.array->cells[0]);
        return otherwise;
    }
    return result(byRow ? subMatrix(m, kept, allOf(m.columns)) : subMatrix(m, allOf(m.rows), kept));
}

} // namespace vello::engine
