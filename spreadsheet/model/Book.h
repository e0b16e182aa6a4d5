// One workbook's content inside the engine: its sheets in tab order, the text pool and the formula
// groups, and the operations that change cells. A formula entered below an equal one (equal in
// relative form, whether typed, pasted, filled or read from a file) joins its group, and a group
// splits where one of its cells is overwritten. Every change marks the formula cells that depend on
// it for evaluation and, with automatic calculation, evaluates them before returning; the
// recalculation (formula/evaluation/Recalculation.h) does that work.
#pragma once

#include "core/CellArea.h"
#include "core/CellValue.h"
#include "spreadsheet/formula/Formula.h"
#include "spreadsheet/formula/FormulaRowShift.h"
#include "spreadsheet/formula/FormulaText.h"
#include "spreadsheet/formula/ReferenceShift.h"
#include "spreadsheet/formula/TableReference.h"
#include "spreadsheet/formula/evaluation/RowInvariants.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/SheetData.h"
#include "spreadsheet/model/SheetIndex.h"
#include "spreadsheet/model/StringPool.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vello::engine {

// Rows firstRow..lastRow of one column share one compiled formula.
class NumericKernel;

struct FormulaGroup {
    int id = 0;
    int sheetId = 0;
    int column = 0;
    int firstRow = 0;
    int lastRow = 0;
    FormulaPtr formula;
    bool isVolatile = false;
    // The parts of the formula that are the same in every row, with their values (RowInvariants.h).
    std::vector<InvariantValue> invariants;
    long long dirtyCount = 0;
    // Rows between which the marked cells lie (meaningful while dirtyCount > 0), so that a change of
    // one cell in a long column is found without scanning the column.
    int dirtyFirst = 0;
    int dirtyLast = 0;
    // The array formula this column of cells belongs to (0: none), and its top-left cell: its cells
    // are evaluated together, once, at that cell, and its references count from there.
    int arrayBlock = 0;
    int arrayRow = 0, arrayColumn = 0;
    // The numeric fast path of `formula` (NumericKernel.h), made when the group is first evaluated.
    std::shared_ptr<const NumericKernel> kernel;
};

// An array formula: one formula evaluated once as an array whose elements fill the area. Each column
// of the area is a formula group that refers to the block.
struct ArrayBlock {
    int id = 0;
    int sheetId = 0;
    CellArea area;
    FormulaPtr formula;
};

class Recalculation;

class Book {
public:
    Book();
    ~Book();

    // Sheets in tab order.
    int sheetCount() const { return static_cast<int>(m_sheets.size()); }
    SheetData& sheetAt(int index) { return *m_sheets[static_cast<size_t>(index)]; }
    const SheetData& sheetAt(int index) const { return *m_sheets[static_cast<size_t>(index)]; }
    SheetData* sheetById(int id) { return m_index.byId(id); }
    const SheetData* sheetById(int id) const { return m_index.byId(id); }
    int indexOf(const SheetData& sheet) const;
    SheetData* sheetByName(std::string_view name); // letter case ignored
    SheetData& insertSheet(int index, const std::string& name, bool isChart);
    // With `keep`, the sheet, its formulas, names and tables are kept there so that restoreSheet can put
    // it back, with its id: the formulas that referred to it then read it again.
    struct DetachedSheet;
    void removeSheet(int index, DetachedSheet* keep = nullptr);
    void restoreSheet(DetachedSheet&& sheet);
    void renameSheet(SheetData& sheet, const std::string& name);
    // Why a name is refused ("" when it is acceptable) for `sheet` (null for a new sheet).
    std::string sheetNameProblem(const std::string& name, const SheetData* sheet) const;
    const SheetNames& sheetNames() const { return m_sheetNames; }
    // The largest n among sheet names "<base>n" ("Sheet" or "Chart"), or 0.
    int highestSheetNumber(std::string_view base) const { return m_index.highestNumber(base); }
    int chartSheetCount() const { return m_chartSheets; }

    StringPool& strings() { return m_strings; }
    const StringPool& strings() const { return m_strings; }

    // Reading. Formula cells give their cached result.
    CellValue value(const SheetData& sheet, int row, int column) const;
    bool hasFormula(const SheetData& sheet, int row, int column) const;
    const FormulaGroup* groupAt(const SheetData& sheet, int row, int column) const;
    std::string formulaText(const SheetData& sheet, int row, int column, bool fileSyntax) const;

