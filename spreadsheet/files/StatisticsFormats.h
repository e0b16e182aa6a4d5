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
    // The factor and offset that turn the stored value into days since 1899-12-30 (for numbers 1 and 0).
    double scale = 1;
    double offset = 0;

    // The value in the cell. The workbook's serial numbers count a 29 February 1900 that never was
    // (serial 60), so a date before 1 March 1900 is one less than its count of days.
    double serial(double value) const {
        const double days = value * scale + offset;
        const bool dated = kind == Kind::Date || kind == Kind::DateTime;
        return dated && days < 61 ? days - 1 : days;
    }
};

// The meaning of `format` ("DATE11", "F8.2", "%td", "%9.2fc", "DATETIME20.", "COMMA10.2") in a file of
// `program`; `decimals` is what the file says besides the format's text (SPSS keeps them apart).
StatisticsFormat statisticsFormat(StatisticsProgram program, const std::string& format, int decimals = -1);

} // namespace vello::files
