// Shared by the formula text tests: the sheets of a small workbook and a field-by-field comparison of
// compiled formulas.
#pragma once

#include "spreadsheet/formula/FormulaText.h"

#include <gtest/gtest.h>

namespace vello::engine::test {

// Sheet ids: 1 "SDT  1", 2 "Data", 3 "O'Brien", 4 "Fuzzy SDT  1", 5 "Sheet1", 6 "D", 7 "Sheet2".
// "Gone" still resolves to id 9, but id 9 has no name any more, as after the sheet was deleted.
const SheetNames& testSheets();

// Whether two compiled formulas are the same, with the first difference as the failure message.
::testing::AssertionResult sameFormula(const Formula& expected, const Formula& actual);

// The ops of the code in order, for checking the order of evaluation.
std::vector<Op> opsOf(const Formula& formula);

} // namespace vello::engine::test
