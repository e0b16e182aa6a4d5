// The text import: splitting decoded text into records and fields (delimiter, text qualifier with
// doubled qualifiers inside, line breaks inside qualified fields, CR LF, LF or CR line ends), the
// number test with the chosen separators, option detection, and writing the fields into a worksheet
// a chunk of rows at a time.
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
    // Calls `record` for each record from options.startRow on until it returns false.
    void forEachRecord(const std::function<bool(std::vector<std::string>&)>& record) const;
    void importInto(Worksheet& target) const;

    // The number a field reads as with the given separators, or nothing.
    static std::optional<double> parseNumber(std::string_view field, char decimalSeparator, char thousandsSeparator);
    static TextImportOptions detect(const std::string& path);

private:
    std::string m_path;
    TextImportOptions m_options;
    std::string m_text; // decoded, UTF-8
};

// Reads a bytes file whole, with the size bound of ResourceLimits.h; throws FileError.
std::string readFileBytes(const std::string& path, std::uint64_t limit, std::size_t maxBytes = 0);

} // namespace vello::files
