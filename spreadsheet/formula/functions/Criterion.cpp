// The criterion of COUNTIF and SUMIF (see Criterion.h).
#include "spreadsheet/formula/functions/Criterion.h"

#include "core/NumericText.h"
#include "spreadsheet/formula/ValueOps.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vello::engine {

namespace {

size_t codePointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Hash keys of values: a kind letter, then the number's bytes or the text in upper case (so that texts
// equal without regard to case have one key).
std::string numberKey(double x) {
    // Criteria compare numbers to 15 significant digits: such numbers share the key of their 15-digit
    // rounding (2/3 and the 0.666666666666667 of its text).
    if (std::isfinite(x) && x != 0) {
        char buf[40];
        auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14).ptr;
        std::from_chars(buf, end, x);
    }
    if (x == 0) x = 0; // -0 equals 0
    std::string key(1 + sizeof x, 'N');
    std::memcpy(key.data() + 1, &x, sizeof x);
    return key;
}

std::string textKey(std::string_view text) {
    std::string key = "T";
    if (isAscii(text)) {
        key.append(text);
        for (size_t i = 1; i < key.size(); ++i)
            if (key[i] >= 'a' && key[i] <= 'z') key[i] = static_cast<char>(key[i] - 32);
    } else {
        key += upperCase(text);
    }
    return key;
}

} // namespace

std::optional<std::string> Criterion::equalityKey() const {
    if (m_op != Op::None && m_op != Op::Eq) return std::nullopt;
    switch (m_operand) {
    case Operand::Number: return numberKey(m_number);
    case Operand::Boolean: return std::string(m_number != 0 ? "B1" : "B0");
    case Operand::Error: return std::string("E") + static_cast<char>('0' + static_cast<int>(m_error));
    case Operand::Text:
        if (m_text.empty() || m_wildcards) return std::nullopt;
        return textKey(m_text);
    }
    return std::nullopt;
}

int Criterion::cellKeys(const CellView& cell, std::string (&keys)[2]) {
    switch (cell.kind) {
    case CellValue::Kind::Number:
    case CellValue::Kind::Date: keys[0] = numberKey(cell.number); return 1;
    case CellValue::Kind::Boolean: keys[0] = cell.number != 0 ? "B1" : "B0"; return 1;
    case CellValue::Kind::Error: keys[0] = std::string("E") + static_cast<char>('0' + static_cast<int>(cell.error)); return 1;
    case CellValue::Kind::Text: {
        keys[0] = textKey(cell.text);
        // A numeric criterion matches text that reads as its number (matchesEqual).
        auto n = parseNumericText(cell.text);
        if (!n) return 1;
        keys[1] = numberKey(*n);
        return 2;
    }
    default: return 0;
    }
}

Criterion::Criterion(const EvalValue& criterion) {
    switch (criterion.type) {
    case EvalValue::Type::Number:
        m_number = criterion.number;
        return;
    case EvalValue::Type::Boolean:
        m_operand = Operand::Boolean;
        m_number = criterion.number;
        return;
    case EvalValue::Type::Error:
        m_operand = Operand::Error;
        m_error = criterion.error;
        return;
    case EvalValue::Type::Text: break;
    default: return; // an empty criterion cell stands for 0
    }

    std::string_view t = criterion.text;
    static constexpr std::pair<std::string_view, Op> operators[] = {
        {"<=", Op::Le}, {">=", Op::Ge}, {"<>", Op::Ne}, {"<", Op::Lt}, {">", Op::Gt}, {"=", Op::Eq}};
    for (auto [symbol, op] : operators)
        if (t.substr(0, symbol.size()) == symbol) {
            m_op = op;
            t.remove_prefix(symbol.size());
            break;
        }

    EvalValue number = toNumber(EvalValue::makeText(std::string(t)));
    if (!t.empty() && number.isNumber()) {
        m_number = number.number;
        return;
    }
    if (equalsIgnoreCase(t, "TRUE") || equalsIgnoreCase(t, "FALSE")) {
        m_operand = Operand::Boolean;
        m_number = equalsIgnoreCase(t, "TRUE") ? 1 : 0;
        return;
    }
    if (auto code = parseErrorText(t)) {
        m_operand = Operand::Error;
        m_error = *code;
        return;
    }
    m_operand = Operand::Text;
    m_text = std::string(t);
    if (m_op != Op::None && m_op != Op::Eq && m_op != Op::Ne) return;
    if (t.find_first_of("*?~") == std::string_view::npos) return;
    m_wildcards = true;
    std::string upper = upperCase(t);
    for (size_t i = 0; i < upper.size(); ++i) {
        char c = upper[i];
        if (c == '~' && i + 1 < upper.size()) m_pattern.push_back({PatternItem::Kind::Byte, upper[++i]});
        else if (c == '*') m_pattern.push_back({PatternItem::Kind::Many, 0});
        else if (c == '?') m_pattern.push_back({PatternItem::Kind::One, 0});
        else m_pattern.push_back({PatternItem::Kind::Byte, c});
    }
}

