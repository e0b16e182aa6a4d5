// Workbook content: sheets, cell writes and formula groups.
#include "spreadsheet/model/Book.h"

#include "core/HostError.h"
#include "core/Utf8.h"
#include "spreadsheet/formula/ValueOps.h"
#include "spreadsheet/formula/evaluation/Interpreter.h"
#include "spreadsheet/formula/evaluation/Recalculation.h"

#include <algorithm>
#include <cmath>

namespace vello::engine {

namespace {
constexpr std::uint8_t kindByte(CellValue::Kind k) { return static_cast<std::uint8_t>(k); }
} // namespace

Book::Book() : m_recalc(std::make_unique<Recalculation>(*this)) {
    m_sheetNames.idOf = [this](std::string_view name) -> std::optional<int> {
        if (SheetData* s = sheetByName(name)) return s->id();
        return std::nullopt;
    };
    m_sheetNames.nameOf = [this](int id) -> std::optional<std::string> {
        if (const SheetData* s = sheetById(id)) return s->name();
        return std::nullopt;
    };
}

Book::~Book() = default;

// ---- sheets -----------------------------------------------------------------------------------

int Book::indexOf(const SheetData& sheet) const {
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].get() == &sheet) return static_cast<int>(i);
    return -1;
}

SheetData* Book::sheetByName(std::string_view name) { return m_index.byName(name); }

std::string Book::sheetNameProblem(const std::string& name, const SheetData* sheet) const {
    const size_t chars = utf8Length(name);
    if (chars == 0) return "A sheet name cannot be empty.";
    if (chars > 31) return "The sheet name \"" + name + "\" is longer than 31 characters.";
    if (name.find_first_of(":\\/?*[]") != std::string::npos)
        return "The sheet name \"" + name + "\" contains one of the characters : \\ / ? * [ ], which sheet names cannot hold.";
    if (name.front() == '\'' || name.back() == '\'')
        return "A sheet name cannot begin or end with an apostrophe.";
    if (equalsIgnoreCase(name, "History")) return "\"History\" is a name the spreadsheet reserves; choose another.";
    if (const SheetData* same = m_index.byName(name); same && same != sheet)
        return "The sheet name \"" + name + "\" is already taken. Sheet names must differ in more than letter case.";
    return {};
}

SheetData& Book::insertSheet(int index, const std::string& name, bool isChart) {
    std::string problem = sheetNameProblem(name, nullptr);
    if (!problem.empty()) throw HostError(problem);
    index = std::clamp(index, 0, sheetCount());
    auto s = std::make_unique<SheetData>(m_nextSheetId++, name, isChart);
    SheetData& ref = *s;
    m_sheets.insert(m_sheets.begin() + index, std::move(s));
    m_index.add(ref);
    if (isChart) ++m_chartSheets;
    m_recent.clear();
    // Formulas that referred to a sheet of this name before it existed were refused at entry, so
    // nothing needs re-linking here.
    return ref;
}

void Book::removeSheet(int index, DetachedSheet* keep) {
    SheetData& s = *m_sheets[static_cast<size_t>(index)];
    int id = s.id();
    // Drop the sheet's own formulas (its cells go with it), then mark what referred to it: it now
    // reads #REF!.
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        if (it->second.sheetId != id) {
            ++it;
            continue;
        }
        if (it->second.arrayBlock) {
            if (auto a = m_arrayBlocks.find(it->second.arrayBlock); keep && a != m_arrayBlocks.end())
                keep->arrays.push_back(a->second);
            m_arrayBlocks.erase(it->second.arrayBlock);
        }
        m_recalc->groupRemoved(it->second);
        if (keep) keep->groups.push_back(it->second);
        it = m_groups.erase(it);
    }
    m_recalc->sheetRemoved(id);
    if (keep) {
        for (const DefinedName& n : m_names.all())
            if (n.sheetId == id) keep->names.push_back(n);
        for (const Table& t : m_tables)
            if (t.sheetId == id) keep->tables.push_back(t);
    }
    std::vector<std::string> sheetNames;
    for (const DefinedName& n : m_names.all())
        if (n.sheetId == id) sheetNames.push_back(upperCase(n.name));
    m_names.removeSheet(id);
    // Its tables go with it.
    for (const Table& t : m_tables)
        if (t.sheetId == id) sheetNames.push_back(upperCase(t.name));
    if (std::erase_if(m_tables, [&](const Table& t) { return t.sheetId == id; }) > 0) sheetNames.emplace_back();
    if (!sheetNames.empty()) m_recalc->namesChanged(sheetNames, !m_loading);
    m_recent.clear();
    m_index.remove(s);
    if (s.isChart()) --m_chartSheets;
    if (keep) {
        keep->index = index;
        keep->sheet = std::move(m_sheets[static_cast<size_t>(index)]);
    }
    m_sheets.erase(m_sheets.begin() + index);
    if (!m_manual && !m_loading) m_recalc->recalculate();
}

