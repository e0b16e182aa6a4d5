// Checks of a variable's observations beyond the numeric test of the variable itself: the analyses'
// formulas compare and average cells, and a spreadsheet compares a Boolean or a text with a number by
// kind, not by value (FALSE > 0 is TRUE, "0.5" > 9 is TRUE) and leaves both out of SUM, MIN and
// AVERAGE over a range. Such cells pass the numeric test yet would be misread, so the analyses refuse
// them with a message that names the variable, the cell and what it holds.
#pragma once

#include "core/Variable.h"

#include <optional>
#include <string>

namespace vello {

// What an analysis accepts in a variable's data cells besides numbers and blank cells.
enum class AlsoAccepted { Nothing, Dates };

// The refusal for a variable without observations: a header with nothing below it gives the range of
// its data cells no rows, and the formulas over it would cover the header cell instead.
// `subject` leads the message ("The Criterion variable"). Nothing when the variable has observations.
std::optional<std::string> noObservationsProblem(const Variable& variable, const std::string& subject);

// The refusal for the first data cell (top to bottom) that holds anything but a number or a blank cell
// (or a date, when accepted): a Boolean, text (a number stored as text included), an error value.
// `need` ends the message and says why a number is wanted. Nothing when every cell passes.
std::optional<std::string> nonNumberProblem(const Variable& variable, const std::string& subject,
                                            AlsoAccepted also = AlsoAccepted::Nothing,
                                            const std::string& need = "where a number is needed");

// The refusal for a variable whose column goes on below its first blank cell: its observations end
// there (a variable is the block of cells under its name), so the ones below would be left out
// unseen. Names the variable and the blank cell. Nothing when the column holds nothing below.
std::optional<std::string> gapProblem(const Variable& variable, const std::string& subject);

// Both checks in that order.
std::optional<std::string> observationsProblem(const Variable& variable, const std::string& subject,
                                               AlsoAccepted also = AlsoAccepted::Nothing);

} // namespace vello
