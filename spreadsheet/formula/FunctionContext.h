// What a spreadsheet function handler gets besides its arguments: reading the cells of a reference, and
// the cell the formula stands in (for implicit intersection).
#pragma once

#include "spreadsheet/formula/EvalValue.h"

#include <string_view>

namespace vello::engine {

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
