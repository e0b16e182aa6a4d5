// Reads the data files of statistics programs (SPSS .sav, .zsav and .por, Stata .dta, SAS .sas7bdat
// and .xpt) through ReadStat into one worksheet named after the data set: the variables' names in
// row 1, one case per row below; numbers, texts, and dates, times and date-times as serial numbers
// with a number format that shows them as the program did. Missing values of every kind are blank
// cells; what counted as missing, the variable's label and its value labels go into a note on the
// name's cell, and the value labels into a second sheet "Value Labels".
#pragma once

#include "core/Workbook.h"
#include "spreadsheet/files/StatisticsFileKind.h"
#include "spreadsheet/files/WorkbookFiles.h"

#include <string>

namespace vello::files {

class StatisticsReader {
public:
    StatisticsReader(std::string path, StatisticsFileKind kind, Workbook& book, StatisticsChoices choices);
    // Throws FileError (OpenCancelled when the user stopped it); the workbook is then to be discarded.
    LoadReport read();

private:
    std::string m_path;
    StatisticsFileKind m_kind;
    Workbook& m_book;
    StatisticsChoices m_choices;
};

} // namespace vello::files
