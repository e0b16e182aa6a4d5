// Collects the calls of unknown functions over every formula group and array formula of a book.
#include "spreadsheet/model/UnknownFunctions.h"

#include "core/CellArea.h"
#include "core/TextCase.h"
#include "spreadsheet/formula/FunctionTable.h"
#include "spreadsheet/model/Book.h"

#include <algorithm>
#include <cctype>
#include <tuple>
#include <vector>

namespace vello::engine {

namespace {

struct Use {
    int sheetIndex, row, column;
    std::string name;
};

// The names a formula calls without knowing them, each once, upper case.
std::vector<std::string> unknownNames(const Formula& f) {
    std::vector<std::string> names;
    if (!f.unreadText.empty()) return names; // already reported as a formula that could not be read
    for (const Token& t : f.code) {
        if (t.op != Op::CallUnknown || t.index >= f.strings.size()) continue;
        std::string name(withoutFilePrefix(f.strings[t.index]));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    return names;
}

std::string label(const SheetData& sheet, int row, int column) {
    const std::string& name = sheet.name();
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
    return (plain ? name : quotedSheetName(name)) + "!" + cellAddress(row, column, false);
}

} // namespace

std::string unknownFunctionNotice(Book& book) {
    std::vector<Use> uses;
    long long formulas = 0;
    book.forEachGroup([&](const FormulaGroup& g) {
        if (!g.formula) return;
        // An array formula counts once, at its top-left cell.
        if (g.arrayBlock != 0 && (g.column != g.arrayColumn || g.firstRow > g.arrayRow || g.lastRow < g.arrayRow))
            return;
        const std::vector<std::string> names = unknownNames(*g.formula);
        if (names.empty()) return;
        const SheetData* sheet = book.sheetById(g.sheetId);
        if (!sheet) return;
        const int sheetIndex = book.indexOf(*sheet);
        const int first = g.arrayBlock != 0 ? g.arrayRow : g.firstRow;
        const int last = g.arrayBlock != 0 ? g.arrayRow : g.lastRow;
        formulas += last - first + 1;
        // Three cells per name are enough to find them; a long column is not listed whole.
        for (const std::string& name : names)
            for (int row = first; row <= std::min(last, first + 3); ++row) uses.push_back({sheetIndex, row, g.column, name});
    });
    if (uses.empty()) return {};
    std::sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) {
        return std::tie(a.sheetIndex, a.row, a.column) < std::tie(b.sheetIndex, b.row, b.column);
    });
    std::vector<std::pair<std::string, std::vector<const Use*>>> byName; // in the order first met
    for (const Use& u : uses) {
        auto it = std::find_if(byName.begin(), byName.end(), [&](const auto& e) { return e.first == u.name; });
        if (it == byName.end()) it = byName.insert(byName.end(), {u.name, {}});
        it->second.push_back(&u);
    }
    std::string text = std::to_string(formulas) + (formulas == 1 ? " formula uses" : " formulas use") +
                       " functions VELLO does not compute: ";
    for (size_t i = 0; i < byName.size(); ++i) {
        const auto& [name, at] = byName[i];
        text += (i ? "), " : "") + name + " (";
        for (size_t k = 0; k < at.size() && k < 3; ++k)
            text += (k ? ", " : "") + label(book.sheetAt(at[k]->sheetIndex), at[k]->row, at[k]->column);
        if (at.size() > 3) text += ", ...";
    }
    return text + ").";
}

} // namespace vello::engine
