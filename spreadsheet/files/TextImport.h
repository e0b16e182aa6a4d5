// The text import: splitting decoded text into records and fields (delimiter, text qualifier with
// doubled qualifiers inside, line breaks inside qualified fields, CR LF, LF or CR line ends), reading
// numbers, dates and times in the fields, option detection, and writing the cells into a worksheet a
// chunk of rows at a time.
#pragma once

#include "spreadsheet/files/WorkbookFiles.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vello::files {

class TextImport {
public:
    TextImport(std::string path, TextImportOptions options);

    // Reads and decodes the whole file; throws FileError for a missing file or invalid bytes.
    void load();
    // Takes text already decoded (UTF-8) in place of the file's, such as the cells of an HTML table.
    void loadText(std::string text) { m_text = std::move(text); }
    // Calls `record` for each record from options.startRow on until it returns false.
    void forEachRecord(const std::function<bool(std::vector<std::string>&)>& record) const;
    // Writes the cells; returns the notices about what was read otherwise than the file suggests
    // (text in a column of numbers, dates whose order is unknown).
    std::vector<std::string> importInto(Worksheet& target) const;
    // The columns whose dates read as day-month-year and as month-day-year alike, when the options
    // leave the order to the file (nothing else in it decides).
    std::vector<AmbiguousDateColumn> ambiguousDateColumns() const;

    // The number a field reads as with the given separators, or nothing.
    static std::optional<double> parseNumber(std::string_view field, char decimalSeparator, char thousandsSeparator);
    static TextImportOptions detect(const std::string& path, const TextImportChoices& fixed = {});

private:
    struct ColumnDates;
    struct Scan;
    // The first pass over the records: their number, the first field too long for a cell, and how the
    // dates of each column are written.
    Scan scan() const;

    std::string m_path;
    TextImportOptions m_options;
    std::string m_text; // decoded, UTF-8
};

// Reads a bytes file whole, with the size bound of ResourceLimits.h; throws FileError.
std::string readFileBytes(const std::string& path, std::uint64_t limit, std::size_t maxBytes = 0);

} // namespace vello::files
