// Marking and evaluating formula cells.
#include "spreadsheet/formula/evaluation/Recalculation.h"

#include "spreadsheet/formula/ValueOps.h"
#include "spreadsheet/formula/evaluation/Interpreter.h"
#include "spreadsheet/formula/evaluation/NumericKernel.h"
#include "spreadsheet/model/Book.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <unordered_map>

namespace vello::engine {

namespace {

// How deep evaluations nest on the calling thread before they give way to the explicit stack.
// AddressSanitizer's red zones make every frame several times larger, so the calling thread's 8 MiB
// hold far fewer levels in a sanitizer build.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kMaxDepth = 300;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kMaxDepth = 300;
#else
constexpr int kMaxDepth = 2000;
#endif
#else
constexpr int kMaxDepth = 2000;
#endif

// Progress is reported every so many evaluated cells, and sooner when evaluating them takes long;
// the clock is read only every kClockEvery cells, so that reporting costs nothing measurable.
constexpr long long kReportEvery = 1 << 16;
constexpr long long kClockEvery = 1 << 10;
constexpr std::chrono::milliseconds kReportAfter{100};

struct BusyGuard {
    std::uint8_t* kind;
    explicit BusyGuard(std::uint8_t* k) : kind(k) { *kind |= cellbits::Busy; }
    ~BusyGuard() { *kind &= static_cast<std::uint8_t>(~cellbits::Busy); }
};

struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

// A cell as functions see it, from what its column stores.
CellView storedView(const Book& book, const Column* col, int row, int column) {
    CellView v;
    v.row = row;
    v.column = column;
    if (!col || row > col->storedRows()) return v;
    v.kind = static_cast<CellValue::Kind>(col->kinds[row - 1] & cellbits::KindMask);
    const double n = col->numbers[row - 1];
    switch (v.kind) {
    case CellValue::Kind::Text: v.text = book.strings().text(static_cast<std::uint32_t>(n)); break;
    case CellValue::Kind::Error: v.error = static_cast<ErrorCode>(static_cast<int>(n)); break;
    case CellValue::Kind::Empty: break;
    default: v.number = n; break;
    }
    return v;
}

} // namespace

Recalculation::Recalculation(Book& book) : m_book(book) { m_rangeCache.setAggregates(&m_aggregates); }

// ---- the formula groups -------------------------------------------------------------------------

void Recalculation::forgetAggregatesOver(const FormulaGroup& g) {
    // Cells that became or stay formula cells of the group were written without their old values told.
    if (!m_aggregates.empty())
        m_aggregates.forget(m_book.sheetById(g.sheetId), CellArea{g.firstRow, g.column, g.lastRow, g.column});
}

void Recalculation::groupAdded(const FormulaGroup& g) {
    forgetAggregatesOver(g);
    m_index.groupChanged(g);
    if (g.isVolatile) m_volatile.insert(g.id);
    if (!g.formula->names.empty() || !g.formula->tables.empty()) followNames(g);
}

void Recalculation::groupChanged(const FormulaGroup& g) {
    forgetAggregatesOver(g);
    m_index.groupChanged(g);
}

void Recalculation::groupRemoved(const FormulaGroup& g) {
    forgetAggregatesOver(g);
    m_index.groupRemoved(g.id);
    m_volatile.erase(g.id);
    forgetNames(g.id);
    // A pending entry of the group is skipped when its turn comes.
}

void Recalculation::holdsMarkedCells(const FormulaGroup& g) {
    forgetAggregatesOver(g);
    if (g.dirtyCount > 0) m_pending.push_back(g.id);
}

// ---- defined names ------------------------------------------------------------------------------

void Recalculation::forgetNames(int groupId) {
    auto it = m_namesOfGroup.find(groupId);
    if (it == m_namesOfGroup.end()) return;
    for (const std::string& name : it->second) {
        auto users = m_nameUsers.find(name);
        if (users == m_nameUsers.end()) continue;
        users->second.erase(groupId);
        if (users->second.empty()) m_nameUsers.erase(users);
    }
    m_namesOfGroup.erase(it);
}

void Recalculation::followNames(const FormulaGroup& g) {
    forgetNames(g.id);
    std::vector<Reference> refs;
    std::vector<std::string> used;
    std::unordered_set<const DefinedName*> seen;
    bool volatileName = false;
    // Names inside names resolve from the using cell's sheet too, as the interpreter runs them there;
    // deeper than the interpreter goes there is nothing more to read.
    auto readTable = [&](const Table& t) {
        Reference r;
        r.sheetId = t.sheetId;
        r.isArea = true;
        r.first = {t.area.firstRow, t.area.firstColumn, true, true};
        r.last = {t.area.lastRow, t.area.lastColumn, true, true};
        refs.push_back(r);
    };
    auto follow = [&](const Formula& f, int depth, auto& self) -> void {
        // A structured reference reads its table's area (any row of it, for [@Total]).
        for (const TableUse& use : f.tables) {
            std::string key = upperCase(use.table); // "" for the table the formula lies in
            if (std::find(used.begin(), used.end(), key) == used.end()) used.push_back(std::move(key));
            const Table* t = use.table.empty() ? m_book.tableAt(g.sheetId, g.firstRow, g.column) : m_book.table(use.table);
            if (t) readTable(*t);
        }
        for (const NameUse& use : f.names) {
            std::string key = upperCase(use.name);
            if (std::find(used.begin(), used.end(), key) == used.end()) used.push_back(std::move(key));
            const DefinedName* n = m_book.names().resolve(use.name, g.sheetId, use.sheetId);
            // A table's name that no defined name takes reads the table.
            if (!n && use.sheetId < 0)
                if (const Table* t = m_book.table(use.name)) readTable(*t);
            if (!n || !n->formula || depth >= kMaxNameDepth || !seen.insert(n).second) continue;
            refs.insert(refs.end(), n->formula->refs.begin(), n->formula->refs.end());
            volatileName = volatileName || callsVolatileFunction(*n->formula);
            self(*n->formula, depth + 1, self);
        }
    };
    follow(*g.formula, 0, follow);
    m_index.setNameReferences(g.id, std::move(refs));
    if (g.isVolatile || volatileName) m_volatile.insert(g.id);
    else m_volatile.erase(g.id);
    for (const std::string& name : used) m_nameUsers[name].insert(g.id);
    m_namesOfGroup[g.id] = std::move(used);
}

void Recalculation::namesChanged(const std::vector<std::string>& names, bool mark) {
    m_aggregates.clear();
    std::vector<int> users;
    for (const std::string& name : names)
        if (auto it = m_nameUsers.find(name); it != m_nameUsers.end())
            users.insert(users.end(), it->second.begin(), it->second.end());
    std::sort(users.begin(), users.end());
    users.erase(std::unique(users.begin(), users.end()), users.end());
    for (int id : users) {
        FormulaGroup* g = m_book.group(id);
        if (!g) continue;
        followNames(*g);
        if (!mark) continue;
        if (g->arrayBlock) markArrayBlock(g->arrayBlock);
        else markGroupRows(*g, g->firstRow, g->lastRow);
    }
    if (mark) propagate();
}

// ---- marking ------------------------------------------------------------------------------------

bool Recalculation::markGroupRows(FormulaGroup& g, int firstRow, int lastRow) {
    firstRow = std::max(firstRow, g.firstRow);
    lastRow = std::min(lastRow, g.lastRow);
    if (firstRow > lastRow) return false;
    SheetData* s = m_book.sheetById(g.sheetId);
    if (!s) return false;
    Column& col = s->column(g.column);
    // A marked cell keeps its value until it is evaluated again: the kept sums over it learn it now.
    if (!m_aggregates.empty())
        m_aggregates.changing(s, g.column, firstRow, lastRow, [&](int r) -> std::optional<CellView> {
            if (col.kinds[r - 1] & cellbits::Dirty) return std::nullopt;
            return storedView(m_book, &col, r, g.column);
        });
    long long newly = 0;
    for (int r = firstRow; r <= lastRow; ++r) {
        std::uint8_t& k = col.kinds[r - 1];
        if (!(k & cellbits::Dirty)) {
            k |= cellbits::Dirty;
            ++newly;
        }
    }
    if (!newly) return false;
    if (g.dirtyCount == 0) {
        m_pending.push_back(g.id);
        g.dirtyFirst = firstRow;
        g.dirtyLast = lastRow;
    } else {
        g.dirtyFirst = std::min(g.dirtyFirst, firstRow);
        g.dirtyLast = std::max(g.dirtyLast, lastRow);
    }
    g.dirtyCount += newly;
    m_queue.emplace_back(g.sheetId, CellArea{firstRow, g.column, lastRow, g.column});
    return true;
}

void Recalculation::propagate() {
    auto lookup = [this](int id) -> const FormulaGroup* { return m_book.group(id); };
    while (!m_queue.empty()) {
        // Named copies rather than a structured binding: the lambda below captures them.
        const int sheetId = m_queue.back().first;
        const CellArea changed = m_queue.back().second;
        m_queue.pop_back();
        m_index.query(sheetId, changed, lookup, [&](int groupId, int refIndex) {
            FormulaGroup* g = m_book.group(groupId);
            if (!g) return;
            if (g->arrayBlock) {
                markArrayBlock(g->arrayBlock);
                return;
            }
            const Reference& r = m_index.reference(*g, refIndex);
            // Rows of the group whose reference reaches into the changed rows: the reference's first
            // row f(x) and last row l(x) are constant or x plus an offset, so the rows form one interval.
            int lo = g->firstRow, hi = g->lastRow;
            if (!r.wholeColumns) {
                int fRow = r.first.row, lRow = r.last.row;
                bool fRel = !r.first.rowAbsolute, lRel = !r.last.rowAbsolute;
                // Normalise so that "upper" is the upper end at every row.
                auto upper = [&](int x) { return std::min(fRel ? x + fRow : fRow, lRel ? x + lRow : lRow); };
                auto lower = [&](int x) { return std::max(fRel ? x + fRow : fRow, lRel ? x + lRow : lRow); };
                // lower(x) >= changed.firstRow and upper(x) <= changed.lastRow; both are non-decreasing in x.
                int a = g->firstRow, b = g->lastRow;
                if (lower(b) < changed.firstRow || upper(a) > changed.lastRow) return;
                int x0 = a, x1 = b;
                while (x0 < x1) {
                    int m = x0 + (x1 - x0) / 2;
                    if (lower(m) >= changed.firstRow) x1 = m;
                    else x0 = m + 1;
                }
                lo = x0;
                x0 = a, x1 = b;
                while (x0 < x1) {
                    int m = x0 + (x1 - x0 + 1) / 2;
                    if (upper(m) <= changed.lastRow) x0 = m;
                    else x1 = m - 1;
                }
                hi = x0;
                if (lo > hi) return;
            }
            markGroupRows(*g, lo, hi);
        });
    }
}

void Recalculation::markRows(FormulaGroup& g, int first, int last) {
    markGroupRows(g, first, last);
    propagate();
}

void Recalculation::valuesChanging(int sheetId, const CellArea& area) {
    m_announced = {sheetId, area};
    SheetData* s = m_aggregates.empty() ? nullptr : m_book.sheetById(sheetId);
    if (!s) return;
    for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
        const Column* col = s->findColumn(c);
        m_aggregates.changing(s, c, area.firstRow, area.lastRow,
                              [&](int r) -> std::optional<CellView> { return storedView(m_book, col, r, c); });
    }
}

