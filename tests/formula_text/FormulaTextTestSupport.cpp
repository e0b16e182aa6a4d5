// Shared fixtures of the formula text tests.
#include "FormulaTextTestSupport.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace vello::engine::test {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

const std::map<int, std::string>& names() {
    static const std::map<int, std::string> sheets = {{1, "SDT  1"},       {2, "Data"},   {3, "O'Brien"},
                                                      {4, "Fuzzy SDT  1"}, {5, "Sheet1"}, {6, "D"},
                                                      {7, "Sheet2"}};
    return sheets;
}

std::string describeRef(const Reference& r) {
    auto end = [](const RefEnd& e) {
        return "(" + std::to_string(e.row) + (e.rowAbsolute ? "$" : "") + "," + std::to_string(e.column) +
               (e.columnAbsolute ? "$" : "") + ")";
    };
    return "sheet " + std::to_string(r.sheetId) + " " + end(r.first) + "-" + end(r.last) + (r.isArea ? " area" : "") +
           (r.wholeColumns ? " columns" : "") + (r.wholeRows ? " rows" : "");
}

bool sameEnd(const RefEnd& a, const RefEnd& b) {
    return a.row == b.row && a.column == b.column && a.rowAbsolute == b.rowAbsolute &&
           a.columnAbsolute == b.columnAbsolute;
}

} // namespace

const SheetNames& testSheets() {
    static const SheetNames sheets{
        [](std::string_view name) -> std::optional<int> {
            if (lower(name) == "gone") return 9;
            for (const auto& [id, sheetName] : names())
                if (lower(sheetName) == lower(name)) return id;
            return std::nullopt;
        },
        [](int id) -> std::optional<std::string> {
            auto it = names().find(id);
            if (it == names().end()) return std::nullopt;
            return it->second;
        }};
    return sheets;
}

::testing::AssertionResult sameFormula(const Formula& expected, const Formula& actual) {
    if (expected.code.size() != actual.code.size())
        return ::testing::AssertionFailure()
               << "code lengths differ: " << expected.code.size() << " vs " << actual.code.size();
    for (size_t i = 0; i < expected.code.size(); ++i) {
        const Token& a = expected.code[i];
        const Token& b = actual.code[i];
        if (a.op != b.op || a.argc != b.argc || a.index != b.index)
            return ::testing::AssertionFailure()
                   << "token " << i << " differs: op " << int(a.op) << "/" << int(b.op) << " argc " << int(a.argc)
                   << "/" << int(b.argc) << " index " << a.index << "/" << b.index;
    }
    if (expected.numbers != actual.numbers) return ::testing::AssertionFailure() << "number pools differ";
    if (expected.strings != actual.strings) return ::testing::AssertionFailure() << "string pools differ";
    if (expected.refs.size() != actual.refs.size()) return ::testing::AssertionFailure() << "reference counts differ";
    for (size_t i = 0; i < expected.refs.size(); ++i) {
        const Reference& a = expected.refs[i];
        const Reference& b = actual.refs[i];
        if (a.sheetId != b.sheetId || !sameEnd(a.first, b.first) || !sameEnd(a.last, b.last) || a.isArea != b.isArea ||
            a.wholeColumns != b.wholeColumns || a.wholeRows != b.wholeRows)
            return ::testing::AssertionFailure()
                   << "reference " << i << " differs: " << describeRef(a) << " vs " << describeRef(b);
    }
    if (expected.arrays.size() != actual.arrays.size()) return ::testing::AssertionFailure() << "array counts differ";
    for (size_t i = 0; i < expected.arrays.size(); ++i) {
        const ArrayConstant& a = expected.arrays[i];
        const ArrayConstant& b = actual.arrays[i];
        if (a.rows != b.rows || a.columns != b.columns || a.cells != b.cells)
            return ::testing::AssertionFailure() << "array " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

std::vector<Op> opsOf(const Formula& formula) {
    std::vector<Op> ops;
    for (const Token& t : formula.code) ops.push_back(t.op);
    return ops;
}

} // namespace vello::engine::test
