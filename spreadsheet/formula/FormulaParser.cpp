// Compiles formula text into reverse-Polish code.
#include "spreadsheet/formula/FormulaParser.h"

#include "core/TextCase.h"
#include "spreadsheet/formula/FunctionTable.h"
#include "spreadsheet/formula/TableReference.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace vello::engine {

namespace {

// Binary operator levels, lowest first; unary signs, "%" and ":" bind tighter than all of them.
constexpr int kPowerLevel = 4;

std::optional<Op> binaryOp(LexKind kind, int level) {
    switch (level) {
    case 0:
        switch (kind) {
        case LexKind::Equal: return Op::Equal;
        case LexKind::NotEqual: return Op::NotEqual;
        case LexKind::Less: return Op::Less;
        case LexKind::LessEqual: return Op::LessEqual;
        case LexKind::Greater: return Op::Greater;
        case LexKind::GreaterEqual: return Op::GreaterEqual;
        default: return std::nullopt;
        }
    case 1: return kind == LexKind::Ampersand ? std::optional(Op::Concat) : std::nullopt;
    case 2:
        if (kind == LexKind::Plus) return Op::Add;
        if (kind == LexKind::Minus) return Op::Subtract;
        return std::nullopt;
    case 3:
        if (kind == LexKind::Star) return Op::Multiply;
        if (kind == LexKind::Slash) return Op::Divide;
        return std::nullopt;
    case kPowerLevel: return kind == LexKind::Caret ? std::optional(Op::Power) : std::nullopt;
    default: return std::nullopt;
    }
}

std::string undoubled(std::string_view raw, char quote) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        out += raw[i];
        if (raw[i] == quote && i + 1 < raw.size() && raw[i + 1] == quote) ++i;
    }
    return out;
}

constexpr int kMaxArguments = 255;

} // namespace

FormulaParser::FormulaParser(std::string_view text, int originRow, int originColumn, const SheetNames& sheets)
    : m_text(text), m_originRow(originRow), m_originColumn(originColumn), m_sheets(sheets), m_lexer(text) {}

void FormulaParser::fail(const std::string& message, std::size_t position) const {
    throw FormulaSyntaxError(message + " (at character " + std::to_string(position + 1) + ").", position);
}

Formula FormulaParser::parse() {
    if (m_text.size() > kMaxFormulaLength)
        fail("The formula is longer than the " + std::to_string(kMaxFormulaLength) +
                 " characters a formula may have",
             kMaxFormulaLength);
    std::size_t start = 0;
    while (start < m_text.size() && (m_text[start] == ' ' || m_text[start] == '\t')) ++start;
    if (start < m_text.size() && m_text[start] == '=') ++start;
    m_lexer.rewind(start);
    m_token.begin = m_token.end = start; // what advance() takes for the last token: blanks count from "=" on
    m_formula.code.reserve(m_text.size() / 2 + 1);

    advance();
    if (m_token.kind == LexKind::End) fail("The formula is empty", m_token.begin);
    parseExpression();
    if (m_token.kind != LexKind::End) {
        const std::string shown(m_token.text);
        if (m_token.kind == LexKind::RightParen)
            fail("There is a \")\" without a matching \"(\"", m_token.begin);
        if (m_token.kind == LexKind::Comma || m_token.kind == LexKind::Semicolon)
            fail("A \"" + shown + "\" may only separate the arguments of a function", m_token.begin);
        failUnexpected();
    }
    return std::move(m_formula);
}

void FormulaParser::advance() {
    m_previous = m_token;
    m_token = m_lexer.next();
}

void FormulaParser::failUnexpected() const {
    if (m_token.kind == LexKind::End) {
        if (m_previous.end > m_previous.begin)
            fail("The formula ends after \"" +
                     std::string(m_text.substr(m_previous.begin, m_previous.end - m_previous.begin)) +
                     "\" but something must follow",
                 m_token.begin);
        fail("The formula ends before it is complete", m_token.begin);
    }
    fail("An operator is missing before \"" +
             std::string(m_text.substr(m_token.begin, m_token.end - m_token.begin)) + "\"",
         m_token.begin);
}

void FormulaParser::parseExpression() { parseBinary(0); }

void FormulaParser::parseBinary(int level) {
    if (level > kPowerLevel) {
        parsePercent();
        return;
    }
    parseBinary(level + 1);
    while (auto op = binaryOp(m_token.kind, level)) {
        const std::string_view blanks = gapBefore(m_token);
        advance();
        parseBinary(level + 1);
        emit(*op);
        keepBlanks(blanks);
    }
}