void Recalculation::changed(int sheetId, const CellArea& area) {
    // Cells written without their old values told first: the sums kept over them cannot follow.
    const bool announced = m_announced.first == sheetId && m_announced.second == area;
    m_announced.first = -1;
    if (!announced && !m_aggregates.empty()) m_aggregates.forget(m_book.sheetById(sheetId), area);
    m_queue.emplace_back(sheetId, area);
    propagate();
}

void Recalculation::sheetRemoved(int sheetId) {
    m_aggregates.clear();
    auto lookup = [this](int id) -> const FormulaGroup* { return m_book.group(id); };
    for (int id : m_index.groupsReading(sheetId, lookup))
        if (FormulaGroup* g = m_book.group(id)) markGroupRows(*g, g->firstRow, g->lastRow);
    propagate();
}

void Recalculation::markAll() {
    m_aggregates.clear();
    m_book.forEachGroup([this](FormulaGroup& g) { markGroupRows(g, g.firstRow, g.lastRow); });
    // Every formula cell is marked, so nothing is left to find.
    m_queue.clear();
}

void Recalculation::markVolatile() {
    for (int id : m_volatile)
        if (FormulaGroup* g = m_book.group(id)) markGroupRows(*g, g->firstRow, g->lastRow);
    propagate();
}