void Book::restoreSheet(DetachedSheet&& d) {
    SheetData& s = *d.sheet;
    if (std::string problem = sheetNameProblem(s.name(), nullptr); !problem.empty()) throw HostError(problem);
    const int index = std::clamp(d.index, 0, sheetCount());
    m_sheets.insert(m_sheets.begin() + index, std::move(d.sheet));
    m_index.add(s);
    if (s.isChart()) ++m_chartSheets;
    m_recent.clear();
    for (ArrayBlock& a : d.arrays) m_arrayBlocks.emplace(a.id, std::move(a));
    std::vector<int> restored;
    for (FormulaGroup& g : d.groups) {
        auto [it, ok] = m_groups.emplace(g.id, std::move(g));
        m_recalc->groupAdded(it->second);
        restored.push_back(it->first);
    }
    std::vector<std::string> names;
    for (DefinedName& n : d.names) {
        names.push_back(upperCase(n.name));
        m_names.define(std::move(n));
    }
    for (Table& t : d.tables) {
        names.push_back(upperCase(t.name));
        m_tables.push_back(std::move(t));
    }
    if (m_loading) return;
    if (!names.empty()) m_recalc->namesChanged(names, true);
    // What referred to the sheet reads it again; its own formulas are evaluated anew.
    m_recalc->sheetRemoved(s.id());
    for (int id : restored)
        if (FormulaGroup* g = group(id)) m_recalc->markRows(*g, g->firstRow, g->lastRow);
    if (!m_manual) m_recalc->recalculate();
}

void Book::renameSheet(SheetData& sheet, const std::string& name) {
    if (sheet.name() == name) return;
    std::string problem = sheetNameProblem(name, &sheet);
    if (!problem.empty()) throw HostError(problem);
    // References hold sheet ids, so formulas follow the new name when printed.
    std::string old = sheet.name();
    sheet.setName(name);
    m_index.renamed(sheet, old);
    m_recent.clear();
}

// ---- reading ----------------------------------------------------------------------------------

CellValue Book::value(const SheetData& sheet, int row, int column) const {
    const Column* col = sheet.findColumn(column);
    if (!col) return {};
    std::uint8_t k = col->kindAt(row);
    double n = col->numberAt(row);
    switch (static_cast<CellValue::Kind>(k & cellbits::KindMask)) {
    case CellValue::Kind::Empty: return {};
    case CellValue::Kind::Number: return CellValue::number(n);
    case CellValue::Kind::Date: return CellValue::date(n);
    case CellValue::Kind::Text: return CellValue::text(m_strings.text(static_cast<std::uint32_t>(n)));
    case CellValue::Kind::Boolean: return CellValue::boolean(n != 0);
    case CellValue::Kind::Error: return CellValue::error(static_cast<ErrorCode>(static_cast<int>(n)));
    }
    return {};
}

bool Book::hasFormula(const SheetData& sheet, int row, int column) const {
    const Column* col = sheet.findColumn(column);
    return col && (col->kindAt(row) & cellbits::Formula);
}

const FormulaGroup* Book::groupAt(const SheetData& sheet, int row, int column) const {
    const Column* col = sheet.findColumn(column);
    if (!col || !(col->kindAt(row) & cellbits::Formula)) return nullptr;
    const GroupSpan* span = col->spanAt(row);
    if (!span) return nullptr;
    auto it = m_groups.find(span->groupId);
    return it == m_groups.end() ? nullptr : &it->second;
}

