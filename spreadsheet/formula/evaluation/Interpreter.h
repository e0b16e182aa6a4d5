// Evaluates a compiled formula at one cell: runs its reverse-Polish code on a value stack, reading the
// cells it refers to (evaluating them first when they are marked) and calling the function library.
// In an array formula, and inside the arguments a function takes as arrays, ranges given to operators
// and to single-value arguments are read as arrays and worked element by element.
#pragma once

#include "spreadsheet/formula/Formula.h"
#include "spreadsheet/formula/FunctionContext.h"
#include "spreadsheet/formula/evaluation/RowInvariants.h"

#include <vector>

namespace vello::engine {

class Book;
class SheetData;

// How deep names may refer to names; deeper is taken for names that refer to each other (#REF!).
constexpr int kMaxNameDepth = 32;

class Interpreter final : public FunctionContext {
public:
    explicit Interpreter(Book& book) : m_book(book) { m_stack.reserve(16); }

    // The formula's result as a cell would hold it: a scalar (a reference is read by implicit
    // intersection, an array gives its top-left element). `invariants`, for a row of a formula group,
    // holds the values of its row-invariant parts: a part computed in this recalculation
    // (`generation`) is taken from there, any other is computed and kept for the next rows.
    EvalValue evaluate(const Formula& formula, SheetData& sheet, int row, int column,
                       std::vector<InvariantValue>* invariants = nullptr, unsigned generation = 0);
    // The formula evaluated as an array formula whose top-left cell is row, column: an Array, or a
    // scalar when the result is one value. Never a Ref (a reference is read into an array).
    EvalValue evaluateArray(const Formula& formula, SheetData& sheet, int row, int column);

    int originRow() const override {
        m_usedPosition = true;
        return m_row;
    }
    int originColumn() const override {
        m_usedPosition = true;
        return m_column;
    }
    CellView cell(const EvalValue& ref, int row, int column) const override;
    EvalValue scalar(const EvalValue& value) const override;
    EvalValue toMatrix(const EvalValue& value, long long limit) const override;
    bool prepare(const EvalValue& ref) const override { return ensureComputed(ref); }
    RangeCache* rangeCache() const override { return m_sawCycle ? nullptr : m_rangeCache; }
    // The recalculation's cache of what functions learnt about ranges (none by default).
    void setRangeCache(RangeCache* cache) { m_rangeCache = cache; }
    const SheetData* originSheet() const override { return m_sheet; }
    const SheetData* sheetNamed(std::string_view name) const override;
    bool dateSystem1904() const override;
    bool holdsSubtotal(const EvalValue& ref, int row, int column) const override;
    EvalValue definedName(std::string_view name) const override;
    std::optional<std::string> formulaAt(const SheetData& sheet, int row, int column) const override;
    int sheetPosition(const SheetData& sheet) const override;
    int sheetTotal() const override;
    std::string sheetName(const SheetData& sheet) const override;
    bool rowHidden(const EvalValue& ref, int row) const override;

protected:
    ColumnSlice columnSlice(const EvalValue& ref, int column) const override;
    std::string_view textOf(const EvalValue& ref, double textId) const override;

private:
    EvalValue readCell(const SheetData* sheet, int row, int column) const;
    void reference(const Formula& f, std::uint32_t index);
    // An operand of an operator: a reference by implicit intersection, or read as an array in an
    // array context.
    EvalValue operand(EvalValue&& value, bool arrayContext) const;
    void binary(Op op, bool arrayContext, bool finalStep);
    void unary(Op op, bool arrayContext);
    void call(const Token& t, bool arrayContext);
    // Pushes what a defined name refers to, or #NAME? for a name that is not defined.
    void name(const Formula& f, const Token& t, bool arrayContext);
    void tableReference(const Formula& f, const Token& t);
    bool ensureComputed(const EvalValue& ref) const;

    // Runs one token; `finalStep` for the formula's last one.
    void step(const Formula& f, const Token& t, bool finalStep);

    Book& m_book;
    SheetData* m_sheet = nullptr;
    // The formula's own cell. Whatever reads it for a value (rather than to resolve a relative
    // reference) sets m_usedPosition, so that a part of a formula group is reused by other rows only
    // when its value cannot depend on the row.
    int m_row = 0, m_column = 0;
    mutable bool m_usedPosition = false;
    mutable bool m_sawCycle = false; // a cell read was part of a circular reference
    bool m_arrayFormula = false;
    bool m_nameArrayContext = false; // a name's formula runs inside an array context
    int m_nameDepth = 0;
    std::vector<EvalValue> m_stack;
    RangeCache* m_rangeCache = nullptr;
};

} // namespace vello::engine