// ---- evaluating ---------------------------------------------------------------------------------

void Recalculation::recalculate() {
    if (m_evaluating) return;
    markVolatile();
    evaluatePending();
}

void Recalculation::counted() {
    ++m_evaluated;
    if (m_evaluated % kClockEvery == 0 && m_evaluated < m_nextReport &&
        std::chrono::steady_clock::now() - m_lastReport >= kReportAfter)
        m_nextReport = m_evaluated;
    if (m_evaluated < m_nextReport) return;
    m_nextReport = m_evaluated + kReportEvery;
    m_lastReport = std::chrono::steady_clock::now();
    // The user interface shows this only for long work; it must not let the workbook be changed
    // while it keeps its windows painting.
    if (progress && m_toEvaluate > 0)
        progress(std::min(1.0, static_cast<double>(m_evaluated) / static_cast<double>(m_toEvaluate)));
}

void Recalculation::evaluatePending() {
    m_evaluating = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_evaluating};
    struct EmptyCache {
        RangeCache& cache;
        ~EmptyCache() { cache.clear(); }
    } emptyCache{m_rangeCache};
    // A new recalculation: values kept for the row-invariant parts of formula groups are stale, and so
    // is what functions learnt about ranges (emptied again at the end, to give its memory back).
    if (++m_generation == 0) ++m_generation;
    m_rangeCache.clear();
    m_toEvaluate = 0;
    for (int id : m_pending)
        if (const FormulaGroup* g = m_book.group(id)) m_toEvaluate += g->dirtyCount;
    m_evaluated = 0;
    m_nextReport = kReportEvery;
    m_lastReport = std::chrono::steady_clock::now();
    while (!m_pending.empty()) {
        std::vector<int> pending;
        pending.swap(m_pending);
        orderPending(pending);
        for (int id : pending) {
            FormulaGroup* g = m_book.group(id);
            if (!g || g->dirtyCount <= 0) continue;
            runFromTop(id);
            g = m_book.group(id);
            if (!g) continue;
            if (m_book.onCellsChanged) m_book.onCellsChanged(g->sheetId, CellArea{g->firstRow, g->column, g->lastRow, g->column});
            if (g->dirtyCount > 0) m_pending.push_back(id);
        }
    }
}

