// GroupSummary: the block of rows below a table of participants that sums up its columns over the
// participants: "N", "Mean", "SD", "SE", "95% CI lower", "95% CI upper" (the t interval) and, for the
// columns that are tested, "t" and "p" of the one-sample t test (two-sided) against a given value. All
// live formulas. A column's cells that hold error values (a participant left out, a d' of a rate of 0
// or 1) are left out of its figures; count columns, which never hold errors, leave out the participants
// a mask of two columns marks (the ones without signal or without noise trials).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vello {

class Worksheet;

struct SummaryColumn {
    int column = 0;
    // Leave out the rows where either mask column holds 0 (count columns); otherwise leave out errors.
    bool masked = false;
    // The value the t test compares the mean with; no test when empty.
    std::optional<double> testValue;
};

struct SummaryBlock {
    int firstDataRow = 0, lastDataRow = 0;
    int labelColumn = 1;
    int maskColumn1 = 0, maskColumn2 = 0; // for masked columns
    bool withDf = false;                  // a "df" row between "t" and "p"
    std::vector<SummaryColumn> columns;
};

// Writes the block from `topRow` down and returns the first row below it.
int writeSummaryBlock(Worksheet& sheet, int topRow, const SummaryBlock& block);

// The labels of the block's rows, top to bottom.
std::vector<std::string> summaryLabels(bool withTest, bool withDf);

} // namespace vello