void FormulaParser::parsePercent() {
    parseUnary();
    while (m_token.kind == LexKind::Percent) {
        emit(Op::Percent);
        keepBlanks(gapBefore(m_token));
        advance();
    }
}

void FormulaParser::parseUnary() {
    // Signs are collected rather than recursed into, so "=------1" costs no stack. "@" (implicit
    // intersection) is the function files call SINGLE: @A1:A9 is saved as _xlfn.SINGLE(A1:A9).
    std::string signs;
    std::vector<std::string_view> blanks;
    while (m_token.kind == LexKind::Minus || m_token.kind == LexKind::Plus || m_token.kind == LexKind::At) {
        signs += m_token.kind == LexKind::Minus ? '-' : m_token.kind == LexKind::Plus ? '+' : '@';
        blanks.push_back(gapBefore(m_token));
        advance();
    }
    parseIntersection();
    for (std::size_t i = signs.size(); i-- > 0;) {
        if (signs[i] == '@') emit(Op::Call, static_cast<std::uint32_t>(functionIndex(*findFunction("SINGLE"))), 1);
        else emit(signs[i] == '-' ? Op::Negate : Op::UnaryPlus);
        keepBlanks(blanks[i]);
    }
}

void FormulaParser::parseIntersection() {
    parseRange();
    while (startsIntersection()) {
        parseRange(); // the blanks that are the operator stay with the right operand's first token
        emit(Op::Intersect);
    }
}

bool FormulaParser::startsIntersection() const {
    // A blank between what can be a reference and the start of another reference: A1:C3 B2:D4.
    switch (m_token.kind) {
    case LexKind::CellRef:
    case LexKind::ColumnRange:
    case LexKind::RowRange:
    case LexKind::SheetPrefix:
    case LexKind::Name:
    case LexKind::TableRef:
    case LexKind::Function: break;
    default: return false;
    }
    if (m_token.begin <= m_previous.end) return false;
    const std::string_view gap = m_text.substr(m_previous.end, m_token.begin - m_previous.end);
    if (gap.find(' ') == std::string_view::npos) return false;
    switch (m_formula.code.back().op) {
    case Op::Reference:
    case Op::Name:
    case Op::Table:
    case Op::RangeJoin:
    case Op::Intersect:
    case Op::Paren:
    case Op::Call: return true;
    default: return false;
    }
}

void FormulaParser::parseRange() {
    parsePrimary();
    while (m_token.kind == LexKind::Colon) {
        const LexToken colon = m_token;
        const std::string_view blanks = gapBefore(colon);
        requireRangeOperand(colon);
        advance();
        parsePrimary();
        requireRangeOperand(colon);
        emit(Op::RangeJoin);
        keepBlanks(blanks);
    }
}

void FormulaParser::requireRangeOperand(const LexToken& colon) const {
    // Constants can never be references; refusing them also keeps "1:3" meaning whole rows only.
    switch (m_formula.code.back().op) {
    case Op::Number:
    case Op::String:
    case Op::Boolean:
    case Op::Array:
        fail("\":\" joins two references; a number, text, TRUE, FALSE or array constant cannot stand beside it",
             colon.begin);
    default: break;
    }
}

void FormulaParser::parsePrimary() {
    const std::size_t first = m_formula.code.size();
    const std::string_view blanks = gapBefore(m_token);
    parseOperand();
    // Blanks before an operand belong to its first token in the text: the operand's token for a
    // value or a reference, the parenthesis or call for those (emitted last).
    if (!blanks.empty() && m_formula.code.size() > first) {
        const Op last = m_formula.code.back().op;
        if (last == Op::Paren || last == Op::Call || last == Op::CallUnknown) {
            auto& kept = m_formula.blanks;
            if (!kept.empty() && kept.back().token == m_formula.code.size() - 1) kept.back().before = std::string(blanks);
            else keepBlanks(blanks);
        } else {
            const auto token = static_cast<std::uint32_t>(first);
            auto& kept = m_formula.blanks;
            auto at = std::lower_bound(kept.begin(), kept.end(), token,
                                       [](const TokenBlanks& b, std::uint32_t t) { return b.token < t; });
            if (at != kept.end() && at->token == token) at->before = std::string(blanks);
            else kept.insert(at, TokenBlanks{token, std::string(blanks), {}});
        }
    }
}

