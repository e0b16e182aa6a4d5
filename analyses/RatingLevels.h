// RatingLevels: the distinct values of a rating variable as the rows of an ROC table, strictest first.
//
// The table counts trials with COUNTIF(range, ">="&value), and a spreadsheet turns the value into text of
// at most 15 significant digits on the way. A value with more digits (2/3, a mean of three ratings) would
// be rounded up and its own trials left out of its row. So each level is written as the nearest number of
// 15 significant digits on the side that keeps every trial of the value in its row: rounded down when
// higher ratings mean signal (counts at ">="), up when lower ratings do (counts at "<="). Values that
// round to the same level share its row.
//
// The criterion text is the level's general form. A spreadsheet that writes a number between 1e-9 and
// 1e-4 with a fixed number of decimals (fewer than 15 significant digits; VELLO's engine writes all 15)
// gets a level replaced by the number its text reads as, moved one unit of the last decimal towards its
// trials when the text passed them, so that the text counts exactly what the row stands for there too.
#pragma once

#include <vector>

namespace vello {

// Levels of `ratings` (numbers only), strictest first: descending when higher ratings mean signal,
// ascending otherwise.
std::vector<double> ratingLevels(const std::vector<double>& ratings, bool lowerMeansSignal);

// The nearest number of at most 15 significant digits below (or above) `value`, or `value` itself when it
// has no more digits than that.
double roundTo15Digits(double value, bool up);

} // namespace vello