std::string Book::formulaText(const SheetData& sheet, int row, int column, bool fileSyntax) const {
    const FormulaGroup* g = groupAt(sheet, row, column);
    if (!g) return {};
    // Every cell of an array formula shows the formula as written at the top-left cell.
    if (g->arrayBlock) {
        row = g->arrayRow;
        column = g->arrayColumn;
    }
    std::string text = printFormula(*g->formula, row, column, m_sheetNames, fileSyntax);
    if (fileSyntax && !text.empty() && text.front() == '=') text.erase(0, 1);
    return text;
}

FormulaGroup* Book::group(int id) {
    auto it = m_groups.find(id);
    return it == m_groups.end() ? nullptr : &it->second;
}

// ---- formula groups ----------------------------------------------------------------------------

int Book::newGroup(SheetData& sheet, int column, int firstRow, int lastRow, FormulaPtr formula) {
    FormulaGroup g;
    g.id = m_nextGroupId++;
    g.sheetId = sheet.id();
    g.column = column;
    g.firstRow = firstRow;
    g.lastRow = lastRow;
    g.isVolatile = callsVolatileFunction(*formula);
    for (const InvariantSpan& span : rowInvariantSpans(*formula)) { InvariantValue v; v.span = span; g.invariants.push_back(std::move(v)); }
    g.formula = std::move(formula);
    Column& col = sheet.column(column);
    col.ensureRows(lastRow);
    size_t at = col.firstSpanFrom(firstRow);
    col.spans.insert(col.spans.begin() + static_cast<long>(at), GroupSpan{firstRow, lastRow, g.id});
    for (int r = firstRow; r <= lastRow; ++r) col.kinds[r - 1] = cellbits::Formula; // value unknown until evaluated
    std::fill(col.numbers.begin() + firstRow - 1, col.numbers.begin() + lastRow, 0.0);
    auto [it, ok] = m_groups.emplace(g.id, std::move(g));
    m_recalc->groupAdded(it->second);
    return it->first;
}

// Moves the group's rows (its cells there must already be formula cells of it).
void Book::setRows(FormulaGroup& g, int firstRow, int lastRow) {
    Column& col = sheetById(g.sheetId)->column(g.column);
    size_t i = col.firstSpanFrom(g.firstRow);
    col.spans[i].firstRow = firstRow;
    col.spans[i].lastRow = lastRow;
    g.firstRow = firstRow;
    g.lastRow = lastRow;
    m_recalc->groupChanged(g);
}

FormulaGroup* Book::groupEndingAt(SheetData& sheet, int column, int row) {
    const Column* col = sheet.findColumn(column);
    const GroupSpan* span = col && row >= 1 ? col->spanAt(row) : nullptr;
    return span && span->lastRow == row ? group(span->groupId) : nullptr;
}

FormulaGroup* Book::groupStartingAt(SheetData& sheet, int column, int row) {
    const Column* col = sheet.findColumn(column);
    const GroupSpan* span = col && row <= kMaxRows ? col->spanAt(row) : nullptr;
    return span && span->firstRow == row ? group(span->groupId) : nullptr;
}

FormulaGroup& Book::placeFormula(SheetData& sheet, int row, int column, FormulaPtr formula, FormulaGroup* above) {
    // An array formula's cells belong to it alone: an ordinary formula never joins them.
    if (above && (above->arrayBlock || (above->formula != formula && !(*above->formula == *formula)))) above = nullptr;
    FormulaGroup* below = groupStartingAt(sheet, column, row + 1);
    if (below && (below->arrayBlock || (below->formula != formula && !(*below->formula == *formula)))) below = nullptr;
    Column& col = sheet.column(column);
    col.ensureRows(row);
    col.kinds[row - 1] = cellbits::Formula;
    col.numbers[row - 1] = 0;
    if (above && below) {
        // The cell closes the gap between two equal groups: they become one. The lower group's cells
        // keep their state; only its bookkeeping moves to the upper one.
        int lowerId = below->id, last = below->lastRow;
        if (below->dirtyCount > 0) {
            if (above->dirtyCount == 0) {
                above->dirtyFirst = below->dirtyFirst;
                above->dirtyLast = below->dirtyLast;
            } else {
                above->dirtyFirst = std::min(above->dirtyFirst, below->dirtyFirst);
                above->dirtyLast = std::max(above->dirtyLast, below->dirtyLast);
            }
            above->dirtyCount += below->dirtyCount;
            m_recalc->holdsMarkedCells(*above);
        }
        m_recalc->groupRemoved(*below);
        col.spans.erase(col.spans.begin() + static_cast<long>(col.firstSpanFrom(row + 1)));
        m_groups.erase(lowerId);
        setRows(*above, above->firstRow, last);
        return *above;
    }
    if (above) {
        setRows(*above, above->firstRow, row);
        return *above;
    }
    if (below) {
        setRows(*below, row, below->lastRow);
        return *below;
    }
    return m_groups.at(newGroup(sheet, column, row, row, std::move(formula)));
}