void FormulaParser::parseOperand() {
    switch (m_token.kind) {
    case LexKind::Number:
        m_formula.numbers.push_back(m_token.number);
        emit(Op::Number, static_cast<std::uint32_t>(m_formula.numbers.size() - 1));
        advance();
        return;
    case LexKind::String:
        emit(Op::String, addString(m_token.text, '"'));
        advance();
        return;
    case LexKind::Boolean:
        emit(Op::Boolean, m_token.number != 0 ? 1 : 0);
        advance();
        return;
    case LexKind::Error:
        emit(Op::Error, static_cast<std::uint32_t>(m_token.error));
        advance();
        return;
    case LexKind::LeftParen: parseParenthesis(); return;
    case LexKind::LeftBrace: parseArray(); return;
    case LexKind::Function: parseCall(); return;
    case LexKind::Name:
        // A defined name, looked up when the formula is evaluated: one defined later is found then.
        addName(m_token.text, -1);
        advance();
        return;
    case LexKind::TableRef:
        // The table is looked up when the formula is evaluated; what the brackets say is read now.
        if (!readTableSelection(m_token.inside))
            fail("\"" + std::string(m_text.substr(m_token.begin, m_token.end - m_token.begin)) +
                     "\" is no reference to a table's columns or rows",
                 m_token.begin);
        m_formula.tables.push_back({std::string(m_token.text), std::string(m_token.inside)});
        emit(Op::Table, static_cast<std::uint32_t>(m_formula.tables.size() - 1));
        advance();
        return;
    case LexKind::SheetPrefix: {
        const LexToken prefix = m_token;
        advance();
        if (m_token.kind == LexKind::Error && m_token.error == ErrorCode::Ref) {
            // Sheet1!#REF! is what remains of a reference whose cells were deleted.
            emit(Op::Error, static_cast<std::uint32_t>(ErrorCode::Ref));
            advance();
            return;
        }
        const int sheetId = resolveSheet(prefix);
        if (m_token.kind == LexKind::Name) {
            addName(m_token.text, sheetId); // Data!rate: the name of the sheet Data
            advance();
            return;
        }
        if (m_token.kind != LexKind::CellRef && m_token.kind != LexKind::ColumnRange &&
            m_token.kind != LexKind::RowRange)
            fail("After the sheet name \"" + std::string(m_text.substr(prefix.begin, prefix.end - prefix.begin)) +
                     "\" a cell reference must follow",
                 m_token.begin);
        parseReference(sheetId);
        return;
    }
    case LexKind::CellRef:
    case LexKind::ColumnRange:
    case LexKind::RowRange: parseReference(-1); return;
    case LexKind::End: failUnexpected();
    default:
        fail("A value is missing before \"" + std::string(m_text.substr(m_token.begin, m_token.end - m_token.begin)) +
                 "\"",
             m_token.begin);
    }
}

void FormulaParser::enterNesting(const LexToken& at) {
    if (++m_depth > kMaxFormulaNesting)
        fail("The formula nests parentheses and functions more than " + std::to_string(kMaxFormulaNesting) +
                 " levels deep",
             at.begin);
}

void FormulaParser::parseParenthesis() {
    const LexToken open = m_token;
    enterNesting(open);
    advance();
    parseExpression();
    if (m_token.kind == LexKind::End)
        fail("The \"(\" at character " + std::to_string(open.begin + 1) + " is not closed: a \")\" is missing",
             m_token.begin);
    if (m_token.kind != LexKind::RightParen) {
        if (m_token.kind == LexKind::Comma)
            fail("A \",\" inside parentheses is allowed only between the arguments of a function", m_token.begin);
        failUnexpected();
    }
    emit(Op::Paren);
    keepBlanks({}, gapBefore(m_token));
    --m_depth;
    advance();
}

