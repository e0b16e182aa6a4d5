// Splits formula text into tokens. References are recognised here, because whether "A1", "A:A" or
// "1:1" is a reference, a name or a number depends on the characters around it.
#pragma once

#include "core/CellValue.h"

#include <cstddef>
#include <string_view>

namespace vello::engine {

enum class LexKind : unsigned char {
    End,
    Number,      // number
    String,      // text: the characters between the quotes, "" still doubled
    Boolean,     // TRUE or FALSE not followed by "("; number is 1 or 0
    Error,       // an error literal such as #N/A; error
    Name,        // a name that is neither a reference nor a function call
    Function,    // a name followed by "(" (the token spans the "("); text is the name alone
    SheetPrefix, // Sheet1! or 'SDT  1'! (the "!" is consumed); text is the name, quoted says whether
                 // '' inside must still be undoubled
    CellRef,     // A1, $A$1: first
    ColumnRange, // A:A, $A:$C: first.column .. last.column
    RowRange,    // 1:1, $1:$3: first.row .. last.row
    TableRef,    // Sales[Total], [@Total]: text is the table's name ("" for none), inside what the
                 // outer brackets hold
    Plus, Minus, Star, Slash, Caret, Ampersand, Percent,
    At,          // "@" before an operand: its implicit intersection
    Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual,
    Colon, Comma, Semicolon, LeftParen, RightParen, LeftBrace, RightBrace
};

// One end of a reference as written: 1-based row and column.
struct WrittenCell {
    int row = 0;
    int column = 0;
    bool rowAbsolute = false;
    bool columnAbsolute = false;
};

struct LexToken {
    LexKind kind = LexKind::End;
    std::size_t begin = 0; // offset of the token's first character in the text
    std::size_t end = 0;   // offset just past it
    std::string_view text;
    double number = 0;
    ErrorCode error = ErrorCode::Null;
    bool quoted = false;
    WrittenCell first, last;
    std::string_view inside; // TableRef
};

class FormulaLexer {
public:
    explicit FormulaLexer(std::string_view text, std::size_t start = 0) : m_text(text), m_pos(start) {}

    // The next token; throws FormulaSyntaxError for characters that form no token.
    LexToken next();

    // Where the next token starts looking; the parser rewinds to it to look further ahead.
    std::size_t position() const { return m_pos; }
    void rewind(std::size_t position) { m_pos = position; }

    std::string_view text() const { return m_text; }

private:
    void skipBlanks();
    LexToken lexNumberOrRows(std::size_t begin);
    LexToken lexWord(std::size_t begin);
    LexToken lexString(std::size_t begin);
    LexToken lexQuotedSheet(std::size_t begin);
    LexToken lexError(std::size_t begin);
    LexToken lexTable(std::size_t begin, std::size_t open);
    bool tryRowRange(std::size_t begin, LexToken& token);
    bool tryColumnRange(std::size_t begin, std::size_t wordEnd, LexToken& token);
    LexToken make(LexKind kind, std::size_t begin, std::size_t end) const;
    [[noreturn]] void fail(const std::string& message, std::size_t position) const;

    std::string_view m_text;
    std::size_t m_pos;
};

} // namespace vello::engine
