// Prints compiled formulas back as A1 text.
#include "spreadsheet/formula/FormulaPrinter.h"

#include "core/CellArea.h"
#include "spreadsheet/formula/FunctionTable.h"
#include "spreadsheet/formula/TableReference.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vello::engine {

namespace {

// Binding strength of what an item's text ends in, so that an operand needing parentheses gets them.
constexpr int kCompare = 2, kConcat = 3, kAdd = 4, kMultiply = 5, kPower = 6, kPercent = 7, kUnary = 8,
              kIntersect = 9, kRange = 10, kAtom = 11;

// Doubles each quote character inside the text, so the reader can tell it from the closing one:
// with a single quote, it's becomes 'it''s'. Serves both sheet names and string literals. The
// reserved size covers only the two outer quotes, and doubling may grow the string further.
std::string quoted(std::string_view text, char quote) {
    std::string out;
    out.reserve(text.size() + 2);
    out += quote;
    for (char c : text) {
        out += c;
        if (c == quote) out += quote;
    }
    out += quote;
    return out;
}

} // namespace

// The formula and the sheet names are kept by reference, so both must outlive the printer.
// Relative references are stored as offsets, and the origin is the cell they are counted from. The
// flag governs both the function name prefixes and the form of table references.
FormulaPrinter::FormulaPrinter(const Formula& formula, int originRow, int originColumn, const SheetNames& sheets,
                               bool xlfnPrefixes)
    : m_formula(formula), m_originRow(originRow), m_originColumn(originColumn), m_sheets(sheets),
      m_xlfnPrefixes(xlfnPrefixes) {}

