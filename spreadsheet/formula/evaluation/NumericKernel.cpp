// The numeric fast path: compiling a formula's code into kernel steps, and running them for a row.
#include "spreadsheet/formula/evaluation/NumericKernel.h"

#include "core/CellArea.h"
#include "spreadsheet/formula/FunctionTable.h"
#include "spreadsheet/formula/ValueOps.h"
#include "spreadsheet/formula/evaluation/Operators.h"
#include "spreadsheet/model/Book.h"

#include <cmath>
#include <string_view>

namespace vello::engine {

namespace {

// Deeper formulas than this are left to the interpreter (the kernel's stack lives in a fixed array).
constexpr int kMaxDepth = 32;

// What a stack slot holds: a blank cell, a number, or a Boolean (0 or 1).
enum Tag : std::uint8_t { Blank, Num, Bool };

struct Slot {
    double value;
    Tag tag;
};

// The operator's compare of two values of these kinds: a blank takes the other side's kind of zero,
// numbers sort below Booleans, numbers equal to 15 significant digits are equal.
int compareSlots(Slot a, Slot b) {
    if (a.tag == Blank && b.tag == Blank) return 0;
    if (a.tag == Blank) a = {0, b.tag};
    if (b.tag == Blank) b = {0, a.tag};
    if (a.tag != b.tag) return a.tag < b.tag ? -1 : 1;
    return compareNumbers(a.value, b.value);
}

} // namespace

std::shared_ptr<const NumericKernel> NumericKernel::compile(const FormulaPtr& formula) {
    auto kernel = std::make_shared<NumericKernel>();
    kernel->m_source = formula;
    if (!formula || !formula->unreadText.empty()) return kernel;
    const Formula& f = *formula;
    std::vector<Step> steps;
    int depth = 0, deepest = 0;
    auto push = [&](Step s, int pops) {
        depth -= pops;
        if (depth < 0) return false;
        ++depth;
        deepest = std::max(deepest, depth);
        steps.push_back(s);
        return true;
    };
    for (size_t i = 0; i < f.code.size(); ++i) {
        const Token& t = f.code[i];
        if (t.flags != 0) return kernel;
        const bool last = i + 1 == f.code.size();
        bool ok = true;
        switch (t.op) {
        case Op::Number: ok = push({Code::Number, false, 0, t.index}, 0); break;
        case Op::Boolean: ok = push({Code::Boolean, false, 0, t.index != 0 ? 1u : 0u}, 0); break;
        case Op::Reference: {
            const Reference& r = f.refs[t.index];
            if (r.isArea || r.wholeColumns || r.wholeRows) return kernel;
            ok = push({Code::Cell, false, 0, t.index}, 0);
            break;
        }
        case Op::Add: ok = push({Code::Add, last}, 2); break;
        case Op::Subtract: ok = push({Code::Subtract, last}, 2); break;
        case Op::Multiply: ok = push({Code::Multiply}, 2); break;
        case Op::Divide: ok = push({Code::Divide}, 2); break;
        case Op::Power: ok = push({Code::Power}, 2); break;
        case Op::Equal: ok = push({Code::Equal}, 2); break;
        case Op::NotEqual: ok = push({Code::NotEqual}, 2); break;
        case Op::Less: ok = push({Code::Less}, 2); break;
        case Op::LessEqual: ok = push({Code::LessEqual}, 2); break;
        case Op::Greater: ok = push({Code::Greater}, 2); break;
        case Op::GreaterEqual: ok = push({Code::GreaterEqual}, 2); break;
        case Op::Negate: ok = push({Code::Negate}, 1); break;
        case Op::Percent: ok = push({Code::Percent}, 1); break;
        case Op::UnaryPlus: // gives its operand as it is
        case Op::Paren: ok = depth >= 1; break;
        case Op::Call: {
            const std::string_view name = functionAt(static_cast<int>(t.index)).name;
            const int argc = t.argc;
            if (name == "IF" && (argc == 2 || argc == 3)) ok = push({argc == 2 ? Code::If2 : Code::If3}, argc);
            else if ((name == "AND" || name == "OR") && argc >= 1)
                ok = push({name == "AND" ? Code::And : Code::Or, false, static_cast<std::uint8_t>(argc)}, argc);
            else if (name == "NOT" && argc == 1) ok = push({Code::Not}, 1);
            else if (name == "ABS" && argc == 1) ok = push({Code::Abs}, 1);
            else if (name == "INT" && argc == 1) ok = push({Code::Int}, 1);
            else return kernel;
            break;
        }
        default: return kernel;
        }
        if (!ok || deepest > kMaxDepth) return kernel;
    }
    if (depth == 1) kernel->m_steps = std::move(steps);
    return kernel;
}

NumericKernel::Run::Run(const NumericKernel& kernel, const Book& book, const SheetData& sheet) : m_kernel(kernel) {
    const Formula& f = *kernel.m_source;
    m_sheets.reserve(f.refs.size());
    for (const Reference& r : f.refs) m_sheets.push_back(r.sheetId < 0 ? &sheet : book.sheetById(r.sheetId));
}

bool NumericKernel::Run::evaluate(int row, int column, EvalValue& out) const {
    const Formula& f = *m_kernel.m_source;
    Slot stack[kMaxDepth];
    int top = 0; // slots in use
    auto number = [](const Slot& s) { return s.tag == Blank ? 0.0 : s.value; };
    for (const Step& s : m_kernel.m_steps) {
        switch (s.code) {
        case Code::Number: stack[top++] = {f.numbers[s.index], Num}; break;
        case Code::Boolean: stack[top++] = {static_cast<double>(s.index), Bool}; break;
        case Code::Cell: {
            const Reference& r = f.refs[s.index];
            const SheetData* sheet = m_sheets[s.index];
            if (!sheet) return false;
            const int cellRow = r.first.rowAbsolute ? r.first.row : row + r.first.row;
            const int cellColumn = r.first.columnAbsolute ? r.first.column : column + r.first.column;
            if (cellRow < 1 || cellRow > kMaxRows || cellColumn < 1 || cellColumn > kMaxColumns) return false;
            const Column* col = sheet->findColumn(cellColumn);
            const std::uint8_t k = col ? col->kindAt(cellRow) : 0;
            if (k & cellbits::Dirty) return false; // still to be evaluated: the interpreter sees to it
            switch (static_cast<CellValue::Kind>(k & cellbits::KindMask)) {
            case CellValue::Kind::Empty: stack[top++] = {0, Blank}; break;
            case CellValue::Kind::Number:
            case CellValue::Kind::Date: stack[top++] = {col->numberAt(cellRow), Num}; break;
            case CellValue::Kind::Boolean: stack[top++] = {col->numberAt(cellRow) != 0 ? 1.0 : 0.0, Bool}; break;
            default: return false; // text and errors
            }
            break;
        }
        case Code::Add:
        case Code::Subtract:
        case Code::Multiply:
        case Code::Divide:
        case Code::Power: {
            const double q = number(stack[--top]);
            const double p = number(stack[top - 1]);
            double v = 0;
            switch (s.code) {
            case Code::Add: v = sumOf(p, q, s.finalStep); break;
            case Code::Subtract: v = differenceOf(p, q, s.finalStep); break;
            case Code::Multiply: v = p * q; break;
            case Code::Divide:
                if (q == 0) return false;
                v = p / q;
                break;
            default:
                if (p == 0 && q <= 0) return false;
                v = std::pow(p, q);
                break;
            }
            if (!std::isfinite(v)) return false;
            stack[top - 1] = {v, Num};
            break;
        }
        case Code::Equal:
        case Code::NotEqual:
        case Code::Less:
        case Code::LessEqual:
        case Code::Greater:
        case Code::GreaterEqual: {
            const Slot b = stack[--top];
            const int c = compareSlots(stack[top - 1], b);
            bool v = false;
            switch (s.code) {
            case Code::Equal: v = c == 0; break;
            case Code::NotEqual: v = c != 0; break;
            case Code::Less: v = c < 0; break;
            case Code::LessEqual: v = c <= 0; break;
            case Code::Greater: v = c > 0; break;
            default: v = c >= 0; break;
            }
            stack[top - 1] = {v ? 1.0 : 0.0, Bool};
            break;
        }
        case Code::Negate: stack[top - 1] = {-number(stack[top - 1]), Num}; break;
        case Code::Percent: stack[top - 1] = {number(stack[top - 1]) / 100, Num}; break;
        case Code::If2:
        case Code::If3: {
            const int argc = s.code == Code::If2 ? 2 : 3;
            top -= argc;
            const Slot test = stack[top];
            if (test.tag == Blank) return false;
            if (test.value != 0) stack[top] = stack[top + 1];
            else stack[top] = argc == 3 ? stack[top + 2] : Slot{0, Bool};
            ++top;
            break;
        }
        case Code::And:
        case Code::Or: {
            top -= s.argc;
            bool v = s.code == Code::And;
            for (int i = 0; i < s.argc; ++i) {
                const Slot a = stack[top + i];
                if (a.tag == Blank) return false; // a blank cell does not count: the interpreter decides
                if (s.code == Code::And) v = v && a.value != 0;
                else v = v || a.value != 0;
            }
            stack[top++] = {v ? 1.0 : 0.0, Bool};
            break;
        }
        case Code::Not:
            if (stack[top - 1].tag == Blank) return false;
            stack[top - 1] = {stack[top - 1].value == 0 ? 1.0 : 0.0, Bool};
            break;
        case Code::Abs:
        case Code::Int: {
            // A Boolean is read as 0 or 1 (the function takes a number); a blank is left to the
            // interpreter.
            const Slot x = stack[top - 1];
            if (x.tag == Blank) return false;
            stack[top - 1] = {s.code == Code::Abs ? std::fabs(x.value) : std::floor(x.value), Num};
            break;
        }
        }
    }
    const Slot result = stack[0];
    out = result.tag == Num ? EvalValue::makeNumber(result.value)
          : result.tag == Bool ? EvalValue::makeBoolean(result.value != 0)
                               : EvalValue{}; // a formula that yields a blank cell
    return true;
}

} // namespace vello::engine
