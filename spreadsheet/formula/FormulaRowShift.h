// The text a formula has one row further down, made from its text without compiling it: every
// reference row that is relative (no "$") goes up by one, everything else stays as it is. A file that
// writes each formula cell in full (as other programs save workbooks) so shows, cell after cell, that
// a column's formulas are equal in relative form: a cell whose text is exactly its upper neighbour's
// shifted text holds the same formula, and joins its group uncompiled.
//
// The shifted text splits into the same tokens as the original (only digits inside references
// change, so every word keeps its bounds), which is what makes the comparison exact.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vello::engine {

class FormulaRowShift {
public:
    // Takes a formula text. False when it does not even split into tokens (nothing is kept then).
    bool set(std::string_view text);
    // Whether `text` is the current text one row down, compared piece by piece where it stands (no
    // text is built: this runs for every formula cell of a file); false when a reference would pass
    // the sheet's last row.
    bool isShifted(std::string_view text) const;
    // Makes the shifted text the current one (after isShifted() accepted it).
    void advance(std::string_view shiftedText);
    const std::string& text() const { return m_text; }

private:
    struct RowDigits {
        std::size_t at, size; // the digits of a relative row in m_text
        int row;
    };
    std::string m_text;
    std::vector<RowDigits> m_rows;
};

} // namespace vello::engine