// Removes the formulas of rows firstRow..lastRow of a column, splitting groups that reach outside.
void Book::removeFormulas(SheetData& sheet, int column, int firstRow, int lastRow) {
    Column& col = sheet.column(column);
    const size_t first = col.firstSpanFrom(firstRow);
    size_t end = first;
    while (end < col.spans.size() && col.spans[end].firstRow <= lastRow) ++end;
    if (first < end) {
        // Every group met goes at once (a column may hold a million one-cell groups).
        std::vector<GroupSpan> hit(col.spans.begin() + static_cast<long>(first), col.spans.begin() + static_cast<long>(end));
        col.spans.erase(col.spans.begin() + static_cast<long>(first), col.spans.begin() + static_cast<long>(end));
        // The parts of a group outside the removed rows stay formulas, with their results and their
        // marks for evaluation.
        struct Part {
            int a, b;
            FormulaPtr formula;
            std::vector<std::uint8_t> kinds;
            std::vector<double> numbers;
        };
        std::vector<Part> parts;
        for (const GroupSpan& sp : hit) {
            auto it = m_groups.find(sp.groupId);
            if (it == m_groups.end()) continue;
            auto keep = [&](int a, int b) {
                if (a <= b)
                    parts.push_back({a, b, it->second.formula,
                                     std::vector<std::uint8_t>(col.kinds.begin() + a - 1, col.kinds.begin() + b),
                                     std::vector<double>(col.numbers.begin() + a - 1, col.numbers.begin() + b)});
            };
            keep(sp.firstRow, firstRow - 1);
            keep(lastRow + 1, sp.lastRow);
            // The other columns of an array formula go in the same change (checkArrayParts allows
            // only changes of whole blocks).
            if (it->second.arrayBlock) m_arrayBlocks.erase(it->second.arrayBlock);
            m_recalc->groupRemoved(it->second);
            m_groups.erase(it);
        }
        for (Part& p : parts) {
            FormulaGroup& g = m_groups.at(newGroup(sheet, column, p.a, p.b, p.formula));
            Column& c2 = sheet.column(column);
            for (int r = p.a; r <= p.b; ++r) {
                std::uint8_t k = p.kinds[static_cast<size_t>(r - p.a)];
                c2.kinds[r - 1] = static_cast<std::uint8_t>(k | cellbits::Formula);
                c2.numbers[r - 1] = p.numbers[static_cast<size_t>(r - p.a)];
                if (k & cellbits::Dirty) {
                    if (g.dirtyCount++ == 0) g.dirtyFirst = r;
                    g.dirtyLast = r;
                }
            }
            m_recalc->holdsMarkedCells(g);
        }
    }
    int last = std::min(lastRow, col.storedRows());
    for (int r = firstRow; r <= last; ++r) col.kinds[r - 1] &= cellbits::KindMask;
}

// ---- calculation --------------------------------------------------------------------------------

void Book::changed(SheetData& sheet, const CellArea& area) {
    if (m_loading) return;
    m_recalc->changed(sheet.id(), area);
    if (onCellsChanged) onCellsChanged(sheet.id(), area);
    if (!m_manual) m_recalc->recalculate();
}

void Book::endLoad() {
    m_loading = false;
    m_recent.clear();
    m_recalc->markAll();
    if (!m_manual) m_recalc->recalculate();
}