void Recalculation::orderPending(std::vector<int>& pending) {
    // Groups that read another pending group's cells come after it, so that each group's rows are
    // evaluated in one loop with what they read already computed, instead of one cell at a time
    // from inside the reader's evaluation. Groups in a cycle keep their order; the evaluation itself
    // settles what they need.
    std::vector<int> ids;
    std::unordered_map<int, int> position;
    for (int id : pending) {
        const FormulaGroup* g = m_book.group(id);
        if (g && g->dirtyCount > 0 && position.emplace(id, static_cast<int>(ids.size())).second) ids.push_back(id);
    }
    pending = ids;
    if (ids.size() < 2) return;
    const size_t n = ids.size();
    std::vector<std::vector<int>> before(n); // before[i]: the pending groups that read group i
    std::vector<int> waiting(n, 0);          // how many pending groups each one reads
    for (size_t j = 0; j < n; ++j) {
        const FormulaGroup& g = *m_book.group(ids[j]);
        const auto& throughNames = m_index.nameReferences(g.id);
        for (size_t ri = 0; ri < g.formula->refs.size() + throughNames.size(); ++ri) {
            const Reference& r = ri < g.formula->refs.size() ? g.formula->refs[ri] : throughNames[ri - g.formula->refs.size()];
            const SheetData* s = m_book.sheetById(r.sheetId < 0 ? g.sheetId : r.sheetId);
            if (!s) continue;
            CellArea hull = referenceHull(g, r);
            int lastColumn = std::min(hull.lastColumn, s->columnCount());
            for (int c = hull.firstColumn; c <= lastColumn; ++c) {
                const Column* col = s->findColumn(c);
                for (size_t k = col->firstSpanFrom(hull.firstRow); k < col->spans.size() && col->spans[k].firstRow <= hull.lastRow; ++k) {
                    auto it = position.find(col->spans[k].groupId);
                    if (it == position.end() || static_cast<size_t>(it->second) == j) continue;
                    before[static_cast<size_t>(it->second)].push_back(static_cast<int>(j));
                    ++waiting[j];
                }
            }
        }
    }
    std::vector<int> order;
    order.reserve(n);
    std::vector<size_t> ready;
    for (size_t i = n; i-- > 0;)
        if (waiting[i] == 0) ready.push_back(i);
    while (!ready.empty()) {
        size_t i = ready.back();
        ready.pop_back();
        order.push_back(ids[i]);
        for (int j : before[i])
            if (--waiting[static_cast<size_t>(j)] == 0) ready.push_back(static_cast<size_t>(j));
    }
    if (order.size() < n)
        for (size_t i = 0; i < n; ++i)
            if (waiting[i] > 0) order.push_back(ids[i]);
    pending.swap(order);
}

