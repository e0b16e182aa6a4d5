// Number format codes as the spreadsheet reads them ("0.00", "#,##0", "0%", "0.00E+00", "yyyy-mm-dd",
// "h:mm AM/PM", "[h]:mm:ss", "#,##0;(#,##0);-;@", "[Red][<0]0.0;0.00"), turned into the text a cell or
// the TEXT function shows, and the colour a section names for the grid. One engine for both, so that the grid and formulas agree. The conventions are
// the en-US ones: "." before decimals, "," between thousands, English month and day names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vello {

struct NumberFormatOptions {
    bool system1904 = false;  // the workbook's date system, for date and time codes
    bool gridGeneral = false; // General as a grid cell shows it (11 characters) instead of 15 digits
};

// The text of a number under a format code; nothing when the code cannot be read or the number cannot
// be shown by it (a date code for a negative number or a serial past 9999-12-31).
std::optional<std::string> formatNumber(double value, std::string_view code, const NumberFormatOptions& options = {});

// The text of a text value under a format code: the code's text section ("@" stands for the text), or
// the text unchanged when the code has none.
std::string formatText(std::string_view text, std::string_view code);

// The colour (0xRRGGBB) the section showing a number names: [Black], [Blue], [Cyan], [Green],
// [Magenta], [Red], [White], [Yellow] in any case, or [Color1] to [Color56] of the standard palette.
// Nothing when that section names none or the code cannot be read.
std::optional<unsigned> numberFormatColor(double value, std::string_view code);
// The colour the text section names, for a text value; nothing when the code has no text section
// (text then shows as it is, in the font's colour).
std::optional<unsigned> textFormatColor(std::string_view code);

} // namespace vello
