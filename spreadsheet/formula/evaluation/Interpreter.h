// Evaluates a compiled formula at one cell: runs its reverse-Polish code on a value stack, reading the
// cells it refers to (evaluating them first when they are marked) and calling the function library.
#pragma once

#include "spreadsheet/formula/Formula.h"
#include "spreadsheet/formula/FunctionContext.h"

#include <vector>

namespace vello::engine {

class Book;
class SheetData;

class Interpreter final : public FunctionContext {
public:
    explicit Interpreter(Book& book) : m_book(book) { m_stack.reserve(16); }

    // The formula's result as a cell would hold it: a scalar (a reference is read by implicit
    // intersection, an array gives its top-left element).
    EvalValue evaluate(const Formula& formula, SheetData& sheet, int row, int column);

    int originRow() const override { return m_row; }
    int originColumn() const override { return m_column; }
    CellView cell(const EvalValue& ref, int row, int column) const override;
    EvalValue scalar(const EvalValue& value) const override;
    EvalValue toMatrix(const EvalValue& value, long long limit) const override;

protected:
    ColumnSlice columnSlice(const EvalValue& ref, int column) const override;
    std::string_view textOf(const EvalValue& ref, double textId) const override;

private:
    EvalValue readCell(const SheetData* sheet, int row, int column) const;
    void reference(const Formula& f, std::uint32_t index);
    void binary(Op op);
    void unary(Op op);
    void call(const Formula& f, const Token& t);
    bool ensureComputed(const EvalValue& ref) const;

    Book& m_book;
    SheetData* m_sheet = nullptr;
    int m_row = 0, m_column = 0;
    std::vector<EvalValue> m_stack;
};

} // namespace vello::engine