    // Writing. Each recalculates what depends on the change (unless calculation is manual).
    void setValue(SheetData& sheet, int row, int column, const CellValue& value);
    void setValues(SheetData& sheet, const CellArea& area, const std::vector<CellValue>& values);
    void fill(SheetData& sheet, const CellArea& area, const CellValue& value);
    // Compiles and enters a formula; throws FormulaSyntaxError and changes nothing when it is malformed.
    void setFormula(SheetData& sheet, int row, int column, const std::string& text);
    // A formula from a file that cannot be read: kept with its text, which it shows and is saved with;
    // its value is #NAME?.
    void keepUnreadFormula(SheetData& sheet, int row, int column, const std::string& text);
    // Enters an array formula over an area (text with or without "="; compiled at the area's top-left
    // cell). Throws FormulaSyntaxError, or HostError when the area holds part of another array.
    void setArrayFormula(SheetData& sheet, const CellArea& area, const std::string& text);
    // The array formula a cell belongs to, or null.
    const ArrayBlock* arrayBlockAt(const SheetData& sheet, int row, int column) const;
    const ArrayBlock* arrayBlock(int id) const;
    void clearContents(SheetData& sheet, const CellArea& area);
    void autoFill(SheetData& sheet, const CellArea& source, const CellArea& destination);
    // Rows were hidden or shown: the formulas that read them are evaluated again, since SUBTOTAL and
    // AGGREGATE may be told to leave hidden rows out.
    void rowsHiddenOrShown(SheetData& sheet, int firstRow, int lastRow) {
        changed(sheet, CellArea::wholeRows(firstRow, lastRow));
    }

    // Structural edits (BookStructure.cpp). shiftLines inserts or deletes rows or columns (whole, or
    // within a band: cells inserted or deleted with the rest shifted), and every reference of the book
    // follows: formulas of every sheet, defined names, tables, and the sheet's merged areas, notes,
    // hyperlinks, formats, row and column formats, panes, print set-up and chart anchors and series.
    // Formula groups move and split where their rows are treated differently; only the formulas whose
    // references now read other cells, or that report their own position, are evaluated again.
    // Throws HostError and changes nothing when the shift would push filled cells off the sheet or cut
    // through an array formula.
    // With `record`, what the shift changes is kept there so that undoShift can bring it back.
    struct ShiftRecord;
    void shiftLines(const LineShift& shift, ShiftRecord* record = nullptr);
    // Brings back the state before the shift the record was made by (the book must not have changed
    // since, except by shifts undone before this one).
    void undoShift(const ShiftRecord& record);
    // The contents of an area (values and formulas; with `withParts` also the sheet's formats, merged
    // areas, notes and hyperlinks), kept so that restoreArea can put them back after an edit of the area.
    struct AreaRecord;
    AreaRecord captureArea(const SheetData& sheet, const CellArea& area, bool withParts) const;
    void restoreArea(const AreaRecord& record);
    // Sorts the rows of an area (SortOptions of the host interface: keys are sheet columns). Formulas
    // move with their rows and keep their relative references. Throws HostError for an area that holds
    // part of an array formula or merged cells.
    void sortRows(SheetData& sheet, const CellArea& area, const std::vector<std::pair<int, bool>>& keys);
    // Cut and paste: the block's cells, formats, notes, hyperlinks and merged areas move; references to
    // them anywhere in the book follow, references to the cells it lands on become #REF!. Throws
    // HostError for an array formula in the block. With `record`, undoMove can bring back the state before.
    struct MoveRecord;
    void moveBlock(const BlockMove& move, MoveRecord* record = nullptr);
    void undoMove(const MoveRecord& record);
    // Why shiftLines would refuse ("" when it would not).
    std::string shiftProblem(const LineShift& shift) const;

    // Defined names (BookNames.cpp). defineName adds a name or replaces the one of the same name and
    // scope; it throws HostError for a name that is not valid and FormulaSyntaxError for text that is
    // no formula, except `fromFile`, where names of other programs' making are taken as they are and
    // text that cannot be read is kept (the name gives #NAME?).
    const DefinedNames& names() const { return m_names; }
    void defineName(DefinedName definition, bool fromFile);
    bool removeName(std::string_view name, int sheetId);
    // Renames a name and every use of it in formulas and other names. Throws HostError.
    void renameName(std::string_view name, int sheetId, const std::string& newName);
    // What the name refers to, without "=" (fileSyntax: as an xlsx file writes it).
    std::string nameText(const DefinedName& name, bool fileSyntax) const;