void Recalculation::setParked(const CellKey& cell, bool parked) {
    SheetData* s = m_book.sheetById(cell.sheetId);
    if (!s || cell.column > s->columnCount()) return;
    Column& col = s->column(cell.column);
    if (cell.row > col.storedRows()) return;
    std::uint8_t& k = col.kinds[cell.row - 1];
    k = parked ? static_cast<std::uint8_t>(k | cellbits::Busy) : static_cast<std::uint8_t>(k & ~cellbits::Busy);
}

void Recalculation::evaluateParked(const CellKey& cell) {
    SheetData* s = m_book.sheetById(cell.sheetId);
    if (!s || cell.column > s->columnCount()) return;
    const Column& col = s->column(cell.column);
    if (cell.row > col.storedRows() || !(col.kinds[cell.row - 1] & cellbits::Dirty)) return;
    const GroupSpan* span = col.spanAt(cell.row);
    if (FormulaGroup* g = span ? m_book.group(span->groupId) : nullptr) evaluateCell(*s, *g, cell.row);
}

void Recalculation::runFromTop(int groupId) {
    // Cells waiting for the cells above them on this stack to be evaluated first. They stay marked
    // busy while they wait: a cell that needs one of them again is part of a circular reference.
    std::vector<CellKey> parked;
    struct Unpark {
        Recalculation& r;
        std::vector<CellKey>& cells;
        ~Unpark() {
            for (const CellKey& c : cells) r.setParked(c, false);
        }
    } unpark{*this, parked};
    while (true) {
        m_depth = 0;
        m_sawBusy = false;
        try {
            if (parked.empty()) {
                FormulaGroup* g = m_book.group(groupId);
                if (g && g->dirtyCount > 0) evaluateGroupRows(*g, g->firstRow, g->lastRow);
                return;
            }
            CellKey top = parked.back();
            setParked(top, false);
            evaluateParked(top);
            parked.pop_back();
        } catch (const GiveWay& w) {
            if (!parked.empty()) setParked(parked.back(), true);
            parked.push_back(w.cell);
            setParked(w.cell, true);
        }
    }
}

bool Recalculation::ensureCell(SheetData& sheet, int row, int column) {
    if (column > sheet.columnCount()) return true;
    Column& col = sheet.column(column);
    if (row > col.storedRows()) return true;
    std::uint8_t k = col.kinds[row - 1];
    if (!(k & cellbits::Dirty)) return true;
    if (k & cellbits::Busy) return false;
    const GroupSpan* span = col.spanAt(row);
    if (!span) return true;
    if (FormulaGroup* g = m_book.group(span->groupId)) evaluateCell(sheet, *g, row);
    return true;
}