void FormulaParser::parseCall() {
    const LexToken call = m_token;
    enterNesting(call);
    // A file's prefix (_xlfn., _xlfn._xlws.) is dropped for a known function, whose printed form
    // gets the prefix back from the table; any other name is kept whole, prefix and all, so that a
    // function this engine does not compute is saved as it was read.
    const std::string_view name = withoutFilePrefix(call.text);
    if (equalsIgnoreCase(name, "_xlfn.") || equalsIgnoreCase(name, "_xlws."))
        fail("A function name is missing before \"(\"", call.begin);
    advance();

    int argc = 0;
    std::string_view closeBlanks;
    std::vector<std::size_t> argumentStarts;
    if (m_token.kind != LexKind::RightParen) {
        for (;;) {
            argumentStarts.push_back(m_formula.code.size());
            if (m_token.kind == LexKind::Comma || m_token.kind == LexKind::RightParen) {
                emit(Op::Missing);
                keepBlanks(gapBefore(m_token));
            } else {
                parseExpression();
            }
            if (++argc > kMaxArguments)
                fail("A function may have at most " + std::to_string(kMaxArguments) + " arguments", call.begin);
            if (m_token.kind == LexKind::Comma) {
                advance();
                continue;
            }
            if (m_token.kind == LexKind::RightParen) {
                // A left-out last argument holds the blanks before ")" already.
                if (m_formula.code.back().op != Op::Missing) closeBlanks = gapBefore(m_token);
                break;
            }
            if (m_token.kind == LexKind::End)
                fail("The \"(\" of " + std::string(name) + " is not closed: a \")\" is missing", m_token.begin);
            failUnexpected();
        }
    }

    if (const FunctionInfo* info = findFunction(name)) {
        const int maxArgs = info->maxArgs < 0 ? kMaxArguments : info->maxArgs;
        if (argc < info->minArgs || argc > maxArgs) {
            std::string count;
            if (info->minArgs == maxArgs) count = std::to_string(maxArgs);
            else if (info->maxArgs < 0) count = "at least " + std::to_string(info->minArgs);
            else count = std::to_string(info->minArgs) + " to " + std::to_string(maxArgs);
            fail(std::string(info->name) + " takes " + count + " argument(s), not " + std::to_string(argc),
                 call.begin);
        }
        markArrayArguments(*info, argumentStarts);
        emit(Op::Call, static_cast<std::uint32_t>(functionIndex(*info)), static_cast<std::uint8_t>(argc));
        keepBlanks({}, closeBlanks);
    } else {
        // foo() keeps one left-out argument so that it prints back with its parentheses, unlike the
        // bare name foo; both evaluate to #NAME? all the same.
        if (argc == 0) {
            emit(Op::Missing);
            argc = 1;
        }
        emit(Op::CallUnknown, addString(call.text, '\0'), static_cast<std::uint8_t>(argc));
        keepBlanks({}, closeBlanks);
    }
    --m_depth;
    advance();
}

void FormulaParser::parseArray() {
    const LexToken open = m_token;
    advance();
    if (m_token.kind == LexKind::RightBrace) fail("An array constant needs at least one value", open.begin);

    ArrayConstant array;
    int columns = 0;
    for (;;) {
        bool negative = false;
        const LexToken sign = m_token;
        if (m_token.kind == LexKind::Minus || m_token.kind == LexKind::Plus) {
            negative = m_token.kind == LexKind::Minus;
            advance();
            if (m_token.kind != LexKind::Number)
                fail("A sign in an array constant must be followed by a number", sign.begin);
        }
        switch (m_token.kind) {
        case LexKind::Number: array.cells.push_back(CellValue::number(negative ? -m_token.number : m_token.number)); break;
        case LexKind::String: array.cells.push_back(CellValue::text(undoubled(m_token.text, '"'))); break;
        case LexKind::Boolean: array.cells.push_back(CellValue::boolean(m_token.number != 0)); break;
        case LexKind::Error: array.cells.push_back(CellValue::error(m_token.error)); break;
        case LexKind::End:
            fail("The \"{\" at character " + std::to_string(open.begin + 1) + " is not closed: a \"}\" is missing",
                 m_token.begin);
        default:
            fail("An array constant may hold only numbers, texts, TRUE, FALSE and error values, not \"" +
                     std::string(m_text.substr(m_token.begin, m_token.end - m_token.begin)) + "\"",
                 m_token.begin);
        }
        advance();
        ++columns;
        if (m_token.kind == LexKind::Comma) {
            advance();
            continue;
        }
        if (m_token.kind == LexKind::Semicolon || m_token.kind == LexKind::RightBrace) {
            if (array.rows == 0) array.columns = columns;
            else if (columns != array.columns)
                fail("Every row of an array constant must have the same number of values", m_token.begin);
            ++array.rows;
            columns = 0;
            const bool done = m_token.kind == LexKind::RightBrace;
            advance();
            if (done) break;
            continue;
        }
        if (m_token.kind == LexKind::End)
            fail("The \"{\" at character " + std::to_string(open.begin + 1) + " is not closed: a \"}\" is missing",
                 m_token.begin);
        fail("In an array constant, values are separated by \",\" and rows by \";\"", m_token.begin);
    }
    m_formula.arrays.push_back(std::move(array));
    emit(Op::Array, static_cast<std::uint32_t>(m_formula.arrays.size() - 1));
}

void FormulaParser::markArrayArguments(const FunctionInfo& info, const std::vector<std::size_t>& starts) {
    for (std::size_t i = 0; i < starts.size(); ++i) {
        if (argumentKind(info, static_cast<int>(i)) != ArgKind::Array) continue;
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : m_formula.code.size();
        for (std::size_t t = starts[i]; t < end; ++t) m_formula.code[t].flags |= tokenflags::ArrayContext;
    }
}

