// Reading workbooks from xlsx, ods, xls, Gnumeric, text and statistics programs' data files and writing
// them as xlsx or ods, through the host interface only. The engine's Application::openWorkbook and
// Workbook::saveAs call these; the window's Open, Import Text File and Save As dialogs use the text import
// functions.
#pragma once

#include "spreadsheet/files/TextFieldValue.h"
#include "core/HostError.h"
#include "core/Workbook.h"

#include <optional>
#include <string>
#include <vector>

namespace vello::files {

// A file that cannot be read or written. The message names the file and the problem, for the user.
class FileError : public vello::HostError {
public:
    using HostError::HostError;
};

// The user stopped an open through the progress report (UserInterface::progress); nothing was loaded.
class OpenCancelled : public FileError {
public:
    using FileError::FileError;
    // The error of a stopped open of the file at `path`.
    static OpenCancelled of(const std::string& path);
};

// What an opened file lost or changed on the way in.
struct LoadReport {
    // Kinds of content VELLO does not keep ("charts", "comments", ...), each listed once.
    std::vector<std::string> droppedKinds;
    // Single findings, such as a malformed formula kept as text at Sheet1!B3.
    std::vector<std::string> notices;
    // The sheet the file had active (1-based among the sheets read), or 0.
    int activeSheet = 0;
    // The file is of a kind VELLO reads but does not write (a statistics program's data file), so Save
    // asks for the name of an xlsx file whatever the file's name ends in.
    bool savesElsewhere = false;
};

// Reads an xlsx, ods, xls (BIFF5, BIFF8), Gnumeric, HTML-table or csv/tsv/txt file, or a data file of
// SPSS (.sav, .zsav, .por), Stata (.dta) or SAS (.sas7bdat, .xpt) (its kind told by its content, the
// extension only a hint) into `book`, a new workbook with one empty worksheet and manual calculation on.
// The first
// worksheet of the file goes into that worksheet; the other sheets are appended in order. Throws
// FileError; the caller then discards `book`, so nothing that is open changes. Reading a workbook
// package reports its progress through the application's user interface, and throws OpenCancelled
// when the user stops it.
struct TextImportChoices;
// How a statistics program's data file is shown.
struct StatisticsChoices {
    // The labels of coded values as text in their cells, for reading (analyses need the codes).
    bool valueLabelsAsText = false;
};
// A text file is read with the options detected for it, except those `textChoices` fixes.
LoadReport readWorkbook(const std::string& path, vello::Workbook& book, const TextImportChoices& textChoices,
                        const StatisticsChoices& statisticsChoices = {});
LoadReport readWorkbook(const std::string& path, vello::Workbook& book);

// Writes the workbook as xlsx with formulas and their cached results. The file is written beside
// the target under a temporary name, flushed to disk and renamed over the target, so a failure
// (no permission, disk full, ...) leaves an existing target intact; it throws FileError saying why.
// What the file held beyond the model (charts, pictures, pivot tables, macros, ...) is written back
// as it was read. The extension of `path` decides the kind: .xlsm keeps macros, .xlsx cannot.
void writeXlsx(vello::Workbook& book, const std::string& path);

// Writes the workbook as an OpenDocument spreadsheet, as safely as writeXlsx; see OdsWriter.
void writeOds(vello::Workbook& book, const std::string& path);

// Whether `path` names a file VELLO writes as ods (its extension, letter case ignored).
bool isOdsName(const std::string& path);

// Writes the workbook as ods or xlsx, as the extension of `path` says (xlsx for any other name).
void writeWorkbook(vello::Workbook& book, const std::string& path);

// What saving the workbook as `path` (ods or xlsx, as writeWorkbook decides) would leave out.
std::vector<std::string> saveLosses(vello::Workbook& book, const std::string& path);

// Whether the workbook carries macros from the file it was read from (an .xlsm keeps them).
bool holdsMacros(const vello::Workbook& book);

// What saving the workbook as `path` would leave out, each as "what (where)"; empty when nothing.
std::vector<std::string> xlsxSaveLosses(vello::Workbook& book, const std::string& path);

struct TextImportOptions {
    char32_t delimiter = ',';
    std::optional<char> qualifier = '"';
    int startRow = 1; // the first line imported, 1-based
    char decimalSeparator = '.';
    char thousandsSeparator = 0; // 0: none; ' ': a space, a no-break space or a narrow no-break space
    std::string encoding = "UTF-8"; // one of TextDecoder::encodings()
    bool mergeDelimiters = false;
    // How dates with two numbers before the year are read; ISO 8601 dates are read in every order but AsText.
    DateOrder dateOrder = DateOrder::Automatic;
    // With Automatic: the order of columns whose dates fit both orders when nothing in the file decides;
    // nothing leaves them as text.
    std::optional<DateOrder> ambiguousDateOrder;
};

// Choices the user made before a file is looked at (vello-batch's options); the others are detected.
struct TextImportChoices {
    std::optional<std::string> encoding;
    std::optional<char32_t> delimiter;
    std::optional<char> decimalSeparator;
    std::optional<DateOrder> dates;
};

// A column whose dates read as day-month-year and as month-day-year alike, with its first such date.
struct AmbiguousDateColumn {
    int column = 0;
    std::string example;
    bool operator==(const AmbiguousDateColumn&) const = default;
};

// Guesses the options of a text file, keeping those in `fixed`: the encoding (a byte-order mark, UTF-16
// by its zero bytes, valid UTF-8, otherwise Windows-1252), the delimiter (comma, semicolon, tab or pipe)
// that splits its lines most consistently, a decimal comma when the delimiter is not a comma and the
// numbers use ",", and the thousands separator that goes with the decimal separator.
TextImportOptions detectTextImportOptions(const std::string& path, const TextImportChoices& fixed = {});

// The first maxRows records of a text file as split with `options`, fields unconverted.
std::vector<std::vector<std::string>> previewText(const std::string& path, const TextImportOptions& options,
                                                  int maxRows);

// The columns of a text file whose dates `options` cannot put in order (see TextImportOptions).
std::vector<AmbiguousDateColumn> ambiguousDateColumns(const std::string& path, const TextImportOptions& options);

// Imports a text file into `target` from row 1, column 1: one field per cell; fields that read as
// numbers (with the chosen separators), dates or times become numbers (dates, times and percentages
// with a number format that shows them so), the others text. Returns notices about cells that were
// read otherwise than their column (text in a column of numbers, dates of unknown order). Throws
// FileError for bytes that are not valid in the chosen encoding, before anything is written.
std::vector<std::string> importText(const std::string& path, const TextImportOptions& options,
                                    vello::Worksheet& target);

} // namespace vello::files
