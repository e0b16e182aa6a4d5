// The table of function names that LibreOffice writes differently in ods and in xlsx, as
// tests/files/oracle/libreoffice_function_names.py found them in LibreOffice 7.4's own files.
#include "spreadsheet/files/OdsFunctionNames.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vello::files {

namespace {

// Rows are pairs of ods name and xlsx name, in byte order of the ods name, so '.' comes before
// letters: "ORG.LIBREOFFICE.RAND.NV" stands ahead of "ORG.LIBREOFFICE.RANDBETWEEN.NV". A name that
// both formats share needs no row, and the COM.MICROSOFT. and LEGACY. names are handled by prefix
// before the table is searched.
constexpr std::pair<std::string_view, std::string_view> kRenamed[] = {
    {"ACOT", "_xlfn.ACOT"},
    {"ACOTH", "_xlfn.ACOTH"},
    {"ARABIC", "_xlfn.ARABIC"},
    {"BASE", "_xlfn.BASE"},
    {"BINOM.DIST.RANGE", "B"},
    {"BITAND", "_xlfn.BITAND"},
    {"BITLSHIFT", "_xlfn.BITLSHIFT"},
    {"BITOR", "_xlfn.BITOR"},
    {"BITRSHIFT", "_xlfn.BITRSHIFT"},
    {"BITXOR", "_xlfn.BITXOR"},
    {"COT", "_xlfn.COT"},
    {"COTH", "_xlfn.COTH"},
    {"CSC", "_xlfn.CSC"},
    {"CSCH", "_xlfn.CSCH"},
    {"DECIMAL", "_xlfn.DECIMAL"},
    {"FORMULA", "_xlfn.FORMULATEXT"},
    {"GAMMA", "_xlfn.GAMMA"},
    {"ISFORMULA", "_xlfn.ISFORMULA"},
    {"MULTIPLE.OPERATIONS", "TABLE"},
    {"MUNIT", "_xlfn.MUNIT"},
    {"ORG.LIBREOFFICE.COLOR", "_xlfn.ORG.LIBREOFFICE.COLOR"},
    {"ORG.LIBREOFFICE.FORECAST.ETS.MULT", "_xlfn.ORG.LIBREOFFICE.FORECAST.ETS.MULT"},
    {"ORG.LIBREOFFICE.FORECAST.ETS.PI.MULT", "_xlfn.ORG.LIBREOFFICE.FORECAST.ETS.PI.MULT"},
    {"ORG.LIBREOFFICE.FORECAST.ETS.STAT.MULT", "_xlfn.ORG.LIBREOFFICE.FORECAST.ETS.STAT.MULT"},
    {"ORG.LIBREOFFICE.FOURIER", "_xlfn.ORG.LIBREOFFICE.FOURIER"},
    {"ORG.LIBREOFFICE.RAND.NV", "_xlfn.ORG.LIBREOFFICE.RAND.NV"},
    {"ORG.LIBREOFFICE.RANDBETWEEN.NV", "_xlfn.ORG.LIBREOFFICE.RANDBETWEEN.NV"},
    {"ORG.LIBREOFFICE.RAWSUBTRACT", "_xlfn.ORG.LIBREOFFICE.RAWSUBTRACT"},
    {"ORG.LIBREOFFICE.REGEX", "_xlfn.ORG.LIBREOFFICE.REGEX"},
    {"ORG.LIBREOFFICE.ROUNDSIG", "_xlfn.ORG.LIBREOFFICE.ROUNDSIG"},
    {"ORG.LIBREOFFICE.WEEKNUM_OOO", "_xlfn.ORG.LIBREOFFICE.WEEKNUM_OOO"},
    {"ORG.OPENOFFICE.CONVERT", "_xlfn.ORG.OPENOFFICE.CONVERT"},
    {"ORG.OPENOFFICE.CURRENT", "_xlfn.ORG.OPENOFFICE.CURRENT"},
    {"ORG.OPENOFFICE.EASTERSUNDAY", "_xlfn.ORG.OPENOFFICE.EASTERSUNDAY"},
    {"ORG.OPENOFFICE.ERRORTYPE", "_xlfn.ORG.OPENOFFICE.ERRORTYPE"},
    {"ORG.OPENOFFICE.STYLE", "_xlfn.ORG.OPENOFFICE.STYLE"},
    {"PDURATION", "_xlfn.PDURATION"},
    {"PERMUTATIONA", "_xlfn.PERMUTATIONA"},
    {"RRI", "_xlfn.RRI"},
    {"SEC", "_xlfn.SEC"},
    {"SECH", "_xlfn.SECH"},
    {"SHEET", "_xlfn.SHEET"},
    {"SHEETS", "_xlfn.SHEETS"},
};

// A row added out of order stops the build here; without this check the binary search could miss
// names that are in the table.
static_assert(std::is_sorted(std::begin(kRenamed), std::end(kRenamed)), "kept sorted for the binary search");

// The size test is strict, so a prefix with nothing after it does not match: a bare "LEGACY." goes
// on to the table and comes back unchanged instead of as an empty name.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::string xlsxFunctionName(std::string_view odfName) {
    // An ods qualifies the other spreadsheet's newer functions, which xlsx files prefix instead.
    if (startsWith(odfName, "COM.MICROSOFT.")) {
        // 14 is the length of "COM.MICROSOFT.", as 7 below is that of "LEGACY.".
        const std::string_view name = odfName.substr(14);
        // The two the xlsx format files under its worksheet namespace.
        const bool worksheet = name == "FILTER" || name == "SORT";
        // So "COM.MICROSOFT.SORT" becomes "_xlfn._xlws.SORT", while "COM.MICROSOFT.CONCAT" gets
        // the short prefix.
        return (worksheet ? "_xlfn._xlws." : "_xlfn.") + std::string(name);
    }
    if (startsWith(odfName, "LEGACY.")) return std::string(odfName.substr(7));
    // The search gives the first row whose ods name is not less than the one asked for, which may
    // be a different name ("ABS" lands on "ACOT") or the end ("SUM"), hence both tests below. The
    // comparison is case-sensitive.
    auto it = std::lower_bound(std::begin(kRenamed), std::end(kRenamed), odfName,
                               [](const auto& entry, std::string_view name) { return entry.first < name; });
    if (it != std::end(kRenamed) && it->first == odfName) return std::string(it->second);
    return std::string(odfName);
}

} // namespace vello::files