    // Tables (BookNames.cpp), which formulas refer to by name as they do to defined names: defining
    // one (or replacing the one of its name, letter case ignored) marks the formulas that use it.
    const std::vector<Table>& tables() const { return m_tables; }
    const Table* table(std::string_view name) const;
    // The table whose area holds the cell, or null.
    const Table* tableAt(int sheetId, int row, int column) const;
    void defineTable(Table table);

    // Reading a file: until endLoad, changes neither mark nor evaluate anything; endLoad marks every
    // formula and, with automatic calculation, evaluates.
    void beginLoad() { m_loading = true; }
    void endLoad();

    // The date system of the serial numbers in the cells (see Workbook::date1904).
    bool date1904() const { return m_date1904; }
    void setDate1904(bool on) { m_date1904 = on; }

    // Calculation.
    bool manualCalculation() const { return m_manual; }
    void setManualCalculation(bool manual);
    // Evaluates every cell marked for evaluation.
    void calculate();
    // Marks every formula cell for evaluation and evaluates (after loading a file).
    void calculateAll();

    // Called after cells changed (written or recalculated), with the sheet id and the area.
    std::function<void(int sheetId, const CellArea& area)> onCellsChanged;
    // Called now and then during a long recalculation with the fraction done (0..1).
    void setProgressReport(std::function<void(double)> report);

    // For the evaluator and the recalculation.
    FormulaGroup* group(int id);
    template <class Visit> void forEachGroup(Visit&& visit) {
        for (auto& [id, g] : m_groups) visit(g);
    }
    // Evaluates the cell if it is marked for evaluation. Returns false if it is being evaluated already
    // (a circular reference).
    bool ensureCell(SheetData& sheet, int row, int column);
    // Evaluates every marked cell of an area. Returns false when a cell of the area is being evaluated
    // already (the range is part of a circular reference).
    bool ensureArea(SheetData& sheet, const CellArea& area);
    void storeResult(SheetData& sheet, int row, int column, const struct EvalValue& result);

private:
    // How groups come and go. newGroup leaves its cells unmarked.
    int newGroup(SheetData& sheet, int column, int firstRow, int lastRow, FormulaPtr formula);
    void removeFormulas(SheetData& sheet, int column, int firstRow, int lastRow);
    // Puts a compiled formula into the (formula-free) cell, joining an equal group above or below.
    FormulaGroup& placeFormula(SheetData& sheet, int row, int column, FormulaPtr formula, FormulaGroup* above);
    void setRows(FormulaGroup& g, int firstRow, int lastRow);
    // The group whose rows end just above `row` (start just below) in the column, or null.
    FormulaGroup* groupEndingAt(SheetData& sheet, int column, int row);
    FormulaGroup* groupStartingAt(SheetData& sheet, int column, int row);
    // Marks what depends on the area and, with automatic calculation, evaluates.
    void changed(SheetData& sheet, const CellArea& area);
    void writeValue(SheetData& sheet, int row, int column, const CellValue& value);
    void checkWritable(const SheetData& sheet) const;
    // Refuses a change of an area that holds part, but not the whole, of an array formula.
    void checkArrayParts(const SheetData& sheet, const CellArea& area) const;
    // A group's formula replaced in place (its cells keep their results).
    void replaceGroupFormula(FormulaGroup& g, FormulaPtr formula);
    void placeArrayFormula(SheetData& sheet, const CellArea& area, FormulaPtr formula);
    void shiftSheetParts(SheetData& sheet, const LineShift& shift);
    // Marks what uses these names (any letter case) after they were defined, changed or removed and,
    // with automatic calculation, evaluates.
    void namesChanged(const std::vector<std::string>& names);

