// Prints compiled formulas back as A1 text at a given cell. Parentheses the code carries as Op::Paren
// print as written; where code built by other means needs parentheses that it lacks, the printer
// adds them, so the text always reads back as the same calculation.
#pragma once

#include "spreadsheet/formula/Formula.h"
#include "spreadsheet/formula/FormulaText.h"

#include <string>
#include <vector>

namespace vello::engine {

class FormulaPrinter {
public:
    FormulaPrinter(const Formula& formula, int originRow, int originColumn, const SheetNames& sheets,
                   bool xlfnPrefixes);

    // The text with its leading "=".
    std::string print();

    // A number as a formula shows it: the shortest digits that read back as the same double, in
    // exponent form (1E+300, 1E-10) only for magnitudes of 1e21 and above or below 1e-9.
    static std::string numberText(double value);

private:
    struct Item {
        std::string text;
        int precedence;
    };

    Item pop();
    void pushBinary(const char* op, int precedence);
    void pushCall(std::string name, int argc);
    std::string referenceText(const Reference& ref) const;
    // Puts the blanks written around the token into the text it printed.
    void keepBlanks(const Token& token, std::string& text) const;
    // "Data!" or "'SDT  1'!"; "" for a deleted sheet.
    std::string sheetPrefix(int sheetId) const;
    std::string arrayText(const ArrayConstant& array) const;

    const Formula& m_formula;
    int m_originRow;
    int m_originColumn;
    const SheetNames& m_sheets;
    bool m_xlfnPrefixes;
    std::vector<Item> m_stack;
    const TokenBlanks* m_blanks = nullptr; // of the token being printed
};

} // namespace vello::engine
