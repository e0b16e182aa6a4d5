// ISO 8601 dates and durations, as xlsx ("t=d" cells) and ods (date-value, time-value) store them,
// turned into the spreadsheet's serial day numbers.
#pragma once

#include <optional>
#include <string_view>

namespace vello::files {

// "2024-01-15", "2024-01-15T10:30:00" (fractional seconds and a trailing "Z" allowed). Serial 1 is
// 1900-01-01 and the phantom 1900-02-29 keeps its place, so dates from March 1900 on match the
// spreadsheet's numbers.
std::optional<double> isoDateToSerial(std::string_view text);
// The same as a count of days from 1899-12-30 throughout, as LibreOffice stores ods dates: a number
// shown as a date before March 1900 (0 shows as 1899-12-30 there) keeps its value; from March 1900 on
// the two counts agree.
std::optional<double> isoDateToDayCount(std::string_view text);
// "PT10H30M00S" (also with a day part "P1DT2H") as a fraction of days.
std::optional<double> isoDurationToDays(std::string_view text);

} // namespace vello::files
