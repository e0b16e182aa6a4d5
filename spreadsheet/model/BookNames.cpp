// The workbook's defined names as the book changes them: defining, renaming and removing names, and
// what each change does to the formulas that use them.
#include "spreadsheet/model/Book.h"

#include "core/HostError.h"
#include "spreadsheet/formula/ValueOps.h"
#include "spreadsheet/formula/evaluation/Recalculation.h"

#include <algorithm>
#include <map>

namespace vello::engine {

namespace {

std::string scopeText(const Book& book, int sheetId) {
    if (sheetId == 0) return "the workbook";
    const SheetData* s = book.sheetById(sheetId);
    return s ? "the sheet \"" + s->name() + "\"" : "a deleted sheet";
}

} // namespace

void Book::defineName(DefinedName definition, bool fromFile) {
    // Files keep names of their own making (_xlnm.Print_Area, names of add-ins): taken as they are.
    if (!fromFile) {
        const std::string problem = DefinedNames::problem(definition.name);
        if (!problem.empty()) throw HostError(problem);
    }
    if (definition.sheetId != 0 && !sheetById(definition.sheetId))
        throw HostError("The name \"" + definition.name + "\" belongs to a sheet that does not exist.");
    std::string_view text = definition.text;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '=') text.remove_prefix(1);
    definition.text = std::string(text);
    try {
        // Compiled at A1, so that a relative reference counts from the cell of the formula using the name.
        definition.formula = std::make_shared<Formula>(parseFormula(definition.text, 1, 1, m_sheetNames));
    } catch (const FormulaSyntaxError&) {
        if (!fromFile) throw;
        definition.formula = nullptr; // kept as written; gives #NAME? until it is defined anew
    }
    std::vector<std::string> changed{upperCase(definition.name)};
    m_names.define(std::move(definition));
    namesChanged(changed);
}

std::string Book::nameText(const DefinedName& name, bool fileSyntax) const {
    if (!name.formula) return name.text;
    return printFormula(*name.formula, 1, 1, m_sheetNames, fileSyntax).substr(1);
}

bool Book::removeName(std::string_view name, int sheetId) {
    if (!m_names.remove(name, sheetId)) return false;
    namesChanged({upperCase(name)}); // formulas that used it now show #NAME?, their text unchanged
    return true;
}

void Book::renameName(std::string_view oldName, int sheetId, const std::string& newName) {
    const DefinedName* existing = m_names.find(oldName, sheetId);
    if (!existing) throw HostError("There is no name \"" + std::string(oldName) + "\" in " + scopeText(*this, sheetId) + ".");
    const std::string problem = DefinedNames::problem(newName);
    if (!problem.empty()) throw HostError(problem);
    if (const DefinedName* other = m_names.find(newName, sheetId); other && other != existing)
        throw HostError("The name \"" + newName + "\" is already taken in " + scopeText(*this, sheetId) + ".");

    // Every use that means this name follows it; uses that mean another name of the same spelling
    // (one of another sheet) stay as they are.
    std::map<std::pair<const Formula*, int>, FormulaPtr> rewritten;
    auto follow = [&](const FormulaPtr& formula, int formulaSheetId) -> FormulaPtr {
        if (!formula || formula->names.empty()) return formula;
        const auto key = std::make_pair(formula.get(), formulaSheetId);
        if (auto it = rewritten.find(key); it != rewritten.end()) return it->second;
        std::shared_ptr<Formula> copy;
        for (std::size_t i = 0; i < formula->names.size(); ++i) {
            const NameUse& use = formula->names[i];
            if (!equalsIgnoreCase(use.name, oldName)) continue;
            if (m_names.resolve(use.name, formulaSheetId, use.sheetId) != existing) continue;
            if (!copy) copy = std::make_shared<Formula>(*formula);
            copy->names[i].name = newName;
        }
        FormulaPtr result = copy ? FormulaPtr(copy) : formula;
        rewritten.emplace(key, result);
        return result;
    };
    for (auto& [id, g] : m_groups) g.formula = follow(g.formula, g.sheetId);
    for (auto& [id, block] : m_arrayBlocks) block.formula = follow(block.formula, block.sheetId);
    for (DefinedName& n : m_names.all()) n.formula = follow(n.formula, n.sheetId != 0 ? n.sheetId : -1);
    m_recent.clear();

    for (DefinedName& n : m_names.all())
        if (&n == existing) n.name = newName;
    m_names.reindex();
    // The formulas rewritten are found by the old name; others may have waited for the new one.
    namesChanged({upperCase(oldName), upperCase(newName)});
}

const Table* Book::table(std::string_view name) const {
    for (const Table& t : m_tables)
        if (equalsIgnoreCase(t.name, name)) return &t;
    return nullptr;
}

const Table* Book::tableAt(int sheetId, int row, int column) const {
    for (const Table& t : m_tables)
        if (t.sheetId == sheetId && t.area.contains(row, column)) return &t;
    return nullptr;
}

void Book::defineTable(Table definition) {
    if (!sheetById(definition.sheetId)) throw HostError("The table \"" + definition.name + "\" lies on no worksheet.");
    const std::string problem = DefinedNames::problem(definition.name);
    if (!problem.empty()) throw HostError(problem);
    if (!definition.area.isValid() ||
        static_cast<std::size_t>(definition.area.columnCount()) != definition.columns.size() ||
        definition.area.rowCount() <= (definition.headerRow ? 1 : 0) + (definition.totalsRow ? 1 : 0) - 1)
        throw HostError("The table \"" + definition.name + "\" does not fit its area.");
    // [@Total] without a table name means the table the formula lies in: those formulas are told too.
    std::vector<std::string> changed{upperCase(definition.name), std::string()};
    if (auto it = std::find_if(m_tables.begin(), m_tables.end(), [&](const Table& t) { return equalsIgnoreCase(t.name, definition.name); });
        it != m_tables.end())
        *it = std::move(definition);
    else
        m_tables.push_back(std::move(definition));
    namesChanged(changed);
}

void Book::namesChanged(const std::vector<std::string>& names) {
    m_recalc->namesChanged(names, !m_loading);
    if (!m_loading && !m_manual) m_recalc->recalculate();
}

} // namespace vello::engine
