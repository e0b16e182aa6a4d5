// Compiles formula text into reverse-Polish code by precedence climbing. Recursion happens only per
// operator level and per nesting of parentheses and calls, and nesting is capped, so no input can
// exhaust the stack.
#pragma once

#include "spreadsheet/formula/Formula.h"
#include "spreadsheet/formula/FormulaLexer.h"
#include "spreadsheet/formula/FormulaText.h"

#include <string>
#include <string_view>
#include <vector>

namespace vello::engine {

struct FunctionInfo;

class FormulaParser {
public:
    FormulaParser(std::string_view text, int originRow, int originColumn, const SheetNames& sheets);

    // Throws FormulaSyntaxError.
    Formula parse();

private:
    void advance();
    void parseExpression();
    void parseBinary(int level);
    void parsePercent();
    void parseUnary();
    void parseIntersection();
    bool startsIntersection() const;
    void parseRange();
    void requireRangeOperand(const LexToken& colon) const;
    void parsePrimary();
    void parseOperand();
    void parseParenthesis();
    void parseCall();
    void parseArray();
    void markArrayArguments(const FunctionInfo& info, const std::vector<std::size_t>& starts);
    void parseReference(int sheetId);
    bool tryAreaEnd(int sheetId, Reference& ref);
    int resolveSheet(const LexToken& prefix);
    RefEnd relativeEnd(const WrittenCell& cell, bool useRow, bool useColumn) const;
    void enterNesting(const LexToken& at);

    void emit(Op op, std::uint32_t index = 0, std::uint8_t argc = 0);
    // The blanks between the last token consumed and `token`.
    std::string_view gapBefore(const LexToken& token) const;
    // Keeps blanks for the token last emitted.
    void keepBlanks(std::string_view before, std::string_view beforeClose = {});
    std::uint32_t addString(std::string_view raw, char quote);
    void addName(std::string_view name, int sheetId);

    [[noreturn]] void fail(const std::string& message, std::size_t position) const;
    [[noreturn]] void failUnexpected() const;

    std::string_view m_text;
    int m_originRow;
    int m_originColumn;
    const SheetNames& m_sheets;
    FormulaLexer m_lexer;
    LexToken m_token;
    LexToken m_previous; // the last token consumed, for messages such as "missing after +"
    int m_depth = 0;
    Formula m_formula;
};

} // namespace vello::engine
