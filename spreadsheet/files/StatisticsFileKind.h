// Which statistics program wrote a file, told by its first bytes (the extension is no guide: a file
// may be renamed), and what the dictionary of an SPSS system file says that ReadStat does not report.
#pragma once

#include "spreadsheet/files/StatisticsFormats.h"

#include <optional>
#include <string>
#include <string_view>

namespace vello::files {

enum class StatisticsFileKind {
    SpssSystem,
    SpssCompressed,
    SpssPortable,
    SpssEncrypted,
    Stata,
    Sas7bdat,
    SasTransport
};

// The kind of a file whose first bytes are `sample` (a few kilobytes are enough), or nothing.
std::optional<StatisticsFileKind> statisticsFileKind(std::string_view sample);

// "an SPSS data file", "a Stata data file", ... for messages.
std::string describe(StatisticsFileKind kind);
StatisticsProgram programOf(StatisticsFileKind kind);

// What the dictionary of an SPSS system file (.sav or .zsav) holds beyond what ReadStat reports.
struct SpssDictionaryFacts {
    bool multipleResponseSets = false;
};
// Reads the dictionary records of `bytes` (the start of the file, up to its data); a damaged
// dictionary gives what was found before the damage.
SpssDictionaryFacts scanSpssDictionary(std::string_view bytes);

} // namespace vello::files