RefEnd FormulaParser::relativeEnd(const WrittenCell& cell, bool useRow, bool useColumn) const {
    RefEnd end;
    if (useRow) {
        end.rowAbsolute = cell.rowAbsolute;
        end.row = cell.rowAbsolute ? cell.row : cell.row - m_originRow;
    }
    if (useColumn) {
        end.columnAbsolute = cell.columnAbsolute;
        end.column = cell.columnAbsolute ? cell.column : cell.column - m_originColumn;
    }
    return end;
}

void FormulaParser::parseReference(int sheetId) {
    Reference ref;
    ref.sheetId = sheetId;
    switch (m_token.kind) {
    case LexKind::CellRef:
        ref.first = relativeEnd(m_token.first, true, true);
        ref.last = ref.first;
        advance();
        tryAreaEnd(sheetId, ref);
        break;
    case LexKind::ColumnRange:
        ref.isArea = ref.wholeColumns = true;
        ref.first = relativeEnd(m_token.first, false, true);
        ref.last = relativeEnd(m_token.last, false, true);
        advance();
        break;
    case LexKind::RowRange:
        ref.isArea = ref.wholeRows = true;
        ref.first = relativeEnd(m_token.first, true, false);
        ref.last = relativeEnd(m_token.last, true, false);
        advance();
        break;
    default: failUnexpected();
    }
    m_formula.refs.push_back(ref);
    emit(Op::Reference, static_cast<std::uint32_t>(m_formula.refs.size() - 1));
}

bool FormulaParser::tryAreaEnd(int sheetId, Reference& ref) {
    if (m_token.kind != LexKind::Colon) return false;
    const std::size_t savedPosition = m_lexer.position();
    const LexToken savedToken = m_token, savedPrevious = m_previous;
    advance();
    bool sameSheet = true;
    if (m_token.kind == LexKind::SheetPrefix) {
        // Sheet1!A1:Sheet1!B2 is one area; A1:Sheet1!B2 and Sheet1!A1:Sheet2!B2 are joined by ":".
        sameSheet = sheetId != -1 && resolveSheet(m_token) == sheetId;
        if (sameSheet) advance();
    }
    if (sameSheet && m_token.kind == LexKind::CellRef) {
        ref.last = relativeEnd(m_token.first, true, true);
        ref.isArea = true;
        advance();
        return true;
    }
    m_lexer.rewind(savedPosition);
    m_token = savedToken;
    m_previous = savedPrevious;
    return false;
}

int FormulaParser::resolveSheet(const LexToken& prefix) {
    std::string unquoted;
    std::string_view name = prefix.text;
    if (prefix.quoted && name.find("''") != std::string_view::npos) {
        unquoted = undoubled(name, '\'');
        name = unquoted;
    }
    std::optional<int> id;
    if (m_sheets.idOf) id = m_sheets.idOf(name);
    if (!id) fail("The formula refers to a sheet named \"" + std::string(name) + "\" that does not exist", prefix.begin);
    return *id;
}

void FormulaParser::emit(Op op, std::uint32_t index, std::uint8_t argc) {
    Token token;
    token.op = op;
    token.argc = argc;
    token.index = index;
    m_formula.code.push_back(token);
}

std::string_view FormulaParser::gapBefore(const LexToken& token) const {
    if (token.begin <= m_previous.end || token.begin > m_text.size()) return {};
    return m_text.substr(m_previous.end, token.begin - m_previous.end);
}

void FormulaParser::keepBlanks(std::string_view before, std::string_view beforeClose) {
    if (before.empty() && beforeClose.empty()) return;
    const auto token = static_cast<std::uint32_t>(m_formula.code.size() - 1);
    auto& kept = m_formula.blanks;
    if (!kept.empty() && kept.back().token == token) {
        if (!before.empty()) kept.back().before = std::string(before);
        if (!beforeClose.empty()) kept.back().beforeClose = std::string(beforeClose);
        return;
    }
    kept.push_back({token, std::string(before), std::string(beforeClose)});
}

void FormulaParser::addName(std::string_view name, int sheetId) {
    m_formula.names.push_back({std::string(name), sheetId});
    emit(Op::Name, static_cast<std::uint32_t>(m_formula.names.size() - 1));
}

std::uint32_t FormulaParser::addString(std::string_view raw, char quote) {
    if (quote != '\0' && raw.find(quote) != std::string_view::npos) m_formula.strings.push_back(undoubled(raw, quote));
    else m_formula.strings.emplace_back(raw);
    return static_cast<std::uint32_t>(m_formula.strings.size() - 1);
}

} // namespace vello::engine
