// Small steps every output build repeats: an output column bound as a Variable and filled with its
// formula, the vertical line at a column's right edge, fitting the used columns, and the messages of the
// analyses' refusals.
#pragma once

#include "core/Message.h"
#include "core/Variable.h"

#include <functional>
#include <memory>
#include <string>

namespace vello {

class Workbook;
class Worksheet;

// Sees every formula text an analysis composes, before the spreadsheet turns it into its own spelling
// (upper-case function names, needless quotes and blanks dropped). Tests use it to check the texts letter
// for letter; an empty observer switches it off.
using FormulaObserver =
    std::function<void(const std::string& sheetName, int row, int column, const std::string& formula)>;
void setFormulaObserver(FormulaObserver observer);
// Enters `formula` into one cell, telling the observer first.
void writeFormula(Worksheet& sheet, int row, int column, const std::string& formula);

// Binds column `column` of `sheet` with `dataSize` rows, writes `name` into its header and enters
// `formula` into row 2, filled down over the data size.
Variable addOutputColumn(const std::shared_ptr<Worksheet>& sheet, int column, std::int32_t dataSize,
                         const std::string& name, const std::string& formula);
// A continuous thin automatic-colour line along the right edge of the whole column.
void setRightEdgeLine(Worksheet& sheet, int column);
// Fits the width of every column that holds something.
void autoFitUsedColumns(Worksheet& sheet);
// The active sheet of the application as a worksheet (HostError when it is a chart sheet or missing).
std::shared_ptr<Worksheet> activeWorksheetOf(const Workbook& book);

// A refusal with the critical icon and the title "Error".
inline Message errorMessage(std::string text) { return Message{std::move(text), "Error", MessageIcon::Critical}; }
// A refusal of the lens model commands: information icon, empty title.
inline Message noticeMessage(std::string text) { return Message{std::move(text), "", MessageIcon::Information}; }

} // namespace vello