bool Recalculation::ensureArea(SheetData& sheet, const CellArea& area) {
    if (area.firstRow == area.lastRow && area.firstColumn == area.lastColumn)
        return ensureCell(sheet, area.firstRow, area.firstColumn);
    bool sawBusy = m_sawBusy;
    m_sawBusy = false;
    int lastCol = std::min(area.lastColumn, sheet.columnCount());
    for (int c = area.firstColumn; c <= lastCol; ++c) {
        // Evaluation never adds or removes spans, so the span list can be walked while evaluating.
        const Column& col = sheet.column(c);
        for (size_t i = col.firstSpanFrom(area.firstRow); i < col.spans.size() && col.spans[i].firstRow <= area.lastRow; ++i) {
            FormulaGroup* g = m_book.group(col.spans[i].groupId);
            if (g && g->dirtyCount > 0) evaluateGroupRows(*g, area.firstRow, area.lastRow);
        }
    }
    bool ok = !m_sawBusy;
    m_sawBusy = sawBusy || m_sawBusy;
    return ok;
}

const NumericKernel* Recalculation::kernelOf(FormulaGroup& g) {
    if (!g.kernel || g.kernel->source() != g.formula) g.kernel = NumericKernel::compile(g.formula);
    return g.kernel->usable() ? g.kernel.get() : nullptr;
}

void Recalculation::evaluateCell(SheetData& sheet, FormulaGroup& g, int row) {
    if (g.arrayBlock) {
        evaluateArrayBlock(g.arrayBlock);
        return;
    }
    if (m_depth >= kMaxDepth) throw GiveWay{{sheet.id(), row, g.column}};
    DepthGuard depth(m_depth);
    FormulaPtr formula = g.formula; // keeps the formula alive whatever happens to the group meanwhile
    std::vector<InvariantValue>* invariants = g.lastRow > g.firstRow && !g.invariants.empty() ? &g.invariants : nullptr;
    EvalValue v;
    const NumericKernel* kernel = kernelOf(g);
    if (!kernel || !NumericKernel::Run(*kernel, m_book, sheet).evaluate(row, g.column, v)) {
        BusyGuard busy(&sheet.column(g.column).kinds[row - 1]);
        Interpreter in(m_book);
        in.setRangeCache(cache());
        v = in.evaluate(*formula, sheet, row, g.column, invariants, m_generation);
    }
    std::uint8_t& k = sheet.column(g.column).kinds[row - 1];
    if (!(k & cellbits::Dirty)) return;
    m_book.storeResult(sheet, row, g.column, v);
    k &= static_cast<std::uint8_t>(~cellbits::Dirty);
    --g.dirtyCount;
    counted();
}

void Recalculation::evaluateGroupRows(FormulaGroup& g, int firstRow, int lastRow) {
    // Evaluation never adds or removes groups, columns or stored rows, so the group and its column
    // stay where they are for the whole loop.
    SheetData* s = m_book.sheetById(g.sheetId);
    if (!s || g.dirtyCount <= 0) return;
    if (g.arrayBlock) {
        evaluateArrayBlock(g.arrayBlock);
        return;
    }
    int a = std::max({firstRow, g.firstRow, g.dirtyFirst}), b = std::min({lastRow, g.lastRow, g.dirtyLast});
    FormulaPtr formula = g.formula;
    Column& col = s->column(g.column);
    std::vector<InvariantValue>* invariants = g.lastRow > g.firstRow && !g.invariants.empty() ? &g.invariants : nullptr;
    DepthGuard depth(m_depth);
    Interpreter in(m_book);
    in.setRangeCache(cache());
    const NumericKernel* kernel = kernelOf(g);
    std::optional<NumericKernel::Run> fast;
    if (kernel) fast.emplace(*kernel, m_book, *s);
    for (int r = a; r <= b && g.dirtyCount > 0; ++r) {
        std::uint8_t& k = col.kinds[r - 1];
        if (!(k & cellbits::Dirty)) continue;
        if (k & cellbits::Busy) {
            // A cell of this range is waiting for the very evaluation that reads the range.
            m_sawBusy = true;
            continue;
        }
        if (m_depth > kMaxDepth) throw GiveWay{{s->id(), r, g.column}};
        EvalValue v;
        if (!fast || !fast->evaluate(r, g.column, v)) {
            BusyGuard busy(&k);
            v = in.evaluate(*formula, *s, r, g.column, invariants, m_generation);
        }
        if (!(k & cellbits::Dirty)) continue;
        m_book.storeResult(*s, r, g.column, v);
        k &= static_cast<std::uint8_t>(~cellbits::Dirty);
        --g.dirtyCount;
        counted();
    }
}

