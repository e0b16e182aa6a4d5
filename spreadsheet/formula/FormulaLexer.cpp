// Splits formula text into tokens, recognising the A1 reference forms.
#include "spreadsheet/formula/FormulaLexer.h"

#include "core/CellArea.h"
#include "core/TextCase.h"
#include "core/Utf8.h"
#include "spreadsheet/formula/FormulaText.h"

#include <charconv>
#include <string>

namespace vello::engine {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Bytes of UTF-8 sequences count as letters, so names in any script are one word.
bool isWordStart(char c) {
    return isLetter(c) || c == '_' || c == '\\' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}
bool isWordChar(char c) { return isWordStart(c) || isDigit(c) || c == '.'; }

std::size_t skipBlanksFrom(std::string_view text, std::size_t p) {
    while (p < text.size() && isBlank(text[p])) ++p;
    return p;
}

enum class Shape { None, Valid, Outside };

// Whether the whole of `word` is a cell reference such as A1, $A$1, xfd1048576.
Shape cellShape(std::string_view word, WrittenCell& cell) {
    const auto part = readA1Part(word);
    if (!part || !part->hasColumn || !part->hasRow) return Shape::None;
    cell = {part->row, part->column, part->rowAbsolute, part->columnAbsolute};
    return part->onSheet() ? Shape::Valid : Shape::Outside;
}

std::string located(std::string_view what, std::size_t position) {
    return std::string(what) + " (at character " + std::to_string(position + 1) + ").";
}

} // namespace

void FormulaLexer::fail(const std::string& message, std::size_t position) const {
    throw FormulaSyntaxError(located(message, position), position);
}

LexToken FormulaLexer::make(LexKind kind, std::size_t begin, std::size_t end) const {
    LexToken token;
    token.kind = kind;
    token.begin = begin;
    token.end = end;
    token.text = m_text.substr(begin, end - begin);
    return token;
}

void FormulaLexer::skipBlanks() {
    while (m_pos < m_text.size() && isBlank(m_text[m_pos])) ++m_pos;
}

LexToken FormulaLexer::next() {
    skipBlanks();
    const std::size_t begin = m_pos;
    if (begin >= m_text.size()) return make(LexKind::End, begin, begin);
    const char c = m_text[begin];
    const char after = begin + 1 < m_text.size() ? m_text[begin + 1] : '\0';

    if (isDigit(c) || (c == '.' && isDigit(after))) return lexNumberOrRows(begin);
    if (c == '$' && isDigit(after)) {
        LexToken token;
        if (tryRowRange(begin, token)) return token;
        fail("\"" + std::string(m_text.substr(begin, 2)) + "\" does not start a valid reference", begin);
    }
    if (isWordStart(c)) return lexWord(begin);
    if (c == '"') return lexString(begin);
    if (c == '\'') return lexQuotedSheet(begin);
    if (c == '#') return lexError(begin);
    if (c == '[') return lexTable(begin, begin);

    LexKind kind;
    std::size_t length = 1;
    switch (c) {
    case '+': kind = LexKind::Plus; break;
    case '-': kind = LexKind::Minus; break;
    case '*': kind = LexKind::Star; break;
    case '/': kind = LexKind::Slash; break;
    case '^': kind = LexKind::Caret; break;
    case '&': kind = LexKind::Ampersand; break;
    case '%': kind = LexKind::Percent; break;
    case '@': kind = LexKind::At; break;
    case '=': kind = LexKind::Equal; break;
    case '<':
        if (after == '>') { kind = LexKind::NotEqual; length = 2; }
        else if (after == '=') { kind = LexKind::LessEqual; length = 2; }
        else kind = LexKind::Less;
        break;
    case '>':
        if (after == '=') { kind = LexKind::GreaterEqual; length = 2; }
        else kind = LexKind::Greater;
        break;
    case ':': kind = LexKind::Colon; break;
    case ',': kind = LexKind::Comma; break;
    case ';': kind = LexKind::Semicolon; break;
    case '(': kind = LexKind::LeftParen; break;
    case ')': kind = LexKind::RightParen; break;
    case '{': kind = LexKind::LeftBrace; break;
    case '}': kind = LexKind::RightBrace; break;
    default: {
        // Show the whole UTF-8 character, not one byte of it.
        std::size_t n = 1;
        while (begin + n < m_text.size() && isUtf8Continuation(static_cast<unsigned char>(m_text[begin + n]))) ++n;
        fail("The formula contains the character \"" + std::string(m_text.substr(begin, n)) +
                 "\", which has no meaning here",
             begin);
    }
    }
    m_pos = begin + length;
    return make(kind, begin, m_pos);
}

