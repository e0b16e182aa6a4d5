// The formula evaluator.
#include "spreadsheet/formula/evaluation/Interpreter.h"

#include "spreadsheet/formula/FunctionTable.h"
#include "spreadsheet/formula/evaluation/Operators.h"
#include "spreadsheet/model/Book.h"

#include <algorithm>

namespace vello::engine {

namespace {

SheetData* mutableSheet(const SheetData* s) { return const_cast<SheetData*>(s); }

// The largest range read into an array at once: two whole columns of a sheet (a column holds
// 1,048,576 cells). Every cell of the array is a value of its own, about 90 bytes, and an expression
// holds a few such arrays at once, so a larger range gives #VALUE! rather than gigabytes.
constexpr long long kMaxArrayCells = 2LL * 1'048'576;

EvalValue arrayConstant(const ArrayConstant& ac) {
    auto m = std::make_shared<Matrix>(ac.rows, ac.columns);
    for (size_t i = 0; i < ac.cells.size() && i < m->cells.size(); ++i) {
        const CellValue& c = ac.cells[i];
        switch (c.kind()) {
        case CellValue::Kind::Number:
        case CellValue::Kind::Date: m->cells[i] = EvalValue::makeNumber(c.asNumber()); break;
        case CellValue::Kind::Text: m->cells[i] = EvalValue::makeText(c.asText()); break;
        case CellValue::Kind::Boolean: m->cells[i] = EvalValue::makeBoolean(c.asBoolean()); break;
        case CellValue::Kind::Error: m->cells[i] = EvalValue::makeError(c.asError()); break;
        case CellValue::Kind::Empty: break;
        }
    }
    return EvalValue::makeArray(std::move(m));
}

} // namespace

EvalValue Interpreter::readCell(const SheetData* sheet, int row, int column) const {
    if (!sheet) return EvalValue::makeError(ErrorCode::Ref);
    if (!m_book.ensureCell(*mutableSheet(sheet), row, column)) {
        m_sawCycle = true;
        return EvalValue::makeError(ErrorCode::Ref);
    }
    const Column* col = sheet->findColumn(column);
    if (!col) return {};
    std::uint8_t k = col->kindAt(row);
    double n = col->numberAt(row);
    switch (static_cast<CellValue::Kind>(k & cellbits::KindMask)) {
    case CellValue::Kind::Empty: return {};
    case CellValue::Kind::Number:
    case CellValue::Kind::Date: return EvalValue::makeNumber(n);
    case CellValue::Kind::Text: return EvalValue::makeText(m_book.strings().text(static_cast<std::uint32_t>(n)));
    case CellValue::Kind::Boolean: return EvalValue::makeBoolean(n != 0);
    case CellValue::Kind::Error: return EvalValue::makeError(static_cast<ErrorCode>(static_cast<int>(n)));
    }
    return {};
}

CellView Interpreter::cell(const EvalValue& ref, int row, int column) const {
    CellView v;
    v.row = row;
    v.column = column;
    EvalValue e = readCell(ref.sheet, row, column);
    switch (e.type) {
    case EvalValue::Type::Number: v.kind = CellValue::Kind::Number; v.number = e.number; break;
    case EvalValue::Type::Boolean: v.kind = CellValue::Kind::Boolean; v.number = e.number; break;
    case EvalValue::Type::Error: v.kind = CellValue::Kind::Error; v.error = e.error; break;
    case EvalValue::Type::Text: {
        v.kind = CellValue::Kind::Text;
        const Column* col = ref.sheet ? ref.sheet->findColumn(column) : nullptr;
        // Point into the pool, which outlives the view, rather than at the temporary.
        if (col && (col->kindAt(row) & cellbits::KindMask) == static_cast<std::uint8_t>(CellValue::Kind::Text))
            v.text = m_book.strings().text(static_cast<std::uint32_t>(col->numberAt(row)));
        break;
    }
    default: break;
    }
    return v;
}

EvalValue Interpreter::scalar(const EvalValue& v) const {
    if (v.type != EvalValue::Type::Ref) return v;
    if (!v.sheet) return EvalValue::makeError(ErrorCode::Ref);
    const CellArea& a = v.area;
    if (a.firstRow == a.lastRow && a.firstColumn == a.lastColumn) return readCell(v.sheet, a.firstRow, a.firstColumn);
    m_usedPosition = true;
    if (a.firstColumn == a.lastColumn && m_row >= a.firstRow && m_row <= a.lastRow)
        return readCell(v.sheet, m_row, a.firstColumn);
    if (a.firstRow == a.lastRow && m_column >= a.firstColumn && m_column <= a.lastColumn)
        return readCell(v.sheet, a.firstRow, m_column);
    return EvalValue::makeError(ErrorCode::Value);
}

EvalValue Interpreter::toMatrix(const EvalValue& v, long long limit) const {
    if (v.isArray()) return v;
    if (v.type != EvalValue::Type::Ref) {
        auto m = std::make_shared<Matrix>(1, 1);
        m->at(0, 0) = v;
        return EvalValue::makeArray(std::move(m));
    }
    if (!v.sheet) return EvalValue::makeError(ErrorCode::Ref);
    // The array has every cell of the reference, a whole column too: its blank cells past the used
    // rows are as much a part of it (A:A="" is TRUE there) as the filled ones. Only the reading stops
    // at the used part; the rest of the matrix is left blank as made.
    const CellArea a = v.area;
    if (a.cellCount() > limit) return EvalValue::makeError(ErrorCode::Value);
    int usedRows = 0;
    for (int c = a.firstColumn; c <= a.lastColumn && c <= v.sheet->columnCount(); ++c)
        if (const Column* col = v.sheet->findColumn(c)) usedRows = std::max(usedRows, col->storedRows());
    const CellArea used{a.firstRow, a.firstColumn, std::min(a.lastRow, std::max(usedRows, a.firstRow)),
                        std::min(a.lastColumn, std::max(v.sheet->columnCount(), a.firstColumn))};
    ensureComputed(EvalValue::makeRef(v.sheet, used));
    auto m = std::make_shared<Matrix>(a.rowCount(), a.columnCount());
    for (int r = used.firstRow; r <= used.lastRow; ++r)
        for (int c = used.firstColumn; c <= used.lastColumn; ++c)
            m->at(r - a.firstRow, c - a.firstColumn) = readCell(v.sheet, r, c);
    return EvalValue::makeArray(std::move(m));
}

FunctionContext::ColumnSlice Interpreter::columnSlice(const EvalValue& ref, int column) const {
    ColumnSlice s;
    const Column* col = ref.sheet ? ref.sheet->findColumn(column) : nullptr;
    if (!col) return s;
    s.kinds = col->kinds.data();
    s.numbers = col->numbers.data();
    s.count = col->storedRows();
    return s;
}

std::string_view Interpreter::textOf(const EvalValue&, double textId) const {
    return m_book.strings().text(static_cast<std::uint32_t>(textId));
}

const SheetData* Interpreter::sheetNamed(std::string_view name) const { return m_book.sheetByName(name); }

std::optional<std::string> Interpreter::formulaAt(const SheetData& sheet, int row, int column) const {
    if (!m_book.hasFormula(sheet, row, column)) return std::nullopt;
    return m_book.formulaText(sheet, row, column, false);
}

int Interpreter::sheetPosition(const SheetData& sheet) const { return m_book.indexOf(sheet) + 1; }

int Interpreter::sheetTotal() const { return m_book.sheetCount(); }

std::string Interpreter::sheetName(const SheetData& sheet) const { return sheet.name(); }

bool Interpreter::dateSystem1904() const { return m_book.date1904(); }

bool Interpreter::holdsSubtotal(const EvalValue& ref, int row, int column) const {
    if (!ref.sheet) return false;
    const FormulaGroup* g = m_book.groupAt(*ref.sheet, row, column);
    if (!g || !g->formula) return false;
    for (const Token& t : g->formula->code) {
        if (t.op != Op::Call) continue;
        std::string_view name = functionAt(static_cast<int>(t.index)).name;
        if (name == "SUBTOTAL" || name == "AGGREGATE") return true;
    }
    return false;
}

bool Interpreter::rowHidden(const EvalValue& ref, int row) const { return ref.sheet && ref.sheet->rows.at(row).hidden; }

EvalValue Interpreter::definedName(std::string_view text) const {
    const DefinedName* n = m_sheet ? m_book.names().resolve(text, m_sheet->id(), -1) : nullptr;
    if (!n || !n->formula || n->formula->code.empty() || m_nameDepth >= kMaxNameDepth)
        return EvalValue::makeError(ErrorCode::Ref);
    // The name's formula runs at this cell on an interpreter of its own: the arguments of the function
    // that asks live on this one's stack.
    Interpreter nested(m_book);
    nested.m_sheet = m_sheet;
    nested.m_row = m_row;
    nested.m_column = m_column;
    nested.m_nameDepth = m_nameDepth + 1;
    nested.m_rangeCache = m_rangeCache;
    const Formula& f = *n->formula;
    for (size_t i = 0; i < f.code.size(); ++i) nested.step(f, f.code[i], i + 1 == f.code.size());
    m_usedPosition = m_usedPosition || nested.m_usedPosition;
    m_sawCycle = m_sawCycle || nested.m_sawCycle;
    if (nested.m_stack.size() != 1) return EvalValue::makeError(ErrorCode::Ref);
    return std::move(nested.m_stack.back());
}

bool Interpreter::ensureComputed(const EvalValue& ref) const {
    if (ref.type == EvalValue::Type::Ref && ref.sheet && !m_book.ensureArea(*mutableSheet(ref.sheet), ref.area)) {
        m_sawCycle = true;
        return false;
    }
    return true;
}

void Interpreter::reference(const Formula& f, std::uint32_t index) {
    const Reference& r = f.refs[index];
    const SheetData* sheet = r.sheetId < 0 ? m_sheet : m_book.sheetById(r.sheetId);
    if (!sheet) {
        m_stack.push_back(EvalValue::makeError(ErrorCode::Ref));
        return;
    }
    CellArea a;
    if (r.wholeColumns) {
        a.firstRow = 1;
        a.lastRow = kMaxRows;
    } else {
        a.firstRow = r.first.rowAbsolute ? r.first.row : m_row + r.first.row;
        a.lastRow = r.last.rowAbsolute ? r.last.row : m_row + r.last.row;
    }
    if (r.wholeRows) {
        a.firstColumn = 1;
        a.lastColumn = kMaxColumns;
    } else {
        a.firstColumn = r.first.columnAbsolute ? r.first.column : m_column + r.first.column;
        a.lastColumn = r.last.columnAbsolute ? r.last.column : m_column + r.last.column;
    }
    // A row counted from the formula's cell (met inside a defined name: the formula's own relative
    // references are never part of a row-invariant part).
    if (!r.wholeColumns && (!r.first.rowAbsolute || !r.last.rowAbsolute)) m_usedPosition = true;
    if (a.firstRow > a.lastRow) std::swap(a.firstRow, a.lastRow);
    if (a.firstColumn > a.lastColumn) std::swap(a.firstColumn, a.lastColumn);
    if (!a.isValid()) {
        // A formula filled past the sheet's edge refers to nothing.
        m_stack.push_back(EvalValue::makeError(ErrorCode::Ref));
        return;
    }
    m_stack.push_back(EvalValue::makeRef(sheet, a));
}

EvalValue Interpreter::operand(EvalValue&& v, bool arrayContext) const {
    if (!v.isRef()) return std::move(v);
    if (arrayContext && v.sheet && v.area.cellCount() > 1) return toMatrix(v, kMaxArrayCells);
    return scalar(v);
}

void Interpreter::binary(Op op, bool arrayContext, bool finalStep) {
    EvalValue right = std::move(m_stack.back());
    m_stack.pop_back();
    EvalValue& left = m_stack.back();
    if (op == Op::RangeJoin) {
        if (left.isRef() && right.isRef() && left.sheet == right.sheet) {
            CellArea a = left.area, b = right.area;
            left.area = {std::min(a.firstRow, b.firstRow), std::min(a.firstColumn, b.firstColumn),
                         std::max(a.lastRow, b.lastRow), std::max(a.lastColumn, b.lastColumn)};
        } else {
            left = left.isError() ? left : right.isError() ? right : EvalValue::makeError(ErrorCode::Value);
        }
        return;
    }
    if (op == Op::Intersect) {
        if (left.isRef() && right.isRef() && left.sheet == right.sheet) {
            const CellArea a = left.area, b = right.area;
            const CellArea both{std::max(a.firstRow, b.firstRow), std::max(a.firstColumn, b.firstColumn),
                                std::min(a.lastRow, b.lastRow), std::min(a.lastColumn, b.lastColumn)};
            if (both.firstRow > both.lastRow || both.firstColumn > both.lastColumn) left = EvalValue::makeError(ErrorCode::Null);
            else left.area = both;
        } else {
            // References on two sheets share no cell; what is no reference cannot be intersected.
            left = left.isError()                      ? left
                   : right.isError()                   ? right
                   : left.isRef() && right.isRef()     ? EvalValue::makeError(ErrorCode::Null)
                                                       : EvalValue::makeError(ErrorCode::Value);
        }
        return;
    }
    EvalValue l = operand(std::move(left), arrayContext);
    EvalValue r = operand(std::move(right), arrayContext);
    left = applyBinary(*this, op, l, r, finalStep);
}

void Interpreter::unary(Op op, bool arrayContext) {
    EvalValue& v = m_stack.back();
    v = applyUnary(*this, op, operand(std::move(v), arrayContext));
}

void Interpreter::call(const Token& t, bool arrayContext) {
    size_t base = m_stack.size() - t.argc;
    if (t.op == Op::CallUnknown) {
        m_stack.resize(base);
        m_stack.push_back(EvalValue::makeError(ErrorCode::Name));
        return;
    }
    for (size_t i = base; i < m_stack.size(); ++i) {
        if (!ensureComputed(m_stack[i])) {
            m_stack.resize(base);
            m_stack.push_back(EvalValue::makeError(ErrorCode::Ref));
            return;
        }
    }
    const FunctionInfo& info = functionAt(static_cast<int>(t.index));
    std::span<EvalValue> args(m_stack.data() + base, t.argc);
    // In an array context a range given where the function takes a single value is read as an array,
    // so that the function runs once per cell.
    if (arrayContext)
        for (size_t i = 0; i < args.size(); ++i)
            if (args[i].isRef() && args[i].sheet && args[i].area.cellCount() > 1 &&
                argumentKind(info, static_cast<int>(i)) == ArgKind::Value)
                args[i] = toMatrix(args[i], kMaxArrayCells);
    EvalValue result = callFunction(info, *this, std::span<const EvalValue>(args.data(), args.size()));
    m_stack.resize(base);
    m_stack.push_back(std::move(result));
}

void Interpreter::name(const Formula& f, const Token& t, bool arrayContext) {
    const DefinedName* n =
        t.index < f.names.size() ? m_book.names().resolve(f.names[t.index].name, m_sheet->id(), f.names[t.index].sheetId)
                                 : nullptr;
    if (!n && t.index < f.names.size() && f.names[t.index].sheetId < 0) {
        // A table's name on its own stands for its data rows, as Table1[] does: VLOOKUP(x, Table1, 2).
        if (const Table* table = m_book.table(f.names[t.index].name)) {
            const SheetData* sheet = m_book.sheetById(table->sheetId);
            TableSelection dataRows;
            dataRows.data = true;
            const TableArea a = tableArea(*table, dataRows, m_row);
            m_stack.push_back(!sheet ? EvalValue::makeError(ErrorCode::Ref)
                              : a.ok ? EvalValue::makeRef(sheet, a.area)
                                     : EvalValue::makeError(a.error));
            return;
        }
    }
    if (!n || !n->formula || n->formula->code.empty()) {
        m_stack.push_back(EvalValue::makeError(ErrorCode::Name));
        return;
    }
    // Names that refer to each other without end.
    if (m_nameDepth >= kMaxNameDepth) {
        m_stack.push_back(EvalValue::makeError(ErrorCode::Ref));
        return;
    }
    // A volatile function gives each cell its own value.
    if (callsVolatileFunction(*n->formula)) m_usedPosition = true;
    // The name's formula runs here, on this stack, at this cell: its relative references count from
    // this cell, and inside an array context its ranges are read as arrays too.
    const std::size_t base = m_stack.size();
    const bool outerContext = m_nameArrayContext;
    m_nameArrayContext = arrayContext;
    ++m_nameDepth;
    for (const Token& token : n->formula->code) step(*n->formula, token, false);
    --m_nameDepth;
    m_nameArrayContext = outerContext;
    if (m_stack.size() != base + 1) {
        m_stack.resize(base);
        m_stack.push_back(EvalValue::makeError(ErrorCode::Value));
    }
}

void Interpreter::tableReference(const Formula& f, const Token& t) {
    const TableUse* use = t.index < f.tables.size() ? &f.tables[t.index] : nullptr;
    const Table* table = !use                ? nullptr
                         : use->table.empty() ? m_book.tableAt(m_sheet->id(), m_row, m_column)
                                              : m_book.table(use->table);
    const auto selection = use ? readTableSelection(use->inside) : std::nullopt;
    const SheetData* sheet = table ? m_book.sheetById(table->sheetId) : nullptr;
    if (!sheet || !selection) {
        m_stack.push_back(EvalValue::makeError(ErrorCode::Ref));
        return;
    }
    const TableArea a = tableArea(*table, *selection, m_row);
    m_stack.push_back(a.ok ? EvalValue::makeRef(sheet, a.area) : EvalValue::makeError(a.error));
}

void Interpreter::step(const Formula& f, const Token& t, bool finalStep) {
    const bool arrayContext = m_arrayFormula || m_nameArrayContext || (t.flags & tokenflags::ArrayContext);
    if (isBinaryOperator(t.op)) return binary(t.op, arrayContext, finalStep);
    if (isUnaryOperator(t.op)) return unary(t.op, arrayContext);
    switch (t.op) {
    case Op::Number: m_stack.push_back(EvalValue::makeNumber(f.numbers[t.index])); break;
    case Op::String: m_stack.push_back(EvalValue::makeText(f.strings[t.index])); break;
    case Op::Boolean: m_stack.push_back(EvalValue::makeBoolean(t.index != 0)); break;
    case Op::Error: m_stack.push_back(EvalValue::makeError(static_cast<ErrorCode>(t.index))); break;
    case Op::Reference: reference(f, t.index); break;
    case Op::Array: m_stack.push_back(arrayConstant(f.arrays[t.index])); break;
    case Op::Missing: m_stack.push_back(EvalValue::makeMissing()); break;
    case Op::Call:
    case Op::CallUnknown: call(t, arrayContext); break;
    case Op::Name: name(f, t, arrayContext); break;
    case Op::Table: tableReference(f, t); break;
    default: break; // Paren; the operators went above
    }
}

EvalValue Interpreter::evaluate(const Formula& f, SheetData& sheet, int row, int column,
                               std::vector<InvariantValue>* invariants, unsigned generation) {
    m_sheet = &sheet;
    m_row = row;
    m_column = column;
    m_arrayFormula = false;
    m_stack.clear();
    InvariantValue* next = invariants && !invariants->empty() ? invariants->data() : nullptr;
    InvariantValue* const stop = next ? next + invariants->size() : nullptr;
    InvariantValue* recording = nullptr;
    const size_t count = f.code.size();
    for (size_t i = 0; i < count; ++i) {
        if (next && i == next->span.begin) {
            if (!next->perRow && next->generation == generation) {
                m_stack.push_back(next->value);
                i = next->span.end - 1;
                if (++next == stop) next = nullptr;
                continue;
            }
            if (!next->perRow) {
                recording = next;
                m_usedPosition = false;
                m_sawCycle = false;
            }
        }
        step(f, f.code[i], i + 1 == count);
        if (next && i + 1 == next->span.end) {
            if (recording) {
                if (m_usedPosition) recording->perRow = true;
                else if (!m_sawCycle && !m_stack.empty()) {
                    recording->value = m_stack.back();
                    recording->generation = generation;
                }
                recording = nullptr;
            }
            if (++next == stop) next = nullptr;
        }
    }
    if (m_stack.empty()) return EvalValue::makeError(ErrorCode::Value);
    EvalValue result = std::move(m_stack.back());
    m_stack.clear();
    if (result.isRef()) result = scalar(result);
    if (result.isArray()) {
        const Matrix& m = *result.array;
        result = m.cells.empty() ? EvalValue::makeError(ErrorCode::Value) : m.cells[0];
    }
    return result;
}

EvalValue Interpreter::evaluateArray(const Formula& f, SheetData& sheet, int row, int column) {
    m_sheet = &sheet;
    m_row = row;
    m_column = column;
    m_arrayFormula = true;
    m_stack.clear();
    const size_t count = f.code.size();
    for (size_t i = 0; i < count; ++i) step(f, f.code[i], i + 1 == count);
    m_arrayFormula = false;
    if (m_stack.empty()) return EvalValue::makeError(ErrorCode::Value);
    EvalValue result = std::move(m_stack.back());
    m_stack.clear();
    if (result.isRef()) {
        if (!result.sheet) return EvalValue::makeError(ErrorCode::Ref);
        result = result.area.cellCount() == 1 ? scalar(result) : toMatrix(result, kMaxArrayCells);
    }
    if (result.isArray() && result.array->cells.size() == 1) result = result.array->cells[0];
    return result;
}

} // namespace vello::engine