void Book::setManualCalculation(bool manual) {
    m_manual = manual;
    if (!manual && !m_loading) m_recalc->recalculate();
}

void Book::calculate() { m_recalc->recalculate(); }

void Book::calculateAll() {
    m_recalc->markAll();
    m_recalc->recalculate();
}

void Book::setProgressReport(std::function<void(double)> report) { m_recalc->progress = std::move(report); }

bool Book::ensureCell(SheetData& sheet, int row, int column) { return m_recalc->ensureCell(sheet, row, column); }

bool Book::ensureArea(SheetData& sheet, const CellArea& area) { return m_recalc->ensureArea(sheet, area); }

void Book::storeResult(SheetData& sheet, int row, int column, const EvalValue& v) {
    Column& col = sheet.column(column);
    std::uint8_t flags = col.kinds[row - 1] & (cellbits::Formula | cellbits::Busy | cellbits::Dirty);
    CellValue::Kind kind = CellValue::Kind::Number;
    double n = 0;
    switch (v.type) {
    case EvalValue::Type::Number:
        if (std::isfinite(v.number)) n = v.number;
        else kind = CellValue::Kind::Error, n = static_cast<double>(ErrorCode::Num);
        break;
    case EvalValue::Type::Text:
        kind = CellValue::Kind::Text;
        n = m_strings.intern(v.text);
        break;
    case EvalValue::Type::Boolean:
        kind = CellValue::Kind::Boolean;
        n = v.number != 0 ? 1 : 0;
        break;
    case EvalValue::Type::Error:
        kind = CellValue::Kind::Error;
        n = static_cast<double>(v.error);
        break;
    default: break; // a formula that yields an empty cell shows 0
    }
    col.kinds[row - 1] = static_cast<std::uint8_t>(flags | kindByte(kind));
    col.numbers[row - 1] = n;
}

// ---- writing ----------------------------------------------------------------------------------

void Book::checkWritable(const SheetData& sheet) const {
    if (sheet.isChart()) throw HostError("A chart sheet has no cells.");
    if (sheet.isProtected)
        throw HostError("The cell or chart you're trying to change is on a protected sheet. To make a change, "
                        "unprotect the sheet.");
}

namespace {
void checkCell(int row, int column) {
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw HostError("The cell R" + std::to_string(row) + "C" + std::to_string(column) + " lies outside the worksheet.");
}
void checkArea(const CellArea& a) {
    if (!a.isValid()) throw HostError("The range lies outside the worksheet.");
}
} // namespace

void Book::writeValue(SheetData& sheet, int row, int column, const CellValue& v) {
    Column& col = sheet.column(column);
    if (v.isEmpty() && row > col.storedRows()) return;
    col.ensureRows(row);
    double n = 0;
    CellValue::Kind kind = v.kind();
    switch (kind) {
    case CellValue::Kind::Empty: break;
    case CellValue::Kind::Number:
    case CellValue::Kind::Date:
        // No cell holds NaN or an infinity, whoever writes it: it is #NUM!, as a formula's result is.
        if (std::isfinite(v.asNumber())) n = v.asNumber();
        else kind = CellValue::Kind::Error, n = static_cast<double>(ErrorCode::Num);
        break;
    case CellValue::Kind::Boolean: n = v.asNumber(); break;
    case CellValue::Kind::Text: n = m_strings.intern(v.asText()); break;
    case CellValue::Kind::Error: n = static_cast<double>(v.asError()); break;
    }
    col.kinds[row - 1] = kindByte(kind);
    col.numbers[row - 1] = n;
}

void Book::setValue(SheetData& sheet, int row, int column, const CellValue& value) {
    checkWritable(sheet);
    checkCell(row, column);
    checkArrayParts(sheet, CellArea::cell(row, column));
    if (!m_loading) m_recalc->valuesChanging(sheet.id(), CellArea::cell(row, column));
    removeFormulas(sheet, column, row, row);
    writeValue(sheet, row, column, value);
    changed(sheet, CellArea::cell(row, column));
}

