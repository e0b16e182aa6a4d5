// Reading and writing the clipboard's tab-separated cell blocks.
#include "spreadsheet/window/ClipboardText.h"

namespace vello::window {

namespace {

bool needsQuotes(const std::string& cell) { return cell.find_first_of("\t\r\n\"") != std::string::npos; }

std::string quoted(const std::string& cell) {
    std::string out = "\"";
    for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace

std::string toClipboardText(const CellBlock& block) {
    std::string out;
    for (const auto& row : block) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c) out += '\t';
            out += needsQuotes(row[c]) ? quoted(row[c]) : row[c];
        }
        out += "\r\n";
    }
    return out;
}

CellBlock parseClipboardText(const std::string& text) {
    CellBlock block;
    std::vector<std::string> row;
    std::string cell;
    bool rowStarted = false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto endCell = [&] {
        row.push_back(std::move(cell));
        cell.clear();
    };
    auto endRow = [&] {
        endCell();
        block.push_back(std::move(row));
        row.clear();
        rowStarted = false;
    };
    while (i < n) {
        char c = text[i];
        // A quote opens a quoted cell only at the start of a cell; elsewhere it is an ordinary character.
        if (c == '"' && cell.empty()) {
            std::string value;
            std::size_t j = i + 1;
            bool closed = false;
            while (j < n) {
                if (text[j] == '"') {
                    if (j + 1 < n && text[j + 1] == '"') {
                        value += '"';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += text[j++];
            }
            if (closed && (j == n || text[j] == '\t' || text[j] == '\r' || text[j] == '\n')) {
                cell = std::move(value);
                rowStarted = true;
                i = j;
                continue;
            }
            // Not a well-formed quoted cell: keep the quote as text.
        }
        rowStarted = true;
        if (c == '\t') {
            endCell();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            endRow();
        } else {
            cell += c;
        }
        ++i;
    }
    if (rowStarted || !cell.empty() || !row.empty()) endRow();
    return block;
}

} // namespace vello::window
