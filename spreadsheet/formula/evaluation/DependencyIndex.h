// Who reads which cells: for every reference of every formula group, the area it can reach from any
// of the group's rows (its hull), kept in interval trees per referenced sheet and column, so that
// the formulas that depend on a changed area are found in logarithmic time plus the number found,
// however many formulas the workbook holds.
//
// A hull a few columns wide is kept in the tree of each of its columns; a wider one (B1:Z9, whole
// rows) in the sheet's tree of wide hulls, which is searched by rows and then checked by columns.
// Groups that grow a row at a time while a file is read are re-indexed once, at the next search.
// What a group reads through the defined names it uses is indexed after its own references, as if
// the formula held those references itself (a name's relative references count from the using cell).
#pragma once

#include "core/CellArea.h"
#include "spreadsheet/formula/Formula.h"
#include "spreadsheet/formula/evaluation/IntervalTree.h"

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vello::engine {

struct FormulaGroup;

// The area a reference of a group can reach from any of the group's rows.
CellArea referenceHull(const FormulaGroup& group, const Reference& reference);

class DependencyIndex {
public:
    // A group's references changed, or its rows did: re-indexed before the next search.
    void groupChanged(const FormulaGroup& group);
    void groupRemoved(int groupId);
    // The references a group reads through defined names (re-indexed before the next search).
    void setNameReferences(int groupId, std::vector<Reference> references);
    const std::vector<Reference>& nameReferences(int groupId) const;
    // Reference `refIndex` of a group as the index counts them: its formula's, then those of its names.
    const Reference& reference(const FormulaGroup& group, int refIndex) const;

    // Calls visit(groupId, referenceIndex) once for every reference whose hull overlaps `area` of the
    // sheet. `lookup` gives the group of an id (null when it no longer exists).
    template <class Lookup, class Visit>
    void query(int sheetId, const CellArea& area, Lookup&& lookup, Visit&& visit) {
        refresh(lookup);
        auto sheet = m_sheets.find(sheetId);
        if (sheet == m_sheets.end()) return;
        ++m_stamp;
        auto report = [&](int listenerId) {
            Listener& l = m_listeners[static_cast<size_t>(listenerId)];
            if (l.stamp == m_stamp) return; // already found through another of its columns
            if (l.hull.lastColumn < area.firstColumn || l.hull.firstColumn > area.lastColumn) return;
            l.stamp = m_stamp;
            visit(l.groupId, l.refIndex);
        };
        SheetListeners& s = sheet->second;
        for (auto it = s.byColumn.lower_bound(area.firstColumn); it != s.byColumn.end() && it->first <= area.lastColumn;
             ++it)
            it->second.query(area.firstRow, area.lastRow, report);
        s.wide.query(area.firstRow, area.lastRow, report);
    }

    // Every group with a reference into the sheet (for a sheet being deleted).
    template <class Lookup> std::vector<int> groupsReading(int sheetId, Lookup&& lookup) {
        refresh(lookup);
        std::vector<int> groups;
        for (const Listener& l : m_listeners)
            if (l.groupId != 0 && l.sheetId == sheetId) groups.push_back(l.groupId);
        return groups;
    }

private:
    struct Listener {
        int groupId = 0; // 0: a free slot
        int refIndex = 0;
        int sheetId = 0;
        CellArea hull;
        unsigned stamp = 0;
    };
    struct SheetListeners {
        std::map<int, IntervalTree> byColumn;
        IntervalTree wide;
    };

    template <class Lookup> void refresh(Lookup& lookup) {
        if (m_stale.empty()) return;
        std::vector<int> stale(m_stale.begin(), m_stale.end());
        m_stale.clear();
        for (int id : stale) {
            unindex(id);
            if (const FormulaGroup* g = lookup(id)) index(*g);
        }
    }
    void index(const FormulaGroup& group);
    void unindex(int groupId);

    std::vector<Listener> m_listeners;
    std::vector<int> m_freeListeners;
    std::unordered_map<int, std::vector<int>> m_byGroup; // group id -> its listener ids
    std::unordered_map<int, std::vector<Reference>> m_nameReferences; // group id -> what its names read
    std::unordered_map<int, SheetListeners> m_sheets;     // by referenced sheet id
    std::unordered_set<int> m_stale;
    unsigned m_stamp = 0;
};

} // namespace vello::engine