void Book::setValues(SheetData& sheet, const CellArea& area, const std::vector<CellValue>& values) {
    checkWritable(sheet);
    checkArea(area);
    checkArrayParts(sheet, area);
    if (static_cast<long long>(values.size()) != area.cellCount())
        throw HostError("The number of values does not match the size of the range.");
    if (!m_loading) m_recalc->valuesChanging(sheet.id(), area);
    for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
        removeFormulas(sheet, c, area.firstRow, area.lastRow);
        sheet.column(c).ensureRows(area.lastRow);
    }
    size_t i = 0;
    for (int r = area.firstRow; r <= area.lastRow; ++r)
        for (int c = area.firstColumn; c <= area.lastColumn; ++c) writeValue(sheet, r, c, values[i++]);
    for (int c = area.firstColumn; c <= area.lastColumn; ++c)
        if (c <= sheet.columnCount()) sheet.column(c).trim();
    changed(sheet, area);
}

void Book::fill(SheetData& sheet, const CellArea& area, const CellValue& value) {
    checkWritable(sheet);
    checkArea(area);
    checkArrayParts(sheet, area);
    int lastCol = value.isEmpty() ? std::min(area.lastColumn, sheet.columnCount()) : area.lastColumn;
    if (!value.isEmpty() && area.cellCount() > 50'000'000)
        throw HostError("The range is too large to fill with a value.");
    for (int c = area.firstColumn; c <= lastCol; ++c) {
        removeFormulas(sheet, c, area.firstRow, area.lastRow);
        Column& col = sheet.column(c);
        int lastRow = value.isEmpty() ? std::min(area.lastRow, col.storedRows()) : area.lastRow;
        for (int r = area.firstRow; r <= lastRow; ++r) writeValue(sheet, r, c, value);
        col.trim();
    }
    changed(sheet, area);
}

void Book::clearContents(SheetData& sheet, const CellArea& area) { fill(sheet, area, CellValue()); }

void Book::keepUnreadFormula(SheetData& sheet, int row, int column, const std::string& text) {
    checkWritable(sheet);
    checkCell(row, column);
    checkArrayParts(sheet, CellArea::cell(row, column));
    removeFormulas(sheet, column, row, row);
    FormulaGroup& g = placeFormula(sheet, row, column, std::make_shared<Formula>(unreadFormula(text)),
                                   groupEndingAt(sheet, column, row - 1));
    if (m_loading) return;
    m_recalc->markRows(g, row, row);
    changed(sheet, CellArea::cell(row, column));
}

bool Book::extendRun(SheetData& sheet, FormulaGroup& g, int row) {
    Column& col = sheet.column(g.column);
    auto holdsFormula = [&col](int r) { return r <= col.storedRows() && (col.kinds[r - 1] & cellbits::Formula); };
    if (g.arrayBlock || holdsFormula(row) || holdsFormula(row + 1)) return false;
    col.ensureRows(row);
    col.kinds[row - 1] = cellbits::Formula;
    col.numbers[row - 1] = 0;
    setRows(g, g.firstRow, row);
    return true;
}

void Book::setFormula(SheetData& sheet, int row, int column, const std::string& text) {
    checkWritable(sheet);
    checkCell(row, column);
    if (text.size() > 1 && text.front() == '=') {
        checkArrayParts(sheet, CellArea::cell(row, column));
        FormulaPtr formula;
        // While a file is read, a formula whose text is the one above shifted down a row joins that
        // group uncompiled. (Only then: names and sheets cannot change between two cells of a file.)
        RecentFormula* recent = nullptr;
        bool shifted = false;
        if (m_loading) {
            recent = &m_recent.at(sheet.id(), column);
            if (recent->row == row - 1 && recent->text.isShifted(text)) {
                FormulaGroup* g = groupEndingAt(sheet, column, row - 1);
                if (g && g->id == recent->groupId && g->formula.get() == recent->formula) {
                    if (extendRun(sheet, *g, row)) {
                        recent->row = row;
                        recent->text.advance(text);
                        return;
                    }
                    formula = g->formula;
                    shifted = true;
                }
            }
        }
        if (!formula) formula = std::make_shared<Formula>(parseFormula(text, row, column, m_sheetNames));
        removeFormulas(sheet, column, row, row);
        FormulaGroup& g = placeFormula(sheet, row, column, std::move(formula), groupEndingAt(sheet, column, row - 1));
        if (recent) {
            recent->row = row;
            recent->groupId = g.id;
            recent->formula = g.formula.get();
            if (shifted) recent->text.advance(text);
            else if (!recent->text.set(text)) recent->row = 0;
        }
        if (m_loading) return;
        m_recalc->markRows(g, row, row);
        changed(sheet, CellArea::cell(row, column));
        return;
    }
    // Constants are entered as a user types them.
    CellValue v;
    if (text.empty()) v = CellValue();
    else if (text.front() == '\'') v = CellValue::text(text.substr(1));
    else if (equalsIgnoreCase(text, "TRUE")) v = CellValue::boolean(true);
    else if (equalsIgnoreCase(text, "FALSE")) v = CellValue::boolean(false);
    else if (auto e = parseErrorText(text)) v = CellValue::error(*e);
    else {
        EvalValue n = toNumber(EvalValue::makeText(text));
        v = n.isNumber() ? CellValue::number(n.number) : CellValue::text(text);
    }
    setValue(sheet, row, column, v);
}