bool FormulaLexer::tryRowRange(std::size_t begin, LexToken& token) {
    std::size_t p = begin;
    WrittenCell first, last;
    if (m_text[p] == '$') { first.rowAbsolute = true; ++p; }
    first.row = readRowNumber(m_text, p);
    if (first.row < 0) return false;
    // Blanks around the ":" are dropped like any others: "1 : 3" is the rows 1:3.
    p = skipBlanksFrom(m_text, p);
    if (p >= m_text.size() || m_text[p] != ':') return false;
    p = skipBlanksFrom(m_text, p + 1);
    if (p < m_text.size() && m_text[p] == '$') { last.rowAbsolute = true; ++p; }
    last.row = readRowNumber(m_text, p);
    if (last.row < 0) return false;
    if (p < m_text.size() && (isWordChar(m_text[p]) || m_text[p] == '(' || m_text[p] == '!')) return false;
    for (int row : {first.row, last.row})
        if (row < 1 || row > kMaxRows)
            fail("The row range \"" + std::string(m_text.substr(begin, p - begin)) +
                     "\" lies outside the sheet, whose rows are 1 to 1048576",
                 begin);
    token = make(LexKind::RowRange, begin, p);
    token.first = first;
    token.last = last;
    m_pos = p;
    return true;
}

bool FormulaLexer::tryColumnRange(std::size_t begin, std::size_t wordEnd, LexToken& token) {
    std::size_t p = begin;
    WrittenCell first, last;
    if (m_text[p] == '$') { first.columnAbsolute = true; ++p; }
    first.column = readColumnLetters(m_text, p);
    if (first.column == 0 || p != wordEnd) return false;
    p = skipBlanksFrom(m_text, p);
    if (p >= m_text.size() || m_text[p] != ':') return false;
    p = skipBlanksFrom(m_text, p + 1);
    if (p < m_text.size() && m_text[p] == '$') { last.columnAbsolute = true; ++p; }
    last.column = readColumnLetters(m_text, p);
    if (last.column == 0) return false;
    if (p < m_text.size() && (isWordChar(m_text[p]) || m_text[p] == '(' || m_text[p] == '!')) return false;
    if (first.column > kMaxColumns || last.column > kMaxColumns)
        fail("The column range \"" + std::string(m_text.substr(begin, p - begin)) +
                 "\" lies outside the sheet, whose last column is XFD",
             begin);
    token = make(LexKind::ColumnRange, begin, p);
    token.first = first;
    token.last = last;
    m_pos = p;
    return true;
}

LexToken FormulaLexer::lexNumberOrRows(std::size_t begin) {
    LexToken token;
    if (isDigit(m_text[begin]) && tryRowRange(begin, token)) return token;

    std::size_t p = begin;
    while (p < m_text.size() && isDigit(m_text[p])) ++p;
    if (p < m_text.size() && m_text[p] == '.') {
        ++p;
        while (p < m_text.size() && isDigit(m_text[p])) ++p;
    }
    bool negativeExponent = false;
    if (p < m_text.size() && (m_text[p] == 'e' || m_text[p] == 'E')) {
        std::size_t q = p + 1;
        if (q < m_text.size() && (m_text[q] == '+' || m_text[q] == '-')) negativeExponent = m_text[q++] == '-';
        if (q >= m_text.size() || !isDigit(m_text[q]))
            fail("The number \"" + std::string(m_text.substr(begin, q - begin)) + "\" has no digits after its E",
                 begin);
        while (q < m_text.size() && isDigit(m_text[q])) ++q;
        p = q;
    }
    token = make(LexKind::Number, begin, p);
    auto [ptr, ec] = std::from_chars(m_text.data() + begin, m_text.data() + p, token.number);
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold is zero; too large is no number at all.
        if (!negativeExponent)
            fail("The number \"" + std::string(token.text) + "\" is too large", begin);
        token.number = 0;
    } else if (ec != std::errc() || ptr != m_text.data() + p) {
        fail("\"" + std::string(token.text) + "\" is not a valid number", begin);
    }
    m_pos = p;
    return token;
}

