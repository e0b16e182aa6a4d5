// Variable: the column's coordinates and address strings, with every read and write going to the sheet.
#include "core/Variable.h"

#include "core/CellArea.h"
#include "core/HostError.h"
#include "core/NumericText.h"
#include "core/Sheet.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace vello {

namespace {

// The most rows allObservations reads from the sheet in one call; it bounds the memory for one
// block, while the answer does not depend on it.
constexpr std::int32_t kReadBlockRows = 65536;

// A fresh Variable fails the first test because its sheet is null. Methods call this before they
// dereference m_sheet.
void requireBound(const std::shared_ptr<Worksheet>& sheet, int column) {
    if (!sheet) throw HostError("The variable is not bound to a worksheet.");
    if (column < 1 || column > kMaxColumns)
        throw HostError("Column " + std::to_string(column) + " lies outside the worksheet.");
}

// Takes 64 bits so that a row number can be tested, and reported, without being narrowed first.
void requireRow(std::int64_t row) {
    if (row < 1 || row > kMaxRows) throw HostError("Row " + std::to_string(row) + " lies outside the worksheet.");
}

// "'" + name + "'!": always quoted, with an apostrophe inside the name doubled so that a sheet such as
// O'Brien still gives a reference the formula reader accepts.
std::string sheetPrefix(const Worksheet& sheet) { return quotedSheetName(sheet.name()) + "!"; }

struct AddressStrings {
    std::string range, rangeWithName;
};

// Does all the checking of sheet, column and last row before it returns. The setters call it
// before they assign the fields it describes, so a rejected value leaves the coordinates and the
// address strings in step.
AddressStrings addressStrings(const std::shared_ptr<Worksheet>& sheet, int column, std::int32_t lastRow) {
    requireBound(sheet, column);
    requireRow(lastRow);
    std::string prefix = sheetPrefix(*sheet);
    std::string last = cellAddress(lastRow, column);
    return {prefix + cellAddress(2, column) + ":" + last, prefix + cellAddress(1, column) + ":" + last};
}

// Adds in 64 bits because a signed 32-bit overflow would be undefined before it could be tested.
// An index of 2147483647 plus 2 ends in the "Overflow" error.
std::int32_t checkedAdd(std::int32_t a, std::int64_t b) {
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max() || sum < std::numeric_limits<std::int32_t>::min())
        throw HostError("Overflow");
    return static_cast<std::int32_t>(sum);
}

} // namespace

void Variable::SetProperties(std::int16_t column, std::int32_t dataSize, std::shared_ptr<Worksheet> sheet,
                             const std::string& name) {
    // Column and sheet go in first because SetDataSize builds the address strings from these
    // fields.
    m_column = column;
    m_sheet = std::move(sheet);
    // Initialising starts from nothing: an object bound before must not empty cells of the column it is
    // now bound to as if that column had held its old observations.
    m_dataSize = 0;
    // Last row 1 belongs to size 0: throughout the bound object, m_lastRow is m_dataSize + 1.
    m_lastRow = 1;
    // This also rejects a null sheet or a column out of range, so the header can be read below
    // without another check. As the old size is now 0, no cells are cleared.
    SetDataSize(dataSize);
    if (name.empty()) {
        CellValue header = m_sheet->value(1, m_column);
        // Tested before the conversion, so that an error's display text cannot become the
        // variable's name.
        if (header.isError()) throw HostError("Type mismatch: the header cell holds an error value.");
        m_name = header.toDisplayText();
    } else {
        ChangeName(name);
    }
}

// Only the coordinates and address strings change. The stored name is not read again from the new
// column's header.
void Variable::SetColumn(std::int16_t column) {
    AddressStrings s = addressStrings(m_sheet, column, m_lastRow);
    m_column = column;
    m_range = std::move(s.range);
    m_rangeWithName = std::move(s.rangeWithName);
}

void Variable::SetDataSize(std::int32_t dataSize) {
    // A negative size would make the "cells below the new end" include the header row.
    if (dataSize < 0) throw HostError("A data size cannot be negative.");
    // The header takes row 1, so 10 observations end in row 11. The size limit of the sheet is
    // enforced by the row check inside addressStrings.
    std::int32_t lastRow = checkedAdd(dataSize, 1);
    AddressStrings s = addressStrings(m_sheet, m_column, lastRow);
    // Runs after the checks and before m_lastRow is replaced, because it needs the old end.
    // Shrinking from 10 to 4 observations clears rows 6 to 11 and keeps rows 2 to 5.
    if (dataSize < m_dataSize) m_sheet->clearContents(CellArea{dataSize + 2, m_column, m_lastRow, m_column});
    m_dataSize = dataSize;
    m_lastRow = lastRow;
    m_range = std::move(s.range);
    m_rangeWithName = std::move(s.rangeWithName);
}

