// Finding the row-invariant parts of a formula's code.
#include "spreadsheet/formula/evaluation/RowInvariants.h"

#include "spreadsheet/formula/FunctionTable.h"
#include "spreadsheet/formula/evaluation/Operators.h"

#include <algorithm>

namespace vello::engine {

namespace {

struct Node {
    std::uint32_t begin;
    std::uint32_t end; // just past the node's last token
    bool invariant;
    bool hasCall;
    bool hasReference;
    bool worthKeeping() const { return invariant && hasCall && hasReference; }
};

// How many values an operation takes from the stack, or -1 for one this analysis does not know.
int operandCount(const Token& t) {
    if (isBinaryOperator(t.op)) return 2;
    if (isUnaryOperator(t.op) || t.op == Op::Paren) return 1;
    switch (t.op) {
    case Op::Number:
    case Op::String:
    case Op::Boolean:
    case Op::Error:
    case Op::Reference:
    case Op::Array:
    case Op::Missing:
    case Op::Name:
    case Op::Table: return 0;
    case Op::Call:
    case Op::CallUnknown: return t.argc;
    default: return -1;
    }
}

bool rowsAbsolute(const Reference& r) { return r.wholeColumns || (r.first.rowAbsolute && r.last.rowAbsolute); }

} // namespace

std::vector<InvariantSpan> rowInvariantSpans(const Formula& f) {
    std::vector<InvariantSpan> spans;
    std::vector<Node> stack;
    for (std::uint32_t i = 0; i < f.code.size(); ++i) {
        const Token& t = f.code[i];
        int n = operandCount(t);
        if (n < 0 || static_cast<size_t>(n) > stack.size()) return {};
        Node node{i, i + 1, true, false, false};
        if (t.op == Op::Reference) {
            node.hasReference = true;
            node.invariant = t.index < f.refs.size() && rowsAbsolute(f.refs[t.index]);
        } else if (t.op == Op::Name) {
            // A name may hide any computation. Whether it reads the cell's row (a relative reference,
            // a volatile function) shows while evaluating, as for ROW(); a redefinition starts a new
            // recalculation, whose rows compute the part afresh.
            node.hasCall = node.hasReference = true;
        } else if (t.op == Op::Table) {
            // A table may grow, and [@Total] reads the cell's own row.
            node.invariant = false;
        } else if (t.op == Op::Call) {
            node.hasCall = true;
            node.invariant = !functionAt(static_cast<int>(t.index)).isVolatile;
        }
        const size_t base = stack.size() - static_cast<size_t>(n);
        for (size_t k = base; k < stack.size(); ++k) {
            node.begin = std::min(node.begin, stack[k].begin);
            node.invariant = node.invariant && stack[k].invariant;
            node.hasCall = node.hasCall || stack[k].hasCall;
            node.hasReference = node.hasReference || stack[k].hasReference;
        }
        if (!node.invariant) {
            // The operands that are invariant are as large as they get.
            for (size_t k = base; k < stack.size(); ++k)
                if (stack[k].worthKeeping()) spans.push_back({stack[k].begin, stack[k].end});
        }
        stack.resize(base);
        stack.push_back(node);
    }
    if (stack.size() != 1) return {};
    if (stack.back().worthKeeping()) spans.push_back({stack.back().begin, stack.back().end});
    std::sort(spans.begin(), spans.end(), [](const InvariantSpan& a, const InvariantSpan& b) { return a.begin < b.begin; });
    return spans;
}

bool callsVolatileFunction(const Formula& f) {
    for (const Token& t : f.code) {
        if (t.op == Op::Call && functionAt(static_cast<int>(t.index)).isVolatile) return true;
    }
    return false;
}

} // namespace vello::engine
