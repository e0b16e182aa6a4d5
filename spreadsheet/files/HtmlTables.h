// The tables of an HTML page, as some programs save a sheet under a workbook's name: each <table>
// with its rows and cells as plain text (tags dropped, character references decoded, white space
// collapsed as a browser shows it, <br> as a line break), cells spanning several columns or rows put
// in their place.
#pragma once

#include "core/CellArea.h"

#include <string>
#include <string_view>
#include <vector>

namespace vello::files {

struct HtmlTable {
    std::string caption;
    std::vector<std::vector<std::string>> rows;
    std::vector<CellArea> spans; // cells that span more than one (1-based)
};

// Whether the start of a file is an HTML document or fragment with a table.
bool looksLikeHtml(std::string_view sample);

// The top-level tables of a page (UTF-8); tables inside cells become part of their cell's text.
std::vector<HtmlTable> readHtmlTables(std::string_view html);

} // namespace vello::files
