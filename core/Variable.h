// Variable: one named column of study data on a worksheet, the name in row 1 and the observations from
// row 2 down to row dataSize + 1. It copies nothing into memory: every read and write goes to the sheet
// at the moment of the call, and the object keeps only the column's coordinates and two sheet-qualified
// address strings that the analyses paste into the formulas they compose.
#pragma once

#include "core/CellValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vello {

class Worksheet;

class Variable {
public:
    // A fresh object has every field zero, empty or null; it is usable only after SetProperties. Every
    // failing call throws HostError and leaves the fields as they were at that moment.
    Variable() = default;

    // Binds the object to a column of `sheet` with `dataSize` observations. An empty name reads the
    // header cell (an error value there throws); a given name is written into the header cell.
    void SetProperties(std::int16_t column, std::int32_t dataSize, std::shared_ptr<Worksheet> sheet,
                       const std::string& name = {});
    std::string GetName() const { return m_name; }
    std::int32_t GetColumn() const { return m_column; }
    std::int32_t GetDataSize() const { return m_dataSize; }
    // 'Data'!$B$2:$B$11: the data cells, header excluded.
    std::string GetRange() const { return m_range; }
    // 'Data'!$B$1:$B$11: header and data cells.
    std::string GetRangeWithVariableName() const { return m_rangeWithName; }
    std::shared_ptr<Worksheet> GetSheet() const { return m_sheet; }
    // Nothing on the sheet moves; only the address strings follow. Throws on a fresh object.
    void SetColumn(std::int16_t column);
    // Shrinking empties the cells below the new end; growing writes nothing.
    void SetDataSize(std::int32_t dataSize);
    void SetSheet(std::shared_ptr<Worksheet> sheet);
    // Writes the name into the header cell.
    void ChangeName(const std::string& name);
    // Enters the formula into row 2 and fills it down to the last row when there is more than one
    // observation, so relative references step row by row.
    void SetFormula(const std::string& formula);
    // Resizes to the number of values and writes them top to bottom. An empty array throws before
    // anything changes.
    void SetData(const std::vector<std::int32_t>& values);
    // The formula of row 2 as the spreadsheet reports it (a constant reports its text).
    std::string GetFormula() const;
    // The value of row index + 2 (index counted from 0); no bounds check against the data size.
    CellValue GetValue(std::int32_t index) const;
    // Empties the data cells (the header stays) and sets the data size to 0.
    void ClearData();
    // 'Data'!B2 for index 1 (index counted from 1): the relative form that shifts when filled down.
    std::string GetCellAddress(std::int32_t index) const;
    // 'Data'!$B$2 for index 1: the absolute form that stays fixed when filled down.
    std::string GetCellAddressDollars(std::int32_t index) const;
    // True when every observation is numeric: numbers, Booleans, empty cells and numeric text pass;
    // dates, error values and other text fail. True for an empty variable.
    bool IsNumericData() const;
    // True when every observation is numeric and lies in [low, high]; empty cells count as 0, TRUE as -1.
    bool IsInRange(double low, double high) const;

private:
    void UpdateRanges();
    // Checks every observation with `accept`, reading the column in blocks so that a long column costs
    // neither one call per cell nor one copy of the whole column.
    template <typename Accept> bool allObservations(Accept accept) const;

    std::int32_t m_lastRow = 0;
    std::string m_name;
    std::int16_t m_column = 0;
    std::int32_t m_dataSize = 0;
    std::string m_range;
    std::shared_ptr<Worksheet> m_sheet;
    std::string m_rangeWithName;
};

} // namespace vello
