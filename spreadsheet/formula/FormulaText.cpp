// Formula text in and out: the entry points over FormulaParser and FormulaPrinter, and the rule for
// when a sheet name needs apostrophes.
#include "spreadsheet/formula/FormulaText.h"

#include "spreadsheet/formula/FormulaParser.h"
#include "spreadsheet/formula/FormulaPrinter.h"

namespace vello::engine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Letters then digits (A1, XFD10): a reader would take the name for a cell.
bool looksLikeA1(std::string_view name) {
    std::size_t p = 0;
    while (p < name.size() && isLetter(name[p])) ++p;
    if (p == 0 || p > 3 || p == name.size()) return false;
    while (p < name.size() && isDigit(name[p])) ++p;
    return p == name.size();
}

// R, C, RC, R1, C1, R1C1 ...: names that read as a cell in the row-and-column notation.
bool looksLikeR1C1(std::string_view name) {
    std::size_t p = 0;
    auto digits = [&] { while (p < name.size() && isDigit(name[p])) ++p; };
    if (p < name.size() && (name[p] == 'R' || name[p] == 'r')) {
        ++p;
        digits();
    }
    if (p < name.size() && (name[p] == 'C' || name[p] == 'c')) {
        ++p;
        digits();
    }
    return p > 0 && p == name.size();
}

} // namespace

Formula parseFormula(std::string_view text, int originRow, int originColumn, const SheetNames& sheets) {
    return FormulaParser(text, originRow, originColumn, sheets).parse();
}

Formula unreadFormula(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '=') text.remove_prefix(1);
    Formula f;
    f.unreadText = text.empty() ? std::string("#NAME?") : std::string(text);
    Token t;
    t.op = Op::Error;
    t.index = static_cast<std::uint32_t>(ErrorCode::Name);
    f.code.push_back(t);
    return f;
}

std::string printFormula(const Formula& formula, int originRow, int originColumn, const SheetNames& sheets,
                         bool xlfnPrefixes) {
    return FormulaPrinter(formula, originRow, originColumn, sheets, xlfnPrefixes).print();
}

bool sheetNameNeedsQuotes(std::string_view name) {
    if (name.empty()) return true;
    // A leading digit or "." would read as a number.
    if (isDigit(name[0]) || name[0] == '.') return true;
    for (char c : name)
        if (!isLetter(c) && !isDigit(c) && c != '_' && c != '.') return true;
    return looksLikeA1(name) || looksLikeR1C1(name);
}

} // namespace vello::engine