void Book::autoFill(SheetData& sheet, const CellArea& src, const CellArea& dest) {
    checkWritable(sheet);
    checkArea(src);
    checkArea(dest);
    bool down = dest.firstRow == src.firstRow && dest.firstColumn == src.firstColumn &&
                dest.lastColumn == src.lastColumn && dest.lastRow >= src.lastRow;
    bool right = dest.firstRow == src.firstRow && dest.firstColumn == src.firstColumn &&
                 dest.lastRow == src.lastRow && dest.lastColumn >= src.lastColumn;
    if (!down && !right)
        throw HostError("AutoFill needs a destination that starts with the source range and extends it down or to "
                        "the right.");
    if (dest == src) return;
    checkArrayParts(sheet, down ? CellArea{src.lastRow + 1, dest.firstColumn, dest.lastRow, dest.lastColumn}
                                : CellArea{dest.firstRow, src.lastColumn + 1, dest.lastRow, dest.lastColumn});
    for (int c = src.firstColumn; c <= src.lastColumn; ++c)
        for (const GroupSpan& span : sheet.column(c).spans)
            if (span.firstRow <= src.lastRow && span.lastRow >= src.firstRow)
                if (const FormulaGroup* g = group(span.groupId); g && g->arrayBlock)
                    throw HostError("AutoFill cannot copy an array formula; enter the array formula over the whole "
                                    "range instead.");
    // Places the pattern cell's content at (r, c): a formula joins an equal group above or below.
    auto place = [&](int pr, int pc, int r, int c) {
        if (sheet.column(pc).kindAt(pr) & cellbits::Formula) {
            FormulaPtr f = groupAt(sheet, pr, pc)->formula;
            placeFormula(sheet, r, c, f, groupEndingAt(sheet, c, r - 1));
        } else {
            writeValue(sheet, r, c, value(sheet, pr, pc));
        }
    };
    CellArea filled = down ? CellArea{src.lastRow + 1, dest.firstColumn, dest.lastRow, dest.lastColumn}
                           : CellArea{dest.firstRow, src.lastColumn + 1, dest.lastRow, dest.lastColumn};
    if (down) {
        int n = src.rowCount();
        for (int c = src.firstColumn; c <= src.lastColumn; ++c) {
            removeFormulas(sheet, c, src.lastRow + 1, dest.lastRow);
            FormulaGroup* g = groupEndingAt(sheet, c, src.lastRow);
            // The common case, one formula filled down a column: extend its group in one step.
            if (n == 1 && g && !groupStartingAt(sheet, c, dest.lastRow + 1)) {
                Column& col = sheet.column(c);
                col.ensureRows(dest.lastRow);
                for (int r = src.lastRow + 1; r <= dest.lastRow; ++r) {
                    col.kinds[r - 1] = cellbits::Formula;
                    col.numbers[r - 1] = 0;
                }
                setRows(*g, g->firstRow, dest.lastRow);
                continue;
            }
            for (int r = src.lastRow + 1; r <= dest.lastRow; ++r) place(src.firstRow + (r - src.firstRow) % n, c, r, c);
        }
    } else {
        int n = src.columnCount();
        for (int c = src.lastColumn + 1; c <= dest.lastColumn; ++c) {
            removeFormulas(sheet, c, src.firstRow, src.lastRow);
            int pc = src.firstColumn + (c - src.firstColumn) % n;
            for (int r = src.firstRow; r <= src.lastRow; ++r) place(r, pc, r, c);
        }
    }
    if (m_loading) return;
    // The new formula cells need evaluating, and what reads the filled cells needs it too.
    for (int c = filled.firstColumn; c <= filled.lastColumn; ++c) {
        const Column* col = sheet.findColumn(c);
        if (!col) continue;
        std::vector<int> groups;
        for (size_t i = col->firstSpanFrom(filled.firstRow); i < col->spans.size() && col->spans[i].firstRow <= filled.lastRow; ++i)
            groups.push_back(col->spans[i].groupId);
        for (int id : groups)
            if (FormulaGroup* g = group(id)) m_recalc->markRows(*g, filled.firstRow, filled.lastRow);
    }
    changed(sheet, dest);
}