LexToken FormulaLexer::lexWord(std::size_t begin) {
    std::size_t end = begin;
    while (end < m_text.size() && isWordChar(m_text[end])) ++end;
    const std::string_view word = m_text.substr(begin, end - begin);
    const bool hasDollar = word.find('$') != std::string_view::npos;

    if (end < m_text.size() && m_text[end] == '[' && !hasDollar) return lexTable(begin, end);
    if (end < m_text.size() && m_text[end] == '!') {
        if (hasDollar)
            fail("\"" + std::string(word) + "\" cannot be a sheet name without apostrophes around it", begin);
        LexToken token = make(LexKind::SheetPrefix, begin, end);
        m_pos = end + 1;
        return token;
    }

    WrittenCell cell;
    const Shape shape = cellShape(word, cell);

    // A function name may be followed by blanks before its "(", but a cell reference may not: A1 (B1)
    // is no call. Names such as LOG10 look like references and are calls only with "(" right after.
    std::size_t q = end;
    if (shape == Shape::None)
        while (q < m_text.size() && isBlank(m_text[q])) ++q;
    if (q < m_text.size() && m_text[q] == '(' && !hasDollar) {
        LexToken token = make(LexKind::Function, begin, q + 1);
        token.text = word;
        m_pos = q + 1;
        return token;
    }

    if (shape == Shape::Outside)
        fail("The reference \"" + std::string(word) +
                 "\" lies outside the sheet, whose cells run from A1 to XFD1048576",
             begin);
    if (shape == Shape::Valid) {
        LexToken token = make(LexKind::CellRef, begin, end);
        token.first = cell;
        token.last = cell;
        m_pos = end;
        return token;
    }

    LexToken token;
    if (tryColumnRange(begin, end, token)) return token;
    if (hasDollar) fail("\"" + std::string(word) + "\" is not a valid reference", begin);

    token = make(LexKind::Name, begin, end);
    if (equalsIgnoreCase(word, "TRUE") || equalsIgnoreCase(word, "FALSE")) {
        token.kind = LexKind::Boolean;
        token.number = equalsIgnoreCase(word, "TRUE") ? 1 : 0;
    }
    m_pos = end;
    return token;
}

LexToken FormulaLexer::lexTable(std::size_t begin, std::size_t open) {
    // The brackets nest one level ([[#Headers],[Total]]); a ' escapes the character after it.
    int depth = 0;
    std::size_t p = open;
    for (; p < m_text.size(); ++p) {
        const char ch = m_text[p];
        if (ch == '\'' && depth > 0) {
            ++p;
        } else if (ch == '[') {
            ++depth;
        } else if (ch == ']' && --depth == 0) {
            break;
        }
    }
    if (p >= m_text.size()) fail("A \"[\" is not closed: its closing \"]\" is missing", open);
    // [1]Sheet1!A1 is a reference to another workbook, which formulas here cannot follow.
    if (begin == open && p + 1 < m_text.size() && (isWordStart(m_text[p + 1]) || m_text[p + 1] == '\''))
        fail("The formula contains the character \"[\", which has no meaning here", begin);
    LexToken token = make(LexKind::TableRef, begin, p + 1);
    token.text = m_text.substr(begin, open - begin);
    token.inside = m_text.substr(open + 1, p - open - 1);
    m_pos = p + 1;
    return token;
}

LexToken FormulaLexer::lexString(std::size_t begin) {
    std::size_t p = begin + 1;
    for (;;) {
        p = m_text.find('"', p);
        if (p == std::string_view::npos)
            fail("A text in quotes is not closed: its closing \" is missing", begin);
        if (p + 1 < m_text.size() && m_text[p + 1] == '"') { p += 2; continue; }
        break;
    }
    LexToken token = make(LexKind::String, begin, p + 1);
    token.text = m_text.substr(begin + 1, p - begin - 1);
    m_pos = p + 1;
    return token;
}

LexToken FormulaLexer::lexQuotedSheet(std::size_t begin) {
    std::size_t p = begin + 1;
    for (;;) {
        p = m_text.find('\'', p);
        if (p == std::string_view::npos)
            fail("A sheet name in apostrophes is not closed: its closing ' is missing", begin);
        if (p + 1 < m_text.size() && m_text[p + 1] == '\'') { p += 2; continue; }
        break;
    }
    if (p + 1 >= m_text.size() || m_text[p + 1] != '!')
        fail("A sheet name in apostrophes must be followed by \"!\" and a reference", begin);
    LexToken token = make(LexKind::SheetPrefix, begin, p + 2);
    token.text = m_text.substr(begin + 1, p - begin - 1);
    token.quoted = true;
    m_pos = p + 2;
    return token;
}

LexToken FormulaLexer::lexError(std::size_t begin) {
    for (int code = 0; code <= static_cast<int>(ErrorCode::NA); ++code) {
        const auto error = static_cast<ErrorCode>(code);
        const std::string_view errorName = errorText(error);
        if (equalsIgnoreCase(m_text.substr(begin, errorName.size()), errorName)) {
            LexToken token = make(LexKind::Error, begin, begin + errorName.size());
            token.error = error;
            m_pos = token.end;
            return token;
        }
    }
    fail("The formula contains an unknown error value; the error values are #NULL!, #DIV/0!, #VALUE!, "
         "#REF!, #NAME?, #NUM! and #N/A",
         begin);
}

} // namespace vello::engine