bool Criterion::compare(int order) const {
    switch (m_op) {
    case Op::None:
    case Op::Eq: return order == 0;
    case Op::Ne: return order != 0;
    case Op::Lt: return order < 0;
    case Op::Le: return order <= 0;
    case Op::Gt: return order > 0;
    case Op::Ge: return order >= 0;
    }
    return false;
}

bool Criterion::matches(const CellView& cell) const {
    if (m_op == Op::Ne) {
        // A numeric "<>" takes every text, even text that reads as the number.
        if (m_operand == Operand::Number && cell.kind == CellValue::Kind::Text) return true;
        return !matchesEqual(cell);
    }
    if (m_op == Op::None || m_op == Op::Eq) return matchesEqual(cell);
    // Ordering: only cells of the operand's own kind take part.
    // Numbers compare to 15 significant digits, as the operators do: a criterion written from a cell's
    // value (">="&A1) carries only those digits.
    auto order = [](double a, double b) { return compareNumbers(a, b); };
    switch (m_operand) {
    case Operand::Number:
        if (cell.kind == CellValue::Kind::Number || cell.kind == CellValue::Kind::Date)
            return compare(order(cell.number, m_number));
        return false;
    case Operand::Boolean:
        return cell.kind == CellValue::Kind::Boolean && compare(order(cell.number, m_number));
    case Operand::Text:
        return cell.kind == CellValue::Kind::Text && compare(compareTextIgnoreCase(cell.text, m_text));
    case Operand::Error: return false;
    }
    return false;
}

bool Criterion::matchesEqual(const CellView& cell) const {
    switch (m_operand) {
    case Operand::Number:
        if (cell.kind == CellValue::Kind::Number || cell.kind == CellValue::Kind::Date)
            return equalToFifteenDigits(cell.number, m_number);
        if (cell.kind == CellValue::Kind::Text) {
            auto n = parseNumericText(cell.text);
            return n && equalToFifteenDigits(*n, m_number);
        }
        return false;
    case Operand::Boolean: return cell.kind == CellValue::Kind::Boolean && cell.number == m_number;
    case Operand::Error: return cell.kind == CellValue::Kind::Error && cell.error == m_error;
    case Operand::Text:
        if (m_text.empty()) {
            // "" finds blank cells and empty text; "=" finds blank cells only.
            if (cell.kind == CellValue::Kind::Empty) return true;
            return m_op == Op::None && cell.kind == CellValue::Kind::Text && cell.text.empty();
        }
        return cell.kind == CellValue::Kind::Text && textEquals(cell.text);
    }
    return false;
}

bool Criterion::textEquals(std::string_view text) const {
    if (!m_wildcards) return equalsIgnoreCase(text, m_text);
    if (isAscii(text)) {
        m_buffer.assign(text);
        for (char& c : m_buffer)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    } else {
        m_buffer = upperCase(text);
    }
    std::string_view s = m_buffer;
    // Greedy matching with one backtrack point: the last '*' seen.
    size_t p = 0, i = 0, starP = std::string::npos, starI = 0;
    while (i < s.size()) {
        if (p < m_pattern.size()) {
            const PatternItem& item = m_pattern[p];
            if (item.kind == PatternItem::Kind::One) {
                i = std::min(s.size(), i + codePointLength(static_cast<unsigned char>(s[i])));
                ++p;
                continue;
            }
            if (item.kind == PatternItem::Kind::Byte && item.byte == s[i]) {
                ++i;
                ++p;
                continue;
            }
            if (item.kind == PatternItem::Kind::Many) {
                starP = p++;
                starI = i;
                continue;
            }
        }
        if (starP == std::string::npos) return false;
        p = starP + 1;
        starI = std::min(s.size(), starI + codePointLength(static_cast<unsigned char>(s[starI])));
        i = starI;
    }
    while (p < m_pattern.size() && m_pattern[p].kind == PatternItem::Kind::Many) ++p;
    return p == m_pattern.size();
}

} // namespace vello::engine