// The new sheet is checked while the old one is still held, so a null pointer throws and the old
// binding stays. The cells of the old sheet are not touched, and the stored name is kept.
void Variable::SetSheet(std::shared_ptr<Worksheet> sheet) {
    AddressStrings s = addressStrings(sheet, m_column, m_lastRow);
    m_sheet = std::move(sheet);
    m_range = std::move(s.range);
    m_rangeWithName = std::move(s.rangeWithName);
}

void Variable::UpdateRanges() {
    AddressStrings s = addressStrings(m_sheet, m_column, m_lastRow);
    m_range = std::move(s.range);
    m_rangeWithName = std::move(s.rangeWithName);
}

void Variable::ChangeName(const std::string& name) {
    requireBound(m_sheet, m_column);
    // The sheet is written before the field, so if the write throws, GetName still returns the old
    // name.
    m_sheet->setValue(1, m_column, CellValue::text(name));
    m_name = name;
}

void Variable::SetFormula(const std::string& formula) {
    requireBound(m_sheet, m_column);
    m_sheet->setFormula(2, m_column, formula);
    // Row 2 must hold the formula before this, as it is the source of the fill. The target area
    // includes the source row. With a size of 0 or 1 only row 2 is written.
    if (m_dataSize > 1) m_sheet->autoFill(CellArea::cell(2, m_column), CellArea{2, m_column, m_lastRow, m_column});
}

void Variable::SetData(const std::vector<std::int32_t>& values) {
    if (values.empty()) throw HostError("Subscript out of range: the array has no elements.");
    // The limit is one below the largest 32-bit number because the last row is the count plus 1.
    // Testing here also keeps the cast below from changing the count.
    if (values.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 1))
        throw HostError("Overflow");
    // Must come before the write: it sets m_lastRow, which bounds the area filled below, and
    // clears what a longer column left behind. Three values give last row 4 and the area of rows 2
    // to 4, one cell for each value.
    SetDataSize(static_cast<std::int32_t>(values.size()));
    std::vector<CellValue> cells;
    cells.reserve(values.size());
    for (std::int32_t v : values) cells.push_back(CellValue::number(v));
    m_sheet->setValues(CellArea{2, m_column, m_lastRow, m_column}, cells);
}

std::string Variable::GetFormula() const {
    requireBound(m_sheet, m_column);
    // Only row 2 is looked at; rows below may hold something else if they were edited on the
    // sheet.
    return m_sheet->formula(2, m_column);
}

CellValue Variable::GetValue(std::int32_t index) const {
    requireBound(m_sheet, m_column);
    // Index 0 is the first observation, in row 2. Index -1 reaches the header in row 1, and -2
    // gives row 0, which requireRow rejects.
    std::int32_t row = checkedAdd(index, 2);
    requireRow(row);
    return m_sheet->value(row, m_column);
}

void Variable::ClearData() {
    requireBound(m_sheet, m_column);
    // With no observations the data range is empty; clearing "rows 2 to 1" would take the header with it.
    if (m_dataSize > 0) m_sheet->clearContents(CellArea{2, m_column, m_lastRow, m_column});
    // Brings the last row back to 1 and rebuilds both address strings along with the size.
    SetDataSize(0);
}

std::string Variable::GetCellAddress(std::int32_t index) const {
    requireBound(m_sheet, m_column);
    // Counts from 1, unlike GetValue: index 1 is row 2 and index 0 gives the header cell.
    std::int32_t row = checkedAdd(index, 1);
    requireRow(row);
    return sheetPrefix(*m_sheet) + cellAddress(row, m_column, false);
}

std::string Variable::GetCellAddressDollars(std::int32_t index) const {
    requireBound(m_sheet, m_column);
    std::int32_t row = checkedAdd(index, 1);
    requireRow(row);
    return sheetPrefix(*m_sheet) + cellAddress(row, m_column, true);
}

// Stops at the first value that `accept` rejects, so later blocks are not read.
template <typename Accept> bool Variable::allObservations(Accept accept) const {
    // Comes before the binding check, so a fresh object answers true instead of throwing.
    if (m_dataSize <= 0) return true;
    requireBound(m_sheet, m_column);
    for (std::int32_t first = 2; first <= m_lastRow; first += kReadBlockRows) {
        // With last row 100001 the blocks are rows 2 to 65537 and 65538 to 100001. The sum is
        // taken in 64 bits before it is cut to the last row.
        std::int32_t last = std::min<std::int64_t>(static_cast<std::int64_t>(first) + kReadBlockRows - 1, m_lastRow);
        for (const CellValue& v : m_sheet->values(CellArea{first, m_column, last, m_column}))
            if (!accept(v)) return false;
    }
    return true;
}

bool Variable::IsNumericData() const {
    return allObservations([](const CellValue& v) { return isNumericValue(v); });
}

bool Variable::IsInRange(double low, double high) const {
    return allObservations([low, high](const CellValue& v) {
        std::optional<double> x = numericValue(v);
        // A value without a number fails at the first test, which also guards the dereferences.
        // Both bounds are included; if low is above high, any observation fails.
        return x && *x >= low && *x <= high;
    });
}

} // namespace vello