// ---- array formulas ---------------------------------------------------------------------------

const ArrayBlock* Book::arrayBlock(int id) const {
    auto it = m_arrayBlocks.find(id);
    return it == m_arrayBlocks.end() ? nullptr : &it->second;
}

const ArrayBlock* Book::arrayBlockAt(const SheetData& sheet, int row, int column) const {
    const FormulaGroup* g = groupAt(sheet, row, column);
    return g && g->arrayBlock ? arrayBlock(g->arrayBlock) : nullptr;
}

void Book::checkArrayParts(const SheetData& sheet, const CellArea& area) const {
    if (m_arrayBlocks.empty()) return;
    const int lastColumn = std::min(area.lastColumn, sheet.columnCount());
    for (int c = area.firstColumn; c <= lastColumn; ++c) {
        const Column& col = *sheet.findColumn(c);
        for (size_t i = col.firstSpanFrom(area.firstRow); i < col.spans.size() && col.spans[i].firstRow <= area.lastRow; ++i) {
            auto g = m_groups.find(col.spans[i].groupId);
            if (g == m_groups.end() || !g->second.arrayBlock) continue;
            const ArrayBlock* block = arrayBlock(g->second.arrayBlock);
            if (!block) continue;
            const CellArea& b = block->area;
            if (b.firstRow < area.firstRow || b.lastRow > area.lastRow || b.firstColumn < area.firstColumn ||
                b.lastColumn > area.lastColumn)
                throw HostError("You can't change part of an array.");
        }
    }
}

void Book::setArrayFormula(SheetData& sheet, const CellArea& area, const std::string& text) {
    checkWritable(sheet);
    checkArea(area);
    checkArrayParts(sheet, area);
    auto formula = std::make_shared<Formula>(parseFormula(text, area.firstRow, area.firstColumn, m_sheetNames));
    placeArrayFormula(sheet, area, std::move(formula));
}

void Book::placeArrayFormula(SheetData& sheet, const CellArea& area, FormulaPtr formula) {
    for (int c = area.firstColumn; c <= area.lastColumn; ++c) removeFormulas(sheet, c, area.firstRow, area.lastRow);
    m_recent.clear();
    ArrayBlock block;
    block.id = m_nextArrayBlockId++;
    block.sheetId = sheet.id();
    block.area = area;
    block.formula = formula;
    m_arrayBlocks.emplace(block.id, block);
    std::vector<int> groups;
    for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
        const int gid = newGroup(sheet, c, area.firstRow, area.lastRow, formula);
        FormulaGroup& g = m_groups.at(gid);
        g.arrayBlock = block.id;
        g.arrayRow = area.firstRow;
        g.arrayColumn = area.firstColumn;
        // Row-invariant parts make no sense for a formula evaluated once.
        g.invariants.clear();
        m_recalc->groupChanged(g);
        groups.push_back(gid);
    }
    if (m_loading) return;
    for (int gid : groups)
        if (FormulaGroup* g = group(gid)) m_recalc->markRows(*g, area.firstRow, area.lastRow);
    changed(sheet, area);
}

} // namespace vello::engine
