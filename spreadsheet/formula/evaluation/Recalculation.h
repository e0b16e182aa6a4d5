// Recalculation of one workbook: which formula cells a change affects, and evaluating them.
//
// Marking: a changed area is looked up in the dependency index; the rows of each group whose
// reference reaches into it are marked for evaluation (the Dirty bit of their cells), and what was
// marked is looked up in turn. Volatile formulas are marked at the start of every recalculation.
// A formula that uses a defined name reads what the name refers to as its own references; a name
// defined, changed or removed marks the formulas that use it.
//
// Evaluating: the marked rows of each pending group are evaluated top to bottom. A cell that reads a
// marked cell evaluates that one first, by recursion, which is bounded: past a fixed depth the
// evaluation gives way, the cell it needed is put on an explicit stack and evaluated first, and the
// work that gave way is done again from its start. A chain of any length (a running total down a
// million rows, written in any order) so costs time linear in its length and no more stack than the
// fixed depth. A cell met again while it waits on that stack or on the recursion is part of a
// circular reference.
#pragma once

#include "core/CellArea.h"
#include "spreadsheet/formula/evaluation/DependencyIndex.h"
#include "spreadsheet/formula/functions/RangeAggregates.h"
#include "spreadsheet/formula/functions/RangeCache.h"

#include <chrono>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vello::engine {

class Book;
class SheetData;
struct FormulaGroup;
class NumericKernel;

class Recalculation {
public:
    explicit Recalculation(Book& book);

    // The book reports its formula groups as they come, change rows and go.
    void groupAdded(const FormulaGroup& group);
    void groupChanged(const FormulaGroup& group);
    void groupRemoved(const FormulaGroup& group);
    // A group that already holds marked cells (a part of a split group).
    void holdsMarkedCells(const FormulaGroup& group);
    // Defined names of these texts (upper case) were defined, changed or removed: the groups that use
    // them read anew what they refer to and, with `mark`, are marked with what depends on them.
    void namesChanged(const std::vector<std::string>& names, bool mark);

    // Marks rows first..last of the group and everything that depends on them.
    void markRows(FormulaGroup& group, int first, int last);
    // The cells of the area are about to be written, and changed() follows for the same area: the
    // sums kept over ranges that hold them keep their old values, to be updated by the difference.
    void valuesChanging(int sheetId, const CellArea& area);
    // Marks everything that depends on the area of the sheet.
    void changed(int sheetId, const CellArea& area);
    // Cells moved in a way no change of single cells describes (rows or columns inserted or
    // deleted): the sums kept over ranges are forgotten.
    void cellsMoved() { m_aggregates.clear(); }
    // Marks every formula that refers to the sheet (which is being deleted).
    void sheetRemoved(int sheetId);
    // Marks every formula cell (after a file was read); nothing else needs marking then.
    void markAll();

    // Evaluates every marked cell. Does nothing when called while evaluating.
    void recalculate();
    bool evaluating() const { return m_evaluating; }

    // For the interpreter: evaluates the cell, or every cell of the area, when marked. False when a
    // cell is being evaluated already (a circular reference).
    bool ensureCell(SheetData& sheet, int row, int column);
    bool ensureArea(SheetData& sheet, const CellArea& area);

    // Told how far a long recalculation has got (0..1), every so many evaluated cells.
    std::function<void(double)> progress;

private:
    struct CellKey {
        int sheetId, row, column;
    };
    // Thrown where the evaluation nests too deep: `cell` is evaluated first, then the work again.
    struct GiveWay {
        CellKey cell;
    };

    // The group's numeric fast path, compiled when first needed; null when its formula needs the
    // interpreter.
    const NumericKernel* kernelOf(FormulaGroup& g);
    // Indexes what the group reads through the defined names it uses, and which names those are.
    void followNames(const FormulaGroup& g);
    void forgetNames(int groupId);
    // Forgets the sums kept over ranges that meet the group's cells.
    void forgetAggregatesOver(const FormulaGroup& g);
    bool markGroupRows(FormulaGroup& g, int first, int last);
    void propagate();
    void markVolatile();
    void evaluatePending();
    void orderPending(std::vector<int>& pending);
    void runFromTop(int groupId);
    void evaluateGroupRows(FormulaGroup& g, int first, int last);
    void evaluateCell(SheetData& sheet, FormulaGroup& g, int row);
    // Evaluates an array formula once and stores every element of its area.
    void evaluateArrayBlock(int blockId);
    void markArrayBlock(int blockId);
    void evaluateParked(const CellKey& cell);
    void setParked(const CellKey& cell, bool parked);
    void counted();
    // The range cache for the interpreters of a running recalculation; none outside one, where cells
    // may have changed since anything was learnt.
    RangeCache* cache() { return m_evaluating ? &m_rangeCache : nullptr; }

    Book& m_book;
    DependencyIndex m_index;
    std::vector<std::pair<int, CellArea>> m_queue; // marked areas whose dependents are not marked yet
    std::vector<int> m_pending;                      // groups with marked cells
    std::unordered_set<int> m_volatile;              // groups that call a volatile function
    // The groups that use each defined name (by its text in upper case, whatever scope it resolves to,
    // so that a name defined later in another scope finds them too), and the names of each group.
    std::unordered_map<std::string, std::unordered_set<int>> m_nameUsers;
    std::unordered_map<int, std::vector<std::string>> m_namesOfGroup;
    unsigned m_generation = 0;                       // counts recalculations
    RangeCache m_rangeCache;                         // what functions learnt about ranges, this recalculation
    RangeAggregates m_aggregates;                    // sums and counts of ranges kept between recalculations
    std::pair<int, CellArea> m_announced{-1, {}};    // the area valuesChanging() was told of
    bool m_evaluating = false;
    int m_depth = 0;
    bool m_sawBusy = false;
    long long m_toEvaluate = 0, m_evaluated = 0, m_nextReport = 0;
    std::chrono::steady_clock::time_point m_lastReport;
};

} // namespace vello::engine