// ---- array formulas -----------------------------------------------------------------------------

void Recalculation::markArrayBlock(int blockId) {
    const ArrayBlock* block = m_book.arrayBlock(blockId);
    SheetData* s = block ? m_book.sheetById(block->sheetId) : nullptr;
    if (!s) return;
    const CellArea area = block->area;
    for (int c = area.firstColumn; c <= area.lastColumn; ++c)
        if (const GroupSpan* span = s->column(c).spanAt(area.firstRow))
            if (FormulaGroup* g = m_book.group(span->groupId)) markGroupRows(*g, g->firstRow, g->lastRow);
}

namespace {
// The element of an array result that a cell of the block shows: a single value fills the block, a
// single row or column repeats across it, and cells beyond the result show #N/A.
EvalValue blockElement(const EvalValue& result, int r, int c) {
    if (!result.isArray()) return result;
    const Matrix& m = *result.array;
    int rr = m.rows == 1 ? 0 : r, cc = m.columns == 1 ? 0 : c;
    if (rr >= m.rows || cc >= m.columns) return EvalValue::makeError(ErrorCode::NA);
    return m.at(rr, cc);
}
} // namespace

void Recalculation::evaluateArrayBlock(int blockId) {
    const ArrayBlock* found = m_book.arrayBlock(blockId);
    if (!found) return;
    const ArrayBlock block = *found; // a copy: the book's blocks may change while this one evaluates
    const CellArea& a = block.area;
    SheetData* s = m_book.sheetById(block.sheetId);
    if (!s) return;
    if (s->column(a.firstColumn).kinds[a.firstRow - 1] & cellbits::Busy) {
        // A cell of the block is read while the block evaluates: a circular reference.
        m_sawBusy = true;
        return;
    }
    if (m_depth >= kMaxDepth) throw GiveWay{{s->id(), a.firstRow, a.firstColumn}};
    DepthGuard depth(m_depth);
    // Every cell of the block is busy while it evaluates, so that reading any of them is circular.
    auto setBusy = [s, a](bool busy) {
        for (int c = a.firstColumn; c <= a.lastColumn; ++c) {
            Column& col = s->column(c);
            for (int r = a.firstRow; r <= a.lastRow; ++r)
                col.kinds[r - 1] = busy ? static_cast<std::uint8_t>(col.kinds[r - 1] | cellbits::Busy)
                                        : static_cast<std::uint8_t>(col.kinds[r - 1] & ~cellbits::Busy);
        }
    };
    struct BusyBlock {
        decltype(setBusy)& set;
        explicit BusyBlock(decltype(setBusy)& f) : set(f) { set(true); }
        ~BusyBlock() { set(false); }
    };
    EvalValue result;
    {
        BusyBlock busy(setBusy);
        Interpreter in(m_book);
        in.setRangeCache(cache());
        result = in.evaluateArray(*block.formula, *s, a.firstRow, a.firstColumn);
    }
    if (!m_book.arrayBlock(blockId)) return;
    for (int c = a.firstColumn; c <= a.lastColumn; ++c) {
        Column& col = s->column(c);
        const GroupSpan* span = col.spanAt(a.firstRow);
        FormulaGroup* g = span ? m_book.group(span->groupId) : nullptr;
        if (!g) continue;
        for (int r = a.firstRow; r <= a.lastRow; ++r) {
            if (!(col.kinds[r - 1] & cellbits::Dirty)) continue;
            m_book.storeResult(*s, r, c, blockElement(result, r - a.firstRow, c - a.firstColumn));
            col.kinds[r - 1] &= static_cast<std::uint8_t>(~cellbits::Dirty);
            --g->dirtyCount;
            counted();
        }
    }
}

} // namespace vello::engine
