// Indexing the references of formula groups.
#include "spreadsheet/formula/evaluation/DependencyIndex.h"

#include "spreadsheet/formula/Formula.h"
#include "spreadsheet/model/Book.h"

#include <algorithm>

namespace vello::engine {

namespace {
// Hulls up to this many columns wide are kept per column; a SUM over a few columns then costs a few
// entries, while whole rows do not cost 16,384.
constexpr int kNarrowColumns = 8;
} // namespace

CellArea referenceHull(const FormulaGroup& group, const Reference& r) {
    // An array formula's references count from its top-left cell, not from each of its rows.
    FormulaGroup anchor;
    if (group.arrayBlock) {
        anchor.firstRow = anchor.lastRow = group.arrayRow;
        anchor.column = group.arrayColumn;
    }
    const FormulaGroup& g = group.arrayBlock ? anchor : group;
    CellArea a;
    if (r.wholeColumns) {
        a.firstRow = 1;
        a.lastRow = kMaxRows;
    } else {
        int f1 = r.first.rowAbsolute ? r.first.row : g.firstRow + r.first.row;
        int f2 = r.first.rowAbsolute ? r.first.row : g.lastRow + r.first.row;
        int l1 = r.last.rowAbsolute ? r.last.row : g.firstRow + r.last.row;
        int l2 = r.last.rowAbsolute ? r.last.row : g.lastRow + r.last.row;
        a.firstRow = std::min({f1, f2, l1, l2});
        a.lastRow = std::max({f1, f2, l1, l2});
    }
    if (r.wholeRows) {
        a.firstColumn = 1;
        a.lastColumn = kMaxColumns;
    } else {
        int c1 = r.first.columnAbsolute ? r.first.column : g.column + r.first.column;
        int c2 = r.last.columnAbsolute ? r.last.column : g.column + r.last.column;
        a.firstColumn = std::min(c1, c2);
        a.lastColumn = std::max(c1, c2);
    }
    a.firstRow = std::clamp(a.firstRow, 1, kMaxRows);
    a.lastRow = std::clamp(a.lastRow, 1, kMaxRows);
    a.firstColumn = std::clamp(a.firstColumn, 1, kMaxColumns);
    a.lastColumn = std::clamp(a.lastColumn, 1, kMaxColumns);
    return a;
}

void DependencyIndex::groupChanged(const FormulaGroup& group) { m_stale.insert(group.id); }

void DependencyIndex::groupRemoved(int groupId) {
    m_stale.erase(groupId);
    unindex(groupId);
    m_nameReferences.erase(groupId);
}

void DependencyIndex::setNameReferences(int groupId, std::vector<Reference> references) {
    if (references.empty()) {
        if (m_nameReferences.erase(groupId)) m_stale.insert(groupId);
        return;
    }
    m_nameReferences[groupId] = std::move(references);
    m_stale.insert(groupId);
}

const std::vector<Reference>& DependencyIndex::nameReferences(int groupId) const {
    static const std::vector<Reference> none;
    auto it = m_nameReferences.find(groupId);
    return it == m_nameReferences.end() ? none : it->second;
}

const Reference& DependencyIndex::reference(const FormulaGroup& g, int refIndex) const {
    const auto own = g.formula->refs.size();
    const auto i = static_cast<size_t>(refIndex);
    return i < own ? g.formula->refs[i] : nameReferences(g.id)[i - own];
}

void DependencyIndex::index(const FormulaGroup& g) {
    const auto& own = g.formula->refs;
    const auto& throughNames = nameReferences(g.id);
    const size_t count = own.size() + throughNames.size();
    if (count == 0) return;
    std::vector<int>& ids = m_byGroup[g.id];
    for (size_t i = 0; i < count; ++i) {
        const Reference& ref = i < own.size() ? own[i] : throughNames[i - own.size()];
        int id;
        if (!m_freeListeners.empty()) {
            id = m_freeListeners.back();
            m_freeListeners.pop_back();
        } else {
            id = static_cast<int>(m_listeners.size());
            m_listeners.emplace_back();
        }
        Listener& l = m_listeners[static_cast<size_t>(id)];
        l.groupId = g.id;
        l.refIndex = static_cast<int>(i);
        l.sheetId = ref.sheetId < 0 ? g.sheetId : ref.sheetId;
        l.hull = referenceHull(g, ref);
        l.stamp = 0;
        SheetListeners& s = m_sheets[l.sheetId];
        if (l.hull.columnCount() <= kNarrowColumns) {
            for (int c = l.hull.firstColumn; c <= l.hull.lastColumn; ++c)
                s.byColumn[c].insert(l.hull.firstRow, l.hull.lastRow, id);
        } else {
            s.wide.insert(l.hull.firstRow, l.hull.lastRow, id);
        }
        ids.push_back(id);
    }
}

void DependencyIndex::unindex(int groupId) {
    auto it = m_byGroup.find(groupId);
    if (it == m_byGroup.end()) return;
    for (int id : it->second) {
        Listener& l = m_listeners[static_cast<size_t>(id)];
        auto sheet = m_sheets.find(l.sheetId);
        if (sheet != m_sheets.end()) {
            SheetListeners& s = sheet->second;
            if (l.hull.columnCount() <= kNarrowColumns) {
                for (int c = l.hull.firstColumn; c <= l.hull.lastColumn; ++c) {
                    auto tree = s.byColumn.find(c);
                    if (tree == s.byColumn.end()) continue;
                    tree->second.erase(l.hull.firstRow, id);
                    if (tree->second.empty()) s.byColumn.erase(tree);
                }
            } else {
                s.wide.erase(l.hull.firstRow, id);
            }
        }
        l = Listener{};
        m_freeListeners.push_back(id);
    }
    m_byGroup.erase(it);
}

} // namespace vello::engine