    // The formula last entered in each column while a file is read, with its text: the next row's
    // formula, when its text is that text shifted down a row (FormulaRowShift.h), joins that group
    // without being compiled.
    struct RecentFormula {
        int row = 0;
        int groupId = 0;
        const Formula* formula = nullptr;
        FormulaRowShift text;
    };
    // By sheet and column. A file's cells come sheet by sheet, so the last sheet's columns are kept at
    // hand instead of a hash probe per cell.
    class RecentFormulas {
    public:
        RecentFormula& at(int sheetId, int column) {
            if (sheetId != m_sheet || !m_columns) {
                m_columns = &m_bySheet[sheetId];
                m_sheet = sheetId;
            }
            if (static_cast<size_t>(column) >= m_columns->size()) m_columns->resize(static_cast<size_t>(column) + 1);
            return (*m_columns)[static_cast<size_t>(column)];
        }
        void clear() {
            m_bySheet.clear();
            m_columns = nullptr;
        }

    private:
        std::unordered_map<int, std::vector<RecentFormula>> m_bySheet;
        int m_sheet = 0;
        std::vector<RecentFormula>* m_columns = nullptr;
    };
    RecentFormulas m_recent;
    // Extends the group ending in the row above by the cell (the group's formula shifted down a row),
    // where no formula lies in the cell or below it; false, with nothing changed, otherwise.
    bool extendRun(SheetData& sheet, FormulaGroup& g, int row);

    std::vector<std::unique_ptr<SheetData>> m_sheets;
    SheetIndex m_index;
    int m_chartSheets = 0;
    int m_nextSheetId = 1;
    int m_nextGroupId = 1;
    StringPool m_strings;
    SheetNames m_sheetNames;
    std::unordered_map<int, FormulaGroup> m_groups;
    std::unordered_map<int, ArrayBlock> m_arrayBlocks;
    DefinedNames m_names;
    std::vector<Table> m_tables;
    int m_nextArrayBlockId = 1;
    std::unique_ptr<Recalculation> m_recalc;
    bool m_manual = false;
    bool m_loading = false;
    bool m_date1904 = false;
};

struct Book::DetachedSheet {
    std::unique_ptr<SheetData> sheet;
    int index = 0;
    std::vector<FormulaGroup> groups;
    std::vector<ArrayBlock> arrays;
    std::vector<DefinedName> names;
    std::vector<Table> tables;
};

struct Book::AreaRecord {
    int sheetId = 0;
    CellArea area;
    struct SavedColumn {
        int column;
        std::vector<std::uint8_t> kinds; // from area.firstRow, without formula marks
        std::vector<double> numbers;
    };
    std::vector<SavedColumn> cells;
    struct SavedGroup {
        int column, firstRow, lastRow;
        FormulaPtr formula;
    };
    std::vector<SavedGroup> groups; // clipped to the area
    std::vector<ArrayBlock> arrays; // those inside the area
    bool withParts = false;
    FormatLayers formats;
    std::vector<CellArea> merges;
    std::map<std::pair<int, int>, CellNote> notes;
    std::vector<Hyperlink> hyperlinks;
};

struct Book::MoveRecord {
    AreaRecord source, target;
    struct SavedGroup {
        int sheetId, column, firstRow, lastRow;
        FormulaPtr formula;
    };
    std::vector<SavedGroup> groups;
    std::vector<DefinedName> names;
    std::vector<std::pair<int, std::vector<Chart>>> charts;
};

// What a row or column shift changed, to undo it: the groups whose formulas or rows it changed as they
// were, the deleted cells' contents, and the names, tables and sheet parts as they were.
struct Book::ShiftRecord {
    LineShift shift;
    struct SavedGroup {
        int sheetId, column, firstRow, lastRow;
        FormulaPtr formula;
    };
    std::vector<SavedGroup> groups;
    std::vector<ArrayBlock> arrays;
    // The deleted cells, column by column: kinds (without formula marks) and numbers of the band.
    struct SavedColumn {
        int column;
        int firstRow;
        std::vector<std::uint8_t> kinds;
        std::vector<double> numbers;
    };
    std::vector<SavedColumn> cells;
    std::vector<DefinedName> names;
    std::vector<Table> tables;
    std::vector<CellArea> merges;
    std::map<std::pair<int, int>, CellNote> notes;
    std::vector<Hyperlink> hyperlinks;
    FormatLayers formats;
    LineRuns rows, columns;
    FrozenPanes frozen;
    PrintSetup print;
    std::vector<Shape> shapes;
    std::vector<std::pair<int, std::vector<Chart>>> charts; // by sheet id
};

} // namespace vello::engine
