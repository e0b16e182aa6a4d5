// A fast path for the formulas that fill most big sheets: arithmetic and comparisons of single cells
// and constants, with IF, AND, OR, NOT, ABS and INT (`=IF(AND(A2=1,B2=1),1,0)`, `=C2+E2`, `=B1+A2`,
// `=INT(AND(E2,F2))`).
//
// The general interpreter handles any value (references, arrays, text, errors) through EvalValue,
// which costs a few hundred nanoseconds per formula. The kernel computes such a formula on numbers,
// Booleans and blanks alone and gives up on a row as soon as it meets anything else (text, an error,
// a cell still to be evaluated, a division by zero, a result that is no finite number): that row is
// then evaluated by the interpreter. So the kernel never decides anything the interpreter would decide
// differently; it only answers the common case quickly, with the same operator rules (blanks as the
// other side's kind of zero, numbers below Booleans, equality to 15 significant digits, a final sum
// or difference of nearly equal numbers as 0).
#pragma once

#include "spreadsheet/formula/EvalValue.h"
#include "spreadsheet/formula/Formula.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vello::engine {

class Book;
class SheetData;

class NumericKernel {
public:
    // The kernel of the formula; not usable() when the formula uses anything it does not compute.
    static std::shared_ptr<const NumericKernel> compile(const FormulaPtr& formula);

    // The formula it was compiled from.
    const FormulaPtr& source() const { return m_source; }
    bool usable() const { return !m_steps.empty(); }

    // One evaluation pass: resolves the sheets the formula names once for many rows of a group.
    class Run {
    public:
        Run(const NumericKernel& kernel, const Book& book, const SheetData& sheet);
        // Computes the formula at (row, column) into `out`: false when the row needs the interpreter.
        bool evaluate(int row, int column, EvalValue& out) const;

    private:
        const NumericKernel& m_kernel;
        std::vector<const SheetData*> m_sheets; // per reference
    };

    enum class Code : std::uint8_t {
        Number, Boolean, Cell,
        Add, Subtract, Multiply, Divide, Power,
        Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual,
        Negate, Percent,
        If2, If3, And, Or, Not, Abs, Int
    };
    struct Step {
        Code code;
        bool finalStep = false;   // the formula's last operation (Add, Subtract)
        std::uint8_t argc = 0;    // And, Or
        std::uint32_t index = 0;  // Number: numbers[index]; Boolean: 0/1; Cell: refs[index]
    };

private:
    FormulaPtr m_source;
    std::vector<Step> m_steps;
    int m_depth = 0;
};

} // namespace vello::engine