std::string FormulaPrinter::numberText(double value) {
    if (!std::isfinite(value)) return "#NUM!";
    // Catches negative zero too, which prints without a sign, and keeps zero out of the
    // small-magnitude branch below.
    if (value == 0) return "0";
    if (value < 0) return "-" + numberText(-value);

    // Shortest round-trip digits, as d.ddde+XX, rearranged into the spreadsheet's notation.
    char buffer[64];
    // With no precision given, to_chars picks the shortest digits that round-trip and ignores the
    // locale. At most 17 significant digits are needed, so the buffer has ample room.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = sci.find('e');
    std::string digits(1, sci[0]);
    // A single digit has no point, as in 5e-02, where e sits at index 1. Otherwise the fraction
    // starts at index 2, after the point, so 1.2345e+03 gives the digits 12345.
    if (e > 2) digits.append(sci.substr(2, e - 2));
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());

    std::string out;
    // Beyond these limits plain notation would need long runs of zeros. The exponent's own leading
    // zero is lost through the integer, so 1.5e+300 becomes 1.5E+300 and 2e-10 becomes 2E-10.
    if (value >= 1e21 || value < 1e-9) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "E-" : "E+";
        out += std::to_string(std::abs(exponent));
    } else if (exponent >= 0) {
        // Count of digits before the decimal point. For 1200 the digits are 12 and whole is 4, so
        // two zeros are padded on; for 1234.5 the digits 12345 split after the fourth.
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            out = digits;
            out.append(whole - digits.size(), '0');
        } else {
            out.assign(digits, 0, whole);
            out += '.';
            out.append(digits, whole);
        }
    } else {
        out = "0.";
        // The zeros between the point and the first significant digit: 0.05 has exponent -2, so
        // one zero is added before the 5.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

FormulaPrinter::Item FormulaPrinter::pop() {
    // Malformed code prints with empty operands rather than reading past the stack.
    if (m_stack.empty()) return {std::string(), kAtom};
    Item item = std::move(m_stack.back());
    m_stack.pop_back();
    return item;
}

// The right operand was pushed last, so it must be popped first. The parenthesis tests differ by
// side: an equal level on the left needs none, but on the right it does, so a power whose right
// operand is another power prints as 2^(3^2).
void FormulaPrinter::pushBinary(const char* op, int precedence) {
    const std::string_view blanks = m_blanks ? std::string_view(m_blanks->before) : std::string_view();
    Item right = pop();
    Item left = pop();
    // Operators of one level group from the left: a-(b-c) needs its parentheses, (a-b)-c does not.
    if (left.precedence < precedence) left.text = "(" + left.text + ")";
    if (right.precedence <= precedence) right.text = "(" + right.text + ")";
    // Added after any parentheses, so the blanks land between the whole left operand and the
    // operator. Blanks after the operator are already at the front of the right operand's text.
    left.text += blanks;
    // The intersection's operator is the blanks themselves, which the right operand holds as written.
    const bool writtenBlank = !right.text.empty() && (right.text[0] == ' ' || right.text[0] == '\n' ||
                                                      right.text[0] == '\t' || right.text[0] == '\r');
    if (!(precedence == kIntersect && writtenBlank)) left.text += op;
    left.text += right.text;
    left.precedence = precedence;
    m_stack.push_back(std::move(left));
}

void FormulaPrinter::pushCall(std::string name, int argc) {
    // Clamped so that a count larger than the stack takes what is there instead of wrapping below
    // zero. Items beneath the arguments belong to an enclosing expression and stay untouched.
    const std::size_t available = std::min<std::size_t>(static_cast<std::size_t>(argc), m_stack.size());
    const std::size_t first = m_stack.size() - available;
    name += '(';
    for (std::size_t i = first; i < m_stack.size(); ++i) {
        if (i > first) name += ',';
        // Arguments are already in source order on the stack and need no parentheses between
        // commas. An omitted one is an empty item, which leaves two commas in a row.
        name += m_stack[i].text;
    }
    name += ')';
    m_stack.resize(first);
    m_stack.push_back({std::move(name), kAtom});
}

// Runs after the token's text is on the stack, and only while m_blanks is set. How a token's text
// is built decides where its blanks go: in front of an operand or prefix sign, but inside the text
// for a percent sign or a closing parenthesis.
void FormulaPrinter::keepBlanks(const Token& token, std::string& text) const {
    const std::string& before = m_blanks->before;
    const std::string& beforeClose = m_blanks->beforeClose;
    switch (token.op) {
    case Op::Add: case Op::Subtract: case Op::Multiply: case Op::Divide: case Op::Power: case Op::Concat:
    case Op::Equal: case Op::NotEqual: case Op::Less: case Op::LessEqual: case Op::Greater: case Op::GreaterEqual:
    case Op::RangeJoin: case Op::Intersect: return; // pushBinary put them between the operands
    case Op::Percent:
        // The percent sign is the last character, so inserting one place before the end turns 5%
        // into 5 %.
        if (!text.empty()) text.insert(text.size() - 1, before);
        return;
    case Op::Paren:
    case Op::Call:
    case Op::CallUnknown:
        // An unknown call can print as a bare name, hence the check that the text really ends in a
        // parenthesis.
        if (!beforeClose.empty() && !text.empty() && text.back() == ')') text.insert(text.size() - 1, beforeClose);
        text.insert(0, before);
        return;
    default: text.insert(0, before); return;
    }
}

// Gives an empty string both when no lookup function is set and when the lookup finds no name;
// referenceText turns that into #REF!. The exclamation mark stays outside the quotes.
std::string FormulaPrinter::sheetPrefix(int sheetId) const {
    std::optional<std::string> name;
    if (m_sheets.nameOf) name = m_sheets.nameOf(sheetId);
    if (!name) return {};
    return (sheetNameNeedsQuotes(*name) ? quoted(*name, '\'') : *name) + '!';
}

std::string FormulaPrinter::referenceText(const Reference& ref) const {
    std::string out;
    // An id of -1 marks a reference written without a sheet, which prints with no prefix.
    if (ref.sheetId != -1) {
        out = sheetPrefix(ref.sheetId);
        if (out.empty()) return "#REF!";
    }
    bool outside = false;
    auto column = [&](const RefEnd& end) {
        // An absolute end holds the column itself, a relative one its distance from the origin:
        // from column 3, an offset of -2 gives column 1, printed as A. The sum is done in long
        // long so that a large offset cannot overflow int.
        const long long target = end.columnAbsolute ? end.column : static_cast<long long>(m_originColumn) + end.column;
        if (target < 1 || target > kMaxColumns) {
            outside = true;
            return;
        }
        if (end.columnAbsolute) out += '$';
        out += columnLetters(static_cast<int>(target));
    };
    auto row = [&](const RefEnd& end) {
        const long long target = end.rowAbsolute ? end.row : static_cast<long long>(m_originRow) + end.row;
        if (target < 1 || target > kMaxRows) {
            outside = true;
            return;
        }
        if (end.rowAbsolute) out += '$';
        out += std::to_string(target);
    };

    // Only the coordinates that get printed are range-checked, so the rows of a whole-column
    // reference and the columns of a whole-row one can never turn it into #REF!.
    if (ref.wholeColumns) {
        column(ref.first);
        out += ':';
        column(ref.last);
    } else if (ref.wholeRows) {
        row(ref.first);
        out += ':';
        row(ref.last);
    } else {
        column(ref.first);
        row(ref.first);
        if (ref.isArea) {
            out += ':';
            column(ref.last);
            row(ref.last);
        }
    }
    // A reference filled past the sheet's edge shows as the spreadsheet shows it.
    return outside ? "#REF!" : out;
}

std::string FormulaPrinter::arrayText(const ArrayConstant& array) const {
    std::string out = "{";
    for (int r = 0; r < array.rows; ++r) {
        if (r > 0) out += ';';
        for (int c = 0; c < array.columns; ++c) {
            if (c > 0) out += ',';
            // Cells are stored row by row: with 3 columns, row 1, column 2 is index 5. An index
            // past the stored cells leaves its place empty but keeps the separators, so the shape
            // survives.
            const std::size_t i = static_cast<std::size_t>(r) * array.columns + c;
            if (i >= array.cells.size()) continue;
            const CellValue& cell = array.cells[i];
            switch (cell.kind()) {
            case CellValue::Kind::Number:
            case CellValue::Kind::Date: out += numberText(cell.asNumber()); break;
            case CellValue::Kind::Text: out += quoted(cell.asText(), '"'); break;
            case CellValue::Kind::Boolean: out += cell.asBoolean() ? "TRUE" : "FALSE"; break;
            case CellValue::Kind::Error: out += errorText(cell.asError()); break;
            case CellValue::Kind::Empty: break;
            }
        }
    }
    out += '}';
    return out;
}

std::string FormulaPrinter::print() {
    m_stack.clear();
    const Formula& f = m_formula;
    if (!f.unreadText.empty()) return "=" + f.unreadText;
    std::size_t nextBlanks = 0;
    for (std::size_t t = 0; t < f.code.size(); ++t) {
        const Token& token = f.code[t];
        const std::size_t i = token.index;
        m_blanks = nextBlanks < f.blanks.size() && f.blanks[nextBlanks].token == t ? &f.blanks[nextBlanks++] : nullptr;
        switch (token.op) {
        case Op::Number:
            if (i < f.numbers.size()) {
                const double v = f.numbers[i];
                m_stack.push_back({numberText(v), v < 0 ? kUnary : kAtom});
            } else {
                m_stack.push_back({"#REF!", kAtom});
            }
            break;
        case Op::String: m_stack.push_back({i < f.strings.size() ? quoted(f.strings[i], '"') : "\"\"", kAtom}); break;
        case Op::Boolean: m_stack.push_back({i != 0 ? "TRUE" : "FALSE", kAtom}); break;
        case Op::Error:
            m_stack.push_back({std::string(i <= static_cast<std::size_t>(ErrorCode::NA)
                                               ? errorText(static_cast<ErrorCode>(i))
                                               : errorText(ErrorCode::Ref)),
                               kAtom});
            break;
        case Op::Reference: m_stack.push_back({i < f.refs.size() ? referenceText(f.refs[i]) : "#REF!", kAtom}); break;
        case Op::Array: m_stack.push_back({i < f.arrays.size() ? arrayText(f.arrays[i]) : "#REF!", kAtom}); break;
        case Op::Missing: m_stack.push_back({std::string(), kAtom}); break;
        case Op::Add: pushBinary("+", kAdd); break;
        case Op::Subtract: pushBinary("-", kAdd); break;
        case Op::Multiply: pushBinary("*", kMultiply); break;
        case Op::Divide: pushBinary("/", kMultiply); break;
        case Op::Power: pushBinary("^", kPower); break;
        case Op::Concat: pushBinary("&", kConcat); break;
        case Op::Equal: pushBinary("=", kCompare); break;
        case Op::NotEqual: pushBinary("<>", kCompare); break;
        case Op::Less: pushBinary("<", kCompare); break;
        case Op::LessEqual: pushBinary("<=", kCompare); break;
        case Op::Greater: pushBinary(">", kCompare); break;
        case Op::GreaterEqual: pushBinary(">=", kCompare); break;
        case Op::RangeJoin: pushBinary(":", kRange); break;
        case Op::Intersect: pushBinary(" ", kIntersect); break;
        case Op::Negate:
        case Op::UnaryPlus: {
            Item operand = pop();
            if (operand.precedence < kUnary) operand.text = "(" + operand.text + ")";
            operand.text.insert(operand.text.begin(), token.op == Op::Negate ? '-' : '+');
            operand.precedence = kUnary;
            m_stack.push_back(std::move(operand));
            break;
        }
        case Op::Percent: {
            Item operand = pop();
            if (operand.precedence < kPercent) operand.text = "(" + operand.text + ")";
            operand.text += '%';
            operand.precedence = kPercent;
            m_stack.push_back(std::move(operand));
            break;
        }
        case Op::Paren: {
            Item operand = pop();
            operand.text = "(" + operand.text + ")";
            operand.precedence = kAtom;
            m_stack.push_back(std::move(operand));
            break;
        }
        case Op::Call: {
            const FunctionInfo& info = functionAt(static_cast<int>(i));
            if (!m_xlfnPrefixes && info.name == "SINGLE" && token.argc == 1 && !m_stack.empty()) {
                // Implicit intersection shows as the operator it is typed as.
                Item operand = pop();
                if (operand.precedence < kUnary) operand.text = "(" + operand.text + ")";
                operand.text.insert(operand.text.begin(), '@');
                operand.precedence = kUnary;
                m_stack.push_back(std::move(operand));
                break;
            }
            std::string name;
            if (m_xlfnPrefixes) name = info.filePrefix;
            name += info.name;
            pushCall(std::move(name), token.argc);
            break;
        }
        case Op::Name: {
            if (i >= f.names.size()) {
                m_stack.push_back({"#NAME?", kAtom});
                break;
            }
            std::string text;
            if (f.names[i].sheetId >= 0) text = sheetPrefix(f.names[i].sheetId);
            m_stack.push_back({text + f.names[i].name, kAtom});
            break;
        }
        case Op::Table: {
            if (i >= f.tables.size()) {
                m_stack.push_back({"#REF!", kAtom});
                break;
            }
            const TableUse& use = f.tables[i];
            // A file writes "this row" as [#This Row]; the formula bar shows it as written.
            m_stack.push_back({m_xlfnPrefixes ? tableReferenceFileText(use.table, use.inside)
                                              : use.table + "[" + use.inside + "]",
                               kAtom});
            break;
        }
        case Op::CallUnknown: {
            std::string name = i < f.strings.size() ? f.strings[i] : std::string("#NAME?");
            if (token.argc == 0) m_stack.push_back({std::move(name), kAtom});
            else pushCall(std::move(name), token.argc);
            break;
        }
        }
        if (m_blanks && !m_stack.empty()) keepBlanks(token, m_stack.back().text);
    }
    m_blanks = nullptr;
    std::string out = "=";
    if (!m_stack.empty()) out += m_stack.back().text;
    return out;
}

} // namespace vello::engine
