// What a spreadsheet function handler gets besides its arguments: reading the cells of a reference, and
// the cell the formula stands in (for implicit intersection).
#pragma once

#include "spreadsheet/formula/EvalValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace vello::engine {

class RangeCache;

// One cell as a function sees it while iterating a reference. Formula cells show their result.
struct CellView {
    CellValue::Kind kind = CellValue::Kind::Empty; // Date cells count as numbers for every function
    double number = 0;                              // Number, Date, Boolean (0/1)
    std::string_view text;                          // Text
    ErrorCode error = ErrorCode::Null;              // Error
    int row = 0, column = 0;
};

class FunctionContext {
public:
    virtual ~FunctionContext() = default;
    // Position of the formula's own cell (1-based).
    virtual int originRow() const = 0;
    virtual int originColumn() const = 0;

    // Reads one cell of a reference's sheet.
    virtual CellView cell(const EvalValue& ref, int row, int column) const = 0;

    // Calls `visit` for every non-empty cell of the reference, column by column and top to bottom
    // within a column (the order functions such as MODE and CORREL's pairing rely on is row-major: use
    // forEachCellRowMajor for those). Stops early when `visit` returns false. Cells beyond the
    // sheet's used area are never visited, so a whole-column reference costs only the used rows.
    template <class Visit> void forEachNonEmpty(const EvalValue& ref, Visit&& visit) const;

    // Implicit intersection: a one-cell reference gives the cell's value; a one-column (one-row)
    // reference gives the cell in the formula's row (column) when the area spans it, #VALUE! otherwise.
    // Non-reference values come back unchanged. Never returns a Ref.
    virtual EvalValue scalar(const EvalValue& value) const = 0;

    // All cells of a reference or array as a matrix of scalars (empty cells stay Empty). Refuses areas
    // larger than `limit` cells with #VALUE!... the returned EvalValue is then an Error.
    virtual EvalValue toMatrix(const EvalValue& value, long long limit = 20'000'000) const = 0;

    // Evaluates the formula cells of a reference a handler made itself (OFFSET's area, SUMIF's sum
    // range stretched to the criteria's shape) before it is read with forEachNonEmpty. The references
    // among the arguments are ready already. False when the area is part of a circular reference.
    virtual bool prepare(const EvalValue& ref) const { (void)ref; return true; }

    // What functions keep about the ranges they read for the rest of the running recalculation
    // (functions/RangeCache.h), or null (outside a recalculation, or after a circular reference).
    virtual RangeCache* rangeCache() const { return nullptr; }

    // The sheet of the formula's own cell, and the sheet of a name (letter case ignored); null when
    // there is none. INDIRECT turns its text into a reference through them.
    virtual const SheetData* originSheet() const { return nullptr; }
    virtual const SheetData* sheetNamed(std::string_view name) const { (void)name; return nullptr; }
    // What a defined name stands for (a reference, or a value), or #REF! when the workbook has no
    // such name: INDIRECT("scores").
    virtual EvalValue definedName(std::string_view name) const;
    // The formula of a cell as it shows in the formula bar ("=SUM(A1:A3)"), or nothing for a cell
    // that holds none (ISFORMULA, FORMULATEXT).
    virtual std::optional<std::string> formulaAt(const SheetData& sheet, int row, int column) const {
        (void)sheet, (void)row, (void)column;
        return std::nullopt;
    }
    // A sheet's 1-based position in the tab order, and how many sheets the workbook has (SHEET, SHEETS).
    virtual int sheetPosition(const SheetData& sheet) const { return (void)sheet, 1; }
    virtual int sheetTotal() const { return 1; }
    // A sheet's name (CELL("address") of a cell on another sheet).
    virtual std::string sheetName(const SheetData& sheet) const { return (void)sheet, std::string(); }

    // The current date and time as a serial day number of the local clock (NOW, TODAY).
    virtual double currentDateTime() const;
    // The workbook's date system. In the default 1900 system serial 1 is 1900-01-01 and serial 60 is
    // the 29 February 1900 the spreadsheet has always counted; in the 1904 system serial 0 is
    // 1904-01-01.
    virtual bool dateSystem1904() const { return false; }

    // Rows the user or a filter hid, which SUBTOTAL 101-111 and AGGREGATE may leave out.
    virtual bool rowHidden(const EvalValue& ref, int row) const { (void)ref; (void)row; return false; }
    // Whether a cell's formula calls SUBTOTAL or AGGREGATE: those leave such cells out, so that
    // nested subtotals are not counted twice.
    virtual bool holdsSubtotal(const EvalValue& ref, int row, int column) const {
        (void)ref; (void)row; (void)column;
        return false;
    }

protected:
    // Column-slice access for forEachNonEmpty: the stored cells of one column of the reference's sheet.
    // kinds/numbers are indexed by row - 1; `count` is the number of stored rows (rows beyond are empty).
    struct ColumnSlice {
        const std::uint8_t* kinds = nullptr;
        const double* numbers = nullptr;
        int count = 0;
    };
    virtual ColumnSlice columnSlice(const EvalValue& ref, int column) const = 0;
    virtual std::string_view textOf(const EvalValue& ref, double textId) const = 0;
    static CellValue::Kind kindOf(std::uint8_t stored);
};

} // namespace vello::engine

#include "spreadsheet/formula/FunctionContext.inl"
