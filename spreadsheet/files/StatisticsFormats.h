// What the display formats of statistics programs mean for a cell: which formats hold dates, times
// or date-times (and from which day each program counts), and the number format that shows a value
// as the program did (decimals, thousands separators, percentages, leading zeros).
#pragma once

#include <optional>
#include <string>

namespace vello::files {

enum class StatisticsProgram { Spss, Stata, Sas };

struct StatisticsFormat {
    enum class Kind { Number, Date, DateTime, Time };
    Kind kind = Kind::Number;
    // The cell's number format; empty for General.
    std::string numberFormat;
    // The factor and offset that turn the stored value into the workbook's serial number:
    // serial = value * scale + offset (for numbers 1 and 0).
    double scale = 1;
    double offset = 0;

    double serial(double value) const { return value * scale + offset; }
};

// The meaning of `format` ("DATE11", "F8.2", "%td", "%9.2fc", "DATETIME20.", "COMMA10.2") in a file of
// `program`; `decimals` is what the file says besides the format's text (SPSS keeps them apart).
StatisticsFormat statisticsFormat(StatisticsProgram program, const std::string& format, int decimals = -1);

} // namespace vello::files
