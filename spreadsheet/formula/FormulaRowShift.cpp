// Shifting formula texts by one row, on the formula lexer's own reading of the references.
#include "spreadsheet/formula/FormulaRowShift.h"

#include "core/CellArea.h"
#include "spreadsheet/formula/FormulaLexer.h"
#include "spreadsheet/formula/FormulaText.h"

#include <charconv>

namespace vello::engine {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

bool FormulaRowShift::set(std::string_view text) {
    m_text.assign(text);
    m_rows.clear();
    try {
        FormulaLexer lexer(m_text);
        for (LexToken t = lexer.next(); t.kind != LexKind::End; t = lexer.next()) {
            if (t.kind != LexKind::CellRef && t.kind != LexKind::RowRange) continue;
            // The digit runs of the token: one after a cell's column, one at each end of a row range.
            std::vector<std::pair<std::size_t, std::size_t>> runs;
            for (std::size_t i = t.begin; i < t.end;) {
                if (!isDigit(m_text[i])) {
                    ++i;
                    continue;
                }
                std::size_t j = i;
                while (j < t.end && isDigit(m_text[j])) ++j;
                runs.emplace_back(i, j - i);
                i = j;
            }
            if (t.kind == LexKind::CellRef) {
                if (runs.size() != 1) return false;
                if (!t.first.rowAbsolute) m_rows.push_back({runs[0].first, runs[0].second, t.first.row});
            } else {
                if (runs.size() != 2) return false;
                if (!t.first.rowAbsolute) m_rows.push_back({runs[0].first, runs[0].second, t.first.row});
                if (!t.last.rowAbsolute) m_rows.push_back({runs[1].first, runs[1].second, t.last.row});
            }
        }
    } catch (const FormulaSyntaxError&) {
        m_text.clear();
        m_rows.clear();
        return false;
    }
    return true;
}

bool FormulaRowShift::isShifted(std::string_view text) const {
    const std::string_view current = m_text;
    std::size_t copied = 0, at = 0;
    for (const RowDigits& d : m_rows) {
        if (d.row >= kMaxRows) return false;
        const std::size_t same = d.at - copied;
        if (text.compare(at, same, current, copied, same) != 0) return false;
        at += same;
        char digits[16];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, d.row + 1);
        const std::string_view row(digits, static_cast<std::size_t>(end - digits));
        if (text.substr(at, row.size()) != row) return false;
        at += row.size();
        copied = d.at + d.size;
    }
    // Each piece matched whole, so `at` lies within the text.
    return text.substr(at) == current.substr(copied);
}

void FormulaRowShift::advance(std::string_view shiftedText) {
    // Each row grew by one; a row that gained a digit moves the later ones one place right.
    std::ptrdiff_t moved = 0;
    for (RowDigits& d : m_rows) {
        d.at = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(d.at) + moved);
        ++d.row;
        std::size_t size = 1;
        for (int r = d.row; r >= 10; r /= 10) ++size;
        moved += static_cast<std::ptrdiff_t>(size) - static_cast<std::ptrdiff_t>(d.size);
        d.size = size;
    }
    m_text.assign(shiftedText);
}

} // namespace vello::engine
